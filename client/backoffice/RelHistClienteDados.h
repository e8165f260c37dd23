#pragma once

#include "client/backoffice/HistoricoClientesRegras.h"

#include <QObject>

class MemTable;
class QueryDataSet;
class THistoricoClientesDados;

// The data of the "HISTÓRICO DE CLIENTE" report without widgets: the
// sections of the older customer history's customer, read in the history's
// transaction, and the open-instalment summary taken from its totals.
class TRelHistClienteDados : public QObject
{
    Q_OBJECT

public:
    explicit TRelHistClienteDados(THistoricoClientesDados &historico, QObject *parent = nullptr);
    ~TRelHistClienteDados() override;

    // The sections asked for, read for the history's customer: the last
    // `quantidade` products bought, the orders and invoices of the emission
    // period, the returned cheques due in it (all of them without one); an
    // unticked section stays closed. Then the summary.
    void Abrir(const HistoricoClientesRegras::OpcoesRelatorio &opcoes, bool produtos, bool cheques, int quantidade);

    THistoricoClientesDados &historico() const { return m_historico; }

    QueryDataSet &TVDPedidos() const { return *m_TVDPedidos; }
    QueryDataSet &TFTNFSaida() const { return *m_TFTNFSaida; }
    QueryDataSet &TCRChequesDev() const { return *m_TCRChequesDev; }
    QueryDataSet &TProdutosComprados() const { return *m_TProdutosComprados; }
    MemTable &TResumoCliente() const { return *m_TResumoCliente; }

private:
    QueryDataSet *const m_TVDPedidos;
    QueryDataSet *const m_TFTNFSaida;
    QueryDataSet *const m_TCRChequesDev;
    QueryDataSet *const m_TProdutosComprados;
    MemTable *const m_TResumoCliente;
    void abrir(QueryDataSet &dados, bool marcado, const QDate &inicio, const QDate &fim, int quantidade);
    void preencherResumo();

    THistoricoClientesDados &m_historico;
};
