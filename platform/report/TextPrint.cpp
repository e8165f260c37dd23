/*
 * Turns text lines into text items placed on pages, in millimetres. layoutTextLines hands each
 * line and its formats to one TextLayouter, which splits the line into runs of one format, cuts
 * each run where the print line is full and appends the pieces to the last page. The position m_y
 * carries over from line to line; takePrintLine moves it on and opens pages as they fill, so it
 * has to run before any addText. finish() moves the document out and must be the last call.
 */
#include "platform/report/TextPrint.h"
#include "platform/report/ReportUnits.h"

#include <QFontMetricsF>

#include <vector>

namespace report {

namespace {

constexpr qreal kNumberGap = 2; // between a line number and the margin

// A stretch of a line in one format (index into the line's ranges, or -1).
struct Run
{
    QString text;
    int format = -1;
};

// Splits a line into runs of one format, expanding its tabs.
std::vector<Run> runsOf(const QString &line, const QList<QTextLayout::FormatRange> &ranges, int tabWidth)
{
    // Where ranges overlap the later one wins, parts of a range outside the line are cut off, and
    // characters under no range keep -1.
    std::vector<int> formatAt(line.size(), -1);
    for (int i = 0; i < ranges.size(); ++i) {
        const int end = std::min<int>(ranges[i].start + ranges[i].length, line.size());
        for (int position = std::max(ranges[i].start, 0); position < end; ++position)
            formatAt[position] = i;
    }
    std::vector<Run> runs;
    int column = 0;
    for (int i = 0; i < line.size(); ++i) {
        if (runs.empty() || runs.back().format != formatAt[i])
            runs.push_back(Run{ QString(), formatAt[i] });
        if (line[i] == u'\t') {
            // With tabWidth 8 a tab at column 3 becomes 5 spaces and one at column 8 becomes 8.
            // The column is counted over the whole line, not per run, and tabWidth must not be 0,
            // as it divides.
            const int spaces = tabWidth - column % tabWidth;
            runs.back().text += QString(spaces, u' ');
            column += spaces;
        } else {
            runs.back().text += line[i];
            ++column;
        }
    }
    return runs;
}

class TextLayouter
{
public:
    explicit TextLayouter(const TextPrintSetup &setup)
        : m_setup(setup)
        , m_document(setup.paper, setup.orientation)
        , m_device(1, 1, QImage::Format_Mono)
    {
        // QImage takes dots per metre: 1200 / 25.4 * 1000 rounds to 47244. Without this, fonts
        // would be measured at the image's default resolution and toMm would scale them wrongly.
        m_device.setDotsPerMeterX(qRound(kMeasureDpi / kMillimetresPerInch * 1000));
        m_device.setDotsPerMeterY(m_device.dotsPerMeterX());
        const QSizeF paper = m_document.paperSize();
        m_left = setup.margins.left();
        m_right = paper.width() - setup.margins.right();
        m_bottom = paper.height() - setup.margins.bottom();
        m_lineHeight = toMm(QFontMetricsF(setup.font, &m_device).lineSpacing());
        m_y = m_bottom; // the first line starts the first page
        m_document.setHasData(true);
    }

    void addLine(int number, const QString &line, const QList<QTextLayout::FormatRange> &ranges);
    ReportDocument finish();

private:
    struct Style
    {
        QFont font;
        QColor color = Qt::black;
    };

    qreal toMm(qreal dots) const { return dots * kMillimetresPerInch / kMeasureDpi; }
    qreal width(const QFont &font, const QString &text) const
    {
        return toMm(QFontMetricsF(font, &m_device).horizontalAdvance(text));
    }
    int fittingLength(const QFont &font, const QString &text, qreal available) const;
    Style styleOf(int format, const QList<QTextLayout::FormatRange> &ranges) const;
    qreal takePrintLine();
    void addText(const QRectF &rect, const QString &text, const Style &style, Qt::Alignment alignment);

    const TextPrintSetup &m_setup;
    ReportDocument m_document;
    QImage m_device; // measures at the resolution of a PDF
    qreal m_left = 0;
    qreal m_right = 0;
    qreal m_bottom = 0;
    qreal m_lineHeight = 0;
    qreal m_y = 0;
};

// The longest prefix of text not wider than available.
int TextLayouter::fittingLength(const QFont &font, const QString &text, qreal available) const
{
    if (width(font, text) <= available)
        return int(text.size());
    // Binary search: a prefix of fits characters is taken to fit, one of tooLong does not. If 6 of
    // 10 characters fit, the pair goes (0, 10), (5, 10), (5, 7), (6, 7) and 6 is returned; 0 means
    // that not even the first character fits.
    int fits = 0;
    int tooLong = int(text.size());
    while (tooLong - fits > 1) {
        const int middle = (fits + tooLong) / 2;
        if (width(font, text.left(middle)) <= available)
            fits = middle;
        else
            tooLong = middle;
    }
    return fits;
}

TextLayouter::Style TextLayouter::styleOf(int format, const QList<QTextLayout::FormatRange> &ranges) const
{
    Style style{ m_setup.font };
    if (format < 0)
        return style;
    const QTextCharFormat &charFormat = ranges[format].format;
    if (charFormat.foreground().style() != Qt::NoBrush)
        style.color = charFormat.foreground().color();
    style.font.setBold(charFormat.fontWeight() >= QFont::Bold);
    style.font.setItalic(charFormat.fontItalic());
    return style;
}

// The top of the next print line, on a new page when this one is full.
qreal TextLayouter::takePrintLine()
{
    // A line may end exactly at the bottom margin: with m_bottom 272 and a height of 4, a line at
    // 268 stays and one at 269 opens a new page.
    if (m_y + m_lineHeight > m_bottom) {
        m_document.pages().emplace_back();
        m_y = m_setup.margins.top();
    }
    const qreal top = m_y;
    m_y += m_lineHeight;
    return top;
}

void TextLayouter::addText(const QRectF &rect, const QString &text, const Style &style, Qt::Alignment alignment)
{
    // Blank pieces add no item; addLine still moves x past them.
    if (!text.trimmed().isEmpty())
        m_document.pages().back().items.push_back(TextItem{ rect, text, style.font, style.color, alignment });
}

void TextLayouter::addLine(int number, const QString &line, const QList<QTextLayout::FormatRange> &ranges)
{
    qreal top = takePrintLine();
    if (m_setup.lineNumbers) {
        // Added once per source line, before its text, so continuation lines carry no number. With
        // a left margin of 25 the box ends at 23.
        addText(QRectF(0, top, m_left - kNumberGap, m_lineHeight), QString::number(number), Style{ m_setup.font },
                Qt::AlignRight | Qt::AlignTop);
    }
    qreal x = m_left;
    for (const Run &run : runsOf(line, ranges, m_setup.tabWidth)) {
        const Style style = styleOf(run.format, ranges);
        QString rest = run.text;
        while (!rest.isEmpty()) {
            int fits = fittingLength(style.font, rest, m_right - x);
            // Nothing more fits behind what is already on this print line: take the next one and
            // measure again. At the left margin that would repeat forever, so there the loop goes
            // on with at least one character.
            if (fits == 0 && x > m_left) {
                top = takePrintLine();
                x = m_left;
                continue;
            }
            fits = std::max(fits, 1); // a character wider than the line still prints
            const QString piece = rest.left(fits);
            // The box reaches the right margin, so only text beyond it is clipped.
            addText(QRectF(x, top, m_right - x, m_lineHeight), piece, style, Qt::AlignLeft | Qt::AlignTop);
            x += width(style.font, piece);
            rest.remove(0, fits);
        }
    }
}

ReportDocument TextLayouter::finish()
{
    // No lines still give a document of one empty page.
    if (m_document.pages().empty())
        m_document.pages().emplace_back();
    return std::move(m_document);
}

} // namespace

ReportDocument layoutTextLines(const QStringList &lines, const TextPrintSetup &setup, const LineFormatter &formatter)
{
    TextLayouter layouter(setup);
    for (int i = 0; i < lines.size(); ++i)
        layouter.addLine(i + 1, lines[i], formatter ? formatter(lines[i]) : QList<QTextLayout::FormatRange>());
    return layouter.finish();
}

} // namespace report
