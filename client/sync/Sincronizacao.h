#pragma once

#include "client/shell/SincronismoIni.h"
#include "client/sync/AtualizacaoDadosDM.h"
#include "client/sync/TabelasSincronismo.h"
#include "platform/data/FbTransaction.h"

#include <QDateTime>
#include <QHash>

#include <functional>

class FbAttachment;

// What a run shows and asks on the form; every member may stay empty.
struct TProgressoSincronizacao
{
    // A label by component name (lblEnvioGeral, lblRecebimentoGeral, lblTabela).
    std::function<void(const QString &label, const QString &texto)> Label;
    // A bar by component name (ContadorEnvioGeral, ContadorRecebimentoGeral,
    // ContadorRecebimentoTabela).
    std::function<void(const QString &barra, int posicao, int maximo)> Barra;
    std::function<void()> AtualizarResumoEnvio;
    std::function<void(int ms)> Pausa; // after a send that carried data
    std::function<void()> ProcessarMensagens;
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
    void setProgresso(TProgressoSincronizacao progresso) { m_progresso = std::move(progresso); }

    // The interruption flag, read by the receive between tables.
    bool interromper() const { return m_interromper; }
    void setInterromper(bool interromper) { m_interromper = interromper; }

    // --- Send
    void EnviarDados();
    void MarcarPendentes(const TSyncronismTable &tabela, qint64 idSincronismo);
    void EnviarTabela(const TSyncronismTable &tabela, qint64 idSincronismo);
    qint64 ContarPendentes(const TSyncronismTable &tabela);
    QString TotalPedidosPendentes();

    // --- The run: route check, send, receive when there is a route, then
    // "Sincronismo concluído!". Whatever happened, then the log is recreated,
    // the connection closed and the version checked. The failure to show
    // (the version check's when it failed too), empty when none.
    struct Passos
    {
        std::function<void(const QString &)> Mensagem;
        std::function<void()> RecriarLog;
        std::function<void()> Desconectar;
        std::function<void()> BuscarVersao; // raises Exception
    };
    QString Executar(const Passos &passos);

    // --- Receive
    void ReceberDados();
    void EsvaziarTabela(const TSyncronismTable &tabela);
    void BaixarTabela(const TSyncronismTable &tabela);

private:
    void label(const QString &nome, const QString &texto);
    void barra(const QString &nome, int posicao, int maximo);
    void processar();
    qint64 novoIdTabelaSincronismo();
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
    TProgressoSincronizacao m_progresso;
    bool m_enviouDados = false;
    qint64 m_ultimoIdTabela = 0;
    QHash<QString, QStringList> m_colunas;
    bool m_interromper = false;
};

// A server error as the error dialog shows it: without the prefixes
// "ORA-20001: ", "ORA-20002: ", "ORA-20005: ", cut before the first further "ORA".
QString TextoErroServidor(const QString &mensagem);
