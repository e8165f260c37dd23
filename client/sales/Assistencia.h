#pragma once

#include "client/backoffice/ContextoPedidos.h"
#include "client/sales/AssistenciaDados.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class Bar;
}
class QCheckBox;
class QDialog;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TDBCheckBox;
class TQNAction;
class TQNDBComboBox;
class TQNDBDateEdit;
class TQNDBEdit;
class TQNSelectPeriodDates;
class TQNcxGridDBTableView;
namespace Ui {
class TFAssistencia;
}

// What the older after-sales form asks of the screens around it; an empty
// member does nothing (the shell fills them).
struct TServicosAssistenciaTecnica
{
    // The customer search: the chosen customer's code.
    std::function<std::optional<qint64>(QWidget *dono)> ConsultarCliente;
    // After a save or a removal (the main form's boAlterouAssistencias).
    std::function<void()> AlterouAssistencias;
    // How the picture and component dialogs are shown; exec() when empty.
    std::function<int(QDialog &dialogo)> ExecutarDialogo;
};

// "Solicitação de Assistência Técnica": the branch's after-sales requests of
// the older table set (TBASSISTENCIAS) of a period, and the request being
// added or edited with its items (TBASSISTENCIASPRODUTOS), picked on the
// product's exploded-view pictures (TFAssistenciaLan). Requests and items
// are written in a transaction of their own (TAssistenciaDados), committed
// by Save.
class TFAssistencia : public TFStandardTemplateForm
{
    Q_OBJECT
    // Made first, a child so that the editing lock finds its data sources.
    TAssistenciaDados *const m_dados;
    std::unique_ptr<Ui::TFAssistencia> m_ui; // the members below are its widgets

public:
    TFAssistencia(const TScreenContext &context, TContextoPedidos contexto, TServicosAssistenciaTecnica servicos,
                  QWidget *parent = nullptr);
    ~TFAssistencia() override;

    // The requests, their items and their transaction.
    TAssistenciaDados &dados() const { return *m_dados; }
    int ExecutarDialogo(QDialog &dialogo);

    void FormCreate() override;
    void FormActivate() override;
    void templateControlEnableActions() override;
    void actAddExecute() override;
    void actEditExecute() override;
    void actRemoveExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;

    void actSelecionarExecute();
    void actAdicionarProdutoExecute();
    void actEditarProdutoExecute();
    void actRemoverProdutoExecute();
    void btnCodCliClick();
    // Leaving "Cliente": the customer's name and contacts.
    void dbCodCliExit();

    TQNSelectPeriodDates *const edPeriodo;
    QTabWidget *const PaginaControle;
    TQNcxGridDBTableView *const GAssistencias;
    TQNcxGridDBTableView *const GProdutos;
    TQNDBEdit *const dbCodCli;
    QToolButton *const btnCodCli;
    QLineEdit *const edRazSoc;
    TQNDBDateEdit *const dbDtAssistencia;
    TQNDBEdit *const dbPedido;
    TDBCheckBox *const dbTransmitido;
    TQNDBComboBox *const dbNomeContato;

    TQNAction *const actSelecionar;
    TQNAction *const actAdicionarProduto;
    TQNAction *const actEditarProduto;
    TQNAction *const actRemoverProduto;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montarDados();
    void montarControles();
    void mostrarCliente();
    void preencherContatos();
    void avisar(const QString &texto);
    void alterou();
    // How the picture dialog shows the component dialog.
    std::function<int(QDialog &)> dialogos();

    TServicosAssistenciaTecnica m_servicos;
    ui::Bar *const barProduto;
    ui::Bar *const barSelecao;
};
