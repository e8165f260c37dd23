#pragma once

#include "client/backoffice/HistoricoClientesDados.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TOutlookButton;
class TQNOutlookBar;
class TQNcxGridDBTableView;
namespace Ui {
class TFHistoricoClientes;
}
namespace report {
class ReportDocument;
}

// What the older customer history needs from the program around it; each
// has a default of its own.
struct TServicosHistoricoClientes
{
    // The customer search; the chosen customer or nothing.
    std::function<std::optional<qint64>()> ConsultarCliente;
    // Places a screen it opens (the main form's window area).
    std::function<void(QWidget *)> AbrirTela;
    // Shows a dialog modally and answers its result.
    std::function<int(QDialog &)> ExecutarDialogo;
    // Shows the prepared history report (the program's preview).
    std::function<void(const report::ReportDocument &)> MostrarRelatorio;
};

// "Histórico de Clientes": one customer of the logged region in the older
// tables, read only: the register, a status strip (active, released or
// blocked, returned cheques), the open instalments with their totals and
// the purchase statistics, the returned cheques, the orders with totals per
// situation and the products bought, in the given branch.
class TFHistoricoClientes : public TFStandardTemplateForm
{
    Q_OBJECT
    std::unique_ptr<Ui::TFHistoricoClientes> m_ui; // made first: the members below hold its widgets
    THistoricoClientesDados *const m_dados; // then the data: the template control takes its main source

public:
    TFHistoricoClientes(const TScreenContext &context, const TContextoPedidos &filial,
                        TServicosHistoricoClientes servicos = {}, QWidget *parent = nullptr);
    ~TFHistoricoClientes() override;

    // Leaving the customer code: loads the region's customer of that code
    // (0 closes the screen).
    void edCodCliExit();
    // The navigation items: each reads its list (through the data module) and shows its page.
    void itemDuplicatasClick();
    void itemChequesClick();
    void itemPedidosClick();
    void itemProdutosClick();
    void bConsultaCredClick();
    void bObservacoesClick();
    void actPrintExecute();

    // The code in the customer code edit.
    qint64 codCli() const;
    THistoricoClientesDados &dados() const { return *m_dados; }

    void FormCreate() override;
    void FormActivate() override;
    void templateControlEnableActions() override;

    QLineEdit *const edCodCli;
    QToolButton *const bCodCli;
    QPushButton *const bCadastro;
    QLabel *const pAtivo;
    QLabel *const PLiberado;
    QFrame *const PChequeDev;
    QLabel *const LChequeDev;
    QLabel *const PObservacoes;
    QLabel *const PConsultaCredito;
    QPushButton *const bConsultaCred;
    QPushButton *const bObservacoes;
    QStackedWidget *const pgHistorico;
    TQNOutlookBar *const nbHistorico;
    TOutlookButton *const itemDuplicatas;
    TOutlookButton *const itemCheques;
    TOutlookButton *const itemPedidos;
    TOutlookButton *const itemProdutos;
    TQNcxGridDBTableView *const GDuplicatas;
    TQNcxGridDBTableView *const GChequesDev;
    TQNcxGridDBTableView *const GPedidos;
    TQNcxGridDBTableView *const GTotalPedidos;
    TQNcxGridDBTableView *const GProdutos;

private:
    void montarDados();
    void montarGrades();
    void montarTela();
    void mostrarPagina(QWidget *pagina, QWidget *foco);
    void AtualizarSituacaoCliente();
    void alertaCliente();
    void bCodCliClick();
    void GDuplicatasDblClick();
    void GProdutosDblClick();
    int executar(QDialog &dialogo);

    TServicosHistoricoClientes m_servicos;
};
