#include "client/backoffice/VolumeNegocio.h"

#include "client/backoffice/ClientesConsultaRegras.h"
#include "client/backoffice/ContasReceberRegras.h"
#include "client/backoffice/VolumeNegocioRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QAreaSeries>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QRadioButton>
#include <QScatterSeries>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Qt::StringLiterals;
using namespace VolumeNegocioRegras;

namespace {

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
    auto *caixa = new QGroupBox(numero->parentWidget());
    auto *layout = new QVBoxLayout(caixa);
    auto *rotulo = new QLabel(titulo, caixa);
    rotulo->setAlignment(Qt::AlignCenter);
    numero->setParent(caixa);
    layout->addWidget(rotulo);
    layout->addWidget(numero);
    linha->addWidget(caixa, largura);
}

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

// The first column's cells in bold black on light blue.
void destacarPrimeira(TQNcxGridDBTableView *view, const QString &campo, bool percentuais = false)
{
    view->setOnCustomDrawCell(
        [campo, percentuais](const Field &field, const QVariant &valor, TQNcxGridDBTableView::TCellColors &cores) {
            if (field.fieldName() == campo) {
                cores.font.setBold(true);
                cores.fontColor = Qt::black;
                cores.brush = QColor(225, 245, 254);
            } else if (percentuais && kPercentuais.contains(field.fieldName())) {
                const TCores c = CoresPercentual(valor.toDouble());
                cores.font.setBold(true);
                cores.fontColor = QColor(c.texto.r, c.texto.g, c.texto.b);
                cores.brush = QColor(c.fundo.r, c.fundo.g, c.fundo.b);
            }
        });
}

} // namespace

TFVolumeNegocio::TFVolumeNegocio(const TScreenContext &context, QWidget *parent)
    : TFStandardTemplateForm(context, parent)
    , TGrupoVolumeNegocio(named(new QueryDataSet(this), "TGrupoVolumeNegocio"))
    , TGrupoVolumeNegocioGrafico(named(new QueryDataSet(this), "TGrupoVolumeNegocioGrafico"))
    , TGrupoVolumeNegocioPaineis(named(new QueryDataSet(this), "TGrupoVolumeNegocioPaineis"))
    , TClientesFamiliaTotal(named(new QueryDataSet(this), "TClientesFamiliaTotal"))
    , TClientesFamilia(named(new QueryDataSet(this), "TClientesFamilia"))
    , TClienteCarteiraTotal(named(new QueryDataSet(this), "TClienteCarteiraTotal"))
    , TCarteiraCliente(named(new QueryDataSet(this), "TCarteiraCliente"))
    , dsGrupoVolumeNegocio(named(new DataSource(TGrupoVolumeNegocio, this), "dsGrupoVolumeNegocio"))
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
    , chartVendas(named(new QChartView(TabVolumeNegocioFamilia), "chartVendas"))
    , qtSemanaAnterior(numeroPainel(TabVolumeNegocioFamilia, "qtSemanaAnterior"))
    , acmSemanaAtual(numeroPainel(TabVolumeNegocioFamilia, "acmSemanaAtual"))
    , qtMesAnterior(numeroPainel(TabVolumeNegocioFamilia, "qtMesAnterior"))
    , acmMesAtual(numeroPainel(TabVolumeNegocioFamilia, "acmMesAtual"))
    , vendaAcumuladaAno(numeroPainel(TabVolumeNegocioFamilia, "vendaAcumuladaAno"))
    , GResumoVolumeNegocio(named(new QStackedWidget(TabVolumeNegocioFamilia), "GResumoVolumeNegocio"))
    , tvQuantidades(named(new TQNcxGridDBTableView(GResumoVolumeNegocio), "tvQuantidades"))
    , tvValores(named(new TQNcxGridDBTableView(GResumoVolumeNegocio), "tvValores"))
    , clienteSemanaPassada(numeroPainel(TabClienteFamilia, "clienteSemanaPassada"))
    , clienteSemanaAtual(numeroPainel(TabClienteFamilia, "clienteSemanaAtual"))
    , clienteMesAtual(numeroPainel(TabClienteFamilia, "clienteMesAtual"))
    , clienteAno(numeroPainel(TabClienteFamilia, "clienteAno"))
    , GClienteFamilia(named(new TQNcxGridDBTableView(TabClienteFamilia), "GClienteFamilia"))
    , chartCarteira(named(new QChartView(TabCarteiraCliente), "chartCarteira"))
    , serieCarteira(named(new QPieSeries(this), "serieCarteira"))
    , GCarteiraCliente(named(new TQNcxGridDBTableView(TabCarteiraCliente), "GCarteiraCliente"))
{
    setObjectName(u"FVolumeNegocio"_s);
    setWindowTitle(u"Volume de Negócio"_s);
    montarDados();
    montarPagina1();
    montarPagina2();
    montarPagina3();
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
    connect(PaginaControle, &QStackedWidget::currentChanged, this,
            [this] { runShowingErrors([this] { PaginaControleChange(); }); });
    connect(rgGrupoVolumeNegocio, &QButtonGroup::idClicked, this,
            [this] { runShowingErrors([this] { rgGrupoVolumeNegocioClick(); }); });

    templateControl->setDataSource(dsGrupoVolumeNegocio);
    templateControl->setOpenDataSetOnShowForm(true);
    templateControl->setShowToolbarForEdition(false);
}

TFVolumeNegocio::~TFVolumeNegocio()
{
    hide();
    detachDataSets();
}

void TFVolumeNegocio::montarDados()
{
    const QList<std::pair<QueryDataSet *, QString>> consultas
        = { { TGrupoVolumeNegocio, SqlGrupoVolumeNegocio() },
            { TGrupoVolumeNegocioGrafico, SqlGrupoVolumeNegocioGrafico() },
            { TGrupoVolumeNegocioPaineis, SqlGrupoVolumeNegocioPaineis() },
            { TClientesFamiliaTotal, SqlClientesFamiliaTotal() },
            { TClientesFamilia, SqlClientesFamilia() },
            { TClienteCarteiraTotal, SqlClienteCarteiraTotal() },
            { TCarteiraCliente, SqlCarteiraCliente() } };
    for (const auto &[query, sql] : consultas) {
        query->setTransaction(&context().transaction());
        query->setReadOnly(true);
        query->setSql(sql);
        ContasReceberRegras::DeclararCampos(*query);
        for (Field *campo : query->fields()) {
            if (campo->fieldName().startsWith(u"QT_"))
                campo->setDisplayFormat(u"###,###,##0"_s);
            else if (campo->fieldName().startsWith(u"VL_"))
                campo->setDisplayFormat(u"###,###,##0.00"_s);
        }
    }
    // The region is set just before the summary grid opens.
    TGrupoVolumeNegocio->addCallback(DataSetCallback::BeforeOpen, [this](DataSet &) {
        TGrupoVolumeNegocio->paramByName(u"PID_REGIAO").setValue(context().idRegiaoLogado());
    });
    for (const QString &nome : kPercentuais) {
        Field &campo = TClientesFamilia->addCalculatedField({ nome, FieldType::Float });
        campo.setDisplayFormat(u"###,###,##0.00"_s);
    }
    TClientesFamilia->addCallback(DataSetCallback::CalcFields, [this](DataSet &familia) {
        const QVariant total = TClientesFamiliaTotal->fieldByName(u"TOT_ATUAL").value();
        const QVariant semana = TClientesFamiliaTotal->fieldByName(u"QT_SEMANA_ANTERIOR").value();
        const QStringList clientes = { u"QT_CLIENTE_SEMANA_ANTERIOR"_s, u"QT_CLIENTE_SEMANA_ATUAL"_s,
                                       u"QT_CLIENTE_MES_ATUAL"_s, u"QT_CLIENTE_ANO_ATUAL"_s };
        for (int i = 0; i < 4; ++i)
            familia.fieldByName(kPercentuais[i])
                .setValue(Percentual(familia.fieldByName(clientes[i]).value(), i == 0 ? semana : total));
    });
    Field &pcCliente = TCarteiraCliente->addCalculatedField({ u"PC_CLIENTE"_s, FieldType::Float });
    pcCliente.setDisplayFormat(u"###,###,##0.00"_s);
    TCarteiraCliente->addCallback(DataSetCallback::CalcFields, [this](DataSet &carteira) {
        carteira.fieldByName(u"PC_CLIENTE")
            .setValue(Percentual(carteira.fieldByName(u"QT_ATUAL").value(),
                                 TClienteCarteiraTotal->fieldByName(u"TOT_ATUAL").value()));
    });
    TCarteiraCliente->fieldByName(u"SITUACAO_COMERCIAL").setOnGetText([](const Field &campo, bool) {
        return ClientesConsultaRegras::DescricaoSituacao(campo.asString());
    });
}

void TFVolumeNegocio::montarPagina1()
{
    auto *grupo = new QGroupBox(u"Visialização dos dados"_s, TabVolumeNegocioFamilia);
    auto *opcoes = new QHBoxLayout(grupo);
    opcoes->addWidget(rbQuantidades);
    opcoes->addWidget(rbValores);
    rgGrupoVolumeNegocio->addButton(rbQuantidades, 0);
    rgGrupoVolumeNegocio->addButton(rbValores, 1);
    rbQuantidades->setChecked(true);

    auto *grafico = new QChart;
    grafico->setTitle(u"Gráfico de vendas do mês atual"_s);
    grafico->legend()->hide();
    chartVendas->setChart(grafico);
    chartVendas->setRenderHint(QPainter::Antialiasing);
    chartVendas->setMinimumHeight(220);

    auto *paineis = new QHBoxLayout;
    painel(paineis, u"Qt. Semana anterior"_s, qtSemanaAnterior);
    painel(paineis, u"Acm. semana atual"_s, acmSemanaAtual);
    painel(paineis, u"Qt. mês anterior"_s, qtMesAnterior);
    painel(paineis, u"Acm. mês atual"_s, acmMesAtual);
    painel(paineis, u"Vendas acumuladas no ano"_s, vendaAcumuladaAno, 2);

    const QString grupoColuna = u"DS_GRUPO_VOLUME_NEGOCIO"_s;
    grade(tvQuantidades, dsGrupoVolumeNegocio,
          { { grupoColuna, u"Grupo volume de negócio"_s, 120 },
            { u"FAMILIA"_s, u"Família"_s, 150 },
            { u"QT_SEMANA_ANTERIOR"_s, u"Qt. semana anterior"_s, 80 },
            { u"QT_SEMANA_ATUAL"_s, u"Qt. semana atual"_s, 80 },
            { u"QT_MES_ANTERIOR"_s, u"Qt. no mês anterior"_s, 80 },
            { u"QT_MES_ATUAL"_s, u"Qt. mês atual"_s, 80 },
            { u"QT_PROJETADO_MES_ATUAL"_s, u"Qt. projetado mês atual"_s, 80 },
            { u"QT_ANO_ATUAL"_s, u"Qt. no ano atual"_s, 80 },
            { u"QT_PROJETADO_ANO_ATUAL"_s, u"Qt. projetado ano atual"_s, 80 } });
    grade(tvValores, dsGrupoVolumeNegocio,
          { { grupoColuna, u"Grupo volume de negócio"_s, 120 },
            { u"FAMILIA"_s, u"Família"_s, 150 },
            { u"VL_ANO_ATUAL"_s, u"Vl. ano atual"_s, 90 },
            { u"VL_MES_ANTERIOR"_s, u"Vl. mês anterior"_s, 90 },
            { u"VL_MES_ATUAL"_s, u"Vl. mês atual"_s, 90 },
            { u"VL_PROJETADO_ANO_ATUAL"_s, u"Vl. projetado ano atual"_s, 90 },
            { u"VL_PROJETADO_MES_ATUAL"_s, u"Vl. projetado mês atual"_s, 90 },
            { u"VL_SEMANA_ANTERIOR"_s, u"Vl. semana anterior"_s, 90 },
            { u"VL_SEMANA_ATUAL"_s, u"Vl. semana atual"_s, 90 } });
    for (TQNcxGridDBTableView *view : { tvQuantidades, tvValores }) {
        destacarPrimeira(view, u"FAMILIA"_s);
        GResumoVolumeNegocio->addWidget(view);
    }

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
    grade(GClienteFamilia, new DataSource(TClientesFamilia, this),
          { { u"DS_GRUPO_VOLUME_NEGOCIO"_s, u"Grupo volume de negócio"_s, 120 },
            { u"FAMILIA"_s, u"Família"_s, 150 },
            { u"QT_PRODUTO_SEMANA_ANTERIOR"_s, u"Qt. semana anterior"_s, 70 },
            { u"PC_PRODUTO_SEMANA_ANTERIOR"_s, u"% semana anterior"_s, 70 },
            { u"QT_PRODUTO_SEMANA_ATUAL"_s, u"Qt. semana atual"_s, 70 },
            { u"PC_PRODUTO_SEMANA_ATUAL"_s, u"% semana atual"_s, 70 },
            { u"QT_PRODUTO_MES_ATUAL"_s, u"Qt. mês atual"_s, 70 },
            { u"PC_PRODUTO_MES_ATUAL"_s, u"% mês atual"_s, 70 },
            { u"QT_PRODUTO_ANO_ATUAL"_s, u"Qt. ano atual"_s, 70 },
            { u"PC_PRODUTO_ANO_ATUAL"_s, u"% ano atual"_s, 70 } });
    destacarPrimeira(GClienteFamilia, u"FAMILIA"_s, true);
    auto *layout = new QVBoxLayout(TabClienteFamilia);
    layout->addWidget(titulo);
    layout->addLayout(paineis);
    layout->addWidget(GClienteFamilia, 1);
}

void TFVolumeNegocio::montarPagina3()
{
    auto *grafico = new QChart;
    grafico->setTitle(u"Carteira de clientes"_s);
    grafico->legend()->hide();
    serieCarteira->setHoleSize(0.35);
    grafico->addSeries(serieCarteira);
    chartCarteira->setChart(grafico);
    chartCarteira->setRenderHint(QPainter::Antialiasing);
    grade(GCarteiraCliente, new DataSource(TCarteiraCliente, this),
          { { u"SITUACAO_COMERCIAL"_s, u"Situação comercial"_s, 200 },
            { u"QT_ATUAL"_s, u"Quantidade"_s, 100 },
            { u"PC_CLIENTE"_s, u"% Total"_s, 100 } });
    destacarPrimeira(GCarteiraCliente, u"SITUACAO_COMERCIAL"_s);
    auto *layout = new QVBoxLayout(TabCarteiraCliente);
    layout->addWidget(chartCarteira, 2);
    layout->addWidget(GCarteiraCliente, 1);
}

void TFVolumeNegocio::templateControlEnableActions()
{
    TFStandardTemplateForm::templateControlEnableActions();
    if (!boEnableActions())
        return;
    HideToolBar(toolBarActionEdit);
    HideToolBar(toolBarSave);
    HideToolBar(toolBarPrint);
}

void TFVolumeNegocio::showEvent(QShowEvent *event)
{
    TFStandardTemplateForm::showEvent(event);
    if (!std::exchange(m_mostrado, true))
        runShowingErrors([this] { FormShow(); });
}

void TFVolumeNegocio::FormShow()
{
    PaginaControleChange();
    AtualizarPaginacao();
}

void TFVolumeNegocio::abrir(QueryDataSet &query)
{
    query.close();
    query.paramByName(u"PID_REGIAO").setValue(context().idRegiaoLogado());
    query.open();
}

// Each page reads its data again when it becomes active.
void TFVolumeNegocio::PaginaControleChange()
{
    QWidget *pagina = PaginaControle->currentWidget();
    if (pagina == TabVolumeNegocioFamilia) {
        abrir(*TGrupoVolumeNegocioGrafico);
        abrir(*TGrupoVolumeNegocioPaineis);
        rgGrupoVolumeNegocioClick();
    } else if (pagina == TabClienteFamilia) {
        // The totals first: the family rows' shares divide by them.
        abrir(*TClientesFamiliaTotal);
        abrir(*TClientesFamilia);
        AtualizarTotaisClientes();
    } else {
        abrir(*TClienteCarteiraTotal);
        abrir(*TCarteiraCliente);
        preencherCarteira();
    }
}

// One coloured area per group, its value written above it. (The chart's bar
// series are not used: their items share a class name with our toolbars.)
void TFVolumeNegocio::desenharBarras(bool valores)
{
    static const QColor cores[]
        = { QColor(33, 150, 243), QColor(255, 152, 0), QColor(76, 175, 80), QColor(156, 39, 176),
            QColor(244, 67, 54),  QColor(0, 150, 136), QColor(121, 85, 72), QColor(63, 81, 181) };
    m_barras.clear();
    for (TGrupoVolumeNegocioGrafico->first(); !TGrupoVolumeNegocioGrafico->eof(); TGrupoVolumeNegocioGrafico->next())
        m_barras.append(
            { TGrupoVolumeNegocioGrafico->fieldByName(u"DS_GRUPO_VOLUME_NEGOCIO").asString(),
              TGrupoVolumeNegocioGrafico->fieldByName(valores ? u"VL_MES_ATUAL" : u"QT_MES_ATUAL").asFloat() });
    QChart *grafico = chartVendas->chart();
    grafico->removeAllSeries();
    for (QAbstractAxis *eixo : grafico->axes())
        grafico->removeAxis(eixo);
    auto *categorias = new QCategoryAxis(grafico);
    categorias->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    categorias->setRange(0, std::max<qsizetype>(1, m_barras.size()));
    auto *eixo = new QValueAxis(grafico);
    eixo->setLabelFormat(valores ? u"%.2f"_s : u"%.0f"_s);
    grafico->addAxis(categorias, Qt::AlignBottom);
    grafico->addAxis(eixo, Qt::AlignLeft);
    auto *rotulos = new QScatterSeries(grafico);
    rotulos->setMarkerSize(1);
    rotulos->setColor(Qt::transparent);
    rotulos->setBorderColor(Qt::transparent);
    rotulos->setPointLabelsVisible(true);
    rotulos->setPointLabelsClipping(false);
    rotulos->setPointLabelsFormat(u"@yPoint"_s);
    double maior = 0;
    for (int i = 0; i < m_barras.size(); ++i) {
        const double valor = m_barras[i].second;
        maior = std::max(maior, valor);
        auto *topo = new QLineSeries(grafico);
        topo->append(i + 0.15, valor);
        topo->append(i + 0.85, valor);
        auto *barra = new QAreaSeries(topo);
        barra->setColor(cores[i % std::size(cores)]);
        barra->setBorderColor(cores[i % std::size(cores)].darker(120));
        grafico->addSeries(barra);
        barra->attachAxis(categorias);
        barra->attachAxis(eixo);
        categorias->append(m_barras[i].first, i + 0.5);
        rotulos->append(i + 0.5, valor);
    }
    grafico->addSeries(rotulos);
    rotulos->attachAxis(categorias);
    rotulos->attachAxis(eixo);
    // Room above the tallest bar for its value.
    eixo->setRange(0, std::max(1.0, maior * 1.15));
}

void TFVolumeNegocio::preencherCarteira()
{
    serieCarteira->clear();
    for (TCarteiraCliente->first(); !TCarteiraCliente->eof(); TCarteiraCliente->next()) {
        const double percentual = TCarteiraCliente->fieldByName(u"PC_CLIENTE").asFloat();
        QPieSlice *fatia = serieCarteira->append(TCarteiraCliente->fieldByName(u"SITUACAO_COMERCIAL").asString() + u' '
                                                     + TCarteiraCliente->fieldByName(u"PC_CLIENTE").displayText(),
                                                 percentual);
        fatia->setLabelVisible(true);
    }
    TCarteiraCliente->first();
}

void TFVolumeNegocio::cxImage1Click()
{
    if (PaginaControle->currentIndex() == 0)
        return;
    PaginaControle->setCurrentIndex(PaginaControle->currentIndex() - 1);
    AtualizarPaginacao();
}

void TFVolumeNegocio::cxImage2Click()
{
    if (PaginaControle->currentIndex() + 1 == PaginaControle->count())
        return;
    PaginaControle->setCurrentIndex(PaginaControle->currentIndex() + 1);
    AtualizarPaginacao();
}

void TFVolumeNegocio::rgGrupoVolumeNegocioClick()
{
    const bool valores = rgGrupoVolumeNegocio->checkedId() != 0;
    desenharBarras(valores);
    GResumoVolumeNegocio->setCurrentWidget(valores ? tvValores : tvQuantidades);
    AtualizarPaineis(rgGrupoVolumeNegocio->checkedId());
    chartVendas->update();
}

void TFVolumeNegocio::AtualizarPaineis(int modo)
{
    if (modo != 0 && modo != 1)
        return;
    const QString prefixo = modo == 0 ? u"QT_"_s : u"VL_"_s;
    const std::pair<QLabel *, const char *> paineis[] = { { qtSemanaAnterior, "SEMANA_ANTERIOR" },
                                                          { acmSemanaAtual, "SEMANA_ATUAL" },
                                                          { qtMesAnterior, "MES_ANTERIOR" },
                                                          { acmMesAtual, "MES_ATUAL" },
                                                          { vendaAcumuladaAno, "ANO_ATUAL" } };
    for (const auto &[rotulo, coluna] : paineis)
        rotulo->setText(
            TextoPainel(TGrupoVolumeNegocioPaineis->fieldByName(prefixo + QLatin1StringView(coluna)).value(), modo));
}

void TFVolumeNegocio::AtualizarTotaisClientes()
{
    const auto inteiro
        = [this](QStringView campo) { return QString::number(TClientesFamiliaTotal->fieldByName(campo).asLargeInt()); };
    clienteSemanaPassada->setText(inteiro(u"QT_SEMANA_ANTERIOR"));
    for (QLabel *rotulo : { clienteSemanaAtual, clienteMesAtual, clienteAno })
        rotulo->setText(inteiro(u"TOT_ATUAL"));
}

void TFVolumeNegocio::AtualizarPaginacao()
{
    pPaginas->setText(Paginacao(PaginaControle->currentIndex() + 1, PaginaControle->count()));
}
