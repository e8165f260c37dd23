#pragma once

class TFMenu;

// The main form's entries of the customer screens: "Consulta de Clientes"
// (the customer search, for browsing).
namespace RegistroClientes {

// Registers the screens with the menu, enabling their entries.
void Registrar(TFMenu &menu);

} // namespace RegistroClientes
