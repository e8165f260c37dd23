/*
 * Prints sales commissions in two forms, picked by the active tab. Each tab has a grid whose
 * current row supplies the parameters of the report query: a representative on the first, a
 * commission document on the second. The SQL texts are set once in the constructor, the grid
 * queries open when the dialog is shown, and the report queries are reopened at each print.
 */
#include "client/backoffice/ComissaoRelatorio.h"

#include "client/backoffice/RelatoriosLayout.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/GridTableView.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace RelatoriosRegras;

// The grids are created from their data sets, so the header must go on declaring the data sets
// before the grids.
TFComissaoRelatorio::TFComissaoRelatorio(const TScreenContext &context, QWidget *parent)
    : TFRelatorioDialogo(context, parent)
    , pcFiltro(named(new QTabWidget(this), "pcFiltro"))
    , TComissaoGrid(consulta("TComissaoGrid"))
    , TComissaoDocGrid(consulta("TComissaoDocGrid"))
    , TComissao(consulta("TComissao"))
    , TComissaoDoc(consulta("TComissaoDoc"))
    , TTotaisDoc(consulta("TTotaisDoc"))
    , grdMensal(grade("grdMensal", TComissaoGrid, { { u"RAZAO_SOCIAL"_s, u"Razão Social"_s, 300 } }))
    , grdDocumento(grade("grdDocumento", TComissaoDocGrid,
                         { { u"DT_INICIAL"_s, u"Data Inicial"_s, 90 },
                           { u"DT_FINAL"_s, u"Data Final"_s, 90 },
                           { u"RAZAO_SOCIAL"_s, u"Razão Social"_s, 250 } }))
    , btnImprimir(named(new QPushButton(u"Imprimir"_s, this), "btnImprimir"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
{
    setObjectName(u"FComissaoRelatorio"_s);
    setWindowTitle(u"Comissões sobre Vendas"_s);
    resize(600, 420);
    TComissaoGrid->setSql(ComissaoRepresentantesSQL());
    TComissaoDocGrid->setSql(ComissaoPeriodosComDocumentoSQL());
    TComissao->setSql(ComissaoSQL());
    TComissaoDoc->setSql(ComissaoDocumentosSQL());
    TTotaisDoc->setSql(ComissaoTotaisSQL());

    // The order of these two tabs matters: btnImprimirClick() takes index 0 as the monthly report
    // and anything else as the document report.
    pcFiltro->addTab(grdMensal, u"Mensal"_s);
    pcFiltro->addTab(grdDocumento, u"Documento"_s);
    auto *filtro = named(new QTabWidget(this), "pcPrincipal");
    filtro->addTab(pcFiltro, u"Filtro"_s);
    auto *botoes = linhaBotoes(btnImprimir, btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filtro);
    layout->addLayout(botoes);

    connect(btnImprimir, &QPushButton::clicked, this, [this] { executar([this] { btnImprimirClick(); }); });
}

void TFComissaoRelatorio::showEvent(QShowEvent *event)
{
    // Qt sends a show event each time the dialog becomes visible. The isActive() test keeps later
    // ones from running the queries again, yet lets a new attempt happen if the first opening
    // failed.
    TFRelatorioDialogo::showEvent(event);
    if (!TComissaoGrid->isActive())
        executar([this] { FormShow(); });
}

void TFComissaoRelatorio::FormShow()
{
    TComissaoGrid->open();
    TComissaoDocGrid->open();
}

void TFComissaoRelatorio::btnImprimirClick()
{
    // Covers a print requested while the grid queries are not open, since the parameters below
    // come from their current rows.
    if (!TComissaoGrid->isActive())
        FormShow();
    if (pcFiltro->currentIndex() == 0) {
        // The query is closed before its parameter changes and then opened, so the rows belong to
        // the representative selected now and not to the one printed before.
        TComissao->close();
        TComissao->paramByName(u"PID_REPRESENTANTE").setValue(TComissaoGrid->fieldByName(u"ID_PESSOA").value());
        TComissao->open();
        visualizar(RelatoriosLayout::Comissao(TComissao));
        return;
    }
    // Reads a field from the current row of the document grid, so the parameters below describe
    // the same line.
    const auto valor = [this](QStringView campo) { return TComissaoDocGrid->fieldByName(campo).value(); };
    TComissaoDoc->close();
    TComissaoDoc->paramByName(u"PID_EMPRESA").setValue(valor(u"ID_EMPRESA"));
    TComissaoDoc->paramByName(u"PID_FILIAL").setValue(valor(u"ID_FILIAL"));
    TComissaoDoc->paramByName(u"PID_COMISSAO").setValue(valor(u"ID_COMISSAO"));
    TComissaoDoc->open();
    // The totals are narrowed by commission and representative, while the document query above
    // uses company, branch and commission. Both must be open before the layout receives them.
    TTotaisDoc->close();
    TTotaisDoc->paramByName(u"PID_COMISSAO").setValue(valor(u"ID_COMISSAO"));
    TTotaisDoc->paramByName(u"PID_REPRESENTANTE").setValue(valor(u"ID_PESSOA"));
    TTotaisDoc->open();
    visualizar(RelatoriosLayout::ComissaoDocumentos(TComissaoDoc, TTotaisDoc));
}
