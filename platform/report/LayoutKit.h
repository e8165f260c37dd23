#pragma once

#include "platform/report/ReportModel.h"

namespace report {

// The report's font at a size.
QFont reportFont(qreal points, bool bold = false, QFont base = defaultReportFont());

// The pieces the layouts written in code share: a text of one line on the
// layout's line height and font, a rule, the money format,
// the date, time and page lines of a page heading, the page set-up.
class LayoutKit
{
public:
    // line: a text's height; font: the texts' font unless one is given.
    explicit LayoutKit(qreal line, QFont font = defaultReportFont());

    qreal line() const { return m_line; }

    // The layout's font at a size.
    QFont font(qreal points, bool bold = false) const;
    // A text of one line, vertically centred in it.
    Text text(qreal left, qreal top, qreal width, QString content, Format format = {},
              Qt::Alignment alignment = Qt::AlignLeft) const;
    Text text(qreal left, qreal top, qreal width, QString content, Format format, Qt::Alignment alignment,
              QFont font) const;
    // A rule from the left margin, `width` long.
    static Line rule(qreal y, qreal width, Qt::PenStyle style = Qt::SolidLine);
    // "DATA: [DATE]", "HORA: [TIME]" and "PÁGINA: [PAGE#]", one a line from
    // `top`, 45 mm wide from `left`.
    void addDateTimePage(Band &band, qreal left, qreal top = 0, Qt::Alignment alignment = Qt::AlignLeft) const;
    // The same three on one line `width` wide from the left margin, 60 mm
    // each: the date at the left, the time centred, the page at the right.
    void addDateTimePageLine(Band &band, qreal width, qreal top = 0) const;
    void addDateTimePageLine(Band &band, qreal width, qreal top, const QFont &font) const;

    static Format money();
    static Text bold(Text text);
    static PageSetup pageSetup(const QMarginsF &margins, QPageLayout::Orientation orientation = QPageLayout::Portrait);

private:
    qreal m_line;
    QFont m_font;
};

} // namespace report
