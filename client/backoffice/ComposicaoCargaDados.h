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

    QueryDataSet *const TComposicaoCarga;
    DataSource *const dsComposicaoCarga;
    QueryDataSet *const TComposicaoCargaPedido;
    DataSource *const dsCoposicaoCargaPedido;
    QueryDataSet *const TTotal;
    DataSource *const dsTotal;
    QueryDataSet *const TResumoProduto;
    DataSource *const dsResumoProduto;
    QueryDataSet *const TResumoFamilia;
    DataSource *const dsResumoFamilia;
    QueryDataSet *const TEmpresa;
    MemTable *const TComposicaoCargaPedidoMem;

private:
    void novaCarga(DataSet &carga);

    TDataContext m_context;
    mutable qint64 m_idEmpresa = -1;
};
