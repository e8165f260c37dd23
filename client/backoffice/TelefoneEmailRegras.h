#pragma once

#include <QString>

#include <optional>

// Checks of the phone and e-mail dialogs without their widgets.
namespace TelefoneEmailRegras {

// A refused value: the message and the column whose control takes the focus.
struct TRecusa
{
    QString mensagem;
    QString campo;
};

// The phone dialog's OK: at least 10 characters in NUMERO (trimmed), then a
// TP_TELEFONE chosen.
std::optional<TRecusa> VerificaTelefone(const QString &NUMERO, const QString &TP_TELEFONE);

// An acceptable e-mail address: one character or more before the first "@",
// and two or more between it and the first "." after it.
bool EMailValido(const QString &pEmail);

// The e-mail dialog's OK: an address, a valid one, then a TP_FINALIDADE.
std::optional<TRecusa> VerificaEmail(const QString &DS_EMAIL, const QString &TP_FINALIDADE);

} // namespace TelefoneEmailRegras
