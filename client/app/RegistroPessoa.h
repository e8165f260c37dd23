#pragma once

class TFMenu;

// The main form's entry of the people register: "Clientes" (actClientes)
// opens TFPessoa as an MDI child, after the menu's guards (another
// exclusive screen open, a logged region, the route of the day refreshed).
namespace RegistroPessoa {

// Registers the screen with the menu, enabling its entry.
void Registrar(TFMenu &menu);

} // namespace RegistroPessoa
