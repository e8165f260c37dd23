#pragma once

#include "client/sales/PedidosEdicao.h"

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
class FbAttachment;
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
    // `agora` is the screen's clock (the program's when empty).
    using Relogio = std::function<QDateTime()>;
    TPedidosDados(FbAttachment &attachment, TContextoPedidos contexto, Relogio agora = {}, QObject *parent = nullptr);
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

    // A dataset's text or number, empty or 0 without a row.
    static bool TemLinhas(DataSet &dados);
    static QString Texto(DataSet &dados, QStringView campo);
    static double Valor(DataSet &dados, QStringView campo);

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
    // Posts the header, totals the order and commits.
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

    QueryDataSet *const TVDPedidos;
    DataSource *const dsVDPedidos;
    QueryDataSet *const TVDPedidosPro;
    DataSource *const dsVDPedidosPro;
    QueryDataSet *const TVDPedidosCor;
    DataSource *const dsVDPedidosCor;
    QueryDataSet *const TCoresPedido; // every colour row of the order, for the lines' CORES
    QueryDataSet *const TTBClientes;
    QueryDataSet *const TTBClientesCont;
    QueryDataSet *const TTBReprese;
    QueryDataSet *const TTBTransEmp;
    DataSource *const dsTTBTransEmp;
    QueryDataSet *const TAliquotaDescICMS;
    QueryDataSet *const TTBCondPag;
    DataSource *const dsTTBCondPag;
    QueryDataSet *const TTBRegioesCondPagCli;
    QueryDataSet *const TTBTipCobr;
    DataSource *const dsTTBTipCobr;
    QueryDataSet *const ProcuraPedido;
    QueryDataSet *const TProduto;
    QueryDataSet *const TCor;
    QueryDataSet *const TProdutoCor;
    QueryDataSet *const TTotais;
    QueryDataSet *const TDuplicatas;
    QueryDataSet *const TChequesDev;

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

    TContextoPedidos m_contexto;
    Relogio m_agora;
    std::unique_ptr<FbTransaction> m_transacao;
    QHash<QString, QString> m_cores; // CODPRO -> the line's colour text
};
