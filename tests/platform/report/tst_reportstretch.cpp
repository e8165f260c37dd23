// Word-wrapped and stretching texts, bands split across pages, sub-reports in
// the page header and footer.
#include "ReportTestSupport.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// amount() takes hundredths, so amount(123400) passes through this format as 1.234,00. The
// expected texts below depend on the dot for thousands and the comma for decimals.
const Format kAmount = Format::number(u"###,###,##0.00"_s);

// 10 pt of a monospaced font (characters 0.6 em wide): 60 mm hold 28.
constexpr int kCharactersIn60mm = 28;

// The TypeWriter hint makes Qt look for a fixed-pitch substitute where Courier New is not
// installed. kCharactersIn60mm holds only for such a font: 10 pt is 3.53 mm, a character 2.12 mm,
// and 60 / 2.12 gives 28 whole characters.
QFont monospaced()
{
    QFont font(u"Courier New"_s, 10);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// The literals join into one text of 300 characters, a length the first test checks. It has single
// blanks and no word longer than 28 characters, so joining its wrapped lines with blanks gives the
// text back.
const QString kDescription
    = u"Roupeiro casal, com seis portas de correr espelhadas em MDF de dezoito milímetros, acabamento carvalho "
      "natural com off white, puxadores de alumínio escovado, corrediças telescópicas com amortecedor, gavetas "
      "internas com fechamento suave, cabideiro cromado e prateleiras reguláveis; montagem incluída."_s;

// Lines of at most `width` characters broken at blanks; a word longer than
// a line starts a line of its own and is cut into lines of `width`.
QStringList wrapped(const QString &text, int width)
{
    QStringList lines;
    QString current;
    for (QString word : text.split(u' ', Qt::SkipEmptyParts)) {
        // The 1 counts the blank before the word. With a width of 28, "Roupeiro casal, com seis"
        // has 24 characters and " portas" would make it 31, so that word opens the next line.
        if (!current.isEmpty() && current.size() + 1 + word.size() <= width) {
            current += u' ' + word;
            continue;
        }
        if (!current.isEmpty())
            lines.append(std::exchange(current, QString()));
        // Only a word longer than the width is cut, so what remains is never empty. The 38 letters
        // of ARMARIOMULTIUSODEACODUASPORTASCOMCHAVE give a line of 28, and the other 10 stay in
        // the current line, where "cor branco" still joins them.
        while (word.size() > width) {
            lines.append(word.left(width));
            word.remove(0, width);
        }
        current = word;
    }
    // Appended even when empty: an empty paragraph has to count as one blank line, since the
    // report gives it a line's height too.
    lines.append(current);
    return lines;
}

QString numberedLines(int count)
{
    QStringList lines;
    // Three padded digits match the \d{3} that pdfNumberedLines() looks for, and make each line
    // unique, so a lost, repeated or misplaced line shows up when lists are compared. join()
    // leaves no break at the end, which would add a line.
    for (int i = 1; i <= count; ++i)
        lines.append(u"LINHA %1"_s.arg(i, 3, 10, QChar(u'0')));
    return lines.join(u'\n');
}

Text text(qreal left, qreal top, qreal width, QString content, Format format = {},
          Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The box is 5 mm high and sets no stretching, so a text made here changes its place only when
    // something above it in the band grows.
    return Text{
        .rect = { left, top, width, 5 }, .text = std::move(content), .format = std::move(format), .alignment = alignment
    };
}

Text stretching(qreal left, qreal width, QString content, bool wordWrap = true)
{
    // Designed 5 mm high at the top of its band and aligned to the top, so that the first line
    // starts exactly where the band does. With wordWrap off, only the text's own line breaks make
    // lines.
    return Text{ .rect = { left, 0, width, 5 },
                 .text = std::move(content),
                 .font = monospaced(),
                 .alignment = Qt::AlignLeft | Qt::AlignTop,
                 .wordWrap = wordWrap,
                 .stretch = Stretch::ActualHeight };
}

// The page texts (document order) and the PDF's lines that start with prefix,
// page by page.
QStringList documentLines(const ReportDocument &document, const QString &prefix)
{
    // Reads the laid-out document and not the PDF. Tests compare this list with
    // pdfNumberedLines(), so that a line lost or reordered while writing the PDF is told apart
    // from one lost in the layout.
    QStringList lines;
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const TextItem &item : textItems(document, page, prefix))
            lines.append(item.text);
    }
    return lines;
}

// The "LINHA nnn" texts of the PDF's pages, in reading order.
QStringList pdfNumberedLines(const QStringList &pages)
{
    static const QRegularExpression numbered(u"LINHA \\d{3}"_s);
    QStringList lines;
    for (const QString &page : pages) {
        // Matches are collected wherever they stand in a line, so an amount or a caption extracted
        // on the same line does no harm.
        for (const QRegularExpressionMatch &match : numbered.globalMatch(page))
            lines.append(match.captured());
    }
    return lines;
}

// The non-blank lines of a PDF page, trimmed.
QStringList nonBlankLines(const QString &page)
{
    QStringList lines;
    for (const QString &line : page.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines.append(line.simplified());
    }
    return lines;
}

qreal bottomOfPage(const Report &report)
{
    // In millimetres from the top of the sheet, the same origin as the rectangles of the text
    // items: 297 - 10 = 287 for the page used here.
    return report.page.paperSize().height() - report.page.margins.bottom();
}

} // namespace

// Each test fills tables in memory, lays the report out with prepareReport() and checks positions
// in the document; all but the ellipsis test then read the PDF as well. Positions are in
// millimetres from the sheet's corner, so the 10 mm margins are part of the expected numbers. The
// report gets plain pointers to its tables, which are declared before it and therefore outlive it.
class tst_ReportStretch : public QObject
{
    Q_OBJECT

private slots:
    // The rows take different ways through wrapped(): breaking at blanks, cutting a long word, and
    // keeping breaks of the text's own. The last gives four lines, the third of them empty.
    void wrappedTextGrowsItsBandAndMovesWhatIsBelow_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("300 characters") << kDescription;
        QTest::newRow("a word longer than the width")
            << u"COD. REF.: ARMARIOMULTIUSODEACODUASPORTASCOMCHAVE cor branco"_s;
        QTest::newRow("line breaks of its own") << u"primeira linha\nsegunda linha\n\nquarta"_s;
    }

    void wrappedTextGrowsItsBandAndMovesWhatIsBelow()
    {
        QFETCH(QString, description);
        const QFontMetricsF metrics(monospaced());
        // Guards the premise of the test: were a proportional font substituted, 28 characters a
        // line would mean nothing and the later comparisons would fail for a misleading reason.
        QCOMPARE(metrics.horizontalAdvance(u"iiii"_s), metrics.horizontalAdvance(u"MMMM"_s));
        if (description == kDescription)
            QCOMPARE(description.size(), 300);
        // The second row is there to show where the next band starts once the first has grown. Its
        // one-line description fits the designed height.
        const std::unique_ptr<MemTable> items
            = memTable({ { u"DESCR"_s, FieldType::String, 400 },
                         { u"CIDADE"_s, FieldType::String, 30 },
                         numericField(u"VALOR"_s) },
                       { { description, u"BLUMENAU"_s, amount(123400) }, { u"MESA"_s, u"JOINVILLE"_s, amount(5000) } });
        Report report;
        report.addDataSet(u"T"_s, items.get());
        Band row{ .height = 10 };
        row.add(stretching(0, 60, u"[T.DESCR]"_s))
            .add(text(0, 5, 60, u"ENTREGA: [T.CIDADE]"_s)) // below: moves down
            .add(text(120, 0, 30, u"[T.VALOR]"_s, kAmount, Qt::AlignRight)) // beside: stays
            .add(Text{
                .rect = { 160, 0, 30, 5 }, .text = u"COR"_s, .frame = Qt::BottomEdge, .stretch = Stretch::MaxHeight });
        report.dataBands.push_back(DataBand{ .dataSet = u"T"_s, .row = std::move(row) });

        const ReportDocument document = prepareReport(report);
        QCOMPARE(document.pageCount(), 1);
        QStringList expected;
        for (const QString &paragraph : description.split(u'\n'))
            expected += wrapped(paragraph, kCharactersIn60mm);

        // The first row's texts in painting order: its lines, then the rest.
        const QList<TextItem> texts = textItems(document, 0);
        QStringList lines;
        // The stretching text was added to the band first, so its lines are the first items. An
        // empty line has an item too, which keeps the indexes in step with the expected list.
        for (int i = 0; i < expected.size(); ++i)
            lines.append(texts[i].text);
        QCOMPARE(lines, expected);
        // The line height is measured, as it depends on the installed font, and then only held to
        // a plausible range. The data rows all give at least two lines, which this subtraction
        // needs.
        const qreal lineHeight = texts[1].rect.top() - texts[0].rect.top();
        QVERIFY2(lineHeight > 3.5 && lineHeight < 5, qPrintable(QString::number(lineHeight)));
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(texts[i].rect.top(), 10 + i * lineHeight);
            QCOMPARE(texts[i].rect.width(), 60.0);
        }
        // The text grows from 5 mm to the height of its lines, and the band by the same
        // difference. With four lines of 4.2 mm the block is 16.8: the address moves from 15 to
        // 26.8, and the band ends at 31.8 instead of 20.
        const qreal block = expected.size() * lineHeight;
        const qreal rowBottom = 10 + 5 + block; // the address moved down by the growth
        // Returns the first match in painting order, so "COR", printed by both rows, means the
        // first row's. The prefix must occur in the document, as the result of the search is
        // dereferenced directly.
        const auto item = [&texts](const QString &prefix) {
            return *std::find_if(texts.cbegin(), texts.cend(),
                                 [&prefix](const TextItem &text) { return text.text.startsWith(prefix); });
        };
        QCOMPARE(item(u"ENTREGA: BLUMENAU"_s).rect.top(), 10 + block);
        QCOMPARE(item(u"1.234,00"_s).rect.top(), 10.0);
        // Grown to the band's bottom, its text centred in it.
        QVERIFY(document.dump().contains(u"line 170.0,%1 200.0,%1"_s.arg(rowBottom, 0, 'f', 1)));
        QVERIFY(qAbs(item(u"COR"_s).rect.center().y() - (10 + rowBottom) / 2) < 1e-6);
        QCOMPARE(item(u"MESA"_s).rect.top(), rowBottom); // the next row follows below
        // One line is lower than the designed 5 mm and the box does not shrink to it, so the
        // second row's address keeps its designed distance.
        QCOMPARE(item(u"ENTREGA: JOINVILLE"_s).rect.top(), rowBottom + 5);

        // Nothing is clipped: the PDF shows the same lines in the same order.
        const QStringList pdf = pdfPages(document);
        QCOMPARE(pdf.size(), 1);
        QStringList pdfText;
        for (QString line : nonBlankLines(pdf[0])) {
            // Texts beside the description can be extracted on the same line as one of its lines,
            // so they are taken out first. A line left empty was theirs alone. The second row goes
            // by its prefixes, its amount of 50,00 along with MESA.
            line = line.remove(u"1.234,00"_s).remove(u"COR"_s).simplified();
            if (!line.isEmpty() && !line.startsWith(u"ENTREGA") && !line.startsWith(u"MESA"))
                pdfText.append(line);
        }
        QStringList nonEmpty = expected;
        // nonBlankLines() has already dropped the empty lines of the PDF, so the expected ones
        // must go too.
        nonEmpty.removeAll(QString());
        QCOMPARE(pdfText, nonEmpty);
    }

    // Wrapped and cut: as many lines as the box holds, the last one taking
    // the rest of the text up to an ellipsis at the box's width.
    void wrappedTextEndsInAnEllipsisWhereTheBoxEnds_data()
    {
        QTest::addColumn<qreal>("height");
        // Zero stands for a box that holds everything: no ellipsis, and the lines equal the plain
        // wrapping. The other heights hold one and two lines of about 4.2 mm; a third would need
        // more than 12 mm.
        QTest::addColumn<int>("shown");
        QTest::newRow("one line") << 5.0 << 1;
        QTest::newRow("two lines") << 9.5 << 2;
        QTest::newRow("room for all") << 200.0 << 0;
    }

    void wrappedTextEndsInAnEllipsisWhereTheBoxEnds()
    {
        QFETCH(qreal, height);
        QFETCH(int, shown);
        const std::unique_ptr<MemTable> items
            = memTable({ { u"DESCR"_s, FieldType::String, 400 } }, { { kDescription } });
        Report report;
        report.addDataSet(u"T"_s, items.get());
        Band row{ .height = height };
        // No stretching is set and the band is as high as the box, so the height alone decides how
        // many lines are shown.
        row.add(Text{ .rect = { 0, 0, 60, height },
                      .text = u"[T.DESCR]"_s,
                      .font = monospaced(),
                      .wordWrap = true,
                      .elide = true });
        report.dataBands.push_back(DataBand{ .dataSet = u"T"_s, .row = std::move(row) });
        const QList<TextItem> texts = textItems(prepareReport(report), 0);
        const QStringList all = wrapped(kDescription, kCharactersIn60mm);
        QStringList lines;
        for (const TextItem &text : texts) {
            QVERIFY2(text.width >= 0 && text.width <= 60.01, qPrintable(text.text));
            lines << text.text;
        }
        if (shown == 0) {
            QCOMPARE(lines, all);
            return;
        }
        QCOMPARE(lines.size(), shown);
        // Lines before the last are wrapped as usual. When only one is shown, both sides are empty
        // and the next check does all the work.
        QCOMPARE(lines.mid(0, shown - 1), all.mid(0, shown - 1));
        // The last line ignores word breaks: for the one-line box it is "Roupeiro casal, com seis
        // po" and the ellipsis, 27 + 1 characters. Joining the remaining lines with blanks
        // restores the text that these 27 must begin.
        QVERIFY2(lines.last().endsWith(u"…"_s) && lines.last().size() == kCharactersIn60mm
                     && all.mid(shown - 1).join(u' ').startsWith(lines.last().chopped(1)),
                 qPrintable(lines.last()));
    }

    void stretchedBandContinuesOnTheNextPage_data()
    {
        QTest::addColumn<bool>("keepTogether");
        QTest::newRow("split between lines") << false;
        QTest::newRow("kept together") << true;
    }

    void stretchedBandContinuesOnTheNextPage()
    {
        QFETCH(bool, keepTogether);
        const std::unique_ptr<MemTable> rows = memTable({ { u"TEXTO"_s, FieldType::Memo } }, { { numberedLines(40) } });
        Report report;
        report.addDataSet(u"T"_s, rows.get());
        // The title leaves 111 mm of the first page, from 170 down to 281, too little for 40 lines
        // of about 4.2 mm (168 mm). The second page has 261 mm, so the band fits there whole and
        // both data rows end with two pages.
        report.title = Band{ .height = 150 };
        report.title.add(text(0, 0, 100, u"TÍTULO"_s));
        report.pageHeader = Band{ .height = 10 };
        report.pageHeader.add(text(0, 0, 100, u"CABEÇALHO"_s));
        report.pageFooter = Band{ .height = 6 };
        report.pageFooter.add(text(0, 1, 100, u"RODAPÉ [PAGE#]/[TOTALPAGES#]"_s));
        report.dataBands.push_back(DataBand{
            .dataSet = u"T"_s,
            .row = Band{ .height = 5, .keepTogether = keepTogether }.add(stretching(0, 100, u"[T.TEXTO]"_s, false)) });

        const ReportDocument document = prepareReport(report);
        QCOMPARE(document.pageCount(), 2);
        const QList<TextItem> first = textItems(document, 0, u"LINHA");
        const QList<TextItem> second = textItems(document, 1, u"LINHA");
        const qreal bodyBottom = bottomOfPage(report) - 6;
        if (keepTogether) {
            // The band moves as a whole, leaving the first page with title, header and footer
            // only.
            QVERIFY(first.isEmpty());
            QCOMPARE(second.size(), 40);
        } else {
            QVERIFY(first.size() > 20);
            QCOMPARE(first.size() + second.size(), 40);
            // The first page is filled down to the footer.
            const qreal lineHeight = first[1].rect.top() - first[0].rect.top();
            // The title comes before the page header on the first page, hence margin, title,
            // header; the PDF's first line below confirms that order.
            QCOMPARE(first.front().rect.top(), 10 + 150 + 10.0);
            QVERIFY(first.back().rect.bottom() <= bodyBottom + 1e-6);
            // Together with the check above, this pins the cut to the last line that fits: one
            // more would run into the footer. The 1e-6 absorbs rounding in the summed heights.
            QVERIFY(first.back().rect.bottom() + lineHeight > bodyBottom);
        }
        QCOMPARE(second.front().rect.top(), 10 + 10.0); // under the page header
        for (int page = 0; page < 2; ++page) {
            const QList<TextItem> footer = textItems(document, page, u"RODAPÉ");
            QCOMPARE(footer.size(), 1);
            QCOMPARE(footer[0].rect.top(), bodyBottom + 1);
        }

        QStringList all;
        for (int i = 1; i <= 40; ++i)
            all.append(u"LINHA %1"_s.arg(i, 3, 10, QChar(u'0')));
        QCOMPARE(documentLines(document, u"LINHA"_s), all);
        const QStringList pdf = pdfPages(document);
        QCOMPARE(pdf.size(), 2);
        QCOMPARE(pdfNumberedLines(pdf), all);
        for (int page = 0; page < 2; ++page) {
            const QStringList lines = nonBlankLines(pdf[page]);
            QCOMPARE(lines.first(), page == 0 ? u"TÍTULO"_s : u"CABEÇALHO"_s);
            QCOMPARE(lines.last(), u"RODAPÉ %1/2"_s.arg(page + 1));
        }
        // value() gives an empty string if the page has just one line, so a missing body fails the
        // comparison instead of reading past the list's end.
        QCOMPARE(nonBlankLines(pdf[1]).value(1), keepTogether ? u"LINHA 001"_s : second.front().text);
    }

    // The box's sides and background are cut where the band is: its top on
    // the first page, its bottom on the second, its sides and fill on both.
    void framedTextIsCutWithItsBand()
    {
        // 80 lines of about 4.2 mm need some 336 mm and a page offers 277, so the band must be cut
        // once and ends on the second page.
        const std::unique_ptr<MemTable> rows = memTable({ { u"TEXTO"_s, FieldType::Memo } }, { { numberedLines(80) } });
        Report report;
        report.addDataSet(u"T"_s, rows.get());
        Text framed = stretching(10, 100, u"[T.TEXTO]"_s, false);
        framed.background = QColor(230, 230, 230);
        framed.frame = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
        report.dataBands.push_back(DataBand{ .dataSet = u"T"_s, .row = Band{ .height = 5 }.add(framed) });

        const ReportDocument document = prepareReport(report);
        QCOMPARE(document.pageCount(), 2);
        const qreal lineHeight = [&document] {
            const QList<TextItem> lines = textItems(document, 0);
            return lines[1].rect.top() - lines[0].rect.top();
        }();
        // The cut lies below the last whole line, not at the page's bottom margin; the frame and
        // the background have to end there as well. This band is alone in the report, so counting
        // the page's items counts its lines.
        const qreal cut = 10 + textItems(document, 0).size() * lineHeight;
        const qreal end = 10 + textItems(document, 1).size() * lineHeight;
        QVERIFY(cut <= 287 + 1e-6 && cut + lineHeight > 287);
        const QString dump = document.dump();
        // dump() describes all pages in one string. It is divided at the second page's heading, so
        // that a line found on one page cannot satisfy a check meant for the other.
        const QString second = dump.mid(dump.indexOf(u"page 2/2"_s));
        const QString first = dump.left(dump.indexOf(u"page 2/2"_s));
        // The dump prints one decimal, so expected values are rounded the same way. The box's left
        // of 10 and width of 100 appear as 20 and 120 because of the margin.
        const auto mm = [](qreal value) { return QString::number(value, 'f', 1); };
        QVERIFY(first.contains(u"rect 20.0,10.0 100.0x%1 #e6e6e6"_s.arg(mm(cut - 10))));
        QVERIFY(first.contains(u"line 20.0,10.0 120.0,10.0"_s)); // top
        QVERIFY(first.contains(u"line 120.0,10.0 120.0,%1"_s.arg(mm(cut)))); // right
        QVERIFY(first.contains(u"line 20.0,10.0 20.0,%1"_s.arg(mm(cut)))); // left
        QVERIFY(second.contains(u"rect 20.0,10.0 100.0x%1 #e6e6e6"_s.arg(mm(end - 10))));
        QVERIFY(second.contains(u"line 20.0,%1 120.0,%1"_s.arg(mm(end)))); // bottom
        QVERIFY(second.contains(u"line 120.0,10.0 120.0,%1"_s.arg(mm(end))));
        // The same coordinates did occur on the first page; here they would mean a top edge drawn
        // again where the text merely continues.
        QVERIFY(!second.contains(u"line 20.0,10.0 120.0,10.0"_s));
        QCOMPARE(pdfNumberedLines(pdfPages(document)), documentLines(document, u"LINHA"_s));
    }

    // An order with its items inside the band: the total below the items
    // moves down, and the band is cut between item rows across two pages.
    void subReportInsideABandMovesWhatIsBelow()
    {
        QList<QVariantList> rows;
        for (int i = 1; i <= 80; ++i)
            rows.append(QVariantList{ 1, u"ITEM %1"_s.arg(i, 3, 10, QChar(u'0')) });
        const std::unique_ptr<MemTable> orders = memTable({ { u"NUMERO"_s, FieldType::Integer } }, { { 1 } });
        const std::unique_ptr<MemTable> items
            = memTable({ { u"NUMERO"_s, FieldType::Integer }, { u"PRODUTO"_s, FieldType::String, 30 } }, rows);
        Report report;
        report.addDataSet(u"PEDIDOS"_s, orders.get());
        report.addDataSet(u"ITENS"_s, items.get());
        Band order{ .height = 15 };
        // The sub-report starts at 5 and the total at 10, so the design leaves 5 mm between them.
        // That distance must survive however many items are printed.
        order.add(text(0, 0, 100, u"PEDIDO [PEDIDOS.NUMERO]"_s))
            .add(text(0, 10, 100, u"TOTAL DO PEDIDO"_s))
            .subReports.push_back(SubReport{
                .left = 10,
                .dataBands = { DataBand{ .dataSet = u"ITENS"_s,
                                         .row = Band{ .height = 5 }.add(text(0, 0, 60, u"[ITENS.PRODUTO]"_s)) } },
                .top = 5 });
        report.dataBands.push_back(DataBand{ .dataSet = u"PEDIDOS"_s, .row = std::move(order) });

        const ReportDocument document = prepareReport(report);
        QCOMPARE(document.pageCount(), 2);
        const QList<TextItem> first = textItems(document, 0, u"ITEM");
        const QList<TextItem> second = textItems(document, 1, u"ITEM");
        QCOMPARE(first.size(), 54); // from 15 mm, below the caption, to 287 mm: 54 rows of 5 mm
        QCOMPARE(first.front().rect.topLeft(), QPointF(20, 15));
        // The continuation starts right at the top margin: the order's caption is not repeated.
        QCOMPARE(second.front().rect.topLeft(), QPointF(20, 10));
        QCOMPARE(second.back().text, u"ITEM 080"_s);
        const QList<TextItem> total = textItems(document, 1, u"TOTAL");
        QCOMPARE(total.size(), 1);
        // The 26 items left for this page end at 10 + 26 * 5 = 140, which puts the total at 145.
        QCOMPARE(total[0].rect.top(), second.back().rect.bottom() + 5); // as far below as designed
        const QStringList pdf = pdfPages(document);
        QCOMPARE(nonBlankLines(pdf[1]).last(), u"TOTAL DO PEDIDO"_s);
        QCOMPARE(nonBlankLines(pdf[1]).first(), u"ITEM 055"_s);
    }

    void subReportsInPageHeaderAndFooterPrintOnEveryPage()
    {
        const std::unique_ptr<MemTable> company
            = memTable({ { u"NOME"_s, FieldType::String, 40 }, { u"CNPJ"_s, FieldType::String, 20 } },
                       { { u"MÓVEIS TAVARES LTDA"_s, u"12.345.678/0001-90"_s } });
        QList<QVariantList> rows;
        for (int i = 1; i <= 120; ++i)
            rows.append(QVariantList{ u"CLIENTE %1"_s.arg(i, 3, 10, QChar(u'0')) });
        const std::unique_ptr<MemTable> customers = memTable({ { u"NOME"_s, FieldType::String, 40 } }, rows);

        // Without a top the block goes below the band's own content; with 0 it starts at the
        // band's top and pushes the content down. Either way the band grows by the block's 10 mm:
        // the header from 6 to 16, the footer from 5 to 15.
        const auto companyBlock = [](std::optional<qreal> top) {
            Band row{ .height = 10 };
            row.add(text(0, 0, 100, u"[EMPRESA.NOME]"_s)).add(text(0, 5, 100, u"CNPJ [EMPRESA.CNPJ]"_s));
            return SubReport{ .dataBands = { DataBand{ .dataSet = u"EMPRESA"_s, .row = std::move(row) } }, .top = top };
        };
        Report report;
        report.addDataSet(u"EMPRESA"_s, company.get());
        report.addDataSet(u"CLIENTES"_s, customers.get());
        report.pageHeader = Band{ .height = 6 };
        report.pageHeader.add(text(0, 0, 190, u"RELAÇÃO DE CLIENTES"_s));
        report.pageHeader.subReports.push_back(companyBlock(std::nullopt)); // below the title
        report.pageFooter = Band{ .height = 5 };
        report.pageFooter.add(text(0, 0, 190, u"Página [PAGE#] de [TOTALPAGES#]"_s));
        report.pageFooter.subReports.push_back(companyBlock(0)); // above the page number
        report.dataBands.push_back(DataBand{ .dataSet = u"CLIENTES"_s,
                                             .row = Band{ .height = 5 }.add(text(0, 0, 100, u"[CLIENTES.NOME]"_s)) });

        // 297 - 20 of margins - 16 of header - 15 of footer: 49 rows a page.
        const ReportDocument document = prepareReport(report);
        // 246 mm are left for rows of 5 mm, so the pages hold 49, 49 and 22 customers.
        QCOMPARE(document.pageCount(), 3);
        QCOMPARE(documentLines(document, u"CLIENTE "_s).size(), 120);
        for (int page = 0; page < 3; ++page) {
            const QList<TextItem> names = textItems(document, page, u"MÓVEIS TAVARES");
            QCOMPARE(names.size(), 2); // once in the header, once in the footer
            QCOMPARE(names[0].rect.top(), 16.0);
            // Holds on the last page too, though it is less than half full: the footer stands at
            // the page's bottom, not after the last row.
            QCOMPARE(names[1].rect.top(), 287.0 - 15);
            const QList<TextItem> number = textItems(document, page, u"Página");
            QCOMPARE(number.size(), 1);
            QCOMPARE(number[0].rect.bottom(), 287.0);
            const QList<TextItem> body = textItems(document, page, u"CLIENTE ");
            QCOMPARE(body.front().rect.top(), 26.0);
            QVERIFY(body.back().rect.bottom() <= names[1].rect.top() + 1e-6);
        }

        const QStringList pdf = pdfPages(document);
        QCOMPARE(pdf.size(), 3);
        for (int page = 0; page < 3; ++page) {
            const QStringList lines = nonBlankLines(pdf[page]);
            QCOMPARE(lines.mid(0, 3),
                     QStringList({ u"RELAÇÃO DE CLIENTES"_s, u"MÓVEIS TAVARES LTDA"_s, u"CNPJ 12.345.678/0001-90"_s }));
            QCOMPARE(lines.mid(lines.size() - 3),
                     QStringList({ u"MÓVEIS TAVARES LTDA"_s, u"CNPJ 12.345.678/0001-90"_s,
                                   u"Página %1 de 3"_s.arg(page + 1) }));
        }
    }

    void groupSumsAndPageNumbersAfterAStretchedBand()
    {
        const std::unique_ptr<MemTable> orders = memTable(
            { { u"CODCLI"_s, FieldType::Integer }, { u"DESCR"_s, FieldType::Memo }, numericField(u"VALOR"_s) },
            { { 1, u"CADEIRA"_s, amount(10050) },
              { 1, numberedLines(90), amount(200000) },
              { 2, u"MESA"_s, amount(7525) },
              { 2, kDescription, amount(1) } });
        Report report;
        report.addDataSet(u"PEDIDOS"_s, orders.get());
        report.pageFooter = Band{ .height = 6 };
        report.pageFooter.add(text(150, 1, 40, u"Página [PAGE#] / [TOTALPAGES#]"_s));
        // Serves the group footers and the summary alike. The same [SOMA] gives the customer's sum
        // in the former and the sum of all rows in the latter.
        const auto total = [](const QString &caption) {
            return Band{ .height = 5 }
                .add(text(0, 0, 60, caption))
                .add(text(100, 0, 40, u"[SOMA]"_s, kAmount, Qt::AlignRight));
        };
        Band row{ .height = 5 };
        row.add(stretching(0, 60, u"[PEDIDOS.DESCR]"_s))
            .add(text(100, 0, 40, u"[PEDIDOS.VALOR]"_s, kAmount, Qt::AlignRight));
        report.dataBands.push_back(DataBand{
            .dataSet = u"PEDIDOS"_s,
            .row = std::move(row),
            .groups = { GroupBand{ .key = valueOf(u"PEDIDOS.CODCLI"_s),
                                   .header = Band{ .height = 5 }.add(text(0, 0, 60, u"CLIENTE [PEDIDOS.CODCLI]"_s)),
                                   .footer = total(u"TOTAL DO CLIENTE [PEDIDOS.CODCLI]"_s) } },
            .sums = { Sum{ u"SOMA"_s, valueOf(u"PEDIDOS.VALOR"_s) } } });
        report.summary = total(u"TOTAL GERAL"_s);

        // 90 lines of about 4.2 mm from the second row on: the row ends on
        // page 2, and the first customer's total with it.
        const ReportDocument document = prepareReport(report);
        QCOMPARE(document.pageCount(), 2);
        const QStringList pdf = pdfPages(document);
        QCOMPARE(pdf.size(), 2);
        // The first customer's total must wait until the row that was cut has ended, so no total
        // may appear on the first page.
        QVERIFY(pdf[0].contains(u"CADEIRA"_s) && !pdf[0].contains(u"TOTAL"_s));
        const QStringList second = nonBlankLines(pdf[1]);
        QStringList totals;
        for (const QString &line : second) {
            if (line.startsWith(u"TOTAL"))
                totals.append(line);
        }
        // 100,50 + 2.000,00 for the first customer and 75,25 + 0,01 for the second. A row counted
        // once per page it touches would show here as 4.100,50.
        QCOMPARE(totals,
                 QStringList(
                     { u"TOTAL DO CLIENTE 1 2.100,50"_s, u"TOTAL DO CLIENTE 2 75,26"_s, u"TOTAL GERAL 2.175,76"_s }));
        QCOMPARE(nonBlankLines(pdf[0]).last(), u"Página 1 / 2"_s);
        QCOMPARE(second.last(), u"Página 2 / 2"_s);
        // With 62 lines on the first page, the second must open with LINHA 063. The comparison is
        // with the entire line, so the row's amount must not be printed again beside it.
        QCOMPARE(second.first(), u"LINHA %1"_s.arg(textItems(document, 0, u"LINHA").size() + 1, 3, 10, QChar(u'0')));
        QCOMPARE(pdfNumberedLines(pdf), documentLines(document, u"LINHA"_s));
        QCOMPARE(documentLines(document, u"LINHA"_s).size(), 90);
    }
};

// The .moc include has to follow the class, because a Q_OBJECT class declared in a source file
// gets its meta-object code from there.
QTEST_MAIN(tst_ReportStretch)
#include "tst_reportstretch.moc"
