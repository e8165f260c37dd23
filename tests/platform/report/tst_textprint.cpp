/*
 * Checks how layoutTextLines() sets plain text lines on numbered pages, as a listing would be
 * printed. Each test passes a list of lines with the default TextPrintSetup and reads back page
 * texts and item rectangles, in millimetres from the sheet's corner; some compare the PDF as well.
 * A line yields its number first and then its text, and the tests' indexes rely on that order. An
 * optional formatter can divide a line into runs with fonts and colours of their own.
 */
#include "ReportTestSupport.h"

#include "platform/report/TextPrint.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace report;

class tst_TextPrint : public QObject
{
    Q_OBJECT

private slots:
    void linesAreNumberedInTheMarginWithTabsExpanded()
    {
        const ReportDocument document
            = layoutTextLines({ u"SELECT *"_s, u"\tFROM CLIENTE"_s, u""_s, u"AB\tC"_s }, TextPrintSetup());
        QCOMPARE(document.pageCount(), 1);
        // Tabs fill up to the next multiple of eight columns: the leading one becomes eight
        // blanks, the one after "AB" six. The empty third line prints its number and no text, so
        // "3" is followed directly by "4".
        QCOMPARE(
            document.pageTexts(0),
            QStringList({ u"1"_s, u"SELECT *"_s, u"2"_s, u"        FROM CLIENTE"_s, u"3"_s, u"4"_s, u"AB      C"_s }));
        const QList<TextItem> items = textItems(document, 0);
        QCOMPARE(items[0].rect.right(), 23.0);
        QCOMPARE(items[0].alignment, Qt::AlignRight | Qt::AlignTop);
        QCOMPARE(items[1].rect.left(), 25.0);
        QCOMPARE(items[1].rect.top(), 25.0);
        QCOMPARE(items[1].rect.right(), 210.0 - 15.0);
        const qreal lineHeight = items[1].rect.height();
        // Item 5 is the number 4, since the empty line has only one item. Its position shows that
        // an empty line still takes a full line's height.
        QCOMPARE(items[5].rect.top(), 25.0 + 3 * lineHeight);

        const QStringList pdf = pdfPages(document);
        QCOMPARE(pdf.size(), 1);
        QVERIFY2(pdf[0].contains(QRegularExpression(u"^\\s*1\\s+SELECT \\*$"_s, QRegularExpression::MultilineOption)),
                 qPrintable(pdf[0]));
        QVERIFY(pdf[0].contains(QRegularExpression(u"^\\s*2\\s+FROM CLIENTE$"_s, QRegularExpression::MultilineOption)));
    }

    void longLinesContinueWithoutANumber()
    {
        const QString line = QString(200, u'X');
        const ReportDocument document = layoutTextLines({ line, u"FIM"_s }, TextPrintSetup());
        const QStringList texts = document.pageTexts(0);
        QCOMPARE(texts.first(), u"1"_s);
        QCOMPARE(texts.mid(texts.indexOf(u"2"_s)), QStringList({ u"2"_s, u"FIM"_s }));
        // Whatever stands between the numbers 1 and 2 belongs to the first line. A number given to
        // a continuation would end up among the pieces and spoil the joined text.
        const QStringList pieces = texts.mid(1, texts.indexOf(u"2"_s) - 1);
        QVERIFY(pieces.size() >= 2);
        QCOMPARE(pieces.join(QString()), line);
        for (const TextItem &item : textItems(document, 0, u"X")) {
            QCOMPARE(item.rect.left(), 25.0);
            QVERIFY(item.text.size() < 100);
        }
    }

    void pagesBreakAtTheBottomMargin()
    {
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines.append(u"linha %1"_s.arg(i));
        const ReportDocument document = layoutTextLines(lines, TextPrintSetup());
        const QList<TextItem> first = textItems(document, 0);
        const qreal lineHeight = first[1].rect.height();
        // Only whole lines count, so the division is cut to an integer. With lines of 4 mm, 247 mm
        // would hold 61, and 150 lines would need (150 + 60) / 61 = 3 pages.
        const int perPage = int((297.0 - 25 - 25) / lineHeight);
        QCOMPARE(document.pageCount(), (150 + perPage - 1) / perPage);
        QCOMPARE(first.size(), 2 * perPage);
        QVERIFY(first.last().rect.bottom() <= 297.0 - 25);
        const QList<TextItem> second = textItems(document, 1);
        QCOMPARE(second[0].text, QString::number(perPage + 1));
        QCOMPARE(second[0].rect.top(), 25.0);
        QCOMPARE(pdfPages(document).size(), document.pageCount());
    }

    void highlightedRunsKeepTheirFormat()
    {
        const LineFormatter keywords = [](const QString &line) {
            QList<QTextLayout::FormatRange> ranges;
            const qsizetype at = line.indexOf(u"FROM"_s);
            if (at >= 0) {
                QTextCharFormat format;
                format.setForeground(Qt::blue);
                format.setFontWeight(QFont::Bold);
                ranges.append({ int(at), 4, format });
            }
            return ranges;
        };
        const ReportDocument document = layoutTextLines({ u"\tFROM CLIENTE"_s }, TextPrintSetup(), keywords);
        const QList<TextItem> items = textItems(document, 0);
        QCOMPARE(items.size(), 3); // the number, FROM, " CLIENTE" (the tab's blanks print nothing)
        QCOMPARE(items[1].text, u"FROM"_s);
        QVERIFY(items[1].font.bold());
        QCOMPARE(items[1].color, QColor(Qt::blue));
        QCOMPARE(items[2].text, u" CLIENTE"_s);
        QVERIFY(!items[2].font.bold());
        QCOMPARE(items[2].color, QColor(Qt::black));
        // As the tab's blanks have no item, the indentation survives only in the run's position,
        // which must lie to the right of the text's left edge.
        QVERIFY(items[1].rect.left() > 25.0);
        QVERIFY(items[2].rect.left() > items[1].rect.left());
    }
};

QTEST_MAIN(tst_TextPrint)
#include "tst_textprint.moc"
