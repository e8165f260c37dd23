#pragma once

#include "qn/appframe/DataContext.h"

#include <QObject>

class DataSource;
class QueryDataSet;

// The data of the order view without widgets: one order with its items, the
// current item's variants, the customer's and the delivery place's address
// with its phones and e-mails, the totals and the user's printing setting,
// read in the context's transaction; and the request for a copy by e-mail.
class TVisualizarPedidoDados : public QObject
{
    Q_OBJECT

public:
    explicit TVisualizarPedidoDados(const TDataContext &context, QObject *parent = nullptr);
    ~TVisualizarPedidoDados() override;

    // The order read again, its details following it.
    void Abrir(qint64 idPedido, qint64 cdEmpresa);
    // The order and its details closed.
    void Fechar();
    // Whether the user prints orders and there is one.
    bool Imprime() const;
    // Whether the order is being edited (added or changed).
    bool Editando() const;
    // Asks the company to e-mail a copy of the order to the customer; the
    // text to show.
    QString EnviarCopia();

    QueryDataSet &TPedido() const { return *m_TPedido; }
    DataSource &dsPedido() const { return *m_dsPedido; }
    QueryDataSet &TPedidoItem() const { return *m_TPedidoItem; }
    DataSource &dsPedidoItem() const { return *m_dsPedidoItem; }
    QueryDataSet &TPedidoDerivacao() const { return *m_TPedidoDerivacao; }
    DataSource &dsPedidoDerivacao() const { return *m_dsPedidoDerivacao; }
    QueryDataSet &TEnderecoCliente() const { return *m_TEnderecoCliente; }
    DataSource &dsEnderecoCliente() const { return *m_dsEnderecoCliente; }
    QueryDataSet &TEnderecoEntrega() const { return *m_TEnderecoEntrega; }
    DataSource &dsEnderecoEntrega() const { return *m_dsEnderecoEntrega; }
    QueryDataSet &TEnderecoTelefone() const { return *m_TEnderecoTelefone; }
    DataSource &dsEnderecoTelefone() const { return *m_dsEnderecoTelefone; }
    QueryDataSet &TEnderecoEmail() const { return *m_TEnderecoEmail; }
    DataSource &dsEnderecoEmail() const { return *m_dsEnderecoEmail; }
    QueryDataSet &TTotal() const { return *m_TTotal; }
    DataSource &dsTotal() const { return *m_dsTotal; }
    QueryDataSet &TConfiguracao() const { return *m_TConfiguracao; }

private:
    QueryDataSet *const m_TPedido;
    DataSource *const m_dsPedido;
    QueryDataSet *const m_TPedidoItem;
    DataSource *const m_dsPedidoItem;
    QueryDataSet *const m_TPedidoDerivacao;
    DataSource *const m_dsPedidoDerivacao;
    QueryDataSet *const m_TEnderecoCliente;
    DataSource *const m_dsEnderecoCliente;
    QueryDataSet *const m_TEnderecoEntrega;
    DataSource *const m_dsEnderecoEntrega;
    QueryDataSet *const m_TEnderecoTelefone;
    DataSource *const m_dsEnderecoTelefone;
    QueryDataSet *const m_TEnderecoEmail;
    DataSource *const m_dsEnderecoEmail;
    QueryDataSet *const m_TTotal;
    DataSource *const m_dsTotal;
    QueryDataSet *const m_TConfiguracao;
    TDataContext m_context;
};
