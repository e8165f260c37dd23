#pragma once

class TFMenu;

// The main form's entries of the customer, purchase, order-status and
// commission reports and of the two price-table screens.
namespace RegistroRelatorios {

// Registers the screens with the menu, enabling their entries.
void Registrar(TFMenu &menu);

} // namespace RegistroRelatorios
