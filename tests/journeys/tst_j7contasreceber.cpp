/*
 * Opens two menu entries on a freshly synchronised client and compares what they show with direct
 * SQL on the same database. The receivables are read from the screen's own datasets, the cheques
 * report as page texts taken while its dialog is open. The first synchronisation has to come
 * before any count or screen, since it brings the data.
 */
#include "Journey.h"
#include "client/backoffice/ChequesDevRelatorio.h"
#include "client/backoffice/ContasReceber.h"
#include "client/backoffice/ContasReceberDados.h"
#include "client/shell/Menu.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportTestSupport.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace Qt::StringLiterals;

// J7: after the demo's first synchronisation, "Contas a receber" lists the
// demo customers' receivables with the totals the database sums, and the
// returned-cheques report writes a PDF naming a demo customer.
class tst_J7ContasReceber : public QObject
{
    Q_OBJECT

private slots:
    void receivablesAndTheirReport()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        // Counts customers, not receivables: one with three of them counts once, because the
        // screen is expected to give each customer a single row.
        const qint64 clientes = j.clientValue(u"SELECT COUNT(DISTINCT R.ID_PESSOA) FROM CONTASRECEBER R "
                                              u"JOIN CLIENTE C ON C.ID_PESSOA = R.ID_PESSOA"_s)
                                    .toLongLong();
        QVERIFY(clientes > 0);

        QVERIFY(j.trigger(u"actConsultaDupllicatas"_s));
        QMdiSubWindow *janela = j.menu().mdiArea()->activeSubWindow();
        QVERIFY(janela);
        auto *contas = qobject_cast<TFContasReceber *>(janela->widget());
        QVERIFY(contas);
        // The action may return before the datasets are open, so this polls until the grand total
        // is active; rows are counted only after that.
        QTRY_VERIFY(contas->dados().TTotalGeral().isActive());
        int linhas = 0;
        for (contas->dados().TContasPrincipal().first(); !contas->dados().TContasPrincipal().eof();
             contas->dados().TContasPrincipal().next())
            ++linhas;
        QCOMPARE(linhas, clientes);
        QCOMPARE(contas->dados().TTotalGeral().fieldByName(u"VL_AVENCER").asNumeric(),
                 j.clientValue(u"SELECT SUM(VL_DUPLICATA) FROM CONTASRECEBER WHERE DT_VENCIMENTO > CURRENT_DATE"_s)
                     .value<Numeric>());

        const QString cliente = j.clientValue(u"SELECT FIRST 1 C.RAZAO_SOCIAL FROM CHEQUEDEVOLVIDO D JOIN CLIENTE C "
                                              u"ON C.ID_PESSOA = D.ID_PESSOA ORDER BY C.RAZAO_SOCIAL"_s)
                                    .toString();
        QStringList paginas;
        // Registered before the action that opens the dialog. A failed check in here leaves only
        // the lambda, with the page list still empty.
        j.whenOpens(u"FChequesDevRel"_s, [&paginas](FormDriver &cheques) {
            auto *dialogo = qobject_cast<TFChequesDevRel *>(&cheques.window());
            QVERIFY(dialogo);
            paginas = pdfPages(report::prepareReport(dialogo->PrepararRelatorio()));
            cheques.click(u"btnSair"_s);
        });
        QVERIFY(j.trigger(u"actRelatorioChequesDevolvidos"_s));
        QVERIFY(!paginas.isEmpty());
        // Only the first 40 characters have to appear, so a name of 52 may be cut in the report.
        QVERIFY2(paginas.first().contains(cliente.left(40)), qPrintable(paginas.first()));
        QVERIFY(paginas.last().contains(u"TOTAL GERAL->"_s));
    }
};

QTEST_MAIN(tst_J7ContasReceber)
#include "tst_j7contasreceber.moc"
