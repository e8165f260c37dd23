#pragma once

#include <QString>

// The message box as the maintenance dialogs use it.
namespace Perguntas {
// A Yes/No question with No the default button; true on Yes.
bool ConfirmarNao(const QString &pergunta);
// A warning with OK.
void Aviso(const QString &texto);
} // namespace Perguntas
