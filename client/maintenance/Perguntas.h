#pragma once

#include "qn/messagebox/MessageKinds.h"

#include <QString>

// The maintenance dialogs' questions and warnings when their creator gives
// none (the main form gives its screen context's): the program's message box
// through the message service.
namespace Perguntas {
// A Yes/No question with No the default button; true on Yes.
bool ConfirmarNao(const QString &pergunta);
// A warning with OK.
void Aviso(const QString &texto);
// A message of the kind given, with OK.
void Mensagem(const QString &texto, QNMessageDlg::TMsgDlgType tipo);
} // namespace Perguntas
