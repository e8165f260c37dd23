/*
 * Prints four reports through their own dialogs and searches the text of the resulting PDFs for
 * values queried from the client's database. Each round registers a step for the dialog, triggers
 * the menu action that opens it, then reads the file back. Inside the step, the screen's preview
 * callback is swapped for a PDF export before the print button is clicked, so no preview has to be
 * handled. Each report gets its own file in a temporary folder that goes away with the test.
 */
#include "Journey.h"
#include "client/backoffice/RelatorioDialogo.h"
#include "client/backoffice/TabelaPreco.h"
#include "client/shell/Menu.h"
#include "platform/report/ReportOutput.h"

#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The text pdftotext reads back from a PDF.
QString textoPdf(const QString &arquivo)
{
    QProcess pdftotext;
    pdftotext.start(u"pdftotext"_s, { u"-layout"_s, arquivo, u"-"_s });
    // A missing program, a timeout or an error exit all give an empty text, which makes the
    // caller's search for a name fail.
    if (!pdftotext.waitForFinished() || pdftotext.exitCode() != 0)
        return {};
    // Runs of spaces and line breaks become one space, so the padding that -layout puts between
    // columns cannot split a searched phrase.
    return QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
}

// The preview of a screen replaced by saving the report as PDF.
template<typename Tela>
void salvarEm(FormDriver &form, const QString &arquivo)
{
    auto *tela = qobject_cast<Tela *>(&form.window());
    QVERIFY2(tela, qPrintable(form.window().objectName()));
    // The path is captured by value because the callback runs later, when the print button is
    // clicked. Calling this again on the same screen replaces the callback and so redirects the
    // next print to another file.
    tela->setVisualizar(
        [arquivo](const report::ReportDocument &documento) { QVERIFY(report::exportReportPdf(documento, arquivo)); });
}

} // namespace

// J8: after the demo's first synchronisation, a report of each kind (the
// customer list, the commission forecast, the representative's commissions
// and the price list) is printed from the menu and saved as a PDF that holds
// the demo's names.
class tst_J8Relatorios : public QObject
{
    Q_OBJECT

private slots:
    void reportsSaveDemoNames()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        QTemporaryDir pasta;
        const QString cliente
            = j.clientValue(u"SELECT FIRST 1 RAZAO_SOCIAL FROM CLIENTE ORDER BY RAZAO_SOCIAL"_s).toString();
        // Every text contains the empty string, so without a name here the search in the PDF would
        // prove nothing.
        QVERIFY(!cliente.isEmpty());

        const QString clientes = pasta.filePath(u"clientes.pdf"_s);
        j.whenOpens(u"FClientesRelatorio"_s, [&](FormDriver &f) {
            salvarEm<TFRelatorioDialogo>(f, clientes);
            qobject_cast<QComboBox *>(f.widget(u"edOrdem"_s))->setCurrentIndex(0);
            // The expected name is queried without regard to the customer's situation, so the
            // report must not filter on it either.
            qobject_cast<QComboBox *>(f.widget(u"edSituacao"_s))->setCurrentIndex(2); // TODOS
            f.click(u"btnImprimir"_s);
            QVERIFY(!f.window().isVisible()); // closed with its preview: each opening prints once
        });
        QVERIFY(j.trigger(u"actRelatorioClientes"_s));
        QVERIFY2(textoPdf(clientes).contains(cliente), qPrintable(textoPdf(clientes)));

        const QString previsao = pasta.filePath(u"previsao.pdf"_s);
        j.whenOpens(u"FPrevisaoComissao"_s, [&](FormDriver &f) {
            salvarEm<TFRelatorioDialogo>(f, previsao);
            f.click(u"btnImprimir"_s);
            f.click(u"btnSair"_s);
        });
        QVERIFY(j.trigger(u"actRelatorioPrevisaoComissaoVenda"_s));
        QVERIFY2(textoPdf(previsao).contains(u"VALOR BRUTO PREVISÃO"_s), qPrintable(textoPdf(previsao)));
        // Expects the customer of this month's earliest invoice in situation NORMAL. The month's
        // start is today plus 1 minus the day number: on the 17th that adds -16 days and gives the
        // 1st.
        QVERIFY(textoPdf(previsao).contains(
            j.clientValue(
                 u"SELECT FIRST 1 C.RAZAO_SOCIAL FROM NOTAFISCALSAIDA N JOIN CLIENTE C ON C.ID_PESSOA = N.ID_PESSOA "
                 "WHERE N.SITUACAO = 'NORMAL' AND N.DT_EMISSAO >= DATEADD(1 - EXTRACT(DAY FROM CURRENT_DATE) DAY TO "
                 "CURRENT_DATE) ORDER BY N.DT_EMISSAO"_s)
                .toString()));

        // The representative's commission periods, then the documents of the
        // first period offered.
        const QString mensal = pasta.filePath(u"comissao.pdf"_s);
        const QString documentos = pasta.filePath(u"comissao-documentos.pdf"_s);
        j.whenOpens(u"FComissaoRelatorio"_s, [&](FormDriver &f) {
            salvarEm<TFRelatorioDialogo>(f, mensal);
            f.click(u"btnImprimir"_s);
            qobject_cast<QTabWidget *>(f.widget(u"pcFiltro"_s))->setCurrentIndex(1);
            // Set after the first print and before the second; otherwise the documents would
            // overwrite the periods' PDF.
            salvarEm<TFRelatorioDialogo>(f, documentos);
            f.click(u"btnImprimir"_s);
            f.click(u"btnSair"_s);
        });
        QVERIFY(j.trigger(u"actRelatorioComissaoVendas"_s));
        // One line per period, the representative's name whole.
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM COMISSAO"_s).toInt(), 4);
        const QString periodos = textoPdf(mensal);
        // Both columns are fetched with the same ordering by start date, so the two dates joined
        // below belong to the earliest period.
        const auto data = [&j](const QString &coluna) {
            return j.clientValue(u"SELECT FIRST 1 "_s + coluna + u" FROM COMISSAO ORDER BY DT_INICIAL"_s)
                .toDateTime()
                .toString(u"dd/MM/yyyy"_s);
        };
        const QString primeiroPeriodo = data(u"DT_INICIAL"_s) + u" - "_s + data(u"DT_FINAL"_s);
        QVERIFY2(periodos.contains(primeiroPeriodo), qPrintable(primeiroPeriodo + u" / "_s + periodos));
        // Counts date pairs joined by a dash, one for each of the four COMISSAO rows checked
        // above; a period left out or printed twice changes the number.
        QCOMPARE(periodos.count(QRegularExpression(u"\\d\\d/\\d\\d/\\d{4} - \\d\\d/\\d\\d/\\d{4}"_s)), 4);
        QCOMPARE(periodos.count(u"REPRESENTAÇÕES"_s), 4);
        // Ordered by period start first, so the name comes from the earliest period that has
        // documents, and then by the lowest ID_PESSOA within it.
        const QString primeiro
            = j.clientValue(u"SELECT FIRST 1 D.RAZAO_SOCIAL FROM COMISSAO_DOCUMENTO D JOIN COMISSAO "
                            "C ON C.ID_COMISSAO = D.ID_COMISSAO ORDER BY C.DT_INICIAL, D.ID_PESSOA"_s)
                  .toString();
        QVERIFY(!primeiro.isEmpty());
        QVERIFY2(textoPdf(documentos).contains(primeiro), qPrintable(primeiro + u" / "_s + textoPdf(documentos)));
        QVERIFY(textoPdf(documentos).contains(u"1/12 AVOS DO VALOR DA COMISSÃO"_s));

        const QString tabela = pasta.filePath(u"tabela.pdf"_s);
        // Table 2 here and the name picked in the combo below must mean the same price table, or
        // the product may not be in the PDF.
        const QString produto = j.clientValue(u"SELECT FIRST 1 P.DS_PRODUTO FROM TABELA_PRECO_ITEM I JOIN PRODUTO P "
                                              "ON P.CD_PRODUTO = I.CD_PRODUTO WHERE I.ID_TABELA_PRECO = 2 "
                                              "ORDER BY P.CODREF"_s)
                                    .toString();
        j.whenOpens(u"FTabelaPreco"_s, [&](FormDriver &f) {
            salvarEm<TFTabelaPreco>(f, tabela);
            auto *combo = qobject_cast<QComboBox *>(f.widget(u"cbTabela"_s));
            combo->setFocus();
            combo->setCurrentIndex(combo->findText(u"TABELA REGIONAL SUL"_s, Qt::MatchStartsWith));
            // Takes the focus off the combo before printing, since the edits write their values as
            // the focus leaves them.
            f.widget(u"grdItens"_s)->setFocus();
            f.click(u"btnImprimir"_s);
            f.click(u"btnOk"_s);
        });
        QVERIFY(j.trigger(u"actConsultaTabelaPrecos"_s));
        QVERIFY2(textoPdf(tabela).contains(produto), qPrintable(produto + u" / "_s + textoPdf(tabela)));
    }
};

QTEST_MAIN(tst_J8Relatorios)
#include "tst_j8relatorios.moc"
