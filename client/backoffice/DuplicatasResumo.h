#pragma once

#include "client/backoffice/ContextoPedidos.h"
#include "client/backoffice/DuplicatasResumoRegras.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <functional>
#include <memory>

class ChartView;
class QComboBox;
class QLineEdit;
class QTabBar;
class QTabWidget;
class TDuplicatasResumoDados;
class TQNSelectPeriodDates;
class TQNcxGridDBTableView;
namespace Ui {
class TFDuplicatasResumo;
}
namespace report {
class ReportDocument;
}

// "Resumo da Carteira de Duplicatas": the branch and region's instalments due
// in a period, the overdue, due today and still to fall due totals (of the
// period and overall), the open amounts spread over the user's day intervals,
// and these summaries as a chart that prints. The intervals are edited in
// "Intervalo em dias", in the screen's own transaction.
class TFDuplicatasResumo : public TFStandardTemplateForm
{
    Q_OBJECT
    std::unique_ptr<Ui::TFDuplicatasResumo> m_ui; // made first: the members below hold its widgets
    TDuplicatasResumoDados *const m_dados; // then the data: the template control takes its main source

public:
    using MostrarRelatorio = std::function<void(const report::ReportDocument &)>;

    TFDuplicatasResumo(const TScreenContext &context, const TContextoPedidos &filial, QWidget *parent = nullptr);
    ~TFDuplicatasResumo() override;

    void actSelecionarExecute();
    void actIntervaloDiasExecute();
    void actPrintExecute();
    // Where the chart's printout goes (default: the report preview).
    void setMostrarRelatorio(MostrarRelatorio mostrar) { m_mostrarRelatorio = std::move(mostrar); }
    // Places a screen this one opens (the main form's window area); by
    // default shown as is.
    void setAbrirTela(std::function<void(QWidget *)> abrir) { m_abrirTela = std::move(abrir); }
    // A double-click on the list: the receivables query on the current
    // row's instalment.
    void GContasRecDblClick();

    void FormCreate() override;
    void FormActivate() override;
    void FormClose(QCloseEvent &event) override;
    void templateControlEnableActions() override;

    TDuplicatasResumoDados &dados() const { return *m_dados; }

    TQNAction *const actSelecionar;
    TQNAction *const actIntervaloDias;
    ui::Bar *const toolBarResumo;
    QComboBox *const edTipo;
    QComboBox *const edOrdem;
    TQNSelectPeriodDates *const edPeriodo;
    QTabWidget *const pgPaginas;
    QTabBar *const tbGraficos;
    QComboBox *const dbTipoGrafico;
    TQNcxGridDBTableView *const GContasRec;
    TQNcxGridDBTableView *const GResumo;
    ChartView *const GraficoGeral;

private:
    void montarTela();
    void mostrarTotais(const DuplicatasResumoRegras::Totais &totais, bool geral);
    void desenharGrafico();

    TContextoPedidos m_filial;
    MostrarRelatorio m_mostrarRelatorio;
    std::function<void(QWidget *)> m_abrirTela;
};
