#pragma once

#include "client/shell/SincronismoIni.h"
#include "client/sync/AtualizacaoDadosDM.h"
#include "platform/data/FbTransaction.h"
#include "qn/messagebox/MessageKinds.h"
#include "schema/TabelasSincronismo.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <functional>

class FbAttachment;
class TGravacaoLinhas;

// One step of a run, as the window is told it.
struct TPassoSincronizacao
{
    Q_GADGET
public:
    enum class Etapa {
        // The send; `total` is the tables of the send order plus one.
        EnvioIniciado,
        VerificandoTransacao,
        IniciandoTransacao,
        TabelaEnviada, // `tabela` was sent (or had nothing to send): `posicao` of `total`
        FinalizandoTransacao,
        EnvioConcluido,
        EnvioInterrompido,
        // The receive; `total` is the tables the server listed.
        RecebimentoIniciado,
        RecebendoTabela, // `tabela`, newer or not
        BaixaIniciada, // the table's rows begin (nothing more without an import action)
        Baixando, // `tabela`'s rows are asked for
        Gravando, // `posicao` rows of `tabela` received so far, of `total` when the server said
        BaixaConcluida, // `posicao` rows of `tabela` in all
        TabelaRecebida, // `tabela` done: `posicao` of `total`
        RecebimentoConcluido, // also after "Interromper"
        RecebimentoInterrompido,
    };
    Q_ENUM(Etapa)

    Etapa etapa;
    QString tabela = {}; // the catalogue's display label
    int posicao = 0;
    int total = 0;
};

// What a run tells the window as it goes and asks of it.
class TProgressoSincronizacao
{
public:
    virtual ~TProgressoSincronizacao() = default;
    virtual void Passo(const TPassoSincronizacao &passo) = 0;
    // After a send that carried data: the send summary is read again (may
    // raise, which fails the send), then the run pauses.
    virtual void AtualizarResumoEnvio() = 0;
    virtual void Pausa(int ms) = 0;
    // Lets waiting window events through.
    virtual void ProcessarMensagens() = 0;
    // Between the rows a table's download reads, and while it waits for
    // their writing, a few times a second: lets waiting window events
    // through ("Interromper" among them). By default nothing, so that a
    // run's steps do not depend on its speed.
    virtual void MensagensEntreLinhas() { }
    // Engine work that may take seconds (a table emptied, the end of its
    // rows' writing, its commit, the undo of a table that failed), run
    // whole: the window runs it off its thread and takes its events
    // meanwhile. By default run here.
    virtual void Aguardar(const std::function<void()> &trabalho) { trabalho(); }
};

// A failure of a run: its text, and the technical text for "Detalhes" (the
// address, the network layer's error, the server's words); often none.
struct TFalhaSincronismo
{
    QString texto;
    QString detalhe;
    bool operator==(const TFalhaSincronismo &) const = default;
};

// The send and the receive over the form's own connection: the rules of a
// synchronisation run, without widgets.
class TSincronizacao
{
public:
    TSincronizacao(FbAttachment &conexao, TdmAtualizacaoDadosDM &dm, TSincronismoIni &ini, qint64 idEquipamento,
                   QString versao);

    const QList<TSyncronismTable> &ArrayTabelasSincronismo() const { return m_tabelas; }
    const QStringList &ArrayOrderToExport() const { return m_ordem; }
    FbTransaction &FBTransacao() { return m_transacao; }
    // Told every step; none: the run tells nobody.
    void setProgresso(TProgressoSincronizacao *progresso) { m_progresso = progresso; }

    // The interruption flag, read by the receive between tables.
    bool interromper() const { return m_interromper; }
    void setInterromper(bool interromper) { m_interromper = interromper; }

    // --- Send
    void EnviarDados();
    void MarcarPendentes(const TSyncronismTable &tabela, qint64 idSincronismo);
    // Gives the row `chave` of `tabela` a new client-made key, and the rows
    // hanging off it the new link (sent again with `idSincronismo`); the new key.
    qint64 RenovarChave(const QString &tabela, qint64 chave, qint64 idSincronismo);
    void ApagarCodigosEnviados(qint64 idSincronismo);
    void EnviarTabela(const TSyncronismTable &tabela, qint64 idSincronismo);
    qint64 ContarPendentes(const TSyncronismTable &tabela);
    // What the send summary's line of `tabela` will send: its rows waiting and
    // those of the tables that hang off it (a phone corrected counts under
    // its customer's or its contact's line).
    qint64 ContarPendentesResumo(const QString &tabela);
    QString TotalPedidosPendentes();

    // --- The run: route check, send, receive when there is a route, then
    // "Sincronismo concluído!". Whatever happened, then the log is recreated,
    // the connection closed and the version checked. The failures to show,
    // each on its own and in this order: the run's, then the closing steps'
    // (the version check's); none when all went well.
    struct Passos
    {
        std::function<void(const QString &, QNMessageDlg::TMsgDlgType)> Mensagem;
        std::function<void()> RecriarLog;
        std::function<void()> Desconectar;
        std::function<void()> BuscarVersao; // raises Exception
    };
    QList<TFalhaSincronismo> Executar(const Passos &passos);
    // After a receive: the user is told the changes of columns without a
    // place in the mask that he saved and sent and the company did not keep
    // (another's reached it first), as the rows the run received show them.
    void AvisarAlteracoesNaoMantidas();

    // --- Receive
    void ReceberDados();
    // The tables the last receive loaded (table names), in the order loaded.
    const QStringList &TabelasRecebidas() const { return m_recebidas; }
    // While a table's rows are written off the window's thread, stops the
    // writing after the row in progress (waited for with the window
    // painted) until the pause ends: the window reads through the run's
    // connection meanwhile. Nothing when no rows are being written.
    class PausaGravacao
    {
    public:
        explicit PausaGravacao(TGravacaoLinhas *gravacao)
            : m_gravacao(gravacao)
        {
        }
        ~PausaGravacao();
        PausaGravacao(const PausaGravacao &) = delete;
        PausaGravacao &operator=(const PausaGravacao &) = delete;

    private:
        TGravacaoLinhas *const m_gravacao;
    };
    [[nodiscard]] PausaGravacao PausarGravacao();
    // The rows from which a received table's indexes are counted again.
    static constexpr int LinhasRecontadas = 1000;
    void EsvaziarTabela(const TSyncronismTable &tabela);
    // Answers the rows the server sent.
    int BaixarTabela(const TSyncronismTable &tabela);
    // The indexes of a table received counted again from its new rows.
    void RecontarEstatisticas(const QString &tabela);

private:
    // One send under `idSincronismo`: started, every table stamped, then
    // sent, and finished; the finish's answer. Raises TChaveRecusada when
    // the server refuses a key another device sent first.
    QString EnviarTransacao(qint64 idSincronismo, int maximo);
    // The synchronisation column's values of the rows the emptying keeps:
    // waiting to be sent (-1), unreleased loads (1), stamped for the send
    // not yet confirmed.
    QString marcasMantidas() const;
    void passo(TPassoSincronizacao::Etapa etapa, const QString &tabela = {}, int posicao = 0, int total = 0);
    // `trabalho` through the window's wait (TProgressoSincronizacao::Aguardar).
    void aguardar(const std::function<void()> &trabalho);
    // The rows of a server action (its SQL asked for first, `parametros` made
    // from that SQL); asked for again, once, when the session was renewed
    // before any row came.
    void abrirAcao(const QString &acao, const std::function<Wire::Params(const QString &)> &parametros,
                   const std::function<void(const QList<Wire::Column> &)> &aoColunas,
                   const std::function<void(const QVariantList &)> &aoLinha,
                   const std::function<void(qint64)> &aoTotal);
    void processar();
    // Between a table's rows: the window's events, a few times a second.
    void entreLinhas();
    qint64 novoIdTabelaSincronismo();
    // The local rows of TABELA_SINCRONISMO the tables named lack, without a
    // date; not committed here.
    void CriarLinhasTabelas(const QStringList &nomes);
    const QStringList &colunasLocais(const QString &tabela);
    QStringList chavePrimaria(const QString &tabela);

    FbAttachment &m_conexao;
    FbTransaction m_transacao;
    TdmAtualizacaoDadosDM &m_dm;
    TSincronismoIni &m_ini;
    const qint64 m_idEquipamento;
    const QString m_versao;
    const QList<TSyncronismTable> m_tabelas = MontarTabelasSincronismo();
    const QStringList m_ordem = MontarOrdemExportacao();
    TProgressoSincronizacao *m_progresso = nullptr;
    bool m_enviouDados = false;
    qint64 m_ultimoIdTabela = 0;
    QHash<QString, QStringList> m_colunas;
    QStringList m_recebidas;
    bool m_interromper = false;
    QElapsedTimer m_mensagens; // since the window's events were last let through between rows
    TGravacaoLinhas *m_gravacao = nullptr; // the rows of the table being received, while written
};

// A server error as the error dialog shows it: without the prefixes
// "ORA-20001: ", "ORA-20002: ", "ORA-20005: ", cut before the first further "ORA".
QString TextoErroServidor(const QString &mensagem);
