#pragma once

#include <QString>
#include <QStringView>

// Rich text as the Windows rich edit stored it (RTF), read into Qt's rich
// text (the HTML subset QTextDocument takes). Only what a short formatted
// note uses is kept: paragraphs, line breaks, tabs, bold, italic and
// underline, and the characters (\'hh in Windows-1252, \uN with its
// fallback skipped); fonts, colours, pictures, objects and every other
// destination are left out. Text that is not RTF is shown as it is.
//
// The reading is one pass, linear in the input: nesting deeper than
// maxDepth drops the deeper groups' text, and an input longer than
// maxLength is read up to that length. The result is always well formed
// and every character of the text is escaped.
namespace RtfText {

struct Limits
{
    qsizetype maxLength = 4 * 1024 * 1024; // characters read
    int maxDepth = 100; // groups open at once
};

// Whether the text is RTF (starts with "{\rtf", blanks before allowed).
bool isRtf(QStringView text);

// The text as Qt rich text: RTF converted, anything else escaped as plain
// text with its line breaks.
QString toHtml(QStringView text, const Limits &limits = {});

// The opening tag of each paragraph toHtml writes.
inline constexpr QStringView paragraphStart = u"<p style=\"margin:0px; white-space:pre-wrap;\">";

} // namespace RtfText
