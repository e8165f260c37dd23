/*
 * Follows one load from composition to the company's database and onto paper. Reports are diverted
 * through setVisualizar into PDF files in a temporary folder, and pdftotext turns them back into
 * text, so that tool must be installed. The release comes before the first synchronisation, and
 * the mark -1 on the load's rows is checked in between. A second synchronisation shows that
 * nothing is sent twice.
 */
#include "Journey.h"
#include "client/backoffice/ComposicaoCarga.h"
#include "client/backoffice/RelatorioDialogo.h"
#include "client/shell/Menu.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportOutput.h"
#include "qn/appframe/QNAction.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "support/MessageAnswers.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty string when the tool cannot run or reports an error, which fails the callers'
// searches. simplified() reduces column gaps and line breaks to single spaces, so phrases can be
// found whatever the layout.
QString textoPdf(const QString &arquivo)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, { u"-layout"_s, arquivo, u"-"_s });
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

} // namespace

// J12: after the demo's first synchronisation a load is composed from two of
// the demo's orders by their numbers, saved, released and printed; the next
// synchronisation sends it once; the delivery route of the month's loads is
// saved as a PDF.
class tst_J12Cargas : public QObject
{
    Q_OBJECT

private slots:
    void loadComposedSentAndRoutePrinted()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QTemporaryDir pasta;
        QStringList numeros;
        TFComposicaoCarga *tela = j.composeLoad(&numeros);
        QVERIFY(tela);
        QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();

        const QString composicao = pasta.filePath(u"composicao.pdf"_s);
        // The path is captured by value, since the screen keeps this function beyond the
        // statement.
        tela->setVisualizar(
            [composicao](const report::ReportDocument &d) { QVERIFY(report::exportReportPdf(d, composicao)); });
        tela->actPrint->trigger();
        const QString texto = textoPdf(composicao);
        // numeros[1] is the second order, so the printout must reach past the first.
        QVERIFY2(texto.contains(u"COMPOSIÇÃO No.:"_s) && texto.contains(numeros[1]), qPrintable(texto));

        tela->pgComposicaoCarga->setCurrentWidget(tela->tabCargas);
        {
            MessageAnswers sim({ QNMessageDlg::mrYes });
            tela->actEnviarCarga->trigger();
            QCOMPARE(sim.texts(), QStringList{ u"Desejar selecionar a CARGA para ser enviada para a empresa?"_s });
        }
        // DISTINCT folds equal values: two rows at -1 give "-1", while one row left at another
        // value would add a second entry.
        QCOMPARE(j.clientValue(u"SELECT LIST(DISTINCT ID_SINCRONISMO) FROM COMPOSICAOCARGAPEDIDO"_s).toString(),
                 u"-1"_s);
        const QPointer<TFComposicaoCarga> aberta = tela;
        janela->close();
        // Closing finishes while events are processed; the synchronisation starts once the screen
        // is really gone.
        QVERIFY(Journey::waitUntil([&aberta] { return aberta.isNull(); }));

        QVERIFY2(j.synchronise(), qPrintable(j.messages.texts().join(u'|')));
        // Two orders under one load: two rows here, one in COMPOSICAOCARGA.
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM COMPOSICAOCARGAPEDIDO"_s).toInt(), 2);
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM COMPOSICAOCARGA"_s).toInt(), 1);
        // No row may keep the mark -1, or the next synchronisation would find it waiting again.
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM COMPOSICAOCARGAPEDIDO WHERE ID_SINCRONISMO = -1"_s).toInt(), 0);
        QVERIFY(j.synchronise());
        QCOMPARE(j.serverValue(u"SELECT COUNT(*) FROM COMPOSICAOCARGAPEDIDO"_s).toInt(), 2);

        const QString roteiro = pasta.filePath(u"roteiro.pdf"_s);
        j.whenOpens(u"FRoteiro"_s, [roteiro](FormDriver &f) {
            auto *dialogo = qobject_cast<TFRelatorioDialogo *>(&f.window());
            QVERIFY(dialogo);
            // Must be set before btnImprimir is clicked, so that the report goes to the file.
            dialogo->setVisualizar(
                [roteiro](const report::ReportDocument &d) { QVERIFY(report::exportReportPdf(d, roteiro)); });
            const QDate hoje = QDate::currentDate();
            // Thirty days back up to today takes in the load composed a moment ago; on 31 March
            // the period starts on 1 March.
            qobject_cast<TQNDateEdit *>(f.widget(u"edPeriodo1"_s))->setDate(hoje.addDays(-30));
            qobject_cast<TQNDateEdit *>(f.widget(u"edPeriodo2"_s))->setDate(hoje);
            f.click(u"btnSelecionar"_s);
            f.click(u"btnImprimir"_s);
            f.click(u"btnSair"_s);
        });
        QVERIFY(j.trigger(u"actRoteiroEntrega"_s));
        const QString rota = textoPdf(roteiro);
        QVERIFY2(rota.contains(u"RELAÇÃO DE CARGAS NO PERÍODO DE"_s) && rota.contains(u"5001"_s), qPrintable(rota));
    }
};

QTEST_MAIN(tst_J12Cargas)
#include "tst_j12cargas.moc"
