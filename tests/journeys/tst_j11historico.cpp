/*
 * Compares one customer's orders on the server with those the client holds after fetching them,
 * using the same SQL condition on both sides. The screens are cast to their classes, and their
 * controls, actions and datasets are used directly. Each stage prepares the next: the customer
 * enables the fetch, the fetched rows supply the order to view, and the viewer supplies the text
 * looked for in the print.
 */
#include "Journey.h"
#include "client/sales/PessoaHistorico.h"
#include "client/sales/ResumoPedidos.h"
#include "client/sales/ResumoPedidosDados.h"
#include "client/sales/VisualizarPedido.h"
#include "client/sales/VisualizarPedidoDados.h"
#include "client/shell/Menu.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportTestSupport.h"
#include "qn/appframe/QNAction.h"
#include "qn/controls/visual/QNOutlookBar.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace Qt::StringLiterals;

// J11: after the demo's first synchronisation, a demo customer's history
// fetches its last six months of orders from the company server, one of them
// opens read-only and prints its items, and the order summary lists the period.
class tst_J11Historico : public QObject
{
    Q_OBJECT

private slots:
    void historyFetchViewAndSummary()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        // MIN makes the choice repeatable; with no such order the result converts to 0 and the
        // count below stops the test.
        const qint64 cliente
            = j.serverValue(u"SELECT MIN(ID_PESSOA) FROM PEDIDO WHERE ID_PEDIDO >= 800000"_s).toLongLong();
        // On 15 August, for example, an order of 16 February counts and one of 14 February does
        // not.
        const QString seisMeses
            = u"DT_PEDIDO > DATEADD(-6 MONTH TO CURRENT_DATE) AND ID_PESSOA = "_s + QString::number(cliente);
        const qint64 noServidor
            = j.serverValue(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO >= 800000 AND "_s + seisMeses).toLongLong();
        QVERIFY(noServidor > 0);

        QVERIFY(j.trigger(u"actHistoricoCliente"_s));
        QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(janela);
        auto *historico = qobject_cast<TFPessoaHistorico *>(janela->widget());
        QVERIFY(historico);
        historico->edCodCli->setText(QString::number(cliente));
        // setText does not emit editingFinished, so the signal that a user's leaving the field
        // would cause is sent by hand.
        emit historico->edCodCli->editingFinished();
        QVERIFY(historico->dados().TCliente().isActive() && !historico->dados().TCliente().isEmpty());
        historico->itemPedidos->click();
        // Triggering a disabled action does nothing, and the failure would surface later as a
        // wrong count.
        QVERIFY(historico->actBuscarPedidos->isEnabled());
        historico->actBuscarPedidos->trigger();
        // Compared without waiting, so the fetch must have finished when trigger() returns.
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO >= 800000 AND ID_SINCRONISMO = 0 AND "_s
                               + seisMeses)
                     .toLongLong(),
                 noServidor);
        // locate also moves the dataset to that order, the current record when the view action
        // runs.
        QVERIFY(historico->dados().THistoricoPedidos().locate(
            u"ID_PEDIDO"_s, j.clientValue(u"SELECT MAX(ID_PEDIDO) FROM PEDIDO WHERE "_s + seisMeses)));

        historico->actVisualizarPedido->trigger();
        auto *pedido = qobject_cast<TFVisualizarPedido *>(j.menu().mdiArea()->activeSubWindow()->widget());
        QVERIFY(pedido);
        QStringList paginas;
        // Receives the report in place of a preview; `paginas` is captured by reference and must
        // outlive the printing.
        pedido->setVisualizar([&paginas](const report::ReportDocument &documento) { paginas = pdfPages(documento); });
        QVERIFY(pedido->actPrint->isEnabled());
        pedido->actPrint->trigger();
        QVERIFY(!paginas.isEmpty());
        const QString produto = pedido->dados().TPedidoItem().fieldByName(u"DS_PRODUTO"_s).asString();
        QVERIFY(!produto.isEmpty());
        // Twenty characters suffice, so a longer description may be cut or wrapped in its column.
        QVERIFY2(paginas.first().contains(produto.left(20)), qPrintable(paginas.first()));

        QVERIFY(j.trigger(u"actResumoPedidos"_s));
        auto *resumo = qobject_cast<TFResumoPedidos *>(j.menu().mdiArea()->activeSubWindow()->widget());
        QVERIFY(resumo);
        // The dataset may open after the action has returned, hence the retry; emptiness is judged
        // once it is active.
        QTRY_VERIFY(resumo->dados().TResumoPedidos().isActive());
        QVERIFY(!resumo->dados().TResumoPedidos().isEmpty());
    }
};

QTEST_MAIN(tst_J11Historico)
#include "tst_j11historico.moc"
