#pragma once

#include "client/sales/PessoaHistoricoDados.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class TOutlookButton;
class TQNcxGridDBTableView;
class TQNOutlookBar;
namespace Ui {
class TFPessoaHistorico;
}

// What the customer history needs from the program around it.
struct TServicosPessoaHistorico
{
    // The customer search; the chosen customer or nothing.
    std::function<std::optional<qint64>()> ConsultarCliente;
    // Places a view the screen opens (the main form's window area); by default shown as is.
    std::function<void(QWidget *)> AbrirTela;
    // The company server's address and port; by default the main INI's.
    std::function<std::pair<QString, int>()> Servidor;
    // The login dialog (for the password alone given the main user); user and password or nothing.
    std::function<std::optional<std::pair<QString, QString>>(const QString &usuario)> Login;
    // The password typed at the local login (the company server checks it).
    std::function<QString()> SenhaLogin;
};

// "Histórico de Clientes": everything the local database knows about one
// customer, read-only, and the live fetch of the customer's last six
// months of orders and after-sales requests from the company server.
class TFPessoaHistorico : public TFStandardTemplateForm
{
    Q_OBJECT
    std::unique_ptr<Ui::TFPessoaHistorico> m_ui; // made first: the members below hold its widgets
    TPessoaHistoricoDados *const m_dados; // then the data: the template control takes its main source

public:
    TFPessoaHistorico(const TScreenContext &context, TServicosPessoaHistorico servicos = {}, QWidget *parent = nullptr);
    ~TFPessoaHistorico() override;

    // Loads the customer as leaving the code editor does; false when there is none.
    bool CarregarCliente(qint64 idPessoa);

    void templateControlEnableActions() override;

    TPessoaHistoricoDados &dados() const { return *m_dados; }

    QLineEdit *const edCodCli;
    QToolButton *const bCodCli;
    QLineEdit *const dbRazSocTopo;
    QLabel *const pnlSituacaoFiscal;
    QLabel *const pnlSituacaoComercial;
    QLabel *const pnlSituacaoCredito;
    TQNOutlookBar *const nbHistorico;
    TOutlookButton *const itemCadastro;
    TOutlookButton *const itemDuplicatas;
    TOutlookButton *const itemCheques;
    TOutlookButton *const itemPedidos;
    QStackedWidget *const pgControle;
    TQNcxGridDBTableView *const GEndereco;
    TQNcxGridDBTableView *const GEnderecoTelefone;
    TQNcxGridDBTableView *const GEnderecoEmail;
    TQNcxGridDBTableView *const GContato;
    TQNcxGridDBTableView *const GContatoTelefone;
    TQNcxGridDBTableView *const GContatoEmail;
    TQNcxGridDBTableView *const GDuplicata;
    TQNcxGridDBTableView *const GCheques;
    TQNcxGridDBTableView *const GPedido;
    TQNcxGridDBTableView *const GHistoricoAssistencia;
    TQNAction *const actVisualizarPedido;
    TQNAction *const actBuscarPedidos;
    TQNAction *const actVisualizarAssistencia;
    TQNAction *const actBuscarAssistencias;
    ui::Bar *const barPedido;
    ui::Bar *const barAssistencia;

private:
    void montarGrades();
    void montarTela();
    void edCodCliExit();
    void bCodCliClick();
    void verificarSituacaoCliente();
    void actVisualizarPedidoExecute();
    void actVisualizarAssistenciaExecute();
    void actBuscarPedidosExecute();
    void actBuscarAssistenciasExecute();
    void GPedidoDBTableViewCellDblClick(const QModelIndex &index);
    void buscar(bool pedidos);

    TServicosPessoaHistorico m_servicos;
};
