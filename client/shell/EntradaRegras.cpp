/*
 * Holds the decisions and storage behind the login, with no widgets. The region list and main user
 * come from the local database, the master access code from the environment, and the remembered
 * login from an INI file together with CofreSenha. AvaliarEntrada turns these inputs into one
 * outcome for the dialog, while LerLoginLembrado and GravarLogin are the two ends of what the next
 * start shows.
 */
#include "client/shell/EntradaRegras.h"

#include "client/shell/CofreSenha.h"
#include "client/shell/LogonCrypt.h"
#include "platform/core/IniFile.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/data/FbStatement.h"
#include "qn/utils/QNEnvironment.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cmath>

namespace EntradaRegras {

namespace {

Q_LOGGING_CATEGORY(lcEntrada, "tavimor.login")

const QString SecaoLogin = QStringLiteral("LOGIN");

QString numeroTexto(double valor)
{
    // Whole numbers print without decimals: 12.0 gives "12". Others use the Brazilian comma: 12.5
    // gives "12,5". The bound keeps the cast well inside qint64.
    if (valor == std::trunc(valor) && std::abs(valor) < 1e15)
        return QString::number(qint64(valor));
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'g', 15);
}

} // namespace

QString TRegiao::DsRegiaoId() const
{
    // This text is also the lookup key and what the INI file remembers, so changing its format
    // makes remembered regions stop matching. The status bar also cuts the three characters of " -
    // " off its end.
    return numeroTexto(IdRegiao) + QStringLiteral(" - ") + DsRegiao;
}

QList<TRegiao> LerRegioes(FbTransaction &transacao)
{
    FbStatement consulta(transacao, QStringLiteral("SELECT ID_REGIAO, DS_REGIAO, ID_EMPRESA FROM REGIAO"));
    consulta.open();
    QList<TRegiao> regioes;
    while (consulta.fetch()) {
        // A null id reads as 0, and the company loses any fraction: 3.7 becomes 3.
        regioes.append({ consulta.isNull(0) ? 0 : consulta.getDouble(0), consulta.getString(1),
                         consulta.isNull(2) ? 0 : std::trunc(consulta.getDouble(2)) });
    }
    return regioes;
}

std::optional<TUsuarioPrincipal> LerUsuarioPrincipal(FbTransaction &transacao)
{
    FbStatement consulta(transacao,
                         QStringLiteral("SELECT ID_USUARIO, SENHA, BO_INFORMAR_SENHA FROM USUARIO "
                                        "WHERE BO_USUARIO_PRINCIPAL = 'S'"));
    consulta.open();
    if (!consulta.fetch())
        return std::nullopt;
    return TUsuarioPrincipal{ consulta.getDouble(0), consulta.getString(1), consulta.getString(2) };
}

QString CodigoAcessoMestre()
{
    // Exactly four digits pass, leading zeros included: "0042" is kept, while "42" and "12A4" end
    // in the warning and an empty code.
    static const QRegularExpression quatroDigitos(QStringLiteral("^[0-9]{4}$"));
    const QString codigo = qEnvironmentVariable("TAVIMOR_ACCESS_CODE");
    if (codigo.isEmpty() || quatroDigitos.match(codigo).hasMatch())
        return codigo;
    // The password field types capitals: anything but digits could never be typed.
    qCWarning(lcEntrada, "TAVIMOR_ACCESS_CODE ignored: the master access code is four decimal digits");
    return QString();
}

namespace {

// Compared whole, whatever the first difference.
bool mesmoTexto(const QString &a, const QString &b)
{
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // A length difference already decides the result, but the common part is still compared. Each
    // byte pair adds its differing bits and nothing resets them: "ABC" against "ABD" leaves 7, so
    // the texts differ.
    unsigned char diferenca = x.size() == y.size() ? 0 : 1;
    for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
        diferenca |= static_cast<unsigned char>(x[i] ^ y[i]);
    return diferenca == 0;
}

bool senhaDoUsuario(const QString &digitada, const QString &senhaUsuario)
{
    // A company server sends a verifier; an older one the password itself.
    return senhaUsuario.startsWith(u"$argon2") ? PasswordVerifier::verify(digitada, senhaUsuario)
                                               : mesmoTexto(digitada, senhaUsuario);
}

bool codigoMestreAceito(const QString &digitada, const QString &codigoMestre)
{
    // Without the empty test, an empty password would match a master code that is not set.
    return !codigoMestre.isEmpty() && mesmoTexto(digitada, codigoMestre);
}

} // namespace

bool SenhaAceita(const QString &digitada, const QString &senhaUsuario, const QString &codigoMestre)
{
    return senhaDoUsuario(digitada, senhaUsuario) || codigoMestreAceito(digitada, codigoMestre);
}

TResultadoEntrada AvaliarEntrada(const QString &regiao, const QString &senha,
                                 const std::optional<TUsuarioPrincipal> &usuario, const QString &codigoMestre)
{
    // The order matters. Two empty fields close the dialog even without a main user. The user's
    // password is tried before the master code, so a text that matches both counts as the user's
    // own and is kept for the server login.
    if (regiao.isEmpty() && senha.isEmpty())
        return TResultadoEntrada::SemLogin;
    if (!usuario)
        return TResultadoEntrada::SemUsuario;
    if (senhaDoUsuario(senha, usuario->Senha))
        return TResultadoEntrada::Aceita;
    if (codigoMestreAceito(senha, codigoMestre))
        return TResultadoEntrada::CodigoMestre;
    return TResultadoEntrada::SenhaIncorreta;
}

QString ArquivoIniLogin()
{
    // Folder and name are joined as they are, so this relies on ProgramFolder() ending in a
    // separator.
    return QNEnvironment::ProgramFolder() + QStringLiteral("TavimorZorirOdedoza.ini");
}

TLoginLembrado LerLoginLembrado()
{
    const TIniFile ini(ArquivoIniLogin());
    TLoginLembrado lembrado;
    lembrado.Regiao = ini.ReadString(SecaoLogin, QStringLiteral("REGIAO"), QString());
    if (lembrado.Regiao.isEmpty())
        return lembrado; // the keyring is not asked for a password nothing would show
    const QString antiga = ini.ReadString(SecaoLogin, QStringLiteral("SENHA"), QString());
    // A scrambled password still in the INI file wins over the password store. An empty store
    // gives an empty password, which the dialog treats as not remembered.
    lembrado.Senha = antiga.isEmpty() ? CofreSenha::Ler().value_or(QString()) : LogonDecrypt(antiga);
    return lembrado;
}

void GravarLogin(const QString &regiao, const QString &senha, bool salvarSenha)
{
    TIniFile ini(ArquivoIniLogin());
    ini.WriteString(SecaoLogin, QStringLiteral("REGIAO"), regiao);
    // SENHA is emptied even when the password is saved; otherwise an old scrambled value would win
    // over the store at the next LerLoginLembrado.
    ini.WriteString(SecaoLogin, QStringLiteral("SENHA"), QString());
    // Logging in with the box unticked also erases a password saved earlier.
    if (salvarSenha)
        CofreSenha::Gravar(senha);
    else
        CofreSenha::Apagar();
}

} // namespace EntradaRegras
