#pragma once

#include "client/backoffice/ContextoPedidos.h"
#include "qn/appframe/StandardTemplateForm.h"

#include <functional>
#include <memory>

class ChartView;
class DataSource;
class FbTransaction;
class MemTable;
class QComboBox;
class QLineEdit;
class QTabBar;
class QTabWidget;
class QueryDataSet;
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
    const std::unique_ptr<FbTransaction> m_transacao; // the screen's own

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

    QueryDataSet *const TDuplicatas;
    DataSource *const dsDuplicatas;
    QueryDataSet *const TDiasVenc;
    QueryDataSet *const TDiasVencPeriodo;
    QueryDataSet *const TIntervalos;
    DataSource *const dsIntervalos;
    MemTable *const TResumo;
    DataSource *const dsResumo;
    MemTable *const TResumoGeral;
    MemTable *const TResumoPeriodo;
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
    bool Modificou = false;

private:
    void montarDados();
    void montarTela();
    void abrirConsultas();
    void preencherResumo(QueryDataSet &dias, bool geral);
    void desenharGrafico();
    void somarLista();

    TContextoPedidos m_filial;
    MostrarRelatorio m_mostrarRelatorio;
    std::function<void(QWidget *)> m_abrirTela;
};
