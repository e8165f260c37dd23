#pragma once

#include "platform/Exception.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// Dates as the date edits read and write them: validity, two-digit years,
// the order of day, month and year, display formats and edit masks, and the
// reading of a typed text into a date. The empty date is a null QDate.
namespace QNDateUtil {

// Raised when a text or a set of parts forms no valid date.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// The program's date conventions. They are pt_BR whatever the machine's
// locale, so dates read and show the same on every machine.
struct FormatSettings
{
    QString shortDateFormat; // "dd/MM/yyyy"
    QChar dateSeparator;
    QChar timeSeparator;
    QChar decimalSeparator;
    QStringList longMonthNames; // January first
};
const FormatSettings &LocaleFormatSettings();

// Two-digit years fall in the 100 years starting CenturyOffset years ago.
inline constexpr int CenturyOffset = 60;

enum class DateOrder { MDY, DMY, YMD };

bool YearIsLeap(int year);
int MonthDayCount(int year, int month); // 0 for a month outside 1..12
bool IsValidYMD(int year, int month, int day);
bool IsValidDateValue(const QDate &date); // a date of the years 1 to 9999
int ThisYear();

// The order of the first of D, M and Y (either case) in the format; DMY without any.
DateOrder DateOrderOf(const QString &dateFormat);

// Places a year below 100 in the century window; other years are returned as they are.
int WidenYear(int year);

// Scans numbers between date separators from the 1-based position, in the
// format's order; without a year, the current one. Answers a date only when
// nothing but blanks and one separator follow it; the position is left
// after what was read.
std::optional<QDate> ParseDateByOrder(const QString &text, const QString &dateFormat, qsizetype &position);

// Reads the text position by position against the format, as a masked edit
// shows it (MMM and longer: month names), falling back to ParseDateByOrder.
std::optional<QDate> ParseDateByFormat(const QString &dateFormat, const QString &text);

// An empty text gives the empty date; no value when the text is no date.
std::optional<QDate> TryTextToDate(const QString &dateFormat, const QString &text);
// Throws EConvertError "'<text>' não é uma data válida.".
QDate TextToDate(const QString &dateFormat, const QString &text);
QDate TextToDateDef(const QString &dateFormat, const QString &text, const QDate &defaultDate);

// "DD/MM/YYYY", "MM/DD/YYYY" or "YYYY/MM/DD" by the locale's order ("YY" with two-digit years).
QString DefaultDateFormat(bool fourDigitYear);
// "!99/99/9999;1;", "!9999/99/99;1;" or "!99/99/99;1;", then the blank character.
QString DefaultDateMask(QChar blank, bool fourDigitYear);
bool HasFourDigitYear();

} // namespace QNDateUtil
