#pragma once

#include <QList>
#include <QString>

#include <optional>

class FbTransaction;

// The rules of the login and of the access password, without windows.
namespace EntradaRegras {

struct TRegiao
{
    double IdRegiao = 0;
    QString DsRegiao;
    double IdEmpresa = 0;
    // ID_REGIAO as a decimal number text + " - " + DS_REGIAO ("12 - NORTE").
    QString DsRegiaoId() const;
};

// Every REGIAO row, in the engine's order.
QList<TRegiao> LerRegioes(FbTransaction &transacao);

struct TUsuarioPrincipal
{
    double IdUsuario = 0;
    QString Senha;
    QString BoInformarSenha;
};
// The first USUARIO row marked BO_USUARIO_PRINCIPAL = 'S'.
std::optional<TUsuarioPrincipal> LerUsuarioPrincipal(FbTransaction &transacao);

// The installation's master access code (TAVIMOR_ACCESS_CODE), four decimal
// digits; empty: none (also for any other value, with a log line).
QString CodigoAcessoMestre();
// The main user's password, or the master access code when one is set. A
// verifier's check is slow on purpose (see PasswordVerifier): a window
// runs it off its thread.
bool SenhaAceita(const QString &digitada, const QString &senhaUsuario, const QString &codigoMestre);

enum class TResultadoEntrada {
    SemLogin, // both fields empty: closes, not logged in
    SemUsuario, // no main user: "Nenhum usuário foi encontrado..."
    SenhaIncorreta, // "Senha Incorreta !"
    Aceita, // the main user's password
    CodigoMestre, // the master access code: logs in, but is not the user's password
};
TResultadoEntrada AvaliarEntrada(const QString &regiao, const QString &senha,
                                 const std::optional<TUsuarioPrincipal> &usuario, const QString &codigoMestre);

// The login file "TavimorZorirOdedoza.ini" in the program folder, section
// "LOGIN": REGIAO, and SENHA, which stays empty: a saved password is kept
// by CofreSenha. A password scrambled into SENHA by an older version is
// still read.
QString ArquivoIniLogin();
struct TLoginLembrado
{
    QString Regiao;
    QString Senha; // only with a region: the login takes it with its region alone
};
TLoginLembrado LerLoginLembrado();
// Raises Exception when the file or the password store cannot be written.
void GravarLogin(const QString &regiao, const QString &senha, bool salvarSenha);

} // namespace EntradaRegras
