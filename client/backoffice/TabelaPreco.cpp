/*
 * Lists the price tables of the logged region in a combo box, shows the items of the chosen one in
 * a grid and prints them. Abrir fills the box and reads the printing flag; a choice or a loss of
 * focus then runs the item query, and Imprimir builds the report from whatever that query holds.
 * The dialog wraps the frame: each show calls Abrir and each way of finishing calls Fechar, so
 * callers need not manage the datasets.
 */
#include "client/backoffice/TabelaPreco.h"

#include "client/backoffice/RelatoriosLayout.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportOutput.h"
#include "platform/ui/GridTableView.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TQuadroTabelaPreco::TQuadroTabelaPreco(const TScreenContext &context, QWidget *parent)
    : QWidget(parent)
    , TTabelaPreco(named(new QueryDataSet(this), "TTabelaPreco"))
    , dsTabelaPreco(named(new DataSource(TTabelaPreco, this), "dsTabelaPreco"))
    , TTabelaItens(named(new QueryDataSet(this), "TTabelaItens"))
    , cbTabela(named(new QComboBox(this), "cbTabela"))
    , grdItens(named(new TQNcxGridDBTableView(this), "grdItens"))
    , m_context(context)
{
    // Both queries run in the caller's transaction, so that transaction must outlive the frame's
    // use of them.
    for (QueryDataSet *query : { TTabelaPreco, TTabelaItens }) {
        query->setTransaction(&context.transaction());
        query->setReadOnly(true);
    }
    TTabelaPreco->setSql(RelatoriosRegras::TabelasPrecoSQL());
    TTabelaItens->setSql(RelatoriosRegras::TabelaItensSQL());
    grdItens->configureAsLookup();
    grdItens->setDataSource(new DataSource(TTabelaItens, grdItens));
    grdItens->CreateColumns({ { u"ID_TABELA_PRECO"_s, u"Código Tabela"_s, 80 },
                              { u"CODREF"_s, u"Produto"_s, 80 },
                              { u"DS_PRODUTO"_s, u"Descrição"_s, 300 },
                              { u"VL_PRECO_VENDA"_s, u"Preço Venda"_s, 90 } });
    grdItens->horizontalHeader()->setMinimumHeight(32);
    grdItens->setAlternatingRowColors(true);
    QPalette cores = grdItens->palette();
    cores.setColor(QPalette::Base, Qt::white);
    cores.setColor(QPalette::AlternateBase, QColor(216, 234, 245));
    cores.setColor(QPalette::Text, Qt::black);
    grdItens->setPalette(cores);
    // QComboBox has no signal for losing focus, so the frame watches the box's events in
    // eventFilter.
    cbTabela->installEventFilter(this);
    // A table chosen lists its items at once; leaving the box lists them too.
    connect(cbTabela, &QComboBox::activated, this, &TQuadroTabelaPreco::abrirItens);

    auto *form = new QFormLayout;
    form->addRow(u"Tabela"_s, cbTabela);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addWidget(grdItens);
}

bool TQuadroTabelaPreco::Abrir()
{
    TTabelaPreco->close();
    TTabelaPreco->paramByName(u"PID_REGIAO").setValue(m_context.idRegiaoLogado());
    TTabelaPreco->open();
    cbTabela->clear();
    // The visible text joins description and code, while the code alone travels as item data;
    // cbTabelaExit reads it back as the query parameter.
    for (TTabelaPreco->first(); !TTabelaPreco->eof(); TTabelaPreco->next())
        cbTabela->addItem(TTabelaPreco->fieldByName(u"DESCRICAO").asString() + u" - "_s
                              + TTabelaPreco->fieldByName(u"ID_TABELA_PRECO").asString(),
                          TTabelaPreco->fieldByName(u"ID_TABELA_PRECO").value());
    // The first item added to an empty combo box becomes current by itself. Resetting to -1 makes
    // the user choose, and keeps cbTabelaExit idle until then.
    cbTabela->setCurrentIndex(-1);
    QueryDataSet configuracao;
    configuracao.setTransaction(&m_context.transaction());
    configuracao.setSql(RelatoriosRegras::ImprimirPedidoSQL());
    configuracao.open();
    // Printing is allowed only by an "S" in the first column of the first row. No rows, or another
    // value such as "N", answers false.
    return !configuracao.isEmpty() && configuracao.fields().at(0)->asString() == u"S";
}

void TQuadroTabelaPreco::Fechar()
{
    TTabelaItens->close();
    TTabelaPreco->close();
}

void TQuadroTabelaPreco::cbTabelaExit()
{
    // Leaving the box with nothing chosen runs no query, as there would be no code to give it.
    if (cbTabela->currentIndex() < 0)
        return;
    // The query is closed and opened again for the new parameter to take effect. Leaving the box
    // with the same table chosen therefore reads its items afresh.
    TTabelaItens->close();
    TTabelaItens->paramByName(u"PID_IDTABELA").setValue(cbTabela->currentData());
    TTabelaItens->open();
}

// Called from a signal and from an event filter, where an exception must not escape into Qt's
// event loop.
void TQuadroTabelaPreco::abrirItens()
{
    try {
        cbTabelaExit();
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}

bool TQuadroTabelaPreco::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cbTabela && event->type() == QEvent::FocusOut)
        abrirItens();
    // The event is passed on rather than consumed, so the combo box still handles its own loss of
    // focus.
    return QWidget::eventFilter(watched, event);
}

void TQuadroTabelaPreco::Imprimir(const TVisualizar &visualizar)
{
    // The report takes the rows of TTabelaItens as they stand, so the table printed is the last
    // one opened by cbTabelaExit.
    const report::ReportDocument documento = report::prepareReport(RelatoriosLayout::TabelaPreco(TTabelaItens));
    // With a callback set, the caller receives the document instead of the preview window.
    if (visualizar)
        visualizar(documento);
    else
        report::previewReport(documento, window());
}

TFTabelaPreco::TFTabelaPreco(const TScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , quadro(named(new TQuadroTabelaPreco(context, this), "quadro"))
    , btnOk(named(new QPushButton(u"OK"_s, this), "btnOk"))
    , btnCancela(named(new QPushButton(u"Cancela"_s, this), "btnCancela"))
    , btnImprimir(named(new QPushButton(u"Imprimir"_s, this), "btnImprimir"))
    , m_context(context)
{
    setObjectName(u"FTabelaPreco"_s);
    setWindowTitle(u"Tabela de Preço"_s);
    resize(700, 480);
    auto *botoes = new QDialogButtonBox(this);
    botoes->addButton(btnOk, QDialogButtonBox::AcceptRole);
    botoes->addButton(btnCancela, QDialogButtonBox::RejectRole);
    // A button with the action role emits neither accepted nor rejected, so printing leaves the
    // dialog open.
    botoes->addButton(btnImprimir, QDialogButtonBox::ActionRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(quadro);
    layout->addWidget(botoes);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(btnImprimir, &QPushButton::clicked, this, [this] {
        try {
            quadro->Imprimir(m_visualizar);
        } catch (const Exception &error) {
            m_context.ShowError(error);
        }
    });
}

TFTabelaPreco::~TFTabelaPreco() = default;

void TFTabelaPreco::showEvent(QShowEvent *event)
{
    // Runs at each show, not just the first: done closes the queries, and a dialog shown again has
    // to read them anew.
    QDialog::showEvent(event);
    try {
        btnImprimir->setEnabled(quadro->Abrir());
    } catch (const Exception &error) {
        btnImprimir->setEnabled(false);
        m_context.ShowError(error);
    }
}

// QDialog routes accept, reject and the window's close button through done, which makes this the
// one place that has to close the queries.
void TFTabelaPreco::done(int result)
{
    quadro->Fechar();
    QDialog::done(result);
}
