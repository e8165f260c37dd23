#pragma once

#include "client/sales/PedidosEdicao.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class Bar;
}
class DataSource;
class QueryDataSet;
class TFPedidosPro;
class TPedidosConsulta;
class TQNAction;
namespace Ui {
class TFPedidos;
}

// What the older order form asks of the screens around it; an empty member
// does nothing (the shell fills them).
struct TServicosPedidos
{
    // The customer search: the chosen customer's code.
    std::function<std::optional<qint64>(QWidget *dono)> ConsultarCliente;
    // The debt warning: overdue instalments and open returned cheques.
    std::function<void(qint64 codCli, double dup, double cheq, QWidget *dono)> ClientesDivida;
    // The customer alert over the order's customer row.
    std::function<void(DataSet &cliente, QWidget *dono)> AlertaCliente;
    // After a save or a removal (the main form's boAlterouPedidos).
    std::function<void()> AlterouPedidos;
    // How the item dialog is shown; exec() when empty.
    std::function<int(TFPedidosPro &dialogo)> ExecutarProdutos;
    // "Ver assistência técnica": the older after-sales form, opened or brought forward.
    std::function<void()> VerAssistencia;
};

// "Pedidos de Venda": one order of the older table set (VDPEDIDOS) with its
// lines (VDPEDIDOSPRO) and their colour split (VDPEDIDOSCOR), in a
// transaction of its own on the main connection. A typed number loads an
// order; Add proposes a new number; lines are entered in the item dialog
// under the savepoint PONTO1; Save checks, totals and commits.
class TFPedidos : public TFStandardTemplateForm, public IPedidoEdicao
{
    Q_OBJECT
    std::unique_ptr<Ui::TFPedidos> m_ui; // made first: the members below are its widgets

public:
    TFPedidos(const TScreenContext &context, TContextoPedidos contexto, TServicosPedidos servicos,
              QWidget *parent = nullptr);
    ~TFPedidos() override;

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

    // The main connection's default transaction: the read-only lookups that
    // see committed rows only (quotas, price tables, region colours).
    const TScreenContext &contextoPrincipal() const { return m_principal; }

    // Leaving "Pedido": loads the typed order, or takes the number of a new one.
    void edPedidoExit();
    // Leaving "Cliente".
    void dbCodCliExit();
    void VerificaDividasCliente();

    void FormCreate() override;
    void FormActivate() override;
    void templateControlEnableActions() override;
    void actAddExecute() override;
    void actEditExecute() override;
    void actRemoveExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;

    void actAdicionarProdutoExecute();
    void actEditarProdutoExecute();
    void actRemoverProdutoExecute();
    void btnCodCliClick();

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

    TQNAction *const actSalvarParaArquivo;
    TQNAction *const actAdicionarProduto;
    TQNAction *const actEditarProduto;
    TQNAction *const actRemoverProduto;
    TQNAction *const actAplicarDescontoAcrescimo;
    TQNAction *const actLocalizaPedido;
    TQNAction *const actVerAssistencia;
    TQNAction *const actLocalEntrega;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TFPedidos(const TScreenContext &context, std::unique_ptr<FbTransaction> transacao, TContextoPedidos contexto,
              TServicosPedidos servicos, QWidget *parent);
    void montarDados();
    void montarRegrasDados();
    void montarGrades();
    void ligarControles();
    void reabrirPedido(const QVariant &pedido);
    void preencherContatos();
    void TVDPedidosAfterScroll();
    void TVDPedidosAfterPost();
    void TVDPedidosBeforePost();
    void TVDPedidosProBeforePost();
    void TVDPedidosCorBeforePost();
    void recusarEnviado();
    void mostrarCliente();
    void mostrarConfirmado();
    void lerCores();
    void abrirLinhas(const QVariant &pedido);
    void abrirCores();
    void postarCabecalho();
    void adicionarProdutos();
    void editarProduto();
    bool lerCliente(qint64 codCli);
    void focar(QWidget *controle);
    // The associated-products warning after a load or a save.
    void VerificarProdutos();
    void actAplicarDescontoAcrescimoExecute();
    void actLocalEntregaExecute();
    void actLocalizaPedidoExecute();
    void actPrintExecute();
    void actSalvarParaArquivoExecute();
    void retornarConsulta(qint64 pedido);
    bool pedidoCarregado() const;
    bool pedidoEnviado() const;
    qint64 numeroPedido() const;
    int executarProdutos(TFPedidosPro &dialogo);
    void avisar(const QString &texto);

    std::unique_ptr<FbTransaction> m_transacao;
    TScreenContext m_principal;
    TContextoPedidos m_contexto;
    TServicosPedidos m_servicos;
    ui::Bar *const barProdutos;
    ui::Bar *const barPedido;
    QHash<QString, QString> m_cores; // CODPRO -> the line's colour text
    qint64 xCodCli = 0;
    bool m_mostrando = false;
    TFPedidosPro *m_dialogo = nullptr; // the item dialog while it is open
    TPedidosConsulta *m_consulta = nullptr; // the page "Consulta"
};
