/*
 * Lists a region's customers by their purchases: those who did or did not buy since a reference
 * date, and the last purchase of each. The number of months sets the reference date, and the tab
 * selected in pcListas decides which of the two lists is read and printed. "Selecionar" and a
 * change of that tab both run btnSelecionarClick, which refreshes the last purchases too. Printing
 * works on the dataset already loaded and does not run the search itself.
 */
#include "client/backoffice/ClientesRelCompras.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/RelatoriosLayout.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/GridTableView.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// Both purchase lists have the same columns and differ only in the caption of the first, which the
// caller passes.
QList<GridColumn> colunasCompras(const QString &ultimaCompra)
{
    return { { u"ULTIMACOMPRA"_s, ultimaCompra, 90 },
             { u"CODCLI"_s, u"Código"_s, 70 },
             { u"RAZSOC"_s, u"Razão Social"_s, 220 },
             { u"FONE1"_s, u"Telefone"_s, 90 },
             { u"FAX"_s, u"Fax"_s, 90 },
             { u"FONE2"_s, u"Telefone 2"_s, 90 },
             { u"ENDERECO"_s, u"Endereço"_s, 180 },
             { u"COMPLEMENTO"_s, u"Complemento"_s, 90 },
             { u"BAIRRO"_s, u"Bairro"_s, 100 },
             { u"CEP"_s, u"CEP"_s, 70 },
             { u"CODCID"_s, u"Cód. Cidade"_s, 70 },
             { u"CIDADE"_s, u"Cidade"_s, 120 },
             { u"ESTADO"_s, u"Estado"_s, 50 },
             { u"PAIS"_s, u"País"_s, 70 } };
}

} // namespace

// The grids are built on the three datasets, so the datasets must be initialised before them.
TFClientesRelCompras::TFClientesRelCompras(const TScreenContext &context, QWidget *parent)
    : TFRelatorioDialogo(context, parent)
    , pcCompras(named(new QTabWidget(this), "pcCompras"))
    , edMeses(named(new QSpinBox(this), "edMeses"))
    , edPeriodo1(named(new TQNDateEdit(this), "edPeriodo1"))
    , btnSelecionar(named(new QPushButton(u"&Selecionar"_s, this), "btnSelecionar"))
    , pcListas(named(new QTabWidget(this), "pcListas"))
    , TTBClientesNaoCompraram(consulta("TTBClientesNaoCompraram"))
    , TTBClientesCompraram(consulta("TTBClientesCompraram"))
    , TTBClientesUltimaCompra(consulta("TTBClientesUltimaCompra"))
    , grdNaoCompraram(grade("grdNaoCompraram", TTBClientesNaoCompraram, colunasCompras(u"Data Última Compra"_s)))
    , grdCompraram(grade("grdCompraram", TTBClientesCompraram, colunasCompras(u"Última Venda"_s)))
    , grdUltimaCompra(grade("grdUltimaCompra", TTBClientesUltimaCompra,
                            { { u"ULTIMA_COMPRA"_s, u"Última Compra"_s, 90 },
                              { u"CODCLI"_s, u"Código"_s, 70 },
                              { u"RAZSOC"_s, u"Razão Social"_s, 220 },
                              { u"FANTASIA"_s, u"Fantasia"_s, 150 },
                              { u"CIDADE"_s, u"Cidade"_s, 120 },
                              { u"ESTADO"_s, u"Estado"_s, 50 } }))
    , btnImprimir(named(new QPushButton(u"Imprimir"_s, this), "btnImprimir"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
{
    setObjectName(u"FClientesRelCompras"_s);
    setWindowTitle(u"Compras de Clientes"_s);
    // The last purchase is a day, whatever its column's caption says.
    TelasLeitura::formatar(*TTBClientesNaoCompraram, { u"ULTIMACOMPRA"_s }, DateDisplayFormat);
    TelasLeitura::formatar(*TTBClientesCompraram, { u"ULTIMACOMPRA"_s }, DateDisplayFormat);
    TelasLeitura::formatar(*TTBClientesUltimaCompra, { u"ULTIMA_COMPRA"_s }, DateDisplayFormat);
    resize(900, 520);
    // One to six months, starting at three. The signal is not connected yet, so the reference date
    // below is worked out by hand with the same 3; change both together.
    edMeses->setRange(1, 6);
    edMeses->setValue(3);
    // Display only: the date follows edMeses and cannot be typed.
    edPeriodo1->setEnabled(false);
    edPeriodo1->setDate(RelatoriosRegras::ReferenciaCompras(context.today(), 3));

    // Made without a parent; addTab below hands it to pcCompras, which then owns it.
    auto *compras = new QWidget;
    auto *filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(u"Mês(es)"_s));
    filtro->addWidget(edMeses);
    filtro->addWidget(edPeriodo1);
    filtro->addWidget(btnSelecionar);
    filtro->addStretch();
    // The order of the tabs matters: btnSelecionarClick and btnImprimirClick take index 1 of
    // pcListas as "Compraram".
    pcListas->addTab(grdNaoCompraram, u"Não Compraram"_s);
    pcListas->addTab(grdCompraram, u"Compraram"_s);
    auto *layoutCompras = new QVBoxLayout(compras);
    layoutCompras->addLayout(filtro);
    layoutCompras->addWidget(pcListas);
    // This page must stay first, as btnSelecionarClick recognises it by index 0.
    pcCompras->addTab(compras, u"Compras dos Clientes"_s);
    pcCompras->addTab(grdUltimaCompra, u"Últimas Compras"_s);
    auto *botoes = linhaBotoes(btnImprimir, btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcCompras);
    layout->addLayout(botoes);

    connect(edMeses, &QSpinBox::valueChanged, this, &TFClientesRelCompras::edMesesChange);
    connect(btnSelecionar, &QPushButton::clicked, this, [this] { executar([this] { btnSelecionarClick(); }); });
    // Connected only after the tabs were added: the first addTab makes its page current and emits
    // currentChanged, which would run the queries during construction.
    connect(pcListas, &QTabWidget::currentChanged, this, [this] { executar([this] { btnSelecionarClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { executar([this] { btnImprimirClick(); }); });
}

void TFClientesRelCompras::edMesesChange()
{
    // Moves only the date; the lists keep their rows until the next search.
    edPeriodo1->setDate(RelatoriosRegras::ReferenciaCompras(context().today(), edMeses->value()));
}

void TFClientesRelCompras::btnSelecionarClick()
{
    // Everything that depends on the widgets is read before the queries start. On the first page
    // with "Compraram" selected, two queries run: the last purchases and the customers who bought.
    // On the "Últimas Compras" page only the last purchases are read.
    const qint64 regiao = context().idRegiaoLogado();
    const RelatoriosRegras::TConsulta ultimas = RelatoriosRegras::ClientesUltimaCompra(idEmpresaLogada(), regiao);
    const bool compras = pcCompras->currentIndex() == 0;
    const bool compraram = pcListas->currentIndex() == 1;
    QueryDataSet *lista = compraram ? TTBClientesCompraram : TTBClientesNaoCompraram;
    TQNcxGridDBTableView *grade = compraram ? grdCompraram : grdNaoCompraram;
    // The date is passed as midnight at the start of the reference day.
    const RelatoriosRegras::TConsulta consulta
        = RelatoriosRegras::ClientesCompras(compraram, regiao, QDateTime(edPeriodo1->date(), QTime(0, 0)));
    // A whole region's customers take seconds: the window is drawn
    // meanwhile, and the rows are all read before the grids show them.
    semCongelar(compras ? QList{ grdUltimaCompra, grade } : QList{ grdUltimaCompra }, [&] {
        abrir(*TTBClientesUltimaCompra, ultimas);
        // Called for its effect, the count itself being dropped: it makes the dataset read to its
        // last row while the grids are still held back.
        TTBClientesUltimaCompra->recordCount();
        if (compras) {
            abrir(*lista, consulta);
            lista->recordCount();
        }
    });
    // The focus moves to the list just loaded; on the other page that grid is hidden and was not
    // refreshed.
    if (compras)
        grade->setFocus();
}

void TFClientesRelCompras::btnImprimirClick()
{
    // The same index test as in the search, so the report takes the dataset of the selected list;
    // the months go along as a value for the layout.
    const bool compraram = pcListas->currentIndex() == 1;
    visualizar(RelatoriosLayout::ClientesCompras(compraram ? TTBClientesCompraram : TTBClientesNaoCompraram, compraram,
                                                 edMeses->value()));
}
