#pragma once

#include "client/sales/PedidosDados.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class Bar;
}
class TFPedidosPro;
class TPedidosConsulta;
class TQNAction;
namespace Ui {
class TFPedidos;
}
namespace report {
class ReportDocument;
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
    // How "Imprimir" shows the printout; the program's preview when empty.
    std::function<void(const report::ReportDocument &documento)> VisualizarImpressao;
};

// "Pedidos de Venda": one order of the older table set with its lines and
// their colour split, its data in TPedidosDados (a transaction of its own on
// the main connection). A typed number loads an order; Add proposes a new
// number; lines are entered in the item dialog; Save checks, totals and
// commits.
class TFPedidos : public TFStandardTemplateForm
{
    Q_OBJECT
    // Made first, a child so that the editing lock finds its data sources.
    TPedidosDados *const m_dados;
    std::unique_ptr<Ui::TFPedidos> m_ui; // the members below are its widgets

public:
    TFPedidos(const TScreenContext &context, TContextoPedidos contexto, TServicosPedidos servicos,
              QWidget *parent = nullptr);
    ~TFPedidos() override;

    // The order's data, which the dialogs work on.
    TPedidosDados &dados() { return *m_dados; }

    // The main connection's default transaction: the read-only lookups that
    // see committed rows only (quotas, price tables, region colours).
    const TScreenContext &contextoPrincipal() const { return m_principal; }

    // Leaving "Pedido": loads the typed order, or takes the number of a new one.
    void edPedidoExit();
    // Leaving "Cliente": false when the customer was refused (said).
    bool dbCodCliExit();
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
    void ligarDados();
    void montarGrades();
    void ajustarColunasProdutos();
    void ligarControles();
    void preencherContatos();
    // The item dialog's checks of its line before the post.
    void TVDPedidosProBeforePost();
    void mostrarCliente();
    void mostrarConfirmado();
    void adicionarProdutos();
    void editarProduto();
    void focar(QWidget *controle);
    // The control of a field the order refused.
    void focarCampo(const QString &campo);
    // The associated-products warning after a load or a save.
    void VerificarProdutos();
    void actAplicarDescontoAcrescimoExecute();
    void actLocalEntregaExecute();
    void actLocalizaPedidoExecute();
    void actPrintExecute();
    void actSalvarParaArquivoExecute();
    void retornarConsulta(qint64 pedido);
    qint64 numeroPedido() const;
    int executarProdutos(TFPedidosPro &dialogo);
    void avisar(const QString &texto);

    TScreenContext m_principal;
    TServicosPedidos m_servicos;
    ui::Bar *const barProdutos;
    ui::Bar *const barPedido;
    qint64 xCodCli = 0;
    bool m_mostrando = false;
    TFPedidosPro *m_dialogo = nullptr; // the item dialog while it is open
    TPedidosConsulta *m_consulta = nullptr; // the page "Consulta"
};
