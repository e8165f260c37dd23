#pragma once

#include <QString>

#include <optional>

// Where "Salvar senha" keeps the login password: the user's keyring when one
// answers, else a file only that user can read, in the user's configuration
// folder (never the program folder). One password per program folder.
// TAVIMOR_PASSWORD_STORE=file skips the keyring (tests, machines without a
// session bus).
namespace CofreSenha {

std::optional<QString> Ler();
// Raises Exception when neither the keyring nor the file can keep it.
void Gravar(const QString &senha);
void Apagar();

// The file used when no keyring answers.
QString ArquivoReserva();

} // namespace CofreSenha
