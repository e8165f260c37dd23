/*
 * Builds the small pieces that layouts written in code are assembled from, all sharing one line
 * height and one font held by the kit. The text overloads are the base: the date, time and page
 * headings call them with fixed captions and add the results to the caller's band, while the
 * static helpers need no kit.
 */
#include "platform/report/LayoutKit.h"

#include "platform/data/FormatFloat.h"

using namespace Qt::StringLiterals;

namespace report {

QFont reportFont(qreal points, bool bold, QFont base)
{
    base.setPointSizeF(points);
    base.setBold(bold);
    return base;
}

LayoutKit::LayoutKit(qreal line, QFont font)
    : m_line(line)
    , m_font(std::move(font))
{
}

QFont LayoutKit::font(qreal points, bool bold) const
{
    return reportFont(points, bold, m_font);
}

Text LayoutKit::text(qreal left, qreal top, qreal width, QString content, Format format, Qt::Alignment alignment) const
{
    return text(left, top, width, std::move(content), std::move(format), alignment, m_font);
}

Text LayoutKit::text(qreal left, qreal top, qreal width, QString content, Format format, Qt::Alignment alignment,
                     QFont font) const
{
    // The height comes from m_line whatever the font, so a larger font needs a kit with a taller
    // line. Vertical centring is added to the caller's alignment.
    return Text{ .rect = { left, top, width, m_line },
                 .text = std::move(content),
                 .format = std::move(format),
                 .font = std::move(font),
                 .alignment = alignment | Qt::AlignVCenter };
}

Line LayoutKit::rule(qreal y, qreal width, Qt::PenStyle style)
{
    return Line{ .from = { 0, y }, .to = { width, y }, .stroke = { .style = style } };
}

void LayoutKit::addDateTimePage(Band &band, qreal left, qreal top, Qt::Alignment alignment) const
{
    // With a line of 5 and top 10, the three rows start at 10, 15 and 20.
    band.add(text(left, top, 45, u"DATA: [DATE]"_s, {}, alignment))
        .add(text(left, top + m_line, 45, u"HORA: [TIME]"_s, {}, alignment))
        .add(text(left, top + 2 * m_line, 45, u"PÁGINA: [PAGE#]"_s, {}, alignment));
}

void LayoutKit::addDateTimePageLine(Band &band, qreal width, qreal top) const
{
    addDateTimePageLine(band, width, top, m_font);
}

void LayoutKit::addDateTimePageLine(Band &band, qreal width, qreal top, const QFont &font) const
{
    // A width of 190 puts the columns at 0, 65 and 130; below 180 they overlap.
    band.add(text(0, top, 60, u"DATA: [DATE]"_s, {}, Qt::AlignLeft, font))
        .add(text(width / 2 - 30, top, 60, u"HORA: [TIME]"_s, {}, Qt::AlignHCenter, font))
        .add(text(width - 60, top, 60, u"PÁGINA: [PAGE#]"_s, {}, Qt::AlignRight, font));
}

Format LayoutKit::money()
{
    return Format::number(MoneyFormat);
}

Text LayoutKit::bold(Text text)
{
    // The text is a copy, so the caller's own stays as it was.
    text.font.setBold(true);
    return text;
}

PageSetup LayoutKit::pageSetup(const QMarginsF &margins, QPageLayout::Orientation orientation)
{
    PageSetup setup;
    setup.margins = margins;
    setup.orientation = orientation;
    return setup;
}

} // namespace report
