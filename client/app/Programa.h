#pragma once

class TFMenu;

// The client's start-up steps that build the main form, shared by main.cpp
// and the tests that run the program's own window.
namespace Programa {

// The program's name and version, as its files, its window and the splash
// read them.
void Identificar();

// The screens the main form opens from other folders.
void RegistrarTelas(TFMenu &menu);

// Placed, and its window made, on the whole screen also where no window
// manager maximises; the first login made, ready to show.
void PrepararJanela(TFMenu &menu);

} // namespace Programa
