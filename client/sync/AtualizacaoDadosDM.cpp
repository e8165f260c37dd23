/*
 * Logs in to the company server and carries the coded requests of a synchronisation over one
 * TMiddlewareClient. Conectar sets the session state (connected flag, user, counters) that
 * reconectar needs to log in again when the session expires, and Desconectar clears the flag and
 * the user. The transaction requests go through pedido, which packs the parameters, and then judge
 * the RESPOSTA field; ObterSqlAcao, LimparDadosTemporarios and EnviarTabela call the socket
 * themselves because they treat replies differently. Failures of the requests leave as exceptions,
 * while login failures are shown through the service callbacks and returned as false. Each
 * callback may be unset and is tested before it is called.
 */
#include "client/sync/AtualizacaoDadosDM.h"

#include "client/sync/TextosSincronismo.h"
#include "platform/Exception.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/middleware/NetworkText.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {
using textossincronismo::CR;
using textossincronismo::Suporte;
// The reply field that holds "OK" or the server's own text.
const QString Resposta = u"RESPOSTA"_s;
} // namespace

TdmAtualizacaoDadosDM::TdmAtualizacaoDadosDM(TServicosAtualizacaoDados servicos, QObject *parent)
    : QObject(parent)
    , m_servicos(std::move(servicos))
{
    // An expired session: the request in progress goes on after a new login,
    // within the same send transaction.
    m_socket.setRelogin([this] { return reconectar(); });
}

// Tries the password of the local login first and falls back to the login dialog. Only the
// password is taken from the dialog: the session must go on as m_usuario, so the user name it
// returns is ignored.
bool TdmAtualizacaoDadosDM::reconectar()
{
    // Conectar clears both members before its own login, so a relogin asked for during that login
    // ends here.
    if (!m_conectado || m_usuario.isEmpty())
        return false;
    const bool daEntrada = !m_senhaLoginRecusada && m_servicos.SenhaLogin;
    QString senha = daEntrada ? m_servicos.SenhaLogin() : QString();
    if (senha.isEmpty()) {
        const auto informado = m_servicos.Login ? m_servicos.Login(m_usuario) : std::nullopt;
        if (!informado)
            return false;
        senha = informado->second;
    }
    const auto resultado = m_socket.login(m_usuario, senha, AppName);
    senha.fill(u'\0');
    if (resultado == TMiddlewareClient::LoginResult::Accepted) {
        // m_loginCounter is left alone here: it follows the logins made by Conectar.
        ++m_relogins;
        return true;
    }
    // Once set, the flag stays until Conectar is accepted, so SenhaLogin isn't asked again
    // meanwhile. A failed connection or a throttled login doesn't set it, as neither says anything
    // about the password.
    m_senhaLoginRecusada = m_senhaLoginRecusada || (daEntrada && resultado == TMiddlewareClient::LoginResult::Refused);
    return false;
}

void TdmAtualizacaoDadosDM::status(const QString &texto)
{
    if (m_servicos.Status)
        m_servicos.Status(texto);
}

// Finds the main user, gets a password, logs in and turns the result into state and messages.
// False covers a cancelled dialog as well as the login failures, so a caller can't tell them apart
// by the result.
bool TdmAtualizacaoDadosDM::Conectar(const QString &endereco, int porta, FbTransaction &transacao)
{
    // The destructor runs on each way out, the early returns and exceptions included, so the
    // actions are enabled again in one place.
    struct Fim
    {
        TServicosAtualizacaoDados &s;
        ~Fim()
        {
            if (s.EnableActions)
                s.EnableActions();
        }
    } fim{ m_servicos };

    // The old session ends before the server address changes, and its state is cleared so that a
    // failed login leaves the object disconnected.
    m_socket.logout();
    m_conectado = false;
    m_usuario.clear();
    m_socket.setServer(endereco, porta);

    // The local user's SENHA is a verifier: the server takes the password itself.
    QString usuario, senha;
    {
        // Just the first row is read; with no main user the name stays empty and the dialog has to
        // supply it.
        FbStatement principal(transacao, u"SELECT LOGIN FROM USUARIO U WHERE U.BO_USUARIO_PRINCIPAL = 'S'"_s);
        principal.open();
        if (principal.fetch())
            usuario = principal.getString(0);
    }
    // Without a main user SenhaLogin isn't asked, since a password with no user to go with it is
    // no use. An empty password from it also leads to the dialog.
    const bool daEntrada = !usuario.isEmpty() && !m_senhaLoginRecusada && m_servicos.SenhaLogin;
    if (daEntrada)
        senha = m_servicos.SenhaLogin();
    if (usuario.isEmpty() || senha.isEmpty()) {
        const auto informado = m_servicos.Login ? m_servicos.Login(usuario) : std::nullopt;
        if (!informado)
            return false;
        // A database belongs to its main user: the dialog shows him and takes the password.
        if (usuario.isEmpty())
            usuario = informado->first;
        senha = informado->second;
    }

    // The connecting dialog is opened only after the login dialog is done, and closed before any
    // result is shown.
    if (m_servicos.Conectando)
        m_servicos.Conectando(true);
    const auto resultado = m_socket.login(usuario, senha, AppName);
    senha.fill(u'\0');
    if (m_servicos.Conectando)
        m_servicos.Conectando(false);

    // Only an accepted or a refused login raises m_loginCounter; a throttled, malformed or failed
    // one gave no verdict on the password.
    switch (resultado) {
    case TMiddlewareClient::LoginResult::Accepted:
        ++m_loginCounter;
        m_conectado = true;
        m_usuario = usuario;
        m_senhaLoginRecusada = false;
        status(u"Conectado Servidor"_s);
        return true;
    case TMiddlewareClient::LoginResult::Refused:
        ++m_loginCounter;
        m_socket.close();
        // The company's password may have changed: the next try asks for it.
        m_senhaLoginRecusada = m_senhaLoginRecusada || daEntrada;
        // The counter was raised just above, so the box appears at 1 and 2 and no longer from 3
        // on.
        if (m_loginCounter < 3 && m_servicos.Erro)
            m_servicos.Erro(u"Usuário ou Senha Incorretos !"_s);
        return false;
    case TMiddlewareClient::LoginResult::Throttled:
        m_socket.close();
        if (m_servicos.Aviso)
            m_servicos.Aviso(TextoLoginBloqueado(m_socket.loginWait()));
        return false;
    case TMiddlewareClient::LoginResult::Malformed:
    case TMiddlewareClient::LoginResult::Failed: {
        // The first sentence as it always was, then the cause; the transport's own text behind "Detalhes".
        const bool malformada = resultado == TMiddlewareClient::LoginResult::Malformed;
        // A malformed reply proves that something answered at the address, so the cause names that
        // address; otherwise the socket's own error is the cause.
        const QString causa = malformada
            ? u"O endereço %1 respondeu, mas a resposta não é do servidor de sincronização."_s.arg(
                m_socket.baseUrl().authority())
            : m_socket.lastError();
        const QString detalhe
            = malformada ? m_socket.lastError() + u'\n' + m_socket.lastDetail() : m_socket.lastDetail();
        m_socket.close();
        // An address with no host reached no server: the line names none.
        const QUrl url = m_socket.baseUrl();
        const QString onde = url.host().isEmpty() ? QString() : u" em "_s + url.toString();
        // Line breaks in the detail become spaces to keep it on one line of the log.
        qWarning().noquote()
            << u"Falha ao conectar%1: %2 %3"_s.arg(onde, causa, QString(detalhe).replace(u'\n', u' ')).trimmed();
        // A malformed reply is shown as an error, a failed connection as a warning.
        mostrar(malformada,
                u"Não foi possível conectar no Servidor. Verifique as Configurações ou se o Servidor "
                u"está ativo e Tente novamente !\n"_s
                    + causa,
                detalhe);
        return false;
    }
    }
    // Each case above returns, so this is reached only by a value outside them.
    return false;
}

// In the fallback the detail is lost, and with no matching callback the message isn't shown at
// all.
void TdmAtualizacaoDadosDM::mostrar(bool erro, const QString &texto, const QString &detalhe)
{
    if (m_servicos.Detalhada)
        m_servicos.Detalhada(texto, detalhe, erro);
    else if (erro && m_servicos.Erro)
        m_servicos.Erro(texto);
    else if (!erro && m_servicos.Aviso)
        m_servicos.Aviso(texto);
}

// Below a minute the wait is told in seconds, from there on in whole minutes: 45 gives "45
// segundos", 60 gives (60 + 59) / 60 = 1, "1 minuto", and 61 gives 120 / 60 = 2, "2 minutos". Zero
// or a negative wait gives the text with no number.
QString TextoLoginBloqueado(int segundos)
{
    const QString inicio = u"Muitas tentativas de login sem sucesso. "_s;
    if (segundos <= 0)
        return inicio + u"Aguarde alguns instantes e tente novamente."_s;
    const int minutos = (segundos + 59) / 60; // rounded up: never less than the wait
    const QString espera = segundos < 60 ? (segundos == 1 ? u"1 segundo"_s : u"%1 segundos"_s.arg(segundos))
                                         : (minutos == 1 ? u"1 minuto"_s : u"%1 minutos"_s.arg(minutos));
    return inicio + u"Aguarde "_s + espera + u" e tente novamente."_s;
}

void TdmAtualizacaoDadosDM::Desconectar()
{
    // Kept before the flag is cleared: the counter is reset and the status shown only if there was
    // a connection. Disconnecting after refused logins therefore keeps their count.
    const bool estava = m_conectado;
    m_socket.logout();
    m_conectado = false;
    m_usuario.clear();
    if (estava) {
        m_loginCounter = 0;
        status(u"Desconectado Servidor"_s);
    }
    if (m_servicos.EnableActions)
        m_servicos.EnableActions();
}

// Called when pedido returns nothing, which also happens when a reply lacks RESPOSTA. If the
// socket then has no error text, the message is `nenhuma`, although something did arrive.
void TdmAtualizacaoDadosDM::semResposta(const QString &nenhuma, const QString &erro) const
{
    // A reply came that could not be taken (malformed, too large, refused): its cause, not "no reply".
    if (m_socket.replied() && !m_socket.lastError().isEmpty())
        throw MiddlewareError(erro + m_socket.lastError() + CR + Suporte, m_socket.lastDetail());
    throw MiddlewareError(nenhuma + m_socket.lastError() + CR + Suporte, m_socket.lastDetail());
}

// Sends each parameter under its own name, and then the names again as PARAM_0, PARAM_1 and so on,
// in list order. For VerificarTransacao, PARAM_0 holds "${PID_EQUIPAMENTO}" and PARAM_1
// "${PID_SINCRONISMO}". A returned reply is sure to contain RESPOSTA, so the callers read it
// without testing.
std::optional<Wire::Params> TdmAtualizacaoDadosDM::pedido(int codigo, const QString &acao, const Wire::Params &nomeados)
{
    Wire::Params params;
    params.add(u"APP_NAME"_s, AppName);
    params.add(u"ACTION_NAME"_s, acao);
    for (const Wire::Param &param : nomeados.list())
        params.add(param.name, param.value);
    int i = 0;
    for (const Wire::Param &param : nomeados.list())
        params.add(u"PARAM_"_s + QString::number(i++), param.name);
    const auto resposta = m_socket.request(codigo, params);
    if (!resposta || !resposta->contains(Resposta))
        return std::nullopt;
    return resposta;
}

// Uses the equipment number given to setIdEquipamento, which is 0 until then, so that call has to
// come first. A RESPOSTA other than "OK" becomes the exception's whole message.
QString TdmAtualizacaoDadosDM::ObterSqlAcao(const QString &acao)
{
    Wire::Params params;
    params.add(u"APP_NAME"_s, AppName);
    params.add(u"ACTION_NAME"_s, acao);
    params.add(u"ID_EQUIPAMENTO"_s, m_idEquipamento);
    const auto resposta = m_socket.request(9000, params);
    if (!resposta)
        throw MiddlewareError(u"A resposta do servidor não foi recebida corretamente! "_s + m_socket.lastError(),
                              m_socket.lastDetail());
    if (!resposta->contains(Resposta))
        throw Exception(u"A resposta do servidor não foi recebida corretamente!"_s);
    const QString texto = resposta->value(Resposta).toString();
    if (texto != u"OK")
        throw Exception(texto);
    const QString sql = resposta->value(u"SQL").toString();
    // An "OK" without SQL is still a failure: the caller is never given an empty statement.
    if (sql.isEmpty())
        throw Exception(u"Não foi possível obter o SQL da ação: "_s + acao
                        + u". Por favor, tente novamente. Se o problema persistir entre em contato com o suporte "
                          u"técnico."_s);
    return sql;
}

bool TdmAtualizacaoDadosDM::VerificarRota(qint64 idEquipamento)
{
    const auto resposta = pedido(9004, u"Verificar ROTA"_s, { { u"${PID_EQUIPAMENTO}"_s, idEquipamento } });
    if (!resposta)
        semResposta(u"Nenhuma resposta foi devolvida pelo servidor durante a checagem de transação. "_s,
                    u"Ocorreu um erro ao checar a rota: "_s);
    // The answer is "OK;count": "OK;3" gives true, "OK;0" shows the message and gives false.
    // value() returns an empty string past the end of the list, so a short answer fails the tests
    // below and not the access.
    const QStringList partes = resposta->value(Resposta).toString().split(u';');
    if (partes.value(0) != u"OK")
        throw Exception(u"Ocorreu um erro ao checar a última transação: "_s + partes.value(0) + u"."_s + CR + Suporte);
    // "OK" with no count is a fault of the reply, not "no route".
    bool numero = false;
    const qint64 rotas = partes.value(1).trimmed().toLongLong(&numero);
    if (partes.size() < 2 || !numero)
        throw Exception(u"Ocorreu um erro ao checar a rota: o servidor não informou a quantidade de rotas."_s + CR
                        + Suporte);
    // No route isn't an error: false tells the caller that there is nothing to receive, and the
    // user is told that data will only be sent.
    if (rotas == 0) {
        if (m_servicos.Mensagem)
            m_servicos.Mensagem(u"Não existe rota planejada para este equipamento, os dados serão somente enviados "
                                u"para empresa. "_s
                                + CR + u"Entre em contato com o departamento comercial."_s);
        return false;
    }
    return true;
}

QString TdmAtualizacaoDadosDM::VerificarTransacao(qint64 idEquipamento, qint64 idSincronismo)
{
    const auto resposta
        = pedido(9004, u"Verificar TRANSACAO"_s,
                 { { u"${PID_EQUIPAMENTO}"_s, idEquipamento }, { u"${PID_SINCRONISMO}"_s, idSincronismo } });
    if (!resposta)
        semResposta(u"Nenhuma resposta foi devolvida pelo servidor durante a checagem de transação. "_s,
                    u"Ocorreu um erro ao checar a última transação: "_s);
    const QString texto = resposta->value(Resposta).toString();
    // "NÃO" is a valid answer and goes back to the caller beside "OK"; any other text is raised as
    // an error.
    if (texto != u"OK" && texto != u"NÃO")
        throw Exception(u"Ocorreu um erro ao checar a última transação: "_s + texto + u"."_s + CR + Suporte);
    return texto;
}

void TdmAtualizacaoDadosDM::IniciarTransacao(qint64 idEquipamento, qint64 idSincronismo, const QString &versao)
{
    const auto resposta = pedido(9001, u"Iniciar TRANSACAO 2.21"_s,
                                 { { u"${PID_EQUIPAMENTO}"_s, idEquipamento },
                                   { u"${PID_SINCRONISMO}"_s, idSincronismo },
                                   { u"${PVERSAO}"_s, versao } });
    if (!resposta)
        semResposta(u"Nenhuma resposta foi devolvida pelo servidor ao iniciar a transação. "_s,
                    u"Ocorreu um erro ao iniciar a transação: "_s);
    const QString texto = resposta->value(Resposta).toString();
    // Returning normally is the only sign of success, so anything but "OK" has to raise.
    if (texto != u"OK")
        throw Exception(u"Ocorreu um erro ao iniciar a transação: "_s + texto + u"."_s + CR + Suporte);
}

QString TdmAtualizacaoDadosDM::FinalizarTransacao(qint64 idEquipamento, qint64 idSincronismo)
{
    const auto resposta
        = pedido(9004, u"Finalizar TRANSACAO"_s,
                 { { u"${PID_EQUIPAMENTO}"_s, idEquipamento }, { u"${PID_SINCRONISMO}"_s, idSincronismo } });
    if (!resposta)
        semResposta(u"Nenhuma resposta foi devolvida pelo servidor ao finalizar a transação. "_s,
                    u"Ocorreu um erro ao finalizar a transação: "_s);
    const QString texto = resposta->value(Resposta).toString();
    // The order matters: the next test asks for the table alone, so it would also catch an answer
    // that names a key and raise the wrong type. The server's text is passed on here without a
    // prefix.
    if (texto != u"OK" && resposta->contains(RespostaTabelaRecusada) && resposta->contains(RespostaChaveRecusada))
        throw TChaveRecusada(texto, resposta->value(RespostaTabelaRecusada).toString(),
                             resposta->value(RespostaChaveRecusada).toLongLong());
    if (texto != u"OK" && resposta->contains(RespostaTabelaRecusada)) {
        QHash<QString, QVariant> chave;
        // mid(6) cuts the six characters of "CHAVE_", so a field CHAVE_ID_CLIENTE is stored under
        // ID_CLIENTE. A key of several columns gives several entries, and an answer with none
        // gives an empty hash.
        for (const Wire::Param &valor : resposta->list())
            if (valor.name.startsWith(u"CHAVE_"))
                chave.insert(valor.name.mid(6), valor.value);
        throw TLinhaRecusada(u"Ocorreu um erro ao finalizar a transação: "_s + texto, //
                             resposta->value(RespostaTabelaRecusada).toString(), chave);
    }
    if (texto != u"OK")
        throw Exception(u"Ocorreu um erro ao finalizar a transação: "_s + texto + u"."_s + CR + Suporte);
    // Can only be "OK" here, as the other texts have raised.
    return texto;
}

void TdmAtualizacaoDadosDM::LimparDadosTemporarios()
{
    // Sent without parameters. The branches below only choose the reason, so that the failures
    // share one message; "OK" alone returns.
    const auto resposta = m_socket.request(9003, {});
    QString motivo;
    if (!resposta)
        motivo = m_socket.lastError().isEmpty() ? u"Nenhuma resposta foi devolvida pelo servidor."_s
                                                : m_socket.lastError();
    else if (!resposta->contains(Resposta))
        motivo = u"A resposta do servidor não foi recebida corretamente!"_s;
    else if (resposta->value(Resposta).toString() != u"OK")
        motivo = resposta->value(Resposta).toString();
    else
        return;
    throw Exception(u"Ocorreu um erro ao limpar os dados temporários do Servidor: "_s + CR + motivo + CR + Suporte);
}

// Sends the rows of one table with its export action. Unlike pedido, it doesn't ask for RESPOSTA
// in the reply, so the caller has to examine the fields it gets back.
std::optional<Wire::Params> TdmAtualizacaoDadosDM::EnviarTabela(const TSyncronismTable &tabela,
                                                                const QByteArray &dataset, qint64 idEquipamento)
{
    Wire::Params params;
    params.add(u"APP_NAME"_s, AppName);
    params.add(u"ACTION_NAME"_s, tabela.ExportActionName);
    params.add(u"DATASET"_s, dataset);
    params.add(u"${PID_EQUIPAMENTO}"_s, idEquipamento);
    // PARAM_0 onwards carry the names of the exported columns in their order; the equipment
    // parameter isn't listed among them.
    for (int i = 0; i < tabela.ColumnsToExport.size(); ++i)
        params.add(u"PARAM_"_s + QString::number(i), tabela.ColumnsToExport[i]);
    auto resposta = m_socket.request(9001, params);
    // A reply that could not be taken (the company refused the rows, or it
    // came malformed): its cause, not a missing reply.
    if (!resposta && m_socket.replied() && !m_socket.lastError().isEmpty())
        throw MiddlewareError(m_socket.lastError(), m_socket.lastDetail());
    // A reply with no fields is treated like no reply at all.
    if (!resposta || resposta->isEmpty())
        return std::nullopt;
    return resposta;
}
