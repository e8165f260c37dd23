#pragma once

#include "platform/report/ReportDocument.h"

#include <QMarginsF>
#include <QTextLayout>

#include <functional>

namespace report {

// How plain text (an SQL text) is printed: its lines within the margins
// (millimetres), numbered in the left margin, tabs expanded to tabWidth
// columns, lines too long for the width continued on the next print line.
struct TextPrintSetup
{
    QPageSize paper{ QPageSize::A4 };
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{ 25, 25, 15, 25 }; // left, top, right, bottom
    QFont font{ QStringLiteral("Courier New"), 10 };
    bool lineNumbers = true;
    int tabWidth = 8;
};

// The formats of a line's characters, as a syntax highlighter gives them:
// positions in the line as passed, tabs not expanded. Colour, bold and
// italic are printed.
using LineFormatter = std::function<QList<QTextLayout::FormatRange>(const QString &line)>;

// Lays the lines out into pages; the formatter sees every line once, in order.
ReportDocument layoutTextLines(const QStringList &lines, const TextPrintSetup &setup,
                               const LineFormatter &formatter = {});

} // namespace report
