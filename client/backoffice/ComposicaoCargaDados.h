#pragma once

#include "client/backoffice/ComposicaoCargaRegras.h"
#include "qn/appframe/DataContext.h"

#include <QObject>

#include <functional>

class DataSource;
class MemTable;
class QueryDataSet;

// The data of load composition without widgets: the company's loads, the
// current load's orders with their totals and summaries, the new load's
// values, and the steps that write the load's order rows in the context's
// shared transaction (Save commits them with the load, Cancel rolls them
// back; removing a load and changing its sending state commit at once).
class TComposicaoCargaDados : public QObject
{
    Q_OBJECT

public:
    explicit TComposicaoCargaDados(const TDataContext &context, QObject *parent = nullptr);
    ~TComposicaoCargaDados() override;

    // The company of the logged region, read once.
    qint64 idEmpresa() const;
    // The current load's key; 0 without one (a load being added has its key).
    double idCarga() const;
    bool editando() const;
    ComposicaoCargaRegras::TCargaAtual cargaAtual() const;
    // The sending state of orders added now: a released load's go with it.
    int estadoNovosPedidos() const;
    // "Composição Nº <number>  de: <date>" of the current load; empty without one.
    QString TituloComposicao() const;

    // The current load's orders, totals and summaries read again.
    void AbrirPedidos();
    void AbrirResumosCarga();
    // The loads read again, on the load of that key when given.
    void ReabrirCargas(const QVariant &carga = {});

    // Runs a step that writes in the shared transaction: on an error the
    // transaction is rolled back (keeping its context) and the error raised again.
    void Escrever(const std::function<void()> &passo);
    // The order of that number appended to the load, or the refusal.
    ComposicaoCargaRegras::TPedidoEncontrado AdicionarPedidoPorNumero(qint64 numero);
    // Orders chosen with their totals, appended in that order.
    void AdicionarPedidos(const QList<std::pair<qint64, ComposicaoCargaRegras::TSomaPedido>> &pedidos);
    void RemoverPedidoAtual();
    void RemoverTodosPedidos();
    // Removes the current load and commits.
    void ExcluirCarga();
    // Sets the current load's sending state and commits.
    void MarcarEnvio(int estado);

    // The current load's orders copied into TComposicaoCargaPedidoMem (the
    // route dialog's list); FecharRota closes the copy.
    void CopiarPedidosParaRota();
    void FecharRota();
    // The current load's company (the printout's heading).
    void AbrirEmpresa();

    QueryDataSet &TComposicaoCarga() const { return *m_TComposicaoCarga; }
    DataSource &dsComposicaoCarga() const { return *m_dsComposicaoCarga; }
    QueryDataSet &TComposicaoCargaPedido() const { return *m_TComposicaoCargaPedido; }
    DataSource &dsCoposicaoCargaPedido() const { return *m_dsCoposicaoCargaPedido; }
    QueryDataSet &TTotal() const { return *m_TTotal; }
    DataSource &dsTotal() const { return *m_dsTotal; }
    QueryDataSet &TResumoProduto() const { return *m_TResumoProduto; }
    DataSource &dsResumoProduto() const { return *m_dsResumoProduto; }
    QueryDataSet &TResumoFamilia() const { return *m_TResumoFamilia; }
    DataSource &dsResumoFamilia() const { return *m_dsResumoFamilia; }
    QueryDataSet &TEmpresa() const { return *m_TEmpresa; }
    MemTable &TComposicaoCargaPedidoMem() const { return *m_TComposicaoCargaPedidoMem; }

private:
    QueryDataSet *const m_TComposicaoCarga;
    DataSource *const m_dsComposicaoCarga;
    QueryDataSet *const m_TComposicaoCargaPedido;
    DataSource *const m_dsCoposicaoCargaPedido;
    QueryDataSet *const m_TTotal;
    DataSource *const m_dsTotal;
    QueryDataSet *const m_TResumoProduto;
    DataSource *const m_dsResumoProduto;
    QueryDataSet *const m_TResumoFamilia;
    DataSource *const m_dsResumoFamilia;
    QueryDataSet *const m_TEmpresa;
    MemTable *const m_TComposicaoCargaPedidoMem;
    void novaCarga(DataSet &carga);

    TDataContext m_context;
    mutable qint64 m_idEmpresa = -1;
};
