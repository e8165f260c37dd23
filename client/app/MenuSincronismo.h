#pragma once

#include "client/sync/SincronizacaoDados.h"

class TFMenu;

// The synchronisation as the main form opens it.
namespace MenuSincronismo {

// The window's services from the main form: its connection's parameters,
// the main connection closed while the window is open and opened again when
// it closes, the program's version, message box, log, version check, and its
// dialogs shown through the main form (tests answer them there).
TServicosSincronizacao Servicos(TFMenu &menu);

// "actSincronismo": the window over Servicos. Without an equipment number it
// says so and opens nothing; the main form logs off afterwards either way.
void Registrar(TFMenu &menu);

} // namespace MenuSincronismo
