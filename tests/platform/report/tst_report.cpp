/*
 * Runs the report engine over small memory tables and checks what comes out: page texts, item
 * positions, the dump and, in several tests, the exported PDF as pdftotext reads it back. The
 * helpers at the top build texts, bands and two complete reports, which the test slots vary before
 * calling prepareReport. Reports hold the addresses of tables that the test owns, so the tables
 * have to live until the document is prepared. Two tests also call the modal preview and must
 * start a timer first, since that call blocks while a preview is open. Expected positions are in
 * millimetres and include the page margins.
 */
#include "ReportTestSupport.h"

#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreview.h"

#include <QApplication>
#include <QBuffer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace report;

// Lets a Format travel as a test data column in placeholdersAndFormats. The macro specialises a Qt
// template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(report::Format)

namespace {

// The pattern is written with a comma for thousands and a point for decimals, but the output has
// them the other way round: 1234.50 prints as "1.234,50".
const Format kAmount = Format::number(u"###,###,##0.00"_s);

// Places a text 5 mm high at the top of its band. With the default format a value prints as its
// field shows it.
Text text(qreal left, qreal width, QString content, Format format = {},
          Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    return Text{
        .rect = { left, 0, width, 5 }, .text = std::move(content), .format = std::move(format), .alignment = alignment
    };
}

// Puts the texts side by side, since text() gives them the same top. The default height equals a
// text's height, so such bands follow each other in steps of 5 mm, on which the page counts below
// rely.
Band band(std::initializer_list<Text> texts, qreal height = 5)
{
    Band result{ .height = height };
    for (const Text &item : texts)
        result.add(item);
    return result;
}

// Customers and their instalments, linked master to detail by CODCLI.
struct Receivables
{
    // Members are initialised in the order they are declared before this body runs, so the source
    // already points to the customers and both tables are open. Once linked, the instalments show
    // just the current customer's rows: two for customer 1, five for customer 2.
    Receivables()
    {
        instalments->setMasterSource(&customerSource);
        instalments->setMasterFields(u"CODCLI"_s);
    }

    std::unique_ptr<MemTable> customers
        = memTable({ { u"CODCLI"_s, FieldType::Integer }, { u"NOME"_s, FieldType::String, 40 } },
                   { { 1, u"ALFA MÓVEIS"_s }, { 2, u"BETA LTDA"_s }, { 3, u"GAMA S/A"_s } });
    DataSource customerSource{ customers.get() };
    // Amounts are in cents and add up to 1.234,50, 1,05 and 1.000.100,00 per customer,
    // 1.001.335,55 in all. Values such as 0,10 and 0,20 have no exact binary form, and they stand
    // beside a very large one, so that adding in floating point could show.
    std::unique_ptr<MemTable> instalments = memTable(
        { { u"CODCLI"_s, FieldType::Integer }, { u"DUPLICATA"_s, FieldType::String, 10 }, numericField(u"VALOR"_s) },
        { { 1, u"1001/1"_s, amount(100010) },
          { 1, u"1001/2"_s, amount(23440) },
          { 2, u"2001/1"_s, amount(10) },
          { 2, u"2001/2"_s, amount(20) },
          { 2, u"2001/3"_s, amount(30) },
          { 2, u"2001/4"_s, amount(40) },
          { 2, u"2001/5"_s, amount(5) },
          { 3, u"3001/1"_s, amount(99999999) },
          { 3, u"3001/2"_s, amount(1) },
          { 3, u"3001/3"_s, amount(10000) } });
};

// Passes the addresses of data's tables to the report, so data must outlive its preparation. The
// customer band has no row of its own: the group header prints the customer, the nested band its
// instalments and the group footer the total.
Report receivablesReport(Receivables &data)
{
    Report report;
    report.addDataSet(u"CLIENTES"_s, data.customers.get());
    report.addDataSet(u"PARCELAS"_s, data.instalments.get());
    report.pageHeader = band({ text(0, 190, u"RELAÇÃO DE DUPLICATAS"_s, {}, Qt::AlignHCenter | Qt::AlignVCenter) });
    report.pageFooter = band({ text(150, 40, u"PÁGINA: [PAGE#] / [TOTALPAGES#]"_s) });

    // The sum belongs to the detail band, yet the customer footer and the report summary both read
    // it as [TOTAL]. The footer gets the customer's amount, for example 1.234,50, and the summary
    // that of the whole report.
    DataBand instalments{ .dataSet = u"PARCELAS"_s,
                          .row = band({ text(10, 30, u"[PARCELAS.DUPLICATA]"_s),
                                        text(40, 40, u"[PARCELAS.VALOR]"_s, kAmount, Qt::AlignRight) }),
                          .sums = { Sum{ u"TOTAL"_s, valueOf(u"PARCELAS.VALOR"_s) } } };
    DataBand customers{ .dataSet = u"CLIENTES"_s,
                        .groups
                        = { GroupBand{ .key = valueOf(u"CLIENTES.CODCLI"_s),
                                       .header = band({ text(0, 100, u"[CLIENTES.CODCLI] - [CLIENTES.NOME]"_s) }),
                                       .footer = band({ text(0, 40, u"TOTAL DO CLIENTE [CLIENTES.NOME]"_s),
                                                        text(40, 40, u"[TOTAL]"_s, kAmount, Qt::AlignRight) }) } },
                        .details = { std::move(instalments) } };
    report.dataBands.push_back(std::move(customers));
    report.summary = band({ text(0, 40, u"TOTAL GERAL"_s), text(40, 40, u"[TOTAL]"_s, kAmount, Qt::AlignRight) });
    return report;
}

// Returned cheques by representative and customer. The last customer of the
// first representative is also the first of the second.
std::unique_ptr<MemTable> chequesTable()
{
    // The rows are in order of representative and customer, so that the rows of a group follow one
    // another. The customers of representative 1 come to 250,50 and 10,00, which gives 260,50 for
    // the representative.
    return memTable({ { u"CODREP"_s, FieldType::Integer },
                      { u"REPRES"_s, FieldType::String, 30 },
                      { u"CODCLI"_s, FieldType::Integer },
                      { u"CLIENTE"_s, FieldType::String, 30 },
                      numericField(u"VALOR"_s) },
                    { { 1, u"REP UM"_s, 10, u"ANA"_s, amount(10000) },
                      { 1, u"REP UM"_s, 10, u"ANA"_s, amount(15050) },
                      { 1, u"REP UM"_s, 20, u"BIA"_s, amount(1000) },
                      { 2, u"REP DOIS"_s, 20, u"BIA"_s, amount(525) },
                      { 3, u"REP TRES"_s, 30, u"CAIO"_s, amount(100000) },
                      { 3, u"REP TRES"_s, 30, u"CAIO"_s, amount(23450) } });
}

// The order of the groups is their nesting: representative outside, customer inside. The variable
// has to be set because the new page condition reads it while the report is prepared.
Report chequesReport(DataSet &cheques, const QString &newPagePerRepresentative)
{
    Report report;
    report.addDataSet(u"CHEQUES"_s, &cheques);
    report.setVariable(u"UMAFOLHAREP"_s, newPagePerRepresentative);
    report.pageHeader = band({ text(0, 190, u"RELAÇÃO DE CHEQUES DEVOLVIDOS A RECEBER"_s) });
    report.pageFooter = band({ text(150, 40, u"Página [PAGE#] / [TOTALPAGES#]"_s) });
    // One line design serves the customer, the representative and the grand total. The same
    // [VALOR_TOTAL] gives a different amount in each place, as it covers the rows of the group or
    // report being closed.
    const auto totalLine = [](const QString &caption) {
        return band({ text(0, 60, caption), text(60, 40, u"[VALOR_TOTAL]"_s, kAmount, Qt::AlignRight) });
    };
    report.dataBands.push_back(
        DataBand{ .dataSet = u"CHEQUES"_s,
                  .row = band({ text(10, 40, u"[CHEQUES.VALOR]"_s, kAmount, Qt::AlignRight) }),
                  .groups = { GroupBand{ .key = valueOf(u"CHEQUES.CODREP"_s),
                                         .header = band({ text(0, 100, u"[CHEQUES.CODREP] - [CHEQUES.REPRES]"_s) }),
                                         .footer = totalLine(u"TOTAL REPRESENTANTE->"_s),
                                         .startNewPage =
                                             [](const ReportContext &context) {
                                                 // Decided while the report is prepared, from the
                                                 // variable set above. With "S" three representatives
                                                 // give three pages, so the first group doesn't leave
                                                 // an empty page before it.
                                                 return context.value(u"UMAFOLHAREP").toString() == u"S";
                                             } },
                              GroupBand{ .key = valueOf(u"CHEQUES.CODCLI"_s),
                                         .header = band({ text(5, 100, u"[CHEQUES.CODCLI] [CHEQUES.CLIENTE]"_s) }),
                                         .footer = totalLine(u"TOTAL CLIENTE->"_s) } },
                  .sums = { Sum{ u"VALOR_TOTAL"_s, valueOf(u"CHEQUES.VALOR"_s) } } });
    report.summary = totalLine(u"TOTAL GERAL->"_s);
    return report;
}

// Gives the first line that holds the needle, or a null string if there is none. Finding a caption
// and its amount in one line shows that they were printed side by side, which a search of the
// whole page would not.
QString lineWith(const QString &pageText, const QString &needle)
{
    for (const QString &line : pageText.split(u'\n')) {
        if (line.contains(needle))
            return line;
    }
    return {};
}

// Encodes a plain picture in memory, as a blob field would hold it. The buffer writes straight
// into the byte array and has to be open for writing before the image is saved.
QByteArray pngBytes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data isn't a test itself: it fills
// the table of the slot it is named after, which then runs once for each row, fetching the columns
// by name.
class tst_Report : public QObject
{
    Q_OBJECT

private slots:
    // A group's last row goes to the next page with its total rather than
    // leave the total alone there; rows that fit stay where they are.
    void groupTotalKeepsItsLastRow_data()
    {
        QTest::addColumn<int>("rows");
        // A4 less margins of 10 mm leaves the 277 mm. After 55 rows, at 275 mm, the 5 mm total has
        // no room, so L55 moves on with it. After 54 rows, at 270 mm, the total ends at 275 and
        // still fits.
        QTest::addColumn<QString>("secondPageStart");
        // 277 mm of body: 55 rows of 5 mm fit, the total takes the 56th line.
        QTest::newRow("total would stand alone") << 55 << u"L55"_s;
        QTest::newRow("row and total fit") << 54 << u"L1"_s; // the next group starts page 2
    }
    void groupTotalKeepsItsLastRow()
    {
        QFETCH(int, rows);
        QFETCH(QString, secondPageStart);
        QList<QVariantList> values;
        for (int i = 1; i <= rows; ++i)
            values.append({ 1, u"L%1"_s.arg(i) });
        // A second group of one row, so that there is something to start page 2 with when the
        // first group fits whole on page 1.
        values.append({ 2, u"L1"_s });
        auto lines = memTable({ { u"CODCLI"_s, FieldType::Integer }, { u"LINHA"_s, FieldType::String, 10 } }, values);
        Report report;
        report.addDataSet(u"LINHAS"_s, lines.get());
        report.dataBands.push_back(DataBand{
            .dataSet = u"LINHAS"_s,
            .row = band({ text(0, 40, u"[LINHAS.LINHA]"_s) }),
            .groups = { GroupBand{ .key = valueOf(u"LINHAS.CODCLI"_s),
                                   .footer = band({ text(0, 60, u"TOTAL DO CLIENTE [LINHAS.CODCLI]"_s) }) } } });
        const ReportDocument document = prepareReport(report);
        // Page indexes count from 0; this check keeps the reading of index 1 below within the
        // document.
        QVERIFY(document.pageCount() >= 2);
        const QStringList second = document.pageTexts(1);
        QCOMPARE(second.value(0), secondPageStart);
    }

    // A group going on to the next page has its header there again when it
    // asks for it, and only then; the group after it starts with its own.
    void groupHeaderReprintedOnNewPage_data()
    {
        // The header takes one 5 mm line and L1 to L54 the next 54, which makes 275 of 277 mm. The
        // second page therefore starts at L55, with the header before it if it is reprinted.
        QTest::addColumn<bool>("reprint");
        QTest::addColumn<QStringList>("secondPageStart");
        QTest::newRow("reprinted") << true << QStringList{ u"CLIENTE 1"_s, u"L55"_s };
        QTest::newRow("as designed") << false << QStringList{ u"L55"_s, u"L56"_s };
    }
    void groupHeaderReprintedOnNewPage()
    {
        QFETCH(bool, reprint);
        QFETCH(QStringList, secondPageStart);
        QList<QVariantList> values;
        for (int i = 1; i <= 60; ++i)
            values.append({ 1, u"L%1"_s.arg(i) });
        // This group starts in the middle of page 2, where its header must appear once whatever
        // the reprint setting.
        values.append({ 2, u"M1"_s });
        auto lines = memTable({ { u"CODCLI"_s, FieldType::Integer }, { u"LINHA"_s, FieldType::String, 10 } }, values);
        Report report;
        report.addDataSet(u"LINHAS"_s, lines.get());
        report.dataBands.push_back(
            DataBand{ .dataSet = u"LINHAS"_s,
                      .row = band({ text(0, 40, u"[LINHAS.LINHA]"_s) }),
                      .groups = { GroupBand{ .key = valueOf(u"LINHAS.CODCLI"_s),
                                             .header = band({ text(0, 60, u"CLIENTE [LINHAS.CODCLI]"_s) }),
                                             .reprintOnNewPage = reprint } } });
        const ReportDocument document = prepareReport(report);
        // At most nine lines are left for page 2: the reprinted header, L55 to L60, then the
        // second group's header and its row.
        QCOMPARE(document.pageCount(), 2);
        QCOMPARE(document.pageTexts(1).mid(0, 2), secondPageStart);
        QCOMPARE(document.pageTexts(1).count(u"CLIENTE 2"_s), 1);
        QCOMPARE(document.pageTexts(1).count(u"CLIENTE 1"_s), reprint ? 1 : 0);
    }

    // A printout leaves the rows on the record a screen had selected, and
    // the details on that record's.
    void rowsLeftWherePrintingFoundThem()
    {
        Receivables data;
        // Selecting customer 2 also moves the linked instalments to that customer's first row,
        // 2001/1.
        QVERIFY(data.customers->locate(u"CODCLI", 2));
        const Report report = receivablesReport(data);
        // Preparing the report goes through the customers and, for each one, the instalments, so
        // both tables leave this position on the way and must be put back on it.
        QCOMPARE(prepareReport(report).pageCount(), 1);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE((QStringList{ data.customers->fieldByName(u"NOME").asString(),
                               data.instalments->fieldByName(u"DUPLICATA").asString() }),
                 (QStringList{ u"BETA LTDA"_s, u"2001/1"_s }));
    }

    void masterDetailGroupsSumExactly()
    {
        Receivables data;
        QVariant grandTotal;
        Report report = receivablesReport(data);
        // Catches the sum as a value, before it is formatted, when the summary text below is
        // evaluated. The function returns an invalid QVariant, so its text prints empty: that is
        // the empty string between the grand total and the page footer in the expected list.
        report.addFunction(u"GRAND"_s, [&grandTotal](const ReportContext &context) {
            grandTotal = context.value(u"TOTAL");
            return QVariant();
        });
        report.summary.add(text(100, 10, u"[GRAND]"_s));

        const ReportDocument document = prepareReport(report);
        QCOMPARE(document.pageCount(), 1);
        QVERIFY(document.hasData());
        // The texts come in print order: page header, then header, rows and footer for each
        // customer, then the summary and last the page footer. This also shows that the details
        // follow their master row.
        QCOMPARE(document.pageTexts(0),
                 QStringList({ u"RELAÇÃO DE DUPLICATAS"_s,
                               u"1 - ALFA MÓVEIS"_s,
                               u"1001/1"_s,
                               u"1.000,10"_s,
                               u"1001/2"_s,
                               u"234,40"_s,
                               u"TOTAL DO CLIENTE ALFA MÓVEIS"_s,
                               u"1.234,50"_s,
                               u"2 - BETA LTDA"_s,
                               u"2001/1"_s,
                               u"0,10"_s,
                               u"2001/2"_s,
                               u"0,20"_s,
                               u"2001/3"_s,
                               u"0,30"_s,
                               u"2001/4"_s,
                               u"0,40"_s,
                               u"2001/5"_s,
                               u"0,05"_s,
                               u"TOTAL DO CLIENTE BETA LTDA"_s,
                               u"1,05"_s,
                               u"3 - GAMA S/A"_s,
                               u"3001/1"_s,
                               u"999.999,99"_s,
                               u"3001/2"_s,
                               u"0,01"_s,
                               u"3001/3"_s,
                               u"100,00"_s,
                               u"TOTAL DO CLIENTE GAMA S/A"_s,
                               u"1.000.100,00"_s,
                               u"TOTAL GERAL"_s,
                               u"1.001.335,55"_s,
                               QString(),
                               u"PÁGINA: 1 / 1"_s }));
        // The printed text has two decimals and could hide a rounding error, so the type and the
        // exact value are compared too: the sum has to stay Numeric from the fields to the
        // summary.
        QCOMPARE(grandTotal.metaType(), QMetaType::fromType<Numeric>());
        QCOMPARE(grandTotal.value<Numeric>(), Numeric(100133555, 2));

        const QStringList pages = pdfPages(document);
        QCOMPARE(pages.size(), 1);
        const QString &page = pages[0];
        QVERIFY(lineWith(page, u"TOTAL DO CLIENTE ALFA MÓVEIS"_s).contains(u"1.234,50"_s));
        QVERIFY(lineWith(page, u"TOTAL DO CLIENTE BETA LTDA"_s).contains(u"1,05"_s));
        QVERIFY(lineWith(page, u"TOTAL DO CLIENTE GAMA S/A"_s).contains(u"1.000.100,00"_s));
        QVERIFY(lineWith(page, u"TOTAL GERAL"_s).contains(u"1.001.335,55"_s));
        // The total must stand after its own customer's last instalment and before the next
        // customer's header.
        QVERIFY(page.indexOf(u"1001/2"_s) < page.indexOf(u"TOTAL DO CLIENTE ALFA"_s));
        QVERIFY(page.indexOf(u"TOTAL DO CLIENTE ALFA"_s) < page.indexOf(u"2 - BETA LTDA"_s));
    }

    void pageBreakPerGroup_data()
    {
        QTest::addColumn<QString>("umaFolha");
        QTest::addColumn<int>("pages");
        // The three representatives take a page each, or share a single one.
        QTest::newRow("a page per representative") << u"S"_s << 3;
        QTest::newRow("representatives follow each other") << u"N"_s << 1;
    }

    void pageBreakPerGroup()
    {
        QFETCH(QString, umaFolha);
        QFETCH(int, pages);
        const std::unique_ptr<MemTable> cheques = chequesTable();
        // The report is a temporary that is gone after this statement; the checks below read the
        // document alone. The cheques table is a local of its own because the report only has its
        // address.
        const ReportDocument document = prepareReport(chequesReport(*cheques, umaFolha));
        QCOMPARE(document.pageCount(), pages);

        const QStringList pdf = pdfPages(document);
        QCOMPARE(pdf.size(), pages);
        for (int i = 0; i < pages; ++i) {
            QVERIFY2(pdf[i].contains(u"RELAÇÃO DE CHEQUES DEVOLVIDOS A RECEBER"_s), qPrintable(pdf[i]));
            // The page total is needed from the first page on, as in "Página 1 / 3", although it
            // isn't known until the last page has been laid out.
            QVERIFY2(pdf[i].contains(u"Página %1 / %2"_s.arg(i + 1).arg(pages)), qPrintable(pdf[i]));
        }
        if (pages == 3) {
            // The caption of the next representative must be missing from the page, which proves
            // that the break comes before the group header and not after it. The grand total
            // follows the last group without a page of its own.
            QVERIFY(pdf[0].contains(u"1 - REP UM"_s) && !pdf[0].contains(u"REP DOIS"_s));
            QVERIFY(pdf[1].contains(u"2 - REP DOIS"_s) && !pdf[1].contains(u"REP TRES"_s));
            QVERIFY(pdf[2].contains(u"3 - REP TRES"_s) && pdf[2].contains(u"TOTAL GERAL"_s));
        }

        // Totals in print order: the change of representative ends customer 20's
        // group although the next row has the same customer.
        QStringList totals;
        for (int page = 0; page < document.pageCount(); ++page) {
            for (const QString &line : pdf[page].split(u'\n')) {
                // Only total lines hold this word in capitals; the page header and footer don't.
                // Simplifying reduces the runs of blanks that -layout puts between caption and
                // amount to one, so that the lines can be compared as text.
                if (line.contains(u"TOTAL"_s))
                    totals.append(line.simplified());
            }
        }
        QCOMPARE(
            totals,
            QStringList({ u"TOTAL CLIENTE-> 250,50"_s, u"TOTAL CLIENTE-> 10,00"_s, u"TOTAL REPRESENTANTE-> 260,50"_s,
                          u"TOTAL CLIENTE-> 5,25"_s, u"TOTAL REPRESENTANTE-> 5,25"_s, u"TOTAL CLIENTE-> 1.234,50"_s,
                          u"TOTAL REPRESENTANTE-> 1.234,50"_s, u"TOTAL GERAL-> 1.500,25"_s }));
    }

    void newspaperColumnsFillTheLeftColumnFirst()
    {
        QList<QVariantList> rows;
        // The number is padded to two digits, so "PRODUTO 5" can match the fifties but not product
        // 05. Product i costs i,00, which ties an amount to its row.
        for (int i = 1; i <= 50; ++i)
            rows.append(QVariantList{ u"PRODUTO %1"_s.arg(i, 2, 10, QChar(u'0')), amount(i * 100) });
        const std::unique_ptr<MemTable> items
            = memTable({ { u"DS_PRODUTO"_s, FieldType::String, 40 }, numericField(u"VL_PRECO_VENDA"_s) }, rows);

        Report report;
        report.addDataSet(u"dbProdutos"_s, items.get());
        // Two columns of 143.5 mm fill the 287 mm between the margins of a landscape A4 page. The
        // second one starts at 5 + 143.5 = 148.5 mm.
        report.page = PageSetup{
            .orientation = QPageLayout::Landscape, .margins = { 5, 5, 5, 5 }, .columns = 2, .columnWidth = 143.5
        };
        report.pageHeader = band({ text(0, 287, u"TABELA DE PREÇO"_s) }, 20);
        report.columnHeader = band({ text(0, 60, u"DESCRIÇÃO PRODUTO"_s), text(100, 30, u"PREÇO"_s) }, 6);
        report.dataBands.push_back(
            DataBand{ .dataSet = u"dbProdutos"_s,
                      .row = band({ text(0, 60, u"[dbProdutos.DS_PRODUTO]"_s),
                                    text(100, 30, u"[dbProdutos.VL_PRECO_VENDA]"_s, kAmount, Qt::AlignRight) }) });

        // 210 - 5 - 5 - 20 - 6 = 174 mm of body per column: 34 lines of 5 mm.
        const ReportDocument document = prepareReport(report);
        QCOMPARE(document.pageCount(), 1);
        QCOMPARE(document.paperSize(), QSizeF(297, 210));
        // The column header is printed over each of the two columns, the page header once across
        // both.
        QCOMPARE(textItems(document, 0, u"DESCRIÇÃO PRODUTO").size(), 2);
        const QList<TextItem> products = textItems(document, 0, u"PRODUTO ");
        QCOMPARE(products.size(), 50);
        for (int i = 0; i < products.size(); ++i) {
            const int line = i % 34;
            // The first line is at 5 + 20 + 6 = 31 mm. Product 34 (index 33) is at 31 + 33 * 5 =
            // 196 and ends at 201, within the limit of 205; product 35 (index 34) goes back to 31
            // in the second column.
            QCOMPARE(products[i].rect.topLeft(), QPointF(i < 34 ? 5 : 148.5, 31 + line * 5));
        }

        const QStringList pdf = pdfPages(document);
        QCOMPARE(pdf.size(), 1);
        QCOMPARE(lineWith(pdf[0], u"DESCRIÇÃO PRODUTO"_s).count(u"DESCRIÇÃO PRODUTO"_s), 2);
        // Lines side by side are 34 products apart: 01 with 35 and 16 with 50. Product 17 would
        // stand beside 51, which doesn't exist, so its line has no second product.
        QVERIFY(lineWith(pdf[0], u"PRODUTO 01"_s).contains(u"PRODUTO 35"_s));
        QVERIFY(lineWith(pdf[0], u"PRODUTO 16"_s).contains(u"PRODUTO 50"_s));
        QVERIFY(!lineWith(pdf[0], u"PRODUTO 17"_s).contains(u"PRODUTO 5"_s));
        QVERIFY(lineWith(pdf[0], u"PRODUTO 34"_s).contains(u"34,00"_s));
    }

    void labelsFillASheetAcrossThenDown()
    {
        QList<QVariantList> rows;
        // One label more than the 30 of a sheet, to see where the second sheet starts.
        for (int i = 1; i <= 31; ++i)
            rows.append(QVariantList{ u"ETIQUETA %1"_s.arg(i) });
        const std::unique_ptr<MemTable> labels = memTable({ { u"RAZSOC"_s, FieldType::String, 40 } }, rows);

        // Letter, 3 x 10 labels of 66.7 x 25.4 mm.
        const LabelSheet sheet{ .paper = QPageSize(QPageSize::Letter),
                                .top = 12.7,
                                .left = 4.8,
                                .labelWidth = 66.7,
                                .labelHeight = 25.4,
                                .horizontalGap = 3.2,
                                .columns = 3,
                                .rows = 10 };
        Report report;
        report.addDataSet(u"dbEtiquetas"_s, labels.get());
        // The page setup and the label band come from the same sheet description, so that margins,
        // columns and label size agree.
        report.page = sheet.pageSetup();
        report.dataBands.push_back(sheet.labelBand(u"dbEtiquetas"_s, band({ text(2, 60, u"[dbEtiquetas.RAZSOC]"_s) })));

        const ReportDocument document = prepareReport(report);
        QCOMPARE(document.pageCount(), 2);
        const QList<TextItem> first = textItems(document, 0);
        QCOMPARE(first.size(), 30);
        // The left edge is the sheet's 4.8 mm plus the text's own 2 mm inside the label. The next
        // label is 66.7 + 3.2 = 69.9 mm further right, and the fourth starts the second row, 25.4
        // mm down.
        QCOMPARE(first[0].rect.topLeft(), QPointF(6.8, 12.7));
        QCOMPARE(first[1].rect.topLeft(), QPointF(6.8 + 69.9, 12.7));
        QCOMPARE(first[2].rect.topLeft(), QPointF(6.8 + 2 * 69.9, 12.7));
        QCOMPARE(first[3].rect.topLeft(), QPointF(6.8, 12.7 + 25.4));
        QCOMPARE(first[29].text, u"ETIQUETA 30"_s);
        // The last row's top is 12.7 + 9 * 25.4 = 241.3 mm; the tolerance allows for the rounding
        // of nine label heights added one by one or multiplied.
        QVERIFY(qAbs(first[29].rect.top() - (12.7 + 9 * 25.4)) < 1e-9);
        const QList<TextItem> second = textItems(document, 1);
        QCOMPARE(second.size(), 1);
        QCOMPARE(second[0].text, u"ETIQUETA 31"_s);
        QCOMPARE(second[0].rect.topLeft(), QPointF(6.8, 12.7));

        const QStringList pdf = pdfPages(document);
        QCOMPARE(pdf.size(), 2);
        // The blank after the 1 keeps the search from stopping at labels 10 to 19. Label 3 in the
        // same line shows that the sheet fills across first.
        QVERIFY(lineWith(pdf[0], u"ETIQUETA 1 "_s).contains(u"ETIQUETA 3"_s));
        QCOMPARE(pdf[1].simplified(), u"ETIQUETA 31"_s);
    }

    void subReportShownByVariable_data()
    {
        // MESA-2 has no colours, so even in the shown case it must be followed directly by the
        // next product.
        QTest::addColumn<bool>("cores");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("hidden: no colours and no gap")
            << false << QStringList({ u"ARM-1"_s, u"MESA-2"_s, u"PIA-3"_s, u"TOTAL"_s });
        QTest::newRow("shown: colours under their product")
            << true
            << QStringList({ u"ARM-1"_s, u"BRANCO"_s, u"CEREJEIRA"_s, u"MESA-2"_s, u"PIA-3"_s, u"INOX"_s, u"TOTAL"_s });
    }

    void subReportShownByVariable()
    {
        QFETCH(bool, cores);
        QFETCH(QStringList, lines);
        const std::unique_ptr<MemTable> products
            = memTable({ { u"CODREF"_s, FieldType::String, 10 } }, { { u"ARM-1"_s }, { u"MESA-2"_s }, { u"PIA-3"_s } });
        const std::unique_ptr<MemTable> colours
            = memTable({ { u"CODREF"_s, FieldType::String, 10 }, { u"COR"_s, FieldType::String, 20 } },
                       { { u"ARM-1"_s, u"BRANCO"_s }, { u"ARM-1"_s, u"CEREJEIRA"_s }, { u"PIA-3"_s, u"INOX"_s } });
        DataSource productSource(products.get());
        // The link limits the colours to those of the current product, so the sub-report needs no
        // filter of its own.
        colours->setMasterSource(&productSource);
        colours->setMasterFields(u"CODREF"_s);

        Report report;
        report.addDataSet(u"TTPecasFaturadas"_s, products.get());
        report.addDataSet(u"TTCoresProd"_s, colours.get());
        report.setVariable(u"XCORES"_s, cores);
        // The footer has neither texts nor a height set, just the sub-report. When that is hidden
        // or has no rows, the footer must take no space at all.
        Band footer;
        footer.subReports.push_back(SubReport{
            .left = 10,
            .visible = [](const ReportContext &context) { return context.value(u"XCORES").toBool(); },
            .dataBands
            = { DataBand{ .dataSet = u"TTCoresProd"_s, .row = band({ text(0, 50, u"[TTCoresProd.COR]"_s) }, 4) } } });
        report.dataBands.push_back(DataBand{
            .dataSet = u"TTPecasFaturadas"_s,
            .row = band({ text(0, 50, u"[TTPecasFaturadas.CODREF]"_s) }),
            .groups = { GroupBand{ .key = valueOf(u"TTPecasFaturadas.CODREF"_s), .footer = std::move(footer) } } });
        report.summary = band({ text(0, 50, u"TOTAL"_s) });

        const ReportDocument document = prepareReport(report);
        const QList<TextItem> items = textItems(document, 0);
        QStringList texts;
        // Starts at the top margin of 10 mm and adds what each line should take: 5 mm for a
        // product or the total, 4 mm for a colour. A gap left by a hidden sub-report would shift
        // the next top.
        qreal y = 10;
        for (const TextItem &item : items) {
            texts.append(item.text);
            QCOMPARE(item.rect.top(), y); // one after the other, no gap
            const bool colour = item.text == u"BRANCO" || item.text == u"CEREJEIRA" || item.text == u"INOX";
            // A colour stands at the page margin of 10 mm plus the sub-report's left of 10.
            QCOMPARE(item.rect.left(), colour ? 20.0 : 10.0);
            y += colour ? 4 : 5;
        }
        QCOMPARE(texts, lines);
        QCOMPARE(pdfPages(document).value(0).split(u'\n', Qt::SkipEmptyParts).size(), lines.size());
    }

    void reportWithoutDataLeavesTheMessageToTheCaller_data()
    {
        // A table without rows and one that isn't open have to give the same result: a document
        // with no data, and no error.
        QTest::addColumn<bool>("open");
        QTest::newRow("empty table") << true;
        QTest::newRow("closed table") << false;
    }

    void reportWithoutDataLeavesTheMessageToTheCaller()
    {
        QFETCH(bool, open);
        const std::unique_ptr<MemTable> empty = memTable({ { u"CODCLI"_s, FieldType::Integer } }, {});
        if (!open)
            empty->close();
        Report report;
        report.addDataSet(u"TDuplicatas"_s, empty.get());
        report.pageHeader = band({ text(0, 100, u"RELAÇÃO DE DUPLICATAS"_s) });
        report.dataBands.push_back(
            DataBand{ .dataSet = u"TDuplicatas"_s, .row = band({ text(0, 20, u"[TDuplicatas.CODCLI]"_s) }) });
        report.noDataMessage = u"Não há dados para Impressão !"_s;

        const ReportDocument document = prepareReport(report);
        QVERIFY(!document.hasData());
        // The page is still prepared with its header; just the rows are missing. The message isn't
        // printed on it but carried by the document for the caller to show.
        QCOMPARE(document.pageTexts(0), QStringList({ u"RELAÇÃO DE DUPLICATAS"_s }));

        QCOMPARE(document.noDataMessage(), u"Não há dados para Impressão !"_s);

        bool previewOpened = false;
        // If a preview did open, its modal loop would run this timer, which notes the fact and
        // closes the window so that the test can't hang.
        QTimer::singleShot(0, [&previewOpened] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                previewOpened = true;
                modal->close();
            }
        });
        QVERIFY(!previewReport(document));
        // Without a modal loop the timer is still waiting. Running it here lets it finish while
        // previewOpened, which it holds by reference, still exists.
        QCoreApplication::processEvents();
        QVERIFY(!previewOpened);
    }

    void previewShowsThePages()
    {
        Receivables data;
        const ReportDocument document = prepareReport(receivablesReport(data));
        // Stays at -1 if the timer found no preview, which can't be taken for a page count.
        int previewPages = -1;
        // Has to be set up before previewReport, which doesn't return while the preview is open.
        // The timer then fires inside the preview's own loop, reads the page count and closes it.
        QTimer::singleShot(0, [&previewPages] {
            auto *preview = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
            if (!preview)
                return;
            previewPages = preview->pageCount();
            preview->reject();
        });
        // The preview was closed with reject(), so true here says that it was shown, not that the
        // user accepted anything.
        QVERIFY(previewReport(document));
        QCOMPARE(previewPages, 1);
    }

    void placeholdersAndFormats_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("expected");
        const Format none;
        QTest::newRow("number format") << u"[T.VALOR]"_s << kAmount << u"1.234,50"_s;
        // A printf-like spec gives the same text as the pattern kAmount uses.
        QTest::newRow("Format spec") << u"[T.VALOR]"_s << Format::number(u"%2.2n"_s) << u"1.234,50"_s;
        QTest::newRow("field as shown") << u"[T.VALOR]"_s << none << u"1.234,50"_s; // a NUMERIC shows its decimals
        // The three decimals come from the display format set on the field in the test. With
        // kAmount the text's own format wins and the same value prints as 1.500,00, as in a row
        // further down.
        QTest::newRow("field display format") << u"[T.QUANT]"_s << none << u"1.500,000"_s;
        // The mask spreads the eleven stored digits 47333344445 over its places: 47, 3333 and
        // 44445. The parentheses and the dash come from the mask, not from the field.
        QTest::newRow("mask") << u"FONE: [T.FONE]"_s << Format::mask(u"(00)0000-00000;0"_s)
                              << u"FONE: (47)3333-44445"_s;
        QTest::newRow("date field") << u"[T.EMISSAO]"_s << none << u"05/03/2024"_s;
        QTest::newRow("date format") << u"[T.EMISSAO]"_s << Format::dateTime(u"dd/MM/yy"_s) << u"05/03/24"_s;
        // The brackets around the placeholder show that a null value prints as nothing, not as a
        // zero, even with a number format.
        QTest::newRow("null field") << u"<[T.NADA]>"_s << kAmount << u"<>"_s;
        // A text's format applies to the values it fits; other fields show as
        // the program shows them.
        QTest::newRow("number beside a date format")
            << u"[T.VALOR] em [T.EMISSAO]"_s << Format::dateTime(u"dd/MM/yy"_s) << u"1.234,50 em 05/03/24"_s;
        QTest::newRow("date beside a number format")
            << u"[T.EMISSAO]: [T.QUANT]"_s << kAmount << u"05/03/2024: 1.500,00"_s;
        QTest::newRow("system fields") << u"DATA: [DATE] HORA: [TIME] PÁGINA: [PAGE#]"_s << none
                                       << u"DATA: 15/03/2024 HORA: 10:30:05 PÁGINA: 1"_s;
        // The second name is in small letters although the variable is set as XPERIODO2: names are
        // found whatever their case.
        QTest::newRow("variables") << u"PERIODO DE [XPERIODO1] A [xperiodo2]"_s << none
                                   << u"PERIODO DE 01/03/2024 A 31/03/2024"_s;
        // The function's result is formatted like a field: 1234.50 doubled is 2469.00.
        QTest::newRow("function") << u"[DOBRO]"_s << kAmount << u"2.469,00"_s;
        // A bracket that is never closed isn't a placeholder, so the rest is printed as it stands
        // and raises no error.
        QTest::newRow("unclosed bracket") << u"[T.VALOR] [sem fim"_s << none << u"1.234,50 [sem fim"_s;
    }

    void placeholdersAndFormats()
    {
        QFETCH(QString, content);
        QFETCH(Format, format);
        QFETCH(QString, expected);
        // One row serves the whole table of cases. The last value is invalid, which leaves NADA
        // null for the null field case.
        const std::unique_ptr<MemTable> table = memTable(
            { numericField(u"VALOR"_s),
              numericField(u"QUANT"_s, 3),
              { u"FONE"_s, FieldType::String, 11 },
              { u"EMISSAO"_s, FieldType::Date },
              { u"NADA"_s, FieldType::Integer } },
            { { amount(123450), QVariant::fromValue(Numeric(1500000, 3)), u"47333344445"_s, QDate(2024, 3, 5), {} } });
        table->fieldByName(u"QUANT").setDisplayFormat(u"###,##0.000"_s);
        // Fixes the time that [DATE] and [TIME] print, which would otherwise change from run to
        // run.
        const Clock::Fixed clock(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));

        Report report;
        report.addDataSet(u"T"_s, table.get());
        report.setVariable(u"XPERIODO1"_s, QDate(2024, 3, 1));
        report.setVariable(u"XPERIODO2"_s, QDate(2024, 3, 31));
        report.addFunction(u"DOBRO"_s,
                           [](const ReportContext &context) { return context.field(u"T.VALOR").asFloat() * 2; });
        // The page header is the report's one band, so the page's texts are exactly the one under
        // test.
        report.pageHeader = band({ text(0, 190, content, format) });
        QCOMPARE(prepareReport(report).pageTexts(0), QStringList({ expected }));
    }

    void unknownNamesRaise_data()
    {
        // A name without a dataset and a field of an unknown dataset are reported with the whole
        // placeholder. If the dataset is known, the message names just the missing field.
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("name") << u"[XCORES]"_s << u"Unknown report value 'XCORES'"_s;
        QTest::newRow("dataset") << u"[OUTRO.CODCLI]"_s << u"Unknown report value 'OUTRO.CODCLI'"_s;
        QTest::newRow("field") << u"[T.NOME]"_s << u"Field 'NOME' not found"_s;
    }

    void unknownNamesRaise()
    {
        QFETCH(QString, content);
        QFETCH(QString, message);
        const std::unique_ptr<MemTable> table = memTable({ { u"CODCLI"_s, FieldType::Integer } }, { { 1 } });
        Report report;
        report.addDataSet(u"T"_s, table.get());
        report.title = band({ text(0, 100, content) });
        // The title is accepted with any content when the report is built; an unknown name comes
        // to light when the report is prepared.
        try {
            prepareReport(report);
            QFAIL("no exception");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), message);
        }
    }

    // A dataset closed or defined anew while the report runs (a query run
    // again with other columns): its texts read NULL while it is closed, then
    // the fields it has after.
    void fieldsOfADatasetRedefinedWhileTheReportRuns()
    {
        const std::unique_ptr<MemTable> rows = memTable({ { u"N"_s, FieldType::Integer } }, { { 1 }, { 2 }, { 3 } });
        // NOME is the second field here and will be the first after the change below, so a field
        // remembered by its position or address from row 1 would no longer be right in row 3.
        const std::unique_ptr<MemTable> other = memTable(
            { { u"A"_s, FieldType::String, 10 }, { u"NOME"_s, FieldType::String, 10 } }, { { u"x"_s, u"ANA"_s } });
        Report report;
        report.addDataSet(u"T"_s, rows.get());
        report.addDataSet(u"D"_s, other.get());
        Band row = band({ text(0, 50, u"[T.N] <[d.nome]>"_s) });
        // Uses the visibility test as a hook, since it runs for each row before the row's texts
        // are read. It changes the other table on the way and returns true, so that the three rows
        // print.
        row.visible = [&other](const ReportContext &context) {
            if (context.value(u"T.N").toInt() == 2) {
                other->close();
            } else if (context.value(u"T.N").toInt() == 3) {
                // The old definitions have to go before the table is created anew, otherwise A
                // would remain and NOME would keep its place. The new table is empty, hence the
                // new row.
                other->fieldDefs().clear();
                other->fieldDefs().add(u"NOME"_s, FieldType::String, 10);
                other->createTable();
                other->open();
                other->append();
                other->fieldByName(u"NOME").setAsString(u"BIA"_s);
                other->post();
            }
            return true;
        };
        report.dataBands.push_back(DataBand{ .dataSet = u"T"_s, .row = std::move(row) });
        QCOMPARE(prepareReport(report).pageTexts(0), QStringList({ u"1 <ANA>"_s, u"2 <>"_s, u"3 <BIA>"_s }));
        // Confirms that the table really was redefined with NOME alone.
        QCOMPARE(other->fieldCount(), 1);
    }

    void sumNamesAreUnique()
    {
        Receivables data;
        Report report = receivablesReport(data);
        // The front band is the customers' and the existing TOTAL belongs to the instalments
        // nested in it. The clash therefore has to be found across bands and whatever the case of
        // the letters.
        report.dataBands.front().sums.push_back(Sum{ u"total"_s, valueOf(u"CLIENTES.CODCLI"_s) });
        QVERIFY_THROWS_EXCEPTION(Exception, prepareReport(report));
    }

    void logoFromABlobIsDecodedOnce()
    {
        const std::unique_ptr<MemTable> company
            = memTable({ { u"LOGO"_s, FieldType::Blob } }, { { pngBytes(QSize(200, 100)) } });
        QList<QVariantList> rows;
        // Under the 40 mm header a page has 297 - 20 - 40 = 237 mm for rows, which is 47 of them.
        // The 120 rows take three pages (47, 47 and 26), so the logo is printed three times.
        for (int i = 0; i < 120; ++i)
            rows.append(QVariantList{ i });
        const std::unique_ptr<MemTable> lines = memTable({ { u"N"_s, FieldType::Integer } }, rows);

        Report report;
        report.addDataSet(u"EMPRESA"_s, company.get());
        report.addDataSet(u"LINHAS"_s, lines.get());
        report.pageHeader.height = 40;
        report.pageHeader.add(Picture{ .rect = { 0, 0, 40, 40 }, .source = u"EMPRESA.LOGO"_s });
        report.dataBands.push_back(DataBand{ .dataSet = u"LINHAS"_s, .row = band({ text(0, 20, u"[LINHAS.N]"_s) }) });

        const ReportDocument document = prepareReport(report);
        QCOMPARE(document.pageCount(), 3);
        // Copies of a QImage that share their pixels have the same cache key, while decoding the
        // blob again would give a new one. Zero stands for no page seen yet.
        qint64 cacheKey = 0;
        for (const ReportPage &page : document.pages()) {
            const auto &image = std::get<ImageItem>(page.items.front());
            // The 200 x 100 picture fits the 40 mm box at 40 x 20. The 20 mm left over is split
            // above and below, so the top is at 10 + 10 = 20 mm.
            QCOMPARE(image.rect, QRectF(10, 20, 40, 20)); // centred, keeping its aspect
            QCOMPARE(image.image.size(), QSize(200, 100));
            if (cacheKey)
                QCOMPARE(image.image.cacheKey(), cacheKey);
            cacheKey = image.image.cacheKey();
        }
        QVERIFY(document.dump().contains(u"image 10.0,20.0 40.0x20.0 200x100"_s));
    }

    void dumpListsEveryPrimitive()
    {
        const std::unique_ptr<MemTable> table = memTable({ { u"CODCLI"_s, FieldType::Integer } }, { { 7 } });
        Report report;
        report.addDataSet(u"T"_s, table.get());
        // A5 is 148 mm wide, which leaves 128 between the margins: the width of the coloured
        // background and of the dotted line.
        report.page.size = QPageSize(QPageSize::A5);
        report.dataBands.push_back(DataBand{
            .dataSet = u"T"_s,
            .row
            = Band{ .height = 8, .color = QColor(216, 216, 216) }
                  .add(Text{ .rect = { 0, 1, 30, 6 },
                             .text = u"CLIENTE [T.CODCLI]"_s,
                             .alignment = Qt::AlignRight,
                             .frame = Qt::TopEdge | Qt::BottomEdge })
                  .add(Line{ .from = { 0, 8 }, .to = { 128, 8 }, .stroke = { .width = 0.5, .style = Qt::DotLine } })
                  .add(Frame{ .rect = { 40, 0, 20, 8 }, .edges = Qt::LeftEdge }) });
        // Positions are the margin of 10 mm plus those in the band. The background comes first so
        // that it lies under the rest. The text's frame becomes a line per edge, at 11 and 11 + 6
        // = 17 mm, and the frame with just a left edge a single line at 10 + 40 = 50 mm.
        QCOMPARE(prepareReport(report).dump(),
                 u"page 1/1 148x210\n"
                 "rect 10.0,10.0 128.0x8.0 #d8d8d8\n"
                 "text 10.0,11.0 30.0x6.0 right \"CLIENTE 7\"\n"
                 "line 10.0,11.0 40.0,11.0 0.20 solid\n"
                 "line 10.0,17.0 40.0,17.0 0.20 solid\n"
                 "line 10.0,18.0 138.0,18.0 0.50 dot\n"
                 "line 50.0,10.0 50.0,18.0 0.20 solid\n"_s);
    }
};

// Supplies main() with the application object that the preview tests need for their windows. The
// moc file is included after it because the class with Q_OBJECT is defined in a source file, not
// in a header.
QTEST_MAIN(tst_Report)
#include "tst_report.moc"
