/*
 * Reads typed dates under fixed Brazilian settings and supplies the matching formats and input
 * masks. ParseDateByFormat first takes day, month and year from their places in the format; if
 * they make no valid date, ParseDateByOrder reads the text again as separated numbers. Both pass
 * short years through WidenYear and accept a date only if IsValidYMD does. A part marked NoPart is
 * out of range for day, month and year alike, so it fails that check without a test of its own.
 */
#include "qn/utils/QNDateUtil.h"

#include "platform/data/FormatFloat.h"
#include "qn/utils/QNClock.h"

#include <QLocale>

#include <array>

namespace QNDateUtil {

namespace {

// The value of a part of the text that is left blank or is no number.
constexpr int NoPart = -1;
constexpr qsizetype MaxPartLength = 20;

bool isYearInRange(int year)
{
    return year >= 1 && year <= 9999;
}

// ASCII digits only; QChar's own test would also let in the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Text scanning from a 1-based position.
void skipBlanks(const QString &text, qsizetype &position)
{
    while (position <= text.size() && text.at(position - 1) == u' ')
        ++position;
}

// At most four digits: reading stops once the value reaches 1000.
std::optional<int> scanNumber(const QString &text, qsizetype &position)
{
    // The blanks stay skipped even when no number follows, so position may move on a failure.
    skipBlanks(text, position);
    const qsizetype start = position;
    int value = 0;
    // "20245" is read as 2024, with the 5 left for the caller to trip over. Leading zeros keep the
    // value low and do not count: "00012" is read whole as 12.
    while (position <= text.size() && isDigit(text.at(position - 1)) && value < 1000) {
        value = value * 10 + text.at(position - 1).digitValue();
        ++position;
    }
    if (position == start)
        return std::nullopt;
    return value;
}

bool scanSeparator(const QString &text, qsizetype &position)
{
    skipBlanks(text, position);
    if (position > text.size() || text.at(position - 1) != LocaleFormatSettings().dateSeparator)
        return false;
    ++position;
    return true;
}

struct DateParts
{
    int year;
    int month;
    int day;
};

DateParts partsByOrder(DateOrder order, int first, int second, int third)
{
    switch (order) {
    case DateOrder::MDY:
        return { third, first, second };
    case DateOrder::DMY:
        return { third, second, first };
    case DateOrder::YMD:
        break;
    }
    return { first, second, third };
}

// The text under the first run of the pattern in the format, blanks left out.
// No value when the format lacks the pattern or the text is longer than the format.
std::optional<QString> partText(const QString &dateFormat, const QString &text, QLatin1StringView pattern)
{
    // This also keeps dateFormat.at(i) below in range, since i stays within the text.
    if (text.size() > dateFormat.size())
        return std::nullopt;
    qsizetype i = dateFormat.indexOf(pattern, 0, Qt::CaseInsensitive);
    if (i < 0)
        return std::nullopt;
    const QChar letter = QLatin1Char(pattern.front());
    QString part;
    // Text and format are matched place by place: with "DD/MM/YYYY" and "05/1 /2024" the month is
    // "1". A text that ends early gives a shorter or empty part.
    for (; i < text.size() && dateFormat.at(i).toUpper() == letter && part.size() < MaxPartLength; ++i) {
        if (text.at(i) != u' ')
            part += text.at(i);
    }
    return part;
}

// The default stands only when partText gives no value. A part that is there but blank or not a
// number gives NoPart, so a half-filled date is not completed silently.
int numberPart(const QString &dateFormat, const QString &text, QLatin1StringView pattern, int defaultValue)
{
    const std::optional<QString> part = partText(dateFormat, text, pattern);
    if (!part)
        return defaultValue;
    bool ok = false;
    const int value = part->toInt(&ok);
    return ok ? value : NoPart;
}

// The first month whose long name starts with the part; 0 when the format has no month name.
int monthNamePart(const QString &dateFormat, const QString &text)
{
    const std::optional<QString> part = partText(dateFormat, text, QLatin1StringView("MMM"));
    if (!part)
        return 0;
    // Every name starts with an empty text, so without this test a blank month would be read as
    // the first one.
    if (part->isEmpty())
        return NoPart;
    const QStringList &names = LocaleFormatSettings().longMonthNames;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).startsWith(*part, Qt::CaseInsensitive))
            return int(i) + 1;
    }
    return NoPart;
}

} // namespace

// Built on the first call and shared from then on, so the returned reference stays valid and the
// system's locale has no influence.
const FormatSettings &LocaleFormatSettings()
{
    static const FormatSettings settings = [] {
        const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
        QStringList months;
        for (int month = 1; month <= 12; ++month)
            months << brazil.monthName(month, QLocale::LongFormat);
        return FormatSettings{ DateDisplayFormat, u'/', u':', u',', months };
    }();
    return settings;
}

bool YearIsLeap(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// A month out of range has 0 days, so IsValidYMD refuses every day in it without checking the
// month itself.
int MonthDayCount(int year, int month)
{
    static constexpr std::array<int, 12> lengths{ 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && YearIsLeap(year) ? 29 : lengths[month - 1];
}

bool IsValidYMD(int year, int month, int day)
{
    return isYearInRange(year) && day >= 1 && day <= MonthDayCount(year, month);
}

bool IsValidDateValue(const QDate &date)
{
    return date.isValid() && isYearInRange(date.year());
}

int ThisYear()
{
    return QNClock::today().year();
}

// The first D, M or Y in the format decides, in either case; a format with none of them counts as
// day first.
DateOrder DateOrderOf(const QString &dateFormat)
{
    for (const QChar c : dateFormat) {
        switch (c.toUpper().unicode()) {
        case u'D':
            return DateOrder::DMY;
        case u'M':
            return DateOrder::MDY;
        case u'Y':
            return DateOrder::YMD;
        default:
            break;
        }
    }
    return DateOrder::DMY;
}

// Places a year of 0 to 99 in the hundred years that start at the pivot. With a pivot of 1974, 74
// becomes 1974, while 73 gives 1973, which is below it, and so becomes 2073. Other values pass
// unchanged, NoPart among them.
int WidenYear(int year)
{
    if (year < 0 || year >= 100)
        return year;
    const int pivot = ThisYear() - CenturyOffset;
    const int widened = year + pivot / 100 * 100;
    return widened < pivot ? widened + 100 : widened;
}

// position is 1-based and is left where reading stopped, also on failure.
std::optional<QDate> ParseDateByOrder(const QString &text, const QString &dateFormat, qsizetype &position)
{
    const DateOrder order = DateOrderOf(dateFormat);
    const std::optional<int> first = scanNumber(text, position);
    if (!first || !scanSeparator(text, position))
        return std::nullopt;
    const std::optional<int> second = scanNumber(text, position);
    if (!second)
        return std::nullopt;

    DateParts date{};
    // Two numbers alone are a day and month of this year: "12/03" is 12 March when the day comes
    // first. A separator after the second number makes the third one compulsory, so "12/03/" is
    // refused.
    if (scanSeparator(text, position)) {
        const std::optional<int> third = scanNumber(text, position);
        if (!third)
            return std::nullopt;
        date = partsByOrder(order, *first, *second, *third);
        date.year = WidenYear(date.year);
    } else if (order == DateOrder::DMY) {
        date = { ThisYear(), *second, *first };
    } else {
        date = { ThisYear(), *first, *second };
    }

    // One separator and blanks may trail the date; anything else left over makes the text invalid.
    scanSeparator(text, position);
    skipBlanks(text, position);
    if (position <= text.size() || !IsValidYMD(date.year, date.month, date.day))
        return std::nullopt;
    return QDate(date.year, date.month, date.day);
}

std::optional<QDate> ParseDateByFormat(const QString &dateFormat, const QString &text)
{
    int month = monthNamePart(dateFormat, text);
    // 0 means the format has no month name, so the month is read as a number. A name that matched
    // nothing is NoPart and is not tried again here.
    if (month == 0)
        month = numberPart(dateFormat, text, QLatin1StringView("M"), 0);
    const int day = numberPart(dateFormat, text, QLatin1StringView("D"), 1);
    const int year = WidenYear(numberPart(dateFormat, text, QLatin1StringView("Y"), ThisYear()));
    if (IsValidYMD(year, month, day))
        return QDate(year, month, day);

    qsizetype position = 1;
    // Reached for text that does not line up with the format. In "5/3/2024" under "DD/MM/YYYY" the
    // day's place holds "5/", no number, yet the three numbers read in order are a valid date.
    return ParseDateByOrder(text, dateFormat, position);
}

std::optional<QDate> TryTextToDate(const QString &dateFormat, const QString &text)
{
    // Empty text succeeds with a null date, so TextToDate does not throw for it and TextToDateDef
    // does not use its default. A mask left blank, with only its separators, is not empty and
    // fails.
    if (text.isEmpty())
        return QDate();
    return ParseDateByFormat(dateFormat, text);
}

QDate TextToDate(const QString &dateFormat, const QString &text)
{
    if (const std::optional<QDate> date = TryTextToDate(dateFormat, text))
        return *date;
    throw EConvertError(QStringLiteral("'%1' não é uma data válida.").arg(text));
}

QDate TextToDateDef(const QString &dateFormat, const QString &text, const QDate &defaultDate)
{
    return TryTextToDate(dateFormat, text).value_or(defaultDate);
}

QString DefaultDateFormat(bool fourDigitYear)
{
    const QString year = fourDigitYear ? QStringLiteral("YYYY") : QStringLiteral("YY");
    switch (DateOrderOf(LocaleFormatSettings().shortDateFormat)) {
    case DateOrder::MDY:
        return QStringLiteral("MM/DD/") + year;
    case DateOrder::DMY:
        return QStringLiteral("DD/MM/") + year;
    case DateOrder::YMD:
        break;
    }
    return year + QStringLiteral("/MM/DD");
}

QString DefaultDateMask(QChar blank, bool fourDigitYear)
{
    QString mask;
    // With two-digit years the three groups have the same width, so one mask serves every order.
    if (!fourDigitYear)
        mask = QStringLiteral("!99/99/99;1;");
    else if (DateOrderOf(LocaleFormatSettings().shortDateFormat) == DateOrder::YMD)
        mask = QStringLiteral("!9999/99/99;1;");
    else
        mask = QStringLiteral("!99/99/9999;1;");
    // The blank character forms the mask's last field, after the second semicolon.
    return mask + blank;
}

bool HasFourDigitYear()
{
    return LocaleFormatSettings().shortDateFormat.contains(QLatin1StringView("YYYY"), Qt::CaseInsensitive);
}

} // namespace QNDateUtil
