#pragma once

#include "RelatoriosFixture.h"

#include "client/backoffice/ClientesRelCompras.h"
#include "client/backoffice/ClientesRelatorio.h"
#include "client/backoffice/ComissaoRelatorio.h"
#include "client/backoffice/PrevisaoComissao.h"
#include "client/backoffice/RelatorioDialogo.h"
#include "client/backoffice/RelatorioPedidoSituacao.h"
#include "client/backoffice/ResPcFaturada.h"
#include "client/backoffice/TabelaPreco.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <optional>
#include <type_traits>

// Each way the report screens of the fixture's company print, by name:
// the screen made, filled and "Imprimir" clicked, the document it handed
// to the preview kept.
namespace RelatoriosImpressao {

using namespace Qt::StringLiterals;

// What a report screen handed to the preview.
using Documento = std::optional<report::ReportDocument>;

// What "Exportar CSV" writes with the report last handed to the preview,
// line by line without the byte-order mark; empty until it is asked for.
inline QStringList g_csv;
inline bool g_pedirCsv = false;

template<typename Tela>
void capturar(Tela &tela, Documento &documento)
{
    tela.setVisualizar([&documento](const report::ReportDocument &visto) { documento = visto; });
    if constexpr (std::is_base_of_v<TFRelatorioDialogo, Tela>) {
        if (g_pedirCsv)
            tela.setExportar([](QAbstractItemModel &csv) {
                g_csv = QString::fromUtf8(report::reportCsv(csv).mid(3)).split(u"\r\n"_s, Qt::SkipEmptyParts);
            });
    }
}

inline void periodo(TQNSelectPeriodDates &edPeriodo, QDate inicio, QDate fim)
{
    edPeriodo.SetStartDate(QDateTime(inicio, QTime(0, 0)));
    edPeriodo.SetEndDate(QDateTime(fim, QTime(0, 0)));
}

// Shown and active, so that the focus moves between its widgets.
inline void mostrarAtiva(QWidget &janela)
{
    janela.show();
    janela.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
}

inline const QDate kDezembro1(2026, 12, 1);
inline const QDate kDezembro31(2026, 12, 31);

// Each way of printing a report of these screens, by name.
inline Documento imprimir(ScreenTestContext &db, const QString &como)
{
    Documento documento;
    if (como.startsWith(u"clientes")) {
        TFClientesRelatorio tela(db.context);
        capturar(tela, documento);
        tela.edOrdem->setCurrentIndex(como == u"clientes-cidade" ? 1 : 0);
        tela.edSituacao->setCurrentIndex(como == u"clientes-inativos" ? 1 : como == u"clientes-datas" ? 2 : 0);
        if (como == u"clientes-datas") {
            tela.edData1->setDate(QDate(2026, 11, 1));
            tela.edData2->setDate(QDate(2026, 12, 1)); // the sale at 11:00 of the last day counts
        }
        if (como == u"clientes-cidade" || como == u"clientes-vazia")
            tela.edCidade->setText(como == u"clientes-vazia" ? u"NENHUMA"_s : u"LOND"_s);
        if (como == u"clientes-nomes") {
            tela.edCampo1->setText(u"B"_s);
            tela.edCampo2->setText(u"C"_s);
        }
        tela.btnImprimir->click();
        return documento;
    }
    if (como.startsWith(u"compras")) {
        TFClientesRelCompras tela(db.context);
        capturar(tela, documento);
        tela.pcListas->setCurrentIndex(como == u"compras-compraram" ? 1 : 0);
        tela.btnSelecionar->click();
        tela.btnImprimir->click();
        return documento;
    }
    if (como.startsWith(u"pedidos")) {
        TFRelatorioPedidoSituacao tela(db.context);
        capturar(tela, documento);
        periodo(*tela.edPeriodo, kDezembro1, kDezembro31);
        tela.cbSituacoes[0]->setChecked(true); // Recebido
        tela.cbSituacoes[3]->setChecked(true); // Faturado
        if (como == u"pedidos-cliente")
            tela.dbOrdem->setCurrentIndex(1);
        if (como != u"pedidos-sem-selecao")
            tela.btnSelecionar->click();
        tela.btnImprimir->click();
        return documento;
    }
    if (como.startsWith(u"comissao")) {
        TFComissaoRelatorio tela(db.context);
        capturar(tela, documento);
        tela.show();
        tela.pcFiltro->setCurrentIndex(como == u"comissao-documento" ? 1 : 0);
        tela.TComissaoGrid->last(); // REPRESENTANTE UM
        tela.btnImprimir->click();
        return documento;
    }
    if (como == u"previsao") {
        TFPrevisaoComissao tela(db.context);
        capturar(tela, documento);
        tela.show();
        periodo(*tela.edPeriodo, kDezembro1, kDezembro31);
        tela.btnImprimir->click();
        return documento;
    }
    if (como.startsWith(u"pecas")) {
        TFResPcFaturada tela(db.context);
        capturar(tela, documento);
        tela.edPeriodo1->setDate(kDezembro1);
        tela.edPeriodo2->setDate(kDezembro31);
        tela.chkImprimirCores->setChecked(como == u"pecas");
        tela.btnSelecionar->click();
        tela.btnImprimir->click();
        return documento;
    }
    if (como == u"tabela") {
        TFTabelaPreco tela(db.context);
        capturar(tela, documento);
        mostrarAtiva(tela);
        tela.quadro->cbTabela->setFocus();
        tela.quadro->cbTabela->setCurrentIndex(0);
        tela.quadro->grdItens->setFocus(); // leaving the combo opens the items
        tela.btnImprimir->click();
        return documento;
    }
    qFatal("unknown report %s", qPrintable(como));
}

} // namespace RelatoriosImpressao
