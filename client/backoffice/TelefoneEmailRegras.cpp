/*
 * Decides whether a phone or an e-mail may be accepted, without touching any widget. Each check
 * returns the first refusal it meets, with its message and column, or nullopt when the values
 * pass, so the order of the tests decides which message the user sees.
 */
#include "client/backoffice/TelefoneEmailRegras.h"

#include "platform/data/EditMask.h"

namespace TelefoneEmailRegras {

namespace {

// The digits laid into the phone mask, "_" for each one missing.
QString comMascara(const QString &numero)
{
    return EditMask(MascaraTelefone).editText(numero);
}

} // namespace

std::optional<TRecusa> VerificaTelefone(const QString &NUMERO, const QString &TP_TELEFONE)
{
    // Spaces at both ends do not count: nine digits between blanks are still nine characters and
    // are refused. Characters inside the text do count, digits or not.
    const QString numero = NUMERO.trimmed();
    if (numero.size() < 10)
        return TRecusa{ QStringLiteral("O telefone %1deve possuir mais do que 10 digitos!").arg(comMascara(numero)),
                        QStringLiteral("NUMERO") };
    if (TP_TELEFONE.isEmpty())
        return TRecusa{ QStringLiteral("Tipo do telefone deve ser preenchido."), QStringLiteral("TP_TELEFONE") };
    return std::nullopt;
}

bool EMailValido(const QString &pEmail)
{
    const QString email = pEmail.toUpper().trimmed();
    const qsizetype arroba = email.indexOf(u'@');
    // Position 0 means nothing stands before the "@", and -1 means there is none; both are refused
    // here.
    if (arroba < 1)
        return false;
    const QString dominio = email.mid(arroba + 1);
    return !dominio.isEmpty() && dominio.indexOf(u'.') >= 2;
}

std::optional<TRecusa> VerificaEmail(const QString &DS_EMAIL, const QString &TP_FINALIDADE)
{
    const QString campoEmail = QStringLiteral("DS_EMAIL");
    if (DS_EMAIL.isEmpty())
        return TRecusa{ QStringLiteral("É obrigatório preencher o E-mail."), campoEmail };
    // Text made only of blanks passes the empty test above and is refused here as invalid.
    if (!EMailValido(DS_EMAIL))
        return TRecusa{ QStringLiteral("O E-mail informado é inválido."), campoEmail };
    if (TP_FINALIDADE.isEmpty())
        return TRecusa{ QStringLiteral("É obrigatório preencher a Finalidade."), QStringLiteral("TP_FINALIDADE") };
    return std::nullopt;
}

} // namespace TelefoneEmailRegras
