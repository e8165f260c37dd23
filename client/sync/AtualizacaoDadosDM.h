#pragma once

#include "platform/Exception.h"
#include "platform/middleware/MiddlewareClient.h"
#include "schema/TabelasSincronismo.h"

#include <QHash>
#include <QObject>
#include <QVariant>

#include <functional>
#include <optional>

class FbTransaction;

// What the data module needs from the windows around it.
struct TServicosAtualizacaoDados
{
    std::function<void(const QString &)> Mensagem{}; // the main form's message
    std::function<void(const QString &)> Aviso{}; // warning box with OK
    std::function<void(const QString &)> Erro{}; // error box with OK
    // The middleware login dialog: user and password, or nothing on Cancel.
    // Given the main user, it asks for the password alone.
    std::function<std::optional<std::pair<QString, QString>>(const QString &usuario)> Login{};
    std::function<void()> EnableActions{};
    std::function<void(const QString &)> Status{}; // first panel of the status bar
    std::function<void(bool)> Conectando{}; // show / close the connecting dialog
    // The password typed at the local login, held in memory for the session;
    // empty when there is none (the login dialog is asked).
    std::function<QString()> SenhaLogin{};
    // A warning (or, with `erro`, an error) box with OK and a technical text
    // behind "Detalhes"; none: Aviso or Erro with the text alone.
    std::function<void(const QString &texto, const QString &detalhe, bool erro)> Detalhada{};
};

// "Muitas tentativas de login sem sucesso..." with the wait the server asked
// for, in seconds (0: not told).
QString TextoLoginBloqueado(int segundos);

// The server refused a send because another device sent the row `chave` of
// `tabela` first: the message is the server's answer.
class TChaveRecusada : public Exception
{
public:
    TChaveRecusada(QString mensagem, QString tabela, qint64 chave)
        : Exception(std::move(mensagem))
        , tabela(std::move(tabela))
        , chave(chave)
    {
    }
    QString tabela;
    qint64 chave;
};

// The server refused a row of the send, named by its table and its key
// (CHAVE_<column> values in the answer).
class TLinhaRecusada : public Exception
{
public:
    TLinhaRecusada(QString mensagem, QString tabela, QHash<QString, QVariant> chave)
        : Exception(std::move(mensagem))
        , tabela(std::move(tabela))
        , chave(std::move(chave))
    {
    }
    QString tabela;
    QHash<QString, QVariant> chave;
};

// The connection to the company server and its coded requests.
class TdmAtualizacaoDadosDM : public QObject
{
    Q_OBJECT
public:
    static inline const QString AppName = QStringLiteral("Tavimor Mobile");

    explicit TdmAtualizacaoDadosDM(TServicosAtualizacaoDados servicos = {}, QObject *parent = nullptr);

    TMiddlewareClient &ClienteSocket() { return m_socket; }
    bool Conectado() const { return m_conectado; }
    int LoginCounter() const { return m_loginCounter; }
    // The equipment number the SQL request carries.
    void setIdEquipamento(qint64 id) { m_idEquipamento = id; }

    // Logs in as the local main user of `transacao` with the password typed
    // at the local login; without that password, or after the server refused
    // it, the login dialog asks for it (for the user too when there is no
    // main user). True when connected.
    bool Conectar(const QString &endereco, int porta, FbTransaction &transacao);
    // Releases a pending wait and ends the session on the server.
    void Desconectar();
    // Releases a pending wait only.
    void Interromper() { m_socket.abort(); }

    // The coded requests; each raises Exception with its failure text.
    QString ObterSqlAcao(const QString &acao);
    bool VerificarRota(qint64 idEquipamento);
    QString VerificarTransacao(qint64 idEquipamento, qint64 idSincronismo);
    void IniciarTransacao(qint64 idEquipamento, qint64 idSincronismo, const QString &versao);
    // Raises TChaveRecusada when the server names a key another device sent
    // first, TLinhaRecusada when it names a row it refused.
    QString FinalizarTransacao(qint64 idEquipamento, qint64 idSincronismo);
    void LimparDadosTemporarios();
    // A warning for the user, with a technical text for "Detalhes".
    void Avisar(const QString &texto, const QString &detalhe = {}) { mostrar(false, texto, detalhe); }
    // The logins made again during this connection after the server ended
    // the session: the SQL texts it handed out before are the old session's.
    int Relogins() const { return m_relogins; }
    // The table send: the reply, empty when none came; raises
    // MiddlewareError with the server's text when it refused the rows.
    std::optional<Wire::Params> EnviarTabela(const TSyncronismTable &tabela, const QByteArray &dataset,
                                             qint64 idEquipamento);

private:
    std::optional<Wire::Params> pedido(int codigo, const QString &acao, const Wire::Params &nomeados);
    void status(const QString &texto);
    // Fails a coded request that brought no answer: `nenhuma` when no reply
    // came, else `erro` with the reply's fault; the cause said, the
    // technical text apart (MiddlewareError).
    [[noreturn]] void semResposta(const QString &nenhuma, const QString &erro) const;
    void mostrar(bool erro, const QString &texto, const QString &detalhe);
    // After the server refused the session's token: logs in once more as
    // the same user. True when connected again.
    bool reconectar();

    TServicosAtualizacaoDados m_servicos;
    TMiddlewareClient m_socket;
    bool m_conectado = false;
    int m_loginCounter = 0;
    bool m_senhaLoginRecusada = false;
    int m_relogins = 0;
    QString m_usuario; // of the connection
    qint64 m_idEquipamento = 0;
};
