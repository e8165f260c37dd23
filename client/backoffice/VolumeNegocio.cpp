/*
 * Shows business volume on three pages: sales by group, clients by family and the client
 * portfolio. TVolumeNegocioDados runs the queries; the grids read its data sources, while charts
 * and number panels are filled by hand after each opening. Changing page reopens that page's data,
 * and the sales page also copies its chart rows into parallel lists, so that switching between
 * quantities and values redraws without a query. The first read waits for the first show, as
 * nothing is opened while the form is being built.
 */
#include "client/backoffice/VolumeNegocio.h"

#include "client/backoffice/VolumeNegocioDados.h"
#include "client/backoffice/VolumeNegocioGrupos.h"
#include "client/backoffice/VolumeNegocioRegras.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/ChartView.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace VolumeNegocioRegras;

namespace {

// These names must match the share columns listed in montarPagina2; a share missing here would be
// shown without its colour.
const QStringList kPercentuais = { u"PC_PRODUTO_SEMANA_ANTERIOR"_s, u"PC_PRODUTO_SEMANA_ATUAL"_s,
                                   u"PC_PRODUTO_MES_ATUAL"_s, u"PC_PRODUTO_ANO_ATUAL"_s };

// The large bold number of a panel, "0" at start.
QLabel *numeroPainel(QWidget *pai, const char *nome)
{
    auto *numero = named(new QLabel(u"0"_s, pai), nome);
    QFont grande = numero->font();
    grande.setPointSize(18);
    grande.setBold(true);
    numero->setFont(grande);
    numero->setAlignment(Qt::AlignCenter);
    return numero;
}

// A panel: the title over its number.
void painel(QBoxLayout *linha, const QString &titulo, QLabel *numero, int largura = 1)
{
    // The box takes the label's present parent, the page, so this line has to come before the
    // label is moved into the box.
    auto *caixa = new QGroupBox(numero->parentWidget());
    auto *layout = new QVBoxLayout(caixa);
    auto *rotulo = new QLabel(titulo, caixa);
    rotulo->setAlignment(Qt::AlignCenter);
    numero->setParent(caixa);
    layout->addWidget(rotulo);
    layout->addWidget(numero);
    linha->addWidget(caixa, largura);
}

// Sets up a flat table grid; the grouped lists go through gradeAgrupada instead.
TQNcxGridDBTableView *grade(TQNcxGridDBTableView *view, DataSource *fonte, const QList<GridColumn> &colunas)
{
    view->setDataSource(fonte);
    view->setEditingEnabled(false);
    view->setAllowSelectRecords(false);
    view->setSortingEnabled(false);
    view->setColumnAutoWidth(true);
    view->horizontalHeader()->setFixedHeight(32);
    view->CreateColumns(colunas);
    return view;
}

// The first column's cells in bold black on light blue; the shares, when
// asked, coloured by their value.
QVariant coresCelula(const QModelIndex &origem, int papel, const QString &primeira, bool percentuais)
{
    // Other roles, such as text and alignment, get an empty answer, meaning that no override is
    // asked for.
    if (papel != Qt::BackgroundRole && papel != Qt::ForegroundRole && papel != Qt::FontRole)
        return {};
    const auto *campo = qobject_cast<const Field *>(origem.data(DataSetModel::FieldRole).value<QObject *>());
    if (!campo)
        return {};
    QColor texto;
    QColor fundo;
    // The column is recognised by field name rather than position, so reordering the columns does
    // not move the highlight.
    if (campo->fieldName() == primeira) {
        texto = Qt::black;
        fundo = QColor(225, 245, 254);
    } else if (percentuais && kPercentuais.contains(campo->fieldName())) {
        // The colours follow the numeric value, not the formatted text.
        const TCores c = CoresPercentual(origem.data(DataSetModel::ValueRole).toDouble());
        texto = QColor(c.texto.r, c.texto.g, c.texto.b);
        fundo = QColor(c.fundo.r, c.fundo.g, c.fundo.b);
    } else {
        return {};
    }
    // Highlighted cells and shares both reach this point, so coloured shares are bold too.
    if (papel == Qt::FontRole) {
        QFont negrito;
        negrito.setBold(true);
        return negrito;
    }
    return QBrush(papel == Qt::ForegroundRole ? texto : fundo);
}

// Gives a flat grid the look that coresCelula gives the grouped ones. The two hold the same colour
// values separately, so a change to one needs the same change in the other. The field name is
// captured by value because the callback outlives this call.
void destacarPrimeira(TQNcxGridDBTableView *view, const QString &campo)
{
    view->setOnCustomDrawCell([campo](const Field &field, const QVariant &, TQNcxGridDBTableView::TCellColors &cores) {
        if (field.fieldName() == campo) {
            cores.font.setBold(true);
            cores.fontColor = Qt::black;
            cores.brush = QColor(225, 245, 254);
        }
    });
}

// A read-only grid grouped by its first column (not shown), every group
// open each time the rows are read again; a group closes and opens from its
// row.
QTreeView *gradeAgrupada(QTreeView *view, DataSource *fonte, const QList<DataSetModelColumn> &colunas,
                         bool percentuais = false)
{
    // The model and the grouping on top of it are both children of the view and are deleted with
    // it.
    auto *modelo = new DataSetModel(fonte, view);
    modelo->setColumns(colunas);
    auto *grupos = new TVolumeNegocioGrupos(0, view);
    grupos->setPapeis([percentuais](const QModelIndex &origem, int papel) {
        // FAMILIA is the first column on view, as the group column before it becomes the group
        // rows.
        return coresCelula(origem, papel, u"FAMILIA"_s, percentuais);
    });
    grupos->setSourceModel(modelo);
    view->setModel(grupos);
    view->setUniformRowHeights(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->header()->setFixedHeight(32);
    view->header()->setSectionsMovable(false);
    view->header()->setSectionResizeMode(QHeaderView::Stretch);
    // A reset makes the view forget its spans and open branches, so both are set again each time.
    // Connecting after setModel lets the view's own reset run first; the other way round, it would
    // wipe out this work.
    QObject::connect(grupos, &QAbstractItemModel::modelReset, view, [view, grupos] {
        // Only the top-level rows, the groups, span the full width; the rows under them keep their
        // columns.
        for (int linha = 0; linha < grupos->rowCount(); ++linha)
            view->setFirstColumnSpanned(linha, {}, true);
        view->expandAll();
    });
    return view;
}

} // namespace

TFVolumeNegocio::TFVolumeNegocio(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , m_dados(fontePrincipal(new TVolumeNegocioDados(context, this), &TVolumeNegocioDados::dsGrupoVolumeNegocio))
    , PaginaControle(named(new QStackedWidget(this), "PaginaControle"))
    , TabVolumeNegocioFamilia(named(new QWidget(PaginaControle), "TabVolumeNegocioFamilia"))
    , TabClienteFamilia(named(new QWidget(PaginaControle), "TabClienteFamilia"))
    , TabCarteiraCliente(named(new QWidget(PaginaControle), "TabCarteiraCliente"))
    , cxImage1(named(new QToolButton(this), "cxImage1"))
    , cxImage2(named(new QToolButton(this), "cxImage2"))
    , pPaginas(named(new QLabel(this), "pPaginas"))
    , rgGrupoVolumeNegocio(named(new QButtonGroup(this), "rgGrupoVolumeNegocio"))
    , rbQuantidades(named(new QRadioButton(u"Quantidades"_s, TabVolumeNegocioFamilia), "rbQuantidades"))
    , rbValores(named(new QRadioButton(u"Valores"_s, TabVolumeNegocioFamilia), "rbValores"))
    , chartVendas(named(new ChartView(TabVolumeNegocioFamilia), "chartVendas"))
    , qtSemanaAnterior(numeroPainel(TabVolumeNegocioFamilia, "qtSemanaAnterior"))
    , acmSemanaAtual(numeroPainel(TabVolumeNegocioFamilia, "acmSemanaAtual"))
    , qtMesAnterior(numeroPainel(TabVolumeNegocioFamilia, "qtMesAnterior"))
    , acmMesAtual(numeroPainel(TabVolumeNegocioFamilia, "acmMesAtual"))
    , vendaAcumuladaAno(numeroPainel(TabVolumeNegocioFamilia, "vendaAcumuladaAno"))
    , GResumoVolumeNegocio(named(new QStackedWidget(TabVolumeNegocioFamilia), "GResumoVolumeNegocio"))
    , tvQuantidades(named(new QTreeView(GResumoVolumeNegocio), "tvQuantidades"))
    , tvValores(named(new QTreeView(GResumoVolumeNegocio), "tvValores"))
    , clienteSemanaPassada(numeroPainel(TabClienteFamilia, "clienteSemanaPassada"))
    , clienteSemanaAtual(numeroPainel(TabClienteFamilia, "clienteSemanaAtual"))
    , clienteMesAtual(numeroPainel(TabClienteFamilia, "clienteMesAtual"))
    , clienteAno(numeroPainel(TabClienteFamilia, "clienteAno"))
    , GClienteFamilia(named(new QTreeView(TabClienteFamilia), "GClienteFamilia"))
    , chartCarteira(named(new ChartView(TabCarteiraCliente), "chartCarteira"))
    , GCarteiraCliente(named(new TQNcxGridDBTableView(TabCarteiraCliente), "GCarteiraCliente"))
{
    setObjectName(u"FVolumeNegocio"_s);
    setWindowTitle(u"Volume de Negócio"_s);
    // The page builders take data sources from m_dados and set the starting option, so they run
    // before any data can be shown.
    montarPagina1();
    montarPagina2();
    montarPagina3();
    // The order of adding is the order in which the arrows walk: sales at 0, clients at 1,
    // portfolio at 2.
    for (QWidget *pagina : { TabVolumeNegocioFamilia, TabClienteFamilia, TabCarteiraCliente })
        PaginaControle->addWidget(pagina);
    cxImage1->setArrowType(Qt::LeftArrow);
    cxImage2->setArrowType(Qt::RightArrow);
    pPaginas->setAlignment(Qt::AlignCenter);
    auto *barra = new QHBoxLayout;
    barra->addWidget(cxImage1);
    barra->addWidget(pPaginas, 1);
    barra->addWidget(cxImage2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PaginaControle, 1);
    layout->addLayout(barra);
    connect(cxImage1, &QToolButton::clicked, this, [this] { runShowingErrors([this] { cxImage1Click(); }); });
    connect(cxImage2, &QToolButton::clicked, this, [this] { runShowingErrors([this] { cxImage2Click(); }); });
    // Adding the first page above already made it current and emitted this signal. Connecting only
    // now keeps the constructor from running queries; FormShow does the first read.
    connect(PaginaControle, &QStackedWidget::currentChanged, this,
            [this] { runShowingErrors([this] { PaginaControleChange(); }); });
    connect(rgGrupoVolumeNegocio, &QButtonGroup::idClicked, this,
            [this] { runShowingErrors([this] { rgGrupoVolumeNegocioClick(); }); });

    templateControl->setOpenDataSetOnShowForm(true);
    templateControl->setShowToolbarForEdition(false);
}

TFVolumeNegocio::~TFVolumeNegocio()
{
    // The body runs while the form's members and child widgets still exist; QWidget deletes the
    // children only after it. Hiding and detaching therefore happen while the grids and their data
    // are all still there.
    hide();
    detachDataSets();
}

void TFVolumeNegocio::montarPagina1()
{
    auto *grupo = new QGroupBox(u"Visialização dos dados"_s, TabVolumeNegocioFamilia);
    auto *opcoes = new QHBoxLayout(grupo);
    opcoes->addWidget(rbQuantidades);
    opcoes->addWidget(rbValores);
    // These ids are also the modo passed to AtualizarPaineis and TextoPainel: 0 for quantities, 1
    // for values.
    rgGrupoVolumeNegocio->addButton(rbQuantidades, 0);
    rgGrupoVolumeNegocio->addButton(rbValores, 1);
    // Checking by code does not emit idClicked, so nothing is drawn yet. It also ensures that
    // checkedId is never -1 when the page is first filled.
    rbQuantidades->setChecked(true);

    chartVendas->setMinimumHeight(220);

    auto *paineis = new QHBoxLayout;
    painel(paineis, u"Qt. Semana anterior"_s, qtSemanaAnterior);
    painel(paineis, u"Acm. semana atual"_s, acmSemanaAtual);
    painel(paineis, u"Qt. mês anterior"_s, qtMesAnterior);
    painel(paineis, u"Acm. mês atual"_s, acmMesAtual);
    // The stretches add up to 4 x 1 + 2 = 6, which gives the year's panel a third of the row and
    // the others a sixth each.
    painel(paineis, u"Vendas acumuladas no ano"_s, vendaAcumuladaAno, 2);

    // Both summaries list the group and the family, then their own figures.
    const QList<DataSetModelColumn> grupoFamilia{ { u"DS_GRUPO_VOLUME_NEGOCIO"_s, u"Grupo volume de negócio"_s },
                                                  { u"FAMILIA"_s, u"Família"_s } };
    // Each view is paired with its seven figures; the two shared columns are put in front of them
    // in the loop below.
    const std::pair<QTreeView *, QList<DataSetModelColumn>> resumos[] = {
        { tvQuantidades,
          { { u"QT_SEMANA_ANTERIOR"_s, u"Qt. semana anterior"_s },
            { u"QT_SEMANA_ATUAL"_s, u"Qt. semana atual"_s },
            { u"QT_MES_ANTERIOR"_s, u"Qt. no mês anterior"_s },
            { u"QT_MES_ATUAL"_s, u"Qt. mês atual"_s },
            { u"QT_PROJETADO_MES_ATUAL"_s, u"Qt. projetado mês atual"_s },
            { u"QT_ANO_ATUAL"_s, u"Qt. no ano atual"_s },
            { u"QT_PROJETADO_ANO_ATUAL"_s, u"Qt. projetado ano atual"_s } } },
        { tvValores,
          { { u"VL_ANO_ATUAL"_s, u"Vl. ano atual"_s },
            { u"VL_MES_ANTERIOR"_s, u"Vl. mês anterior"_s },
            { u"VL_MES_ATUAL"_s, u"Vl. mês atual"_s },
            { u"VL_PROJETADO_ANO_ATUAL"_s, u"Vl. projetado ano atual"_s },
            { u"VL_PROJETADO_MES_ATUAL"_s, u"Vl. projetado mês atual"_s },
            { u"VL_SEMANA_ANTERIOR"_s, u"Vl. semana anterior"_s },
            { u"VL_SEMANA_ATUAL"_s, u"Vl. semana atual"_s } } },
    };
    // The shared columns must come first: gradeAgrupada groups by the first column and highlights
    // FAMILIA, the second. Both views use one data source, so a single query fills them and the
    // option only changes which is on top.
    for (const auto &[view, colunas] : resumos)
        GResumoVolumeNegocio->addWidget(gradeAgrupada(view, &m_dados->dsGrupoVolumeNegocio(), grupoFamilia + colunas));

    auto *layout = new QVBoxLayout(TabVolumeNegocioFamilia);
    layout->addWidget(grupo);
    layout->addWidget(chartVendas, 2);
    layout->addLayout(paineis);
    layout->addWidget(GResumoVolumeNegocio, 3);
}

void TFVolumeNegocio::montarPagina2()
{
    auto *titulo = new QLabel(u"Clientes por Família"_s, TabClienteFamilia);
    QFont fonte = titulo->font();
    fonte.setPointSize(14);
    fonte.setBold(true);
    titulo->setFont(fonte);
    titulo->setAlignment(Qt::AlignCenter);
    // Four panels of a quarter of the bar each.
    auto *paineis = new QHBoxLayout;
    painel(paineis, u"Clientes semana anterior"_s, clienteSemanaPassada);
    painel(paineis, u"Clientes semana atual"_s, clienteSemanaAtual);
    painel(paineis, u"Clientes mês atual"_s, clienteMesAtual);
    painel(paineis, u"Clientes ano"_s, clienteAno);
    // The closing true switches on the colouring of the shares, which the two sales summaries
    // leave off.
    gradeAgrupada(GClienteFamilia, &m_dados->dsClientesFamilia(),
                  { { u"DS_GRUPO_VOLUME_NEGOCIO"_s, u"Grupo volume de negócio"_s },
                    { u"FAMILIA"_s, u"Família"_s },
                    { u"QT_PRODUTO_SEMANA_ANTERIOR"_s, u"Qt. semana anterior"_s },
                    { u"PC_PRODUTO_SEMANA_ANTERIOR"_s, u"% semana anterior"_s },
                    { u"QT_PRODUTO_SEMANA_ATUAL"_s, u"Qt. semana atual"_s },
                    { u"PC_PRODUTO_SEMANA_ATUAL"_s, u"% semana atual"_s },
                    { u"QT_PRODUTO_MES_ATUAL"_s, u"Qt. mês atual"_s },
                    { u"PC_PRODUTO_MES_ATUAL"_s, u"% mês atual"_s },
                    { u"QT_PRODUTO_ANO_ATUAL"_s, u"Qt. ano atual"_s },
                    { u"PC_PRODUTO_ANO_ATUAL"_s, u"% ano atual"_s } },
                  true);
    auto *layout = new QVBoxLayout(TabClienteFamilia);
    layout->addWidget(titulo);
    layout->addLayout(paineis);
    layout->addWidget(GClienteFamilia, 1);
}

void TFVolumeNegocio::montarPagina3()
{
    grade(GCarteiraCliente, &m_dados->dsCarteiraCliente(),
          { { u"SITUACAO_COMERCIAL"_s, u"Situação comercial"_s, 200 },
            { u"QT_ATUAL"_s, u"Quantidade"_s, 100 },
            { u"PC_CLIENTE"_s, u"% Total"_s, 100 } });
    // The highlighted name has to be one of the fields listed above, as the callback compares
    // field names.
    destacarPrimeira(GCarteiraCliente, u"SITUACAO_COMERCIAL"_s);
    auto *layout = new QVBoxLayout(TabCarteiraCliente);
    layout->addWidget(chartCarteira, 2);
    layout->addWidget(GCarteiraCliente, 1);
}

void TFVolumeNegocio::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    // When actions are not to be enabled, the toolbars stay as the base class left them.
    if (!boEnableActions())
        return;
    HideToolBar(toolBarActionEdit);
    HideToolBar(toolBarSave);
    HideToolBar(toolBarPrint);
}

void TFVolumeNegocio::showEvent(QShowEvent *event)
{
    TFStandardTemplateForm::showEvent(event);
    // The flag is set before FormShow runs, so later shows do not read again, even if the first
    // read failed; changing page does.
    if (!std::exchange(m_mostrado, true))
        runShowingErrors([this] { FormShow(); });
}

void TFVolumeNegocio::FormShow()
{
    // No page change has been signalled since the constructor connected the slot, so the first
    // page is loaded by calling it directly.
    PaginaControleChange();
    AtualizarPaginacao();
}

// Each page reads its data again when it becomes active.
void TFVolumeNegocio::PaginaControleChange()
{
    QWidget *pagina = PaginaControle->currentWidget();
    if (pagina == TabVolumeNegocioFamilia) {
        m_dados->AbrirVendas();
        // The lists must be filled before the next call, which draws the chart from them and also
        // refreshes the panels for the option in force.
        preencherGrafico();
        rgGrupoVolumeNegocioClick();
    } else if (pagina == TabClienteFamilia) {
        m_dados->AbrirClientesFamilia();
        AtualizarTotaisClientes();
    } else {
        // Everything that is not one of the first two pages lands here, so a fourth page would
        // need a branch of its own.
        m_dados->AbrirCarteira();
        preencherCarteira();
    }
}

// The groups with their quantities and values this month, from the chart's
// query.
void TFVolumeNegocio::preencherGrafico()
{
    // The three lists are parallel: entry i of each belongs to the same group. They are cleared
    // and filled together, otherwise a second read would append to the first.
    m_grupos.clear();
    m_quantidades.clear();
    m_valores.clear();
    QueryDataSet &grafico = m_dados->TGrupoVolumeNegocioGrafico();
    for (grafico.first(); !grafico.eof(); grafico.next()) {
        m_grupos << grafico.fieldByName(u"DS_GRUPO_VOLUME_NEGOCIO").asString();
        m_quantidades << grafico.fieldByName(u"QT_MES_ATUAL").asFloat();
        m_valores << grafico.fieldByName(u"VL_MES_ATUAL").asFloat();
    }
}

// Reads back what the chart is really showing, pairing each category with its value, so the result
// follows the chosen option. Before the first drawing it depends on the chart's initial content.
QList<std::pair<QString, double>> TFVolumeNegocio::BarrasGrafico() const
{
    QList<std::pair<QString, double>> barras;
    const ChartSpec &grafico = chartVendas->chart();
    for (qsizetype i = 0; i < grafico.categories.size(); ++i)
        barras.append({ grafico.categories[i], grafico.values[i] });
    return barras;
}

// Builds the portfolio pie from the open query, one slice for each row. Values and labels pair up
// by position, so both are appended in the same pass.
void TFVolumeNegocio::preencherCarteira()
{
    ChartSpec grafico;
    grafico.kind = ChartSpec::Kind::Pie;
    grafico.title = u"Carteira de clientes"_s;
    grafico.holeSize = 0.35;
    QueryDataSet &carteira = m_dados->TCarteiraCliente();
    for (carteira.first(); !carteira.eof(); carteira.next()) {
        grafico.values << carteira.fieldByName(u"PC_CLIENTE").asFloat();
        // The label uses the display texts of both fields, so it follows their formatting, while
        // the slice above uses the raw number.
        grafico.labels << carteira.fieldByName(u"SITUACAO_COMERCIAL").displayText() + u' '
                + carteira.fieldByName(u"PC_CLIENTE").displayText();
    }
    // The loop leaves the dataset past its last row; this brings it back to the first.
    carteira.first();
    chartCarteira->setChart(std::move(grafico));
}

void TFVolumeNegocio::cxImage1Click()
{
    // The first page has nothing before it, so the arrow does nothing instead of wrapping round.
    if (PaginaControle->currentIndex() == 0)
        return;
    // currentChanged fires inside this call, so the new page's data is read before the page text
    // is updated below.
    PaginaControle->setCurrentIndex(PaginaControle->currentIndex() - 1);
    AtualizarPaginacao();
}

void TFVolumeNegocio::cxImage2Click()
{
    // The index counts from 0: with three pages, index 2 gives 2 + 1 == 3 and stops here.
    if (PaginaControle->currentIndex() + 1 == PaginaControle->count())
        return;
    PaginaControle->setCurrentIndex(PaginaControle->currentIndex() + 1);
    AtualizarPaginacao();
}

// Redraws the chart, swaps the summary and rewrites the panels for the chosen option. It works
// from the lists and the open panel query alone, so a click costs no new query, but the sales data
// must have been opened before.
void TFVolumeNegocio::rgGrupoVolumeNegocioClick()
{
    const bool valores = rgGrupoVolumeNegocio->checkedId() != 0;
    static const QList<QColor> cores
        = { QColor(33, 150, 243), QColor(255, 152, 0), QColor(76, 175, 80), QColor(156, 39, 176),
            QColor(244, 67, 54),  QColor(0, 150, 136), QColor(121, 85, 72), QColor(63, 81, 181) };
    ChartSpec grafico;
    grafico.kind = ChartSpec::Kind::ColouredBars;
    grafico.title = u"Gráfico de vendas do mês atual"_s;
    // Groups and figures come from the same pass in preencherGrafico, which keeps each bar under
    // its own name.
    grafico.categories = m_grupos;
    grafico.values = valores ? m_valores : m_quantidades;
    grafico.colours = cores;
    // The search starts at 0, so an empty list or one of negative figures gives 0. A tallest bar
    // of 200 sets the axis to 230; with nothing sold the floor of 1.0 keeps the axis from
    // collapsing to zero height.
    double maior = 0;
    for (double valor : std::as_const(grafico.values))
        maior = std::max(maior, valor);
    // Room above the tallest bar.
    grafico.maximum = std::max(1.0, maior * 1.15);
    // Values keep two decimals on the axis and quantities none: 1250.5 is written with ".50" in
    // one case and as a whole number in the other.
    grafico.valueFormat = valores ? u"%.2f"_s : u"%.0f"_s;
    // The bars' values as the panels show them ("32.472,90"), the axis in pt_BR.
    for (double valor : std::as_const(grafico.values))
        grafico.labels.append(TextoPainel(valor, valores ? 1 : 0));
    grafico.locale = QLocale(QLocale::Portuguese, QLocale::Brazil);
    grafico.localizeNumbers = true;
    chartVendas->setChart(std::move(grafico));
    // Only the visible view changes; both summaries already hold the rows, as they share the data
    // source.
    GResumoVolumeNegocio->setCurrentWidget(valores ? tvValores : tvQuantidades);
    AtualizarPaineis(rgGrupoVolumeNegocio->checkedId());
}

void TFVolumeNegocio::AtualizarPaineis(int modo)
{
    // Another id, such as the -1 of a group with nothing checked, leaves the panels as they are.
    if (modo != 0 && modo != 1)
        return;
    // The prefix and the endings below make up the column name: modo 0 with "MES_ATUAL" reads
    // QT_MES_ATUAL, modo 1 reads VL_MES_ATUAL. An ending added to the list needs both columns in
    // the query.
    const QString prefixo = modo == 0 ? u"QT_"_s : u"VL_"_s;
    const std::pair<QLabel *, const char *> paineis[] = { { qtSemanaAnterior, "SEMANA_ANTERIOR" },
                                                          { acmSemanaAtual, "SEMANA_ATUAL" },
                                                          { qtMesAnterior, "MES_ANTERIOR" },
                                                          { acmMesAtual, "MES_ATUAL" },
                                                          { vendaAcumuladaAno, "ANO_ATUAL" } };
    // The figures come from the row on which the panel query stands; this loop does not move it.
    for (const auto &[rotulo, coluna] : paineis)
        rotulo->setText(TextoPainel(
            m_dados->TGrupoVolumeNegocioPaineis().fieldByName(prefixo + QLatin1StringView(coluna)).value(), modo));
}

void TFVolumeNegocio::AtualizarTotaisClientes()
{
    // Client counts are read as whole numbers and written without thousands separators, unlike the
    // sales panels, which go through TextoPainel.
    const auto inteiro = [this](QStringView campo) {
        return QString::number(m_dados->TClientesFamiliaTotal().fieldByName(campo).asLargeInt());
    };
    clienteSemanaPassada->setText(inteiro(u"QT_SEMANA_ANTERIOR"));
    for (QLabel *rotulo : { clienteSemanaAtual, clienteMesAtual, clienteAno })
        rotulo->setText(inteiro(u"TOT_ATUAL"));
}

void TFVolumeNegocio::AtualizarPaginacao()
{
    // The stack counts from 0 and the text from 1, so the first of three pages passes 1 and 3.
    pPaginas->setText(Paginacao(PaginaControle->currentIndex() + 1, PaginaControle->count()));
}
