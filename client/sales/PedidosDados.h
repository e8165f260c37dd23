#pragma once

#include "client/sales/PedidosEdicao.h"
#include "platform/data/Savepoint.h"
#include "qn/appframe/DataContext.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DataSet;
class DataSource;
class Exception;
class QueryDataSet;

// The data of the older order form without widgets: one order of the older
// table set (VDPEDIDOS) with its lines (VDPEDIDOSPRO) and their colour split
// (VDPEDIDOSCOR), in a transaction of its own on the main connection, with
// the lookups the form reads. Lines are changed under the savepoint PONTO1;
// Salvar() totals and commits, Cancelar() rolls back.
//
// Its dataset handlers run inside the datasets' notifications: a failure
// there is not thrown but told by erro(); what the form shows follows
// pedidoLido() and pedidoGravado().
class TPedidosDados : public QObject, public IPedidoEdicao
{
    Q_OBJECT

public:
    // Its own transaction is opened on the context's attachment; the
    // context's clock dates the new orders.
    TPedidosDados(const TDataContext &principal, TContextoPedidos contexto, QObject *parent = nullptr);
    ~TPedidosDados() override;

    // IPedidoEdicao
    const TContextoPedidos &Contexto() const override { return m_contexto; }
    FbTransaction &Transacao() override { return *m_transacao; }
    void Salvar_Transacao() override;
    void Voltar_Transacao() override;
    DataSet &Pedido() override;
    DataSet &Linhas() override;
    DataSet &Cores() override;
    DataSet &Cliente() override;
    void CalcularProduto() override;
    void CalcularTotais() override;

    // The lists of the header's lookups (modalities, conditions, charge types).
    void AbrirListas();
    // The order of that number; none (an empty order) for a null number.
    void ReabrirPedido(const QVariant &pedido);
    // Whether the branch has an order of that number.
    bool PedidoExiste(qint64 numero);
    // The number typed for the order being added.
    void NumerarNovoPedido(qint64 numero);
    // An order shown: stored, or being added.
    bool PedidoCarregado() const;
    bool PedidoEnviado() const;
    static QString PedidoEnviadoAlterado();
    // Raises the refusal of a change to a sent order.
    void RecusarEnviado();
    // Posts a pending order header.
    void PostarCabecalho();

    // The customer of that code; false when there is none.
    bool LerCliente(qint64 codCli);
    void FecharCliente();
    // Whether the customer has a contact.
    bool ClienteTemContato(qint64 codCli);
    // The contacts' names of the order's customer.
    QStringList Contatos();
    // The representative shown beside the order.
    void LerRepresentante(const QVariant &codRep);
    // The customer's overdue instalments and open returned cheques.
    struct TDividas
    {
        double duplicatas = 0;
        double cheques = 0;
    };
    TDividas DividasCliente(qint64 codCli);

    // The refusal of "Salvar", empty when the order may be saved, with the
    // field to go to (empty when none).
    struct TRecusa
    {
        QString texto;
        QString campo;
    };
    TRecusa VerificarGravacao();
    // Posts the header, totals the order, commits, and reads the order row
    // again with the names its query joins.
    void Salvar();
    // Cancels the edits, rolls everything back and empties the order.
    void Cancelar();
    // Deletes the order with its lines and colours and commits; a failure
    // rolls back, empties the order and is raised.
    void Excluir();

    // The item dialog's steps: a new line (or the current one in edit)
    // under the savepoint; a line given up; once the dialog closed, the
    // totals and the lines read again (the current line on the first one
    // added, or on the line after the one changed).
    void NovaLinha();
    void EditarLinha();
    void DescartarLinha();
    void LinhasIncluidas();
    void LinhaAlterada();
    // Deletes the current line and its colours under the savepoint and
    // totals; a failure rolls back to the savepoint and answers its text.
    std::optional<QString> RemoverLinha();

    QueryDataSet &TVDPedidos() const { return *m_TVDPedidos; }
    DataSource &dsVDPedidos() const { return *m_dsVDPedidos; }
    QueryDataSet &TVDPedidosPro() const { return *m_TVDPedidosPro; }
    DataSource &dsVDPedidosPro() const { return *m_dsVDPedidosPro; }
    QueryDataSet &TVDPedidosCor() const { return *m_TVDPedidosCor; }
    DataSource &dsVDPedidosCor() const { return *m_dsVDPedidosCor; }
    QueryDataSet &TCoresPedido() const
    {
        return *m_TCoresPedido;
    } // every colour row of the order, for the lines' CORES
    QueryDataSet &TTBClientes() const { return *m_TTBClientes; }
    QueryDataSet &TTBClientesCont() const { return *m_TTBClientesCont; }
    QueryDataSet &TTBReprese() const { return *m_TTBReprese; }
    QueryDataSet &TTBTransEmp() const { return *m_TTBTransEmp; }
    DataSource &dsTTBTransEmp() const { return *m_dsTTBTransEmp; }
    QueryDataSet &TAliquotaDescICMS() const { return *m_TAliquotaDescICMS; }
    QueryDataSet &TTBCondPag() const { return *m_TTBCondPag; }
    DataSource &dsTTBCondPag() const { return *m_dsTTBCondPag; }
    QueryDataSet &TTBRegioesCondPagCli() const { return *m_TTBRegioesCondPagCli; }
    QueryDataSet &TTBTipCobr() const { return *m_TTBTipCobr; }
    DataSource &dsTTBTipCobr() const { return *m_dsTTBTipCobr; }
    QueryDataSet &ProcuraPedido() const { return *m_ProcuraPedido; }
    QueryDataSet &TProduto() const { return *m_TProduto; }
    QueryDataSet &TCor() const { return *m_TCor; }
    QueryDataSet &TProdutoCor() const { return *m_TProdutoCor; }
    QueryDataSet &TTotais() const { return *m_TTotais; }
    QueryDataSet &TDuplicatas() const { return *m_TDuplicatas; }
    QueryDataSet &TChequesDev() const { return *m_TChequesDev; }

signals:
    // The order's row changed (read, emptied): its customer, representative,
    // lines and colour texts are read.
    void pedidoLido();
    // The order's header was posted.
    void pedidoGravado();
    // The order's header is refused before its post; the field to go to.
    void campoRecusado(const QString &campo);
    // A failure inside a dataset's notification.
    void erro(const Exception &erro);

private:
    void montarDados();
    void montarRegrasDados();
    void TVDPedidosAfterScroll();
    void TVDPedidosAfterPost();
    void TVDPedidosBeforePost();
    void TVDPedidosProBeforePost();
    void TVDPedidosCorBeforePost();
    void lerCores();
    void abrirLinhas(const QVariant &pedido);
    void abrirCores();
    void avisandoErro(const std::function<void()> &passo);
    QDate hoje() const;

    TDataContext m_principal;
    TContextoPedidos m_contexto;
    std::unique_ptr<FbTransaction> m_transacao;
    HeldSavepoint m_ponto1; // the line changes' savepoint
    QHash<QString, QString> m_cores; // CODPRO -> the line's colour text

    QueryDataSet *const m_TVDPedidos;
    DataSource *const m_dsVDPedidos;
    QueryDataSet *const m_TVDPedidosPro;
    DataSource *const m_dsVDPedidosPro;
    QueryDataSet *const m_TVDPedidosCor;
    DataSource *const m_dsVDPedidosCor;
    QueryDataSet *const m_TCoresPedido;
    QueryDataSet *const m_TTBClientes;
    QueryDataSet *const m_TTBClientesCont;
    QueryDataSet *const m_TTBReprese;
    QueryDataSet *const m_TTBTransEmp;
    DataSource *const m_dsTTBTransEmp;
    QueryDataSet *const m_TAliquotaDescICMS;
    QueryDataSet *const m_TTBCondPag;
    DataSource *const m_dsTTBCondPag;
    QueryDataSet *const m_TTBRegioesCondPagCli;
    QueryDataSet *const m_TTBTipCobr;
    DataSource *const m_dsTTBTipCobr;
    QueryDataSet *const m_ProcuraPedido;
    QueryDataSet *const m_TProduto;
    QueryDataSet *const m_TCor;
    QueryDataSet *const m_TProdutoCor;
    QueryDataSet *const m_TTotais;
    QueryDataSet *const m_TDuplicatas;
    QueryDataSet *const m_TChequesDev;
};
