/*
 * Lists the loads of a period on one tab and the orders of the current load on another, and prints
 * the tab that is shown. Each query gets its statement and field labels once, while the members
 * are initialised; later openings reuse that statement with new values. Selecting opens the loads
 * and returns to their tab. Scrolling the loads and changing tab both lead to one method that
 * reopens the orders, and it does nothing unless the orders' tab is shown, so browsing the loads
 * runs no order query.
 */
#include "client/backoffice/Roteiro.h"

#include "client/backoffice/CargasLayout.h"
#include "client/backoffice/ComposicaoCargaRegras.h"
#include "client/backoffice/ContasReceberRegras.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Members are initialised in the order the class declares them, so PageControl1 must come before
// its two pages and each dataset before its grid. The order columns with empty captions have their
// texts set as field labels in montarPedidos.
TFRoteiro::TFRoteiro(const TScreenContext &context, QWidget *parent)
    : TFRelatorioDialogo(context, parent)
    , edPeriodo1(named(new TQNDateEdit(this), "edPeriodo1"))
    , edPeriodo2(named(new TQNDateEdit(this), "edPeriodo2"))
    , btnSelecionar(named(new QPushButton(u"Selecionar"_s, this), "btnSelecionar"))
    , PageControl1(named(new QTabWidget(this), "PageControl1"))
    , PagCargas(named(new QWidget(PageControl1), "PagCargas"))
    , PagPedidos(named(new QWidget(PageControl1), "PagPedidos"))
    , TEXCargas(montarCargas(consulta("TEXCargas")))
    , TVDPedidos(montarPedidos(consulta("TVDPedidos")))
    , GCargas(
          grade("GCargas", TEXCargas, { { u"CARGA"_s, u"Nº Carga"_s, 80 }, { u"ITINERARIO"_s, u"Itinerário"_s, 400 } }))
    , GPedidos(grade("GPedidos", TVDPedidos,
                     { { u"ROTEIRO"_s, u" "_s, 50 },
                       { u"PEDIDO"_s, {}, 80 },
                       { u"DTSAIDA"_s, {}, 80 },
                       { u"CODCLI"_s, {}, 90 },
                       { u"RAZSOC"_s, {}, 260 },
                       { u"CIDADE"_s, {}, 160 },
                       { u"ESTADO"_s, {}, 30 } }))
    , edRegioes(named(new QCheckBox(u"Todas as Regiões"_s, this), "edRegioes"))
    , btnImprimir(named(new QPushButton(u"Imprimir"_s, this), "btnImprimir"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
{
    setObjectName(u"FRoteiro"_s);
    setWindowTitle(u"Roteiro de Entrega"_s);
    (new QVBoxLayout(PagCargas))->addWidget(GCargas);
    (new QVBoxLayout(PagPedidos))->addWidget(GPedidos);
    PageControl1->addTab(PagCargas, u"Cargas"_s);
    PageControl1->addTab(PagPedidos, u"Pedidos"_s);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(u"Período"_s, this));
    topo->addWidget(edPeriodo1);
    topo->addWidget(edPeriodo2);
    topo->addWidget(btnSelecionar);
    topo->addStretch();
    edRegioes->setChecked(true);
    auto *botoes = linhaBotoes(btnImprimir, btnSair);
    botoes->insertWidget(0, edRegioes);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(botoes);
    resize(900, 560);

    connect(btnSelecionar, &QPushButton::clicked, this, [this] { executar([this] { btnSelecionarClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { executar([this] { btnImprimirClick(); }); });
    // Connected after the tabs are added, so the currentChanged that Qt emits for the first tab is
    // not handled during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { executar([this] { abrirPedidos(); }); });
    // Needed besides the tab signal: the current load can change while the orders' tab is already
    // shown, as when a new period is selected from there.
    connect(TEXCargas, &DataSet::afterScroll, this, [this] { executar([this] { abrirPedidos(); }); });
}

TFRoteiro::~TFRoteiro() = default;

// Runs inside the constructor's initialiser list, when the base class is complete but later
// members are not, so it may use context() but not the grids or buttons.
QueryDataSet *TFRoteiro::montarCargas(QueryDataSet *cargas)
{
    cargas->setSql(ComposicaoCargaRegras::SqlCargasPeriodo());
    ContasReceberRegras::DeclararCampos(*cargas);
    cargas->fieldByName(u"CARGA").setDisplayLabel(u"Nº Carga"_s);
    // ITINERARIO is not a column of the statement; it is added here so that the grid has a field
    // to show, and the callback below fills it.
    Field &itinerario = cargas->addCalculatedField({ u"ITINERARIO"_s, FieldType::String, 80 });
    itinerario.setDisplayLabel(u"Itinerário"_s);
    // The itinerary is worked out from the CARGA of the record being calculated, through the
    // screen's transaction. The callback keeps `this`, so it must not be run once the dialog is
    // gone.
    cargas->addCallback(DataSetCallback::CalcFields, [this](DataSet &carga) {
        carga.fieldByName(u"ITINERARIO")
            .setValue(ComposicaoCargaRegras::Itinerario(context().transaction(), carga.fieldByName(u"CARGA").value()));
    });
    return cargas;
}

QueryDataSet *TFRoteiro::montarPedidos(QueryDataSet *pedidos)
{
    pedidos->setSql(ComposicaoCargaRegras::SqlPedidosCarga());
    ContasReceberRegras::DeclararCampos(*pedidos);
    // ROTEIRO is left out because the grid gives that column a blank caption of its own.
    for (const auto &[campo, rotulo] :
         { std::pair{ u"PEDIDO", u"Nº Pedido" }, std::pair{ u"DTSAIDA", u"Dt. saída" },
           std::pair{ u"CODCLI", u"Código cliente" }, std::pair{ u"RAZSOC", u"Razão social" },
           std::pair{ u"CIDADE", u"Cidade" }, std::pair{ u"ESTADO", u"Uf" } })
        pedidos->fieldByName(QStringView(campo)).setDisplayLabel(QString::fromUtf16(rotulo));
    return pedidos;
}

void TFRoteiro::btnSelecionarClick()
{
    const QDate inicio = edPeriodo1->date(), final = edPeriodo2->date();
    // The editor passed on is the start's when the start is missing or later than the end, as in
    // 10/05 to 01/05; otherwise it is the end's, as when only 01/05 is given as start.
    if (periodoRecusado(inicio, final,
                        !inicio.isValid() || (final.isValid() && inicio > final) ? edPeriodo1 : edPeriodo2))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Set up only after the period is accepted, so a refusal leaves the tab and focus alone. It
    // also runs if opening the loads throws. The tab change calls abrirPedidos, which returns at
    // once because PagCargas is then the current page.
    const auto fim = qScopeGuard([this] {
        PageControl1->setCurrentWidget(PagCargas);
        GCargas->setFocus();
        QGuiApplication::restoreOverrideCursor();
    });
    // The statement set in montarCargas is passed back unchanged; only the company and the two
    // dates differ from one selection to the next.
    abrir(*TEXCargas,
          { TEXCargas->sql(),
            { { u"PCODEMP"_s, idEmpresaLogada() },
              { u"PPERIODO1"_s, edPeriodo1->date() },
              { u"PPERIODO2"_s, edPeriodo2->date() } } });
}

// The orders follow the current load while their tab is shown.
void TFRoteiro::abrirPedidos()
{
    // The orders are not kept up to date behind the other tab; changing to PagPedidos calls this
    // again and loads them for the load then current.
    if (PageControl1->currentWidget() != PagPedidos)
        return;
    // With the loads not yet opened, or none in the period, there is no record to read CARGA from,
    // so an empty value is bound in its place.
    const QVariant carga
        = TEXCargas->isActive() && !TEXCargas->isEmpty() ? TEXCargas->fieldByName(u"CARGA").value() : QVariant();
    abrir(*TVDPedidos, { TVDPedidos->sql(), { { u"PCARGA"_s, carga } } });
}

void TFRoteiro::btnImprimirClick()
{
    // An empty editor yields an empty text here, since QDate::toString returns an empty string for
    // an invalid date.
    const QString periodo1 = edPeriodo1->date().toString(DateDisplayFormat);
    const QString periodo2 = edPeriodo2->date().toString(DateDisplayFormat);
    // The tab decides the report: the list of loads from PagCargas, otherwise the orders last
    // opened by abrirPedidos.
    if (PageControl1->currentWidget() == PagCargas)
        visualizar(CargasLayout::Cargas(TEXCargas, periodo1, periodo2));
    else
        visualizar(CargasLayout::Pedidos(TVDPedidos, periodo1, periodo2));
}
