/*
 * Asks for a period and a region and shows the commission forecast for them. The regions load when
 * the dialog is first shown, and the grid's current row is the choice. Printing checks the period,
 * writes it to a one-row memory table, opens the commission query and passes both data sets to the
 * layout for display.
 */
#include "client/backoffice/PrevisaoComissao.h"

#include "client/backoffice/RelatoriosLayout.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/GridTableView.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"
#include "qn/utils/QNNamed.h"

#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Members are initialised in the order the class declares them, so TRegioes exists by the time
// grade receives it for grdRegioes. Moving the grid above it in the class would hand over an unset
// pointer.
TFPrevisaoComissao::TFPrevisaoComissao(const TScreenContext &context, QWidget *parent)
    : TFRelatorioDialogo(context, parent)
    , edPeriodo(named(new TQNSelectPeriodDates(this), "edPeriodo"))
    , TRegioes(consulta("TRegioes"))
    , TMemPeriodo(named(new MemTable(this), "TMemPeriodo"))
    , TComissao(consulta("TComissao"))
    , grdRegioes(
          grade("grdRegioes", TRegioes, { { u"ID_REGIAO"_s, u"Cód."_s, 60 }, { u"DS_REGIAO"_s, u"Região"_s, 300 } }))
    , btnImprimir(named(new QPushButton(u"Imprimir"_s, this), "btnImprimir"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
{
    setObjectName(u"FPrevisaoComissao"_s);
    setWindowTitle(u"Previsão Comissão sobre Vendas"_s);
    resize(560, 400);
    edPeriodo->SetLabelCaption(u"Período"_s);
    edPeriodo->SetVisibleButtons({});
    edPeriodo->SetSaveInRegisterWindows(false);
    edPeriodo->setFixedSize(edPeriodo->size()); // it places its own controls
    // The period starts out as the whole current month: on 10 February 2024 it runs from 1 to 29
    // February, the last day coming from daysInMonth.
    const QDate hoje = context.today();
    edPeriodo->SetStartDate(QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
    edPeriodo->SetEndDate(QDateTime(QDate(hoje.year(), hoje.month(), hoje.daysInMonth()), QTime(0, 0)));
    TRegioes->setSql(u"SELECT * FROM REGIAO ORDER BY ID_REGIAO"_s);
    // The two fields carry the period to the report as data, so their names must match those set
    // in btnImprimirClick.
    TMemPeriodo->fieldDefs().add({ u"PPERIODO1"_s, FieldType::Date });
    TMemPeriodo->fieldDefs().add({ u"PPERIODO2"_s, FieldType::Date });
    TMemPeriodo->createTable();

    auto *botoes = linhaBotoes(btnImprimir, btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(edPeriodo);
    layout->addWidget(grdRegioes);
    layout->addLayout(botoes);

    connect(btnImprimir, &QPushButton::clicked, this, [this] { executar([this] { btnImprimirClick(); }); });
}

void TFPrevisaoComissao::showEvent(QShowEvent *event)
{
    TFRelatorioDialogo::showEvent(event);
    // A dialog can be shown more than once; the test keeps the list already open, and with it the
    // current region.
    if (!TRegioes->isActive())
        executar([this] { TRegioes->open(); });
}

void TFPrevisaoComissao::btnImprimirClick()
{
    // Opens the regions here if they are still closed, because the region is read from their
    // current row further down.
    if (!TRegioes->isActive())
        TRegioes->open();
    const QDate inicio = edPeriodo->StartDate().date();
    const QDate fim = edPeriodo->EndDate().date();
    // A refused period ends the click before the memory table or the commission query is touched.
    if (periodoRecusado(inicio, fim, edPeriodo))
        return;
    if (!TMemPeriodo->isActive())
        TMemPeriodo->open();
    // Emptied on each print, so the table holds just the latest period and not one row per click.
    TMemPeriodo->emptyTable();
    TMemPeriodo->append();
    TMemPeriodo->fieldByName(u"PPERIODO1").setValue(inicio);
    TMemPeriodo->fieldByName(u"PPERIODO2").setValue(fim);
    TMemPeriodo->post();
    abrir(*TComissao,
          RelatoriosRegras::PrevisaoComissao(inicio, fim, TRegioes->fieldByName(u"ID_REGIAO").value().toLongLong()));
    visualizar(RelatoriosLayout::PrevisaoComissao(TComissao, TMemPeriodo));
}
