/*
 * Shows the products invoiced in a period beside the colours of whichever product is current, and
 * prints both. The constructor ties the colour query to the product query as detail to master, so
 * the colours follow the current product row and no handler here moves them. Selecting checks the
 * period, then opens the products before the colours. Printing makes the same check and hands both
 * datasets to the layout.
 */
#include "client/backoffice/ResPcFaturada.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/RelatoriosLayout.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/GridTableView.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

// The query with its fields' captions: its grid's, and its CSV's (the
// printout prints none).
QueryDataSet *rotulada(QueryDataSet *consulta, std::initializer_list<std::pair<QStringView, QStringView>> rotulos)
{
    // Changes the query in place and returns the same pointer, so the constructor can label a
    // dataset while initialising its const member.
    TelasLeitura::rotular(*consulta, rotulos);
    return consulta;
}

} // namespace

// The grids are built from the two datasets, so TPecasFaturadas and TCoresProd must stay declared
// before grdProdutos and grdCores in the class: C++ initialises members in declaration order, not
// in the order of this list.
TFResPcFaturada::TFResPcFaturada(const TScreenContext &context, QWidget *parent)
    : TFRelatorioDialogo(context, parent)
    , edPeriodo1(named(new TQNDateEdit(this), "edPeriodo1"))
    , edPeriodo2(named(new TQNDateEdit(this), "edPeriodo2"))
    , btnSelecionar(named(new QPushButton(u"Selecionar"_s, this), "btnSelecionar"))
    , btnImprimir(named(new QPushButton(u"Imprimir"_s, this), "btnImprimir"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
    , chkImprimirCores(named(new QCheckBox(u"Imprimir Cores"_s, this), "chkImprimirCores"))
    , TPecasFaturadas(rotulada(
          consulta("TPecasFaturadas"),
          { { u"CODREF", u"Código referência" }, { u"DESCRICAO", u"Descrição" }, { u"QUANT", u"Quantidade" } }))
    , TCoresProd(rotulada(consulta("TCoresProd"),
                          { { u"DESCRICAO", u"Nome da cor" }, { u"SIGLA", u"Sigla" }, { u"QUANT", u"Quantidade" } }))
    , grdProdutos(grade("grdProdutos", TPecasFaturadas,
                        { { u"CODREF"_s, {}, 100 }, { u"DESCRICAO"_s, {}, 250 }, { u"QUANT"_s, {}, 80 } }))
    , grdCores(grade("grdCores", TCoresProd,
                     { { u"DESCRICAO"_s, {}, 150 }, { u"SIGLA"_s, {}, 60 }, { u"QUANT"_s, {}, 80 } }))
{
    setObjectName(u"FResPcFaturada"_s);
    setWindowTitle(u"Resumo de produtos faturados"_s);
    resize(900, 480);
    chkImprimirCores->setChecked(true);
    // The colours follow the current product, through a source of their
    // own: the printout walks the products with the grid detached.
    TCoresProd->setMasterSource(new DataSource(TPecasFaturadas, this));
    // CODPRO of the current product fills :PCODPRO in the colour statement. Both names must match
    // the SQL: CODPRO is the alias PecasFaturadas gives to CD_PRODUTO.
    TCoresProd->setMasterFields(u"CODPRO"_s);
    TCoresProd->setDetailParams(u"PCODPRO"_s);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(u"Período"_s, this));
    topo->addWidget(edPeriodo1);
    topo->addWidget(new QLabel(u"a"_s, this));
    topo->addWidget(edPeriodo2);
    topo->addWidget(btnSelecionar);
    topo->addWidget(chkImprimirCores);
    topo->addStretch();
    topo->addWidget(btnImprimir);
    topo->addWidget(btnSair);
    auto *grades = new QHBoxLayout;
    grades->addWidget(grdProdutos, 3);
    grades->addWidget(grdCores, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(grades);

    connect(btnSelecionar, &QPushButton::clicked, this, [this] { executar([this] { btnSelecionarClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { executar([this] { btnImprimirClick(); }); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

// The start's editor when it is empty or after the end, else the end's.
QWidget *TFResPcFaturada::editorDoPeriodo() const
{
    const QDate inicio = edPeriodo1->date();
    // From 10/05 to 01/05, or with no start, this gives edPeriodo1; from 01/05 with no end it
    // gives edPeriodo2. The end's validity is tested before the comparison, so a missing end is
    // not taken for a reversed period.
    return !inicio.isValid() || (edPeriodo2->date().isValid() && inicio > edPeriodo2->date()) ? edPeriodo1 : edPeriodo2;
}

void TFResPcFaturada::btnSelecionarClick()
{
    if (periodoRecusado(edPeriodo1->date(), edPeriodo2->date(), editorDoPeriodo()))
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every way out, including an exception thrown while a query
    // opens.
    const auto restaurar = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    const QDate inicio = edPeriodo1->date();
    const QDate fim = edPeriodo2->date();
    // The colours still carry the previous period's statement and follow the products, so they are
    // closed before the product rows are replaced.
    TCoresProd->close();
    // The last day counts in full: 01/03 to 31/03 is bound as from 01/03 00:00 up to, but not
    // including, 01/04 00:00.
    abrir(*TPecasFaturadas, RelatoriosRegras::PecasFaturadas(inicio, fim));
    // CoresProduto supplies the dates and the company but no value for :PCODPRO, which comes from
    // the current product; hence the products are opened first.
    abrir(*TCoresProd, RelatoriosRegras::CoresProduto(inicio, fim, idEmpresaLogada()));
    grdProdutos->setFocus();
}

void TFResPcFaturada::btnImprimirClick()
{
    if (periodoRecusado(edPeriodo1->date(), edPeriodo2->date(), editorDoPeriodo()))
        return;
    // The box is read at this moment, so ticking or clearing it needs no new selection.
    visualizar(RelatoriosLayout::PecasFaturadas(TPecasFaturadas, TCoresProd, edPeriodo1->date(), edPeriodo2->date(),
                                                chkImprimirCores->isChecked()));
}
