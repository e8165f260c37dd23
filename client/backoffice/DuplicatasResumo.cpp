/*
 * Turns the receivables summary screen's controls into calls on its data object and shows the
 * results. A selection checks the period, has the data object read its queries again, then
 * refreshes the sum, the two sets of totals and the chart. The chart must come after the reading,
 * because it walks the summary tables the selection has just filled; the grids follow the same
 * data through their data sources. Printing renders the chart into an image on a report page. The
 * interval dialog edits inside the data object's transaction, and its answer decides whether the
 * changes are kept.
 */
#include "client/backoffice/DuplicatasResumo.h"

#include "client/backoffice/DuplicatasConsulta.h"
#include "client/backoffice/DuplicatasResumoDados.h"
#include "client/backoffice/DuplicatasResumoInterv.h"
#include "client/backoffice/DuplicatasResumoRegras.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "client/backoffice/TelasLeitura.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/ChartView.h"
#include "platform/ui/ThemeIcon.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_DuplicatasResumo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace TelasLeitura;
namespace RegrasResumo = DuplicatasResumoRegras;

namespace {

// Used by the bar and area kinds; a pie is given no colours here and the line is plain red.
const QList<QColor> CoresResumo
    = { QColor(33, 150, 243), QColor(255, 152, 0), QColor(76, 175, 80), QColor(156, 39, 176),
        QColor(244, 67, 54),  QColor(0, 150, 136), QColor(121, 85, 72), QColor(63, 81, 181) };

} // namespace

// The two callbacks at the end start with working defaults, a preview and a plain show, so a
// caller replaces them only when it needs something else.
TFDuplicatasResumo::TFDuplicatasResumo(const TScreenContext &context, const TContextoPedidos &filial, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_ui(montarUi<Ui::TFDuplicatasResumo>(*this))
    , m_dados(fontePrincipal(new TDuplicatasResumoDados(context, filial, this), &TDuplicatasResumoDados::dsDuplicatas))
    , actSelecionar(addScreenAction("actSelecionar", u"Selecionar"_s, &TFDuplicatasResumo::actSelecionarExecute))
    , actIntervaloDias(
          addScreenAction("actIntervaloDias", u"Intervalo em dias"_s, &TFDuplicatasResumo::actIntervaloDiasExecute))
    , toolBarResumo(addScreenBar("toolBarResumo", u"Resumo"_s, { actSelecionar, actIntervaloDias }))
    , edTipo(m_ui->edTipo)
    , edOrdem(m_ui->edOrdem)
    , edPeriodo(m_ui->edPeriodo)
    , pgPaginas(m_ui->pgPaginas)
    , tbGraficos(m_ui->tbGraficos)
    , dbTipoGrafico(m_ui->dbTipoGrafico)
    , GContasRec(named(new TQNcxGridDBTableView(this), "GContasRec"))
    , GResumo(named(new TQNcxGridDBTableView(this), "GResumo"))
    , GraficoGeral(named(new ChartView(this), "GraficoGeral"))
    , m_filial(filial)
    , m_mostrarRelatorio([this](const report::ReportDocument &documento) { report::previewReport(documento, this); })
    , m_abrirTela([](QWidget *tela) { tela->show(); })
{
    setObjectName(u"FDuplicatasResumo"_s);
    setWindowTitle(u"Resumo da Carteira de Duplicatas"_s);
    // FormCreate opens the data through Abrir(), so the template is told not to open it on show.
    templateControl->setOpenDataSetOnShowForm(false);
    montarTela();
    actSelecionar->setIcon(themeIcon(u"edit-find"_s));
    actIntervaloDias->setIcon(themeIcon(u"document-properties"_s));
    // actPrint is inherited, so its handler is connected here instead of being passed to
    // addScreenAction.
    connect(actPrint, &QAction::triggered, this, [this] { runShowingErrors([this] { actPrintExecute(); }); });
}

TFDuplicatasResumo::~TFDuplicatasResumo()
{
    // Has to run in the body, while the data object and the grids still exist: they are children
    // of this form and are deleted later, by the base destructors.
    detachDataSets();
}

void TFDuplicatasResumo::montarTela()
{
    edPeriodo->SetLabelCaption(u"Período"_s);
    edPeriodo->SetSaveInRegisterWindows(false);
    edPeriodo->setMinimumSize(edPeriodo->size()); // placed by hand inside: no size hint of its own
    // TIPOVENC and DIAS_ATRASO are not columns of the query but fields the data object calculates
    // for each row, and COBRANCA and TIPOBAIXA are aliases from joined tables. Renaming one in the
    // SQL or in the calculation means renaming it here.
    gradeLeitura(*GContasRec, &m_dados->dsDuplicatas(), u"CODEMP;CODFIL;DUPLICATA;NOTAFISC"_s,
                 { { u"CODCLI"_s, u"Cliente"_s, 60 },          { u"DUPLICATA"_s, u"Duplicata"_s, 80 },
                   { u"DTEMISSAO"_s, u"Emissão"_s, 80 },       { u"TIPOVENC"_s, u"Vencimento"_s, 90 },
                   { u"DIAS_ATRASO"_s, u"Dias atraso"_s, 60 }, { u"DTBAIXA"_s, u"Data baixa"_s, 80 },
                   { u"TIPOBAIXA"_s, u"Tipo baixa"_s, 70 },    { u"VALOR"_s, u"Valor"_s, 90 },
                   { u"COBRANCA"_s, u"Tipo cobrança"_s, 120 }, { u"DATA_REMESSA"_s, u"Dt.Remessa"_s, 80 },
                   { u"NOSSONUM"_s, u"Nosso nº"_s, 100 },      { u"JUROS"_s, u"Juros"_s, 70 },
                   { u"DESCONTOS"_s, u"Descontos"_s, 70 },     { u"ABATIMENTO"_s, u"Abatimento"_s, 70 },
                   { u"CARTORIO"_s, u"Cartório?"_s, 50 },      { u"DT_CARTORIO"_s, u"Data cartório"_s, 80 },
                   { u"PROTESTADO"_s, u"Protestado?"_s, 50 },  { u"DT_PROTESTO"_s, u"Data protesto"_s, 80 },
                   { u"NF_DEVOL"_s, u"NF. Devolução"_s, 70 },  { u"DT_DEVOL"_s, u"Data devolução"_s, 80 },
                   { u"SITUACAO"_s, u"Situação"_s, 80 },       { u"DTVENC"_s, u"DTVENC"_s, 0, false } });
    // Type and bounds identify a row because ResumoIntervalos merges on the same three values, so
    // no two rows share them.
    gradeLeitura(*GResumo, &m_dados->dsResumo(), u"TIPO;INICIAL;FINAL"_s,
                 { { u"DESCRICAO"_s, u"Descrição"_s, 200 }, { u"VALOR"_s, u"Valor"_s, 100 } });
    m_ui->lyGContasRec->addWidget(GContasRec);
    connect(GContasRec, &QAbstractItemView::doubleClicked, this,
            [this] { runShowingErrors([this] { GContasRecDblClick(); }); });
    m_ui->lyGResumo->addWidget(GResumo);
    // The order of these tabs is what desenharGrafico selects by: 0 is the intervals, 1 the
    // overall totals, 2 the period's.
    for (const QString &aba : { u"Resumo por Intervalos"_s, u"Resumo Geral"_s, u"Resumo Período"_s })
        tbGraficos->addTab(aba);
    // Drawn before the signals below are connected, so adding the tabs above does not draw by
    // itself. The summary tables are already open but empty, and the chart starts without points.
    desenharGrafico();
    m_ui->lyGrafico->addWidget(GraficoGeral);
    pgPaginas->setCurrentWidget(m_ui->tsResumo);

    connect(pgPaginas, &QTabWidget::currentChanged, this, [this] {
        if (pgPaginas->currentWidget() != m_ui->tsGraficos)
            return;
        // currentChanged is emitted only when the index really changes, so the explicit call below
        // redraws the chart when the first tab was already current.
        tbGraficos->setCurrentIndex(0);
        desenharGrafico();
    });
    connect(tbGraficos, &QTabBar::currentChanged, this, [this] { desenharGrafico(); });
    connect(dbTipoGrafico, &QComboBox::currentIndexChanged, this, [this] { desenharGrafico(); });
}

void TFDuplicatasResumo::FormCreate()
{
    // Not the standard creation: nothing here waits for a selection.
    barManager->setCaptionTabMenu(windowTitle());
    // The intervals must be open before the first selection, which spreads amounts over them only
    // if they have rows.
    runShowingErrors([this] { m_dados->Abrir(); });
}

void TFDuplicatasResumo::FormActivate()
{
    ShowToolBar(toolBarResumo);
    ShowToolBar(toolBarPrint);
    ShowToolBar(toolBarClose);
    edPeriodo->setFocus();
}

void TFDuplicatasResumo::FormClose(QCloseEvent &event)
{
    event.accept();
}

// The three actions do not depend on the list having rows: a selection is what fills it, the
// intervals can be edited before one, and the chart prints as it stands.
void TFDuplicatasResumo::templateControlEnableActions()
{
    actPrint->setEnabled(true);
    actSelecionar->setEnabled(true);
    actIntervaloDias->setEnabled(true);
}

void TFDuplicatasResumo::actSelecionarExecute()
{
    // An empty text means the period is accepted; any other text is the message to show. A refusal
    // returns before any query is closed, so the previous result stays on the screen.
    if (const QString recusa
        = RelatoriosRegras::VerificarPeriodo(edPeriodo->StartDate().date(), edPeriodo->EndDate().date(),
                                             u"Informe o Período para a Seleção das Duplicatas !"_s);
        !recusa.isEmpty()) {
        context().Mensagem(recusa, QNMessageDlg::mtWarning, QNMessageDlg::mbOK, QNMessageDlg::mbOK);
        edPeriodo->setFocus();
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out, an exception from the queries included.
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    // The combo indexes go in unchanged, so the items in the form must keep the order
    // SqlDuplicatas expects: kind 0 is overdue, 1 is still to fall due, and any other lists the
    // whole period.
    const double soma = m_dados->Selecionar(edTipo->currentIndex(), edOrdem->currentIndex(),
                                            edPeriodo->StartDate().date(), edPeriodo->EndDate().date());
    m_ui->lblSomaValor->setText(FormatFloat(MoneyFormat, soma));
    mostrarTotais(m_dados->TotaisGeral(), true);
    mostrarTotais(m_dados->TotaisPeriodo(), false);
    desenharGrafico();
}

// Writes one set of four totals, into the overall fields when geral is true and into the period's
// otherwise. A new total needs a field in both sets.
void TFDuplicatasResumo::mostrarTotais(const RegrasResumo::Totais &totais, bool geral)
{
    const QList<std::pair<QLineEdit *, double>> campos{
        { geral ? m_ui->edVencidasGeral : m_ui->edVencidas, totais.vencidas },
        { geral ? m_ui->edVencendoGeral : m_ui->edVencendo, totais.vencendo },
        { geral ? m_ui->edAVencerGeral : m_ui->edAVencer, totais.aVencer },
        { geral ? m_ui->edEmAbertoGeral : m_ui->edEmAberto, totais.emAberto },
    };
    for (const auto &[campo, valor] : campos)
        campo->setText(FormatFloat(MoneyFormat, valor));
}

// Rebuilds the chart from nothing each time, so any signal may call it without leftovers from the
// last drawing. It moves the cursor of the table it reads; on the intervals tab that is the table
// behind GResumo, whose current row goes back to the first.
void TFDuplicatasResumo::desenharGrafico()
{
    MemTable *tabela = tbGraficos->currentIndex() == 1 ? &m_dados->TResumoGeral()
        : tbGraficos->currentIndex() == 2              ? &m_dados->TResumoPeriodo()
                                                       : &m_dados->TResumo();
    QList<std::pair<QString, double>> pontos;
    for (tabela->first(); !tabela->eof(); tabela->next())
        pontos.append({ tabela->fieldByName(u"DESCRICAO").asString(), tabela->fieldByName(u"VALOR").asFloat() });
    tabela->first();

    ChartSpec grafico;
    grafico.title = u"RESUMO CARTEIRA DUPLICATAS"_s;
    grafico.titleBold = true;
    // The axis shows its values as the marks do: 1.234,56.
    grafico.locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    grafico.localizeNumbers = true;
    // An index of -1, when nothing is chosen, falls through to columns just as 0 does.
    const int tipo = dbTipoGrafico->currentIndex();
    grafico.kind = tipo == 1 ? ChartSpec::Kind::Rows
        : tipo == 2          ? ChartSpec::Kind::Pie
        : tipo == 3          ? ChartSpec::Kind::Line
        : tipo == 4          ? ChartSpec::Kind::Area
                             : ChartSpec::Kind::Columns;
    // Both start at zero, so the axis includes it: values 200 and 500 give a minimum of 0, and
    // only a negative amount lowers it.
    double maior = 0;
    double menor = 0;
    for (const auto &[rotulo, valor] : pontos) {
        grafico.categories << rotulo;
        grafico.values << valor;
        maior = std::max(maior, valor);
        menor = std::min(menor, valor);
        // A slice is named with its value; bars and the area mark their
        // values in the money format, the line does not.
        if (tipo == 2)
            grafico.labels << rotulo + u' ' + FormatFloat(MoneyFormat, valor);
        else if (tipo != 3)
            grafico.labels << FormatFloat(MoneyFormat, valor);
    }
    if (tipo == 3)
        grafico.colours = { Qt::red };
    else if (tipo != 2)
        grafico.colours = CoresResumo;
    grafico.valueTitle = u"VALORES"_s;
    grafico.categoryAngle = tipo == 1 ? 0 : 90;
    grafico.minimum = menor;
    // Leaves 15% above the largest value: 1000 gives 1150. Without rows, or with nothing above
    // zero, the top is 1.0, so the axis still has a height.
    grafico.maximum = std::max(1.0, maior * 1.15);
    grafico.niceNumbers = true;
    GraficoGeral->setChart(std::move(grafico));
}

void TFDuplicatasResumo::GContasRecDblClick()
{
    if (!temLinhas(m_dados->TDuplicatas()))
        return;
    auto *consulta = new TFDuplicatasConsulta(context(), m_filial);
    consulta->edDuplicata->setText(m_dados->TDuplicatas().fieldByName(u"DUPLICATA").asString());
    // Setting the text in code moves no focus, so the exit handler is called by hand, as if the
    // user had typed the number and left the field.
    consulta->edDuplicataExit();
    m_abrirTela(consulta);
}

void TFDuplicatasResumo::actPrintExecute()
{
    // The chart as drawn, on a landscape page with 2% margins.
    report::ReportDocument documento(QPageSize(QPageSize::A4), QPageLayout::Landscape);
    const QSizeF papel = documento.paperSize();
    const QRectF area(papel.width() * 0.02, papel.height() * 0.02, papel.width() * 0.96, papel.height() * 0.96);
    // The height follows the area's proportions, so the chart is not stretched on the page: A4
    // landscape, 297 by 210, gives about 1200 by 848 pixels.
    QImage imagem(QSize(1200, int(1200 * area.height() / area.width())), QImage::Format_ARGB32);
    imagem.fill(Qt::white);
    {
        // Laid out again at the page's size, as the chart fills the page.
        QPainter pintor(&imagem);
        pintor.setRenderHint(QPainter::Antialiasing);
        GraficoGeral->renderChart(pintor, imagem.rect(), imagem.size());
    }
    // The painter ended with the block above, so the image is complete before it is copied into
    // the page.
    report::ReportPage pagina;
    pagina.items.push_back(report::ImageItem{ area, imagem });
    documento.pages().push_back(std::move(pagina));
    // No data set feeds this document, so it is marked by hand as having something to show.
    documento.setHasData(true);
    m_mostrarRelatorio(documento);
}

void TFDuplicatasResumo::actIntervaloDiasExecute()
{
    // Must come before the dialog, because it clears the change flag that ConcluirIntervalos
    // reads. The conclusion runs for either answer, so that a cancel rolls back. The summary
    // itself is filled only by a selection, so new intervals show in it from the next one.
    m_dados->EditarIntervalos();
    TFDuplicatasResumoInterv intervalos(context(), &m_dados->dsIntervalos(), this);
    m_dados->ConcluirIntervalos(intervalos.exec() == QDialog::Accepted);
}
