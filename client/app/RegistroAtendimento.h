#pragma once

#include <functional>

class TFMenu;
struct TDialogosPedido;

// The main form's entry of the service calls: "Atendimento" (actAtendimento)
// opens TFAtendimento as an MDI child, after the menu's guards (another
// exclusive screen open, a logged region, the route of the day refreshed).
namespace RegistroAtendimento {

// Registers the screen with the menu, enabling its entry.
void Registrar(TFMenu &menu);

// The dialogs the order screen opens, made for each order screen; until
// the real ones are wired here, whoever runs the program may give them.
void DefinirDialogosPedido(std::function<TDialogosPedido(TFMenu &menu)> dialogos);

} // namespace RegistroAtendimento
