#pragma once

#include "qn/appframe/StandardTemplateForm.h"

#include <functional>
#include <memory>

class QComboBox;
class TQNDateEdit;
class TResumoPedidosDados;
class TQNcxGridDBTableView;
namespace Ui {
class TFResumoPedidos;
}
namespace report {
class ReportDocument;
}

// "Resumo dos Pedidos": the logged company's orders of a period, of one
// region or all, with their totals; opens the order view and the status
// history of a blocked order, prints the list or a copy of every order.
class TFResumoPedidos : public TFStandardTemplateForm
{
    Q_OBJECT
    std::unique_ptr<Ui::TFResumoPedidos> m_ui; // made first: the members below hold its widgets
    TResumoPedidosDados *const m_dados; // then the data: the template control takes its main source

public:
    // `idEmpresa`: the logged company; `abrir` places the order views it opens.
    TFResumoPedidos(const TScreenContext &context, qint64 idEmpresa, std::function<void(QWidget *)> abrir = {},
                    QWidget *parent = nullptr);
    ~TFResumoPedidos() override;

    using Visualizar = std::function<void(const report::ReportDocument &)>;
    void setVisualizar(Visualizar visualizar) { m_visualizar = std::move(visualizar); }

    void Selecionar();
    // A click on a column's header: the same selection in that column's order.
    void Ordenar(const QString &campo);
    void templateControlEnableActions() override;

    TResumoPedidosDados &dados() const { return *m_dados; }

    TQNDateEdit *const edPeriodo1;
    TQNDateEdit *const edPeriodo2;
    QComboBox *const cbRegiao;
    TQNcxGridDBTableView *const grdResumo;
    TQNAction *const actSelecionar;
    TQNAction *const actVisualizar;
    TQNAction *const actImprimirRelacao;
    TQNAction *const actImprimirCopia;
    ui::Bar *const barSelecaoDados;
    ui::Bar *const barPedidos;
    ui::Bar *const barImpressao;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montarTela();
    void abrirLista(const QString &ordem);
    void actVisualizarExecute();
    void actImprimirRelacaoExecute();
    void actImprimirCopiaExecute();
    void imprimirSemCongelar(bool copias);
    void grdResumoDblClick(const QModelIndex &index);
    void mostrar(const report::ReportDocument &documento);
    QString nomeEmpresa();

    std::function<void(QWidget *)> m_abrir;
    Visualizar m_visualizar;
};
