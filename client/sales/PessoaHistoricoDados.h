#pragma once

#include "qn/appframe/DataContext.h"

#include <QObject>

class DataSource;
class QueryDataSet;
class TMiddlewareClient;

// The data of the customer history without widgets: the customer, its
// addresses and contacts with their phones and e-mails, its orders,
// after-sales requests, receivables, returned cheques and summary, read in
// the context's transaction; and the live fetch of the customer's recent
// orders and requests into the local tables.
class TPessoaHistoricoDados : public QObject
{
    Q_OBJECT

public:
    explicit TPessoaHistoricoDados(const TDataContext &context, QObject *parent = nullptr);
    ~TPessoaHistoricoDados() override;

    // Loads the customer and (re)opens the lists that follow it, then tells
    // clienteCarregado; false when there is none.
    bool CarregarCliente(qint64 idPessoa);
    // The current order's status history, in THistPedidoBloqueado.
    void AbrirHistoricoPedido();
    // Fetches the current customer's orders (or after-sales requests) of the
    // last six months from the connected company server and, when any came,
    // loads the customer again. Answers how many the server sent. Throws
    // Exception.
    int Buscar(bool pedidos, TMiddlewareClient &servidor);

    QueryDataSet &TCliente() const { return *m_TCliente; }
    DataSource &dsTBClientes() const { return *m_dsTBClientes; }
    QueryDataSet &TEndereco() const { return *m_TEndereco; }
    DataSource &dsEndereco() const { return *m_dsEndereco; }
    QueryDataSet &TEnderecoTelefone() const { return *m_TEnderecoTelefone; }
    DataSource &dsEnderecoTelefone() const { return *m_dsEnderecoTelefone; }
    QueryDataSet &TEnderecoEmail() const { return *m_TEnderecoEmail; }
    DataSource &dsEnderecoEmail() const { return *m_dsEnderecoEmail; }
    QueryDataSet &TContatoDados() const { return *m_TContatoDados; }
    DataSource &dsContatoDados() const { return *m_dsContatoDados; }
    QueryDataSet &TContatoTelefone() const { return *m_TContatoTelefone; }
    DataSource &dsContatoTelefone() const { return *m_dsContatoTelefone; }
    QueryDataSet &TContatoEmail() const { return *m_TContatoEmail; }
    DataSource &dsContatoEmail() const { return *m_dsContatoEmail; }
    QueryDataSet &THistoricoPedidos() const { return *m_THistoricoPedidos; }
    DataSource &dsHistoricoPedidos() const { return *m_dsHistoricoPedidos; }
    QueryDataSet &THistPedidoBloqueado() const { return *m_THistPedidoBloqueado; }
    QueryDataSet &THistoricoAssistencia() const { return *m_THistoricoAssistencia; }
    DataSource &dsHistoricoAssistencia() const { return *m_dsHistoricoAssistencia; }
    QueryDataSet &THistoricoDuplicatas() const { return *m_THistoricoDuplicatas; }
    DataSource &dsHistoricoDuplicatas() const { return *m_dsHistoricoDuplicatas; }
    QueryDataSet &TTotalHistDup() const { return *m_TTotalHistDup; }
    DataSource &dsTotalHistDup() const { return *m_dsTotalHistDup; }
    QueryDataSet &TCheques() const { return *m_TCheques; }
    DataSource &dsCheques() const { return *m_dsCheques; }
    QueryDataSet &TResumoCliente() const { return *m_TResumoCliente; }
    DataSource &dsResumoCliente() const { return *m_dsResumoCliente; }

signals:
    // A customer was loaded (or loaded again after a fetch).
    void clienteCarregado();

private:
    QueryDataSet *const m_TCliente;
    DataSource *const m_dsTBClientes;
    QueryDataSet *const m_TEndereco;
    DataSource *const m_dsEndereco;
    QueryDataSet *const m_TEnderecoTelefone;
    DataSource *const m_dsEnderecoTelefone;
    QueryDataSet *const m_TEnderecoEmail;
    DataSource *const m_dsEnderecoEmail;
    QueryDataSet *const m_TContatoDados;
    DataSource *const m_dsContatoDados;
    QueryDataSet *const m_TContatoTelefone;
    DataSource *const m_dsContatoTelefone;
    QueryDataSet *const m_TContatoEmail;
    DataSource *const m_dsContatoEmail;
    QueryDataSet *const m_THistoricoPedidos;
    DataSource *const m_dsHistoricoPedidos;
    QueryDataSet *const m_THistPedidoBloqueado;
    QueryDataSet *const m_THistoricoAssistencia;
    DataSource *const m_dsHistoricoAssistencia;
    QueryDataSet *const m_THistoricoDuplicatas;
    DataSource *const m_dsHistoricoDuplicatas;
    QueryDataSet *const m_TTotalHistDup;
    DataSource *const m_dsTotalHistDup;
    QueryDataSet *const m_TCheques;
    DataSource *const m_dsCheques;
    QueryDataSet *const m_TResumoCliente;
    DataSource *const m_dsResumoCliente;
    TDataContext m_context;
};
