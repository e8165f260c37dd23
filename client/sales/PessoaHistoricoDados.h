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

    QueryDataSet *const TCliente;
    DataSource *const dsTBClientes;
    QueryDataSet *const TEndereco;
    DataSource *const dsEndereco;
    QueryDataSet *const TEnderecoTelefone;
    DataSource *const dsEnderecoTelefone;
    QueryDataSet *const TEnderecoEmail;
    DataSource *const dsEnderecoEmail;
    QueryDataSet *const TContatoDados;
    DataSource *const dsContatoDados;
    QueryDataSet *const TContatoTelefone;
    DataSource *const dsContatoTelefone;
    QueryDataSet *const TContatoEmail;
    DataSource *const dsContatoEmail;
    QueryDataSet *const THistoricoPedidos;
    DataSource *const dsHistoricoPedidos;
    QueryDataSet *const THistPedidoBloqueado;
    QueryDataSet *const THistoricoAssistencia;
    DataSource *const dsHistoricoAssistencia;
    QueryDataSet *const THistoricoDuplicatas;
    DataSource *const dsHistoricoDuplicatas;
    QueryDataSet *const TTotalHistDup;
    DataSource *const dsTotalHistDup;
    QueryDataSet *const TCheques;
    DataSource *const dsCheques;
    QueryDataSet *const TResumoCliente;
    DataSource *const dsResumoCliente;

signals:
    // A customer was loaded (or loaded again after a fetch).
    void clienteCarregado();

private:
    TDataContext m_context;
};
