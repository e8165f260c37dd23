#pragma once

#include "qn/appframe/StandardTemplateForm.h"

#include <functional>
#include <memory>

class QStackedWidget;
class TOutlookButton;
class TQNcxGridDBTableView;
class TQNOutlookBar;
class TVisualizarPedidoDados;
namespace Ui {
class TFVisualizarPedido;
}
namespace report {
class ReportDocument;
}

// "Visualizar Pedido": one order with its items, the current item's
// variants, the delivery place, the totals and the printed copy, read-only.
// Its one write is "Cópia do pedido", the request that the company e-mail a
// copy to the customer.
class TFVisualizarPedido : public TFStandardTemplateForm
{
    Q_OBJECT
    std::unique_ptr<Ui::TFVisualizarPedido> m_ui; // made first: the members below hold its widgets
    TVisualizarPedidoDados *const m_dados; // then the data: the template control takes its main source

public:
    explicit TFVisualizarPedido(const TScreenContext &context, QWidget *parent = nullptr);
    ~TFVisualizarPedido() override;

    // Opens the order in a new view under the context's main window
    // (`abrir` places it; by default it is shown as is) and answers it.
    static TFVisualizarPedido *AbrirVisualizarPedido(const TScreenContext &context, qint64 idPedido, qint64 cdEmpresa,
                                                     const std::function<void(QWidget *)> &abrir = {});
    void VisualizarPedido(qint64 idPedido, qint64 cdEmpresa);

    // Shows the prepared report; by default the program's preview.
    using Visualizar = std::function<void(const report::ReportDocument &)>;
    void setVisualizar(Visualizar visualizar) { m_visualizar = std::move(visualizar); }

    void templateControlEnableActions() override;
    void FormClose(QCloseEvent &event) override;

    TVisualizarPedidoDados &dados() const { return *m_dados; }

    TQNOutlookBar *const nbPedido;
    TOutlookButton *const nbiItens;
    TOutlookButton *const nbiLocalEntrega;
    QStackedWidget *const pgControle;
    TQNcxGridDBTableView *const grdItens;
    TQNcxGridDBTableView *const grdDerivacoes;
    TQNcxGridDBTableView *const grdEntrega;
    TQNcxGridDBTableView *const grdTelefone;
    TQNcxGridDBTableView *const grdEmail;
    TQNAction *const actEnviarPedido;
    ui::Bar *const barEnviarEmail;

private:
    void montarTela();
    void actEnviarPedidoExecute();
    void actPrintExecute();

    Visualizar m_visualizar;
};
