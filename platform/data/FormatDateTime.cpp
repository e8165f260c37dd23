/*
 * Expands a Delphi-style date pattern into text by scanning it once from left to right.
 * FormatDateTime() refuses an invalid date, then hands date and time to a DateTimeWriter, whose
 * write() cuts the pattern into runs of one character and dispatches each to an append method. The
 * composite specifiers call write() again with a fixed pattern, and all levels append to the same
 * text. The state for minutes and the 12-hour clock is local to each write() call, so a nested
 * pattern neither sees nor changes that of the outer one.
 */
#include "platform/data/FormatDateTime.h"
#include "platform/data/TextoLocal.h"

#include <QLocale>

namespace {

using textolocal::brazilianLocale;

constexpr QChar kDateSeparator = u'/';
constexpr QChar kTimeSeparator = u':';
constexpr QStringView kShortDateFormat = u"dd/mm/yyyy";
// The quotes keep "de" literal; unquoted, its d would print the day number. The fixed patterns
// contain no t, c or run of five d's, which is what ends the recursion of write().
constexpr QStringView kLongDateFormat = u"dddd, d' de 'mmmm' de 'yyyy";
constexpr QStringView kShortTimeFormat = u"hh:nn";
constexpr QStringView kLongTimeFormat = u"hh:nn:ss";

char16_t asciiUpper(QChar ch)
{
    const char16_t code = ch.unicode();
    return code >= u'a' && code <= u'z' ? char16_t(code - u'a' + u'A') : code;
}

bool isAsciiLetter(char16_t upper)
{
    return upper >= u'A' && upper <= u'Z';
}

// How many times format[from] repeats from there on.
qsizetype runLength(QStringView format, qsizetype from)
{
    // Starts past the first character, so the result is at least 1 and write() moves forward. The
    // comparison is exact, so "Dd" is two runs of one.
    qsizetype end = from + 1;
    while (end < format.size() && format[end] == format[from])
        ++end;
    return end - from;
}

// These spellings must match those appendHalfDayMarker() consumes, or the hour would follow a
// marker that is never written.
bool isHalfDayMarker(QStringView text)
{
    return text.startsWith(u"am/pm", Qt::CaseInsensitive) || text.startsWith(u"a/p", Qt::CaseInsensitive)
        || text.startsWith(u"ampm", Qt::CaseInsensitive);
}

// Whether the first 'a' outside quotes after an hour starts an am/pm marker
// before any other hour.
bool halfDayMarkerFollows(QStringView rest)
{
    QChar quote;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar ch = rest[i];
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u'a' || ch == u'A') {
            return isHalfDayMarker(rest.sliced(i));
        } else if (ch == u'h' || ch == u'H') {
            // A later hour takes the marker for itself: at 14:00, "hh hh am/pm" gives "14 02 pm".
            return false;
        }
    }
    return false;
}

// Writes one date and time through formats, appending to its text.
class DateTimeWriter
{
public:
    DateTimeWriter(QDate date, QTime time)
        : m_date(date)
        , m_time(time)
    {
    }

    const QString &text() const { return m_text; }
    void write(QStringView format);

private:
    void appendNumber(int value, qsizetype digits);
    void appendDay(qsizetype run);
    void appendMonth(qsizetype run);
    void appendHour(qsizetype run, bool twelveHourClock);
    void appendDateAndTime();
    qsizetype appendHalfDayMarker(QStringView text);
    qsizetype appendQuoted(QStringView text);

    QDate m_date;
    QTime m_time;
    QString m_text;
};

void DateTimeWriter::write(QStringView format)
{
    // The last letter seen outside quotes. Separators and quoted text leave it alone, so the mm in
    // "hh:mm" still follows an hour.
    char16_t lastLetter = u' ';
    bool twelveHourClock = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const qsizetype run = runLength(format, i);
        char16_t token = asciiUpper(format[i]);
        if (isAsciiLetter(token)) {
            // Once read as minutes, the letter is remembered as N, so in "hh:mm mm" the second mm
            // is the month again.
            if (token == u'M' && lastLetter == u'H')
                token = u'N';
            lastLetter = token;
        }
        qsizetype used = run;
        switch (token) {
        case u'Y':
            // One or two y's give 24 for 2024; three or more give all four digits.
            appendNumber(run <= 2 ? m_date.year() % 100 : m_date.year(), run <= 2 ? 2 : 4);
            break;
        case u'M':
            appendMonth(run);
            break;
        case u'D':
            appendDay(run);
            break;
        case u'H':
            // The marker usually stands after the hour, so the pattern has to be searched ahead
            // before the hour is written. Once set, the 12-hour clock stays on for the rest of
            // this pattern.
            twelveHourClock = twelveHourClock || halfDayMarkerFollows(format.sliced(i + run));
            appendHour(run, twelveHourClock);
            break;
        case u'N':
            appendNumber(m_time.minute(), qMin(run, 2));
            break;
        case u'S':
            appendNumber(m_time.second(), qMin(run, 2));
            break;
        case u'Z':
            // 7 ms is "7" for z, and "007" for zz or longer.
            appendNumber(m_time.msec(), run > 1 ? 3 : 1);
            break;
        case u'T':
            write(run == 1 ? kShortTimeFormat : kLongTimeFormat);
            break;
        case u'C':
            appendDateAndTime();
            break;
        case u'A':
            used = appendHalfDayMarker(format.sliced(i));
            // More than one character used means a real marker was written, not a lone a, and
            // hours after it follow the 12-hour clock too.
            twelveHourClock = twelveHourClock || used > 1;
            break;
        case u'/':
            m_text += kDateSeparator;
            // Only one character is consumed, so a repeated slash comes round again and each one
            // gives its own separator.
            used = 1;
            break;
        case u':':
            m_text += kTimeSeparator;
            used = 1;
            break;
        case u'\'':
        case u'"':
            used = appendQuoted(format.sliced(i));
            break;
        default:
            // Copies from the pattern itself, not from the upper-case token, so unknown letters
            // keep their case.
            m_text += format.sliced(i, run);
            break;
        }
        i += used;
    }
}

void DateTimeWriter::appendNumber(int value, qsizetype digits)
{
    // Pads but does not cut: 5 in two digits is "05", and 15 in one digit stays "15".
    m_text += QString::number(value).rightJustified(digits, u'0');
}

void DateTimeWriter::appendDay(qsizetype run)
{
    switch (run) {
    case 1:
    case 2:
        appendNumber(m_date.day(), run);
        break;
    case 3:
        // Short names come from the fixed table, long ones from the locale.
        m_text += ShortDayText(m_date.dayOfWeek());
        break;
    case 4:
        m_text += brazilianLocale().dayName(m_date.dayOfWeek(), QLocale::LongFormat);
        break;
    case 5:
        write(kShortDateFormat);
        break;
    default:
        write(kLongDateFormat);
        break;
    }
}

void DateTimeWriter::appendMonth(qsizetype run)
{
    if (run <= 2) {
        appendNumber(m_date.month(), run);
        return;
    }
    m_text
        += run == 3 ? ShortMonthText(m_date.month()) : brazilianLocale().monthName(m_date.month(), QLocale::LongFormat);
}

void DateTimeWriter::appendHour(qsizetype run, bool twelveHourClock)
{
    int hour = m_time.hour();
    // Midnight and noon both show as 12, and 14 shows as 2.
    if (twelveHourClock)
        hour = hour % 12 == 0 ? 12 : hour % 12;
    appendNumber(hour, qMin(run, 2));
}

void DateTimeWriter::appendDateAndTime()
{
    write(kShortDateFormat);
    // The comparison includes milliseconds, so half a second past midnight still writes
    // "00:00:00".
    if (m_time != QTime(0, 0)) {
        m_text += u' ';
        write(kLongTimeFormat);
    }
}

// text starts with 'a' or 'A'; returns the characters used.
qsizetype DateTimeWriter::appendHalfDayMarker(QStringView text)
{
    // Noon counts as pm and midnight as am.
    const bool pm = m_time.hour() >= 12;
    if (text.startsWith(u"am/pm", Qt::CaseInsensitive)) {
        // Slicing the pattern's own characters keeps their case: "AM/PM" at 14:05 gives "PM".
        m_text += text.sliced(pm ? 3 : 0, 2);
        return 5;
    }
    if (text.startsWith(u"a/p", Qt::CaseInsensitive)) {
        m_text += text[pm ? 2 : 0];
        return 3;
    }
    if (text.startsWith(u"ampm", Qt::CaseInsensitive)) {
        m_text += pm ? brazilianLocale().pmText() : brazilianLocale().amText();
        return 4;
    }
    m_text += text.first(1);
    return 1;
}

// text starts with the quote; an unclosed quote runs to the end.
qsizetype DateTimeWriter::appendQuoted(QStringView text)
{
    // Only the same kind of quote closes, so the other kind can appear inside as text. Two quotes
    // in a row close at once and add nothing.
    const qsizetype close = text.indexOf(text.front(), 1);
    if (close < 0) {
        m_text += text.sliced(1);
        return text.size();
    }
    m_text += text.sliced(1, close - 1);
    return close + 1;
}

} // namespace

QString FormatDateTime(QStringView format, const QDateTime &value)
{
    // date() and time() keep the wall-clock values even of a local time the
    // clocks skipped (an invalid QDateTime), so only the date decides.
    if (!value.date().isValid())
        return {};
    DateTimeWriter writer(value.date(), value.time());
    writer.write(format.isEmpty() ? QStringView(u"c") : format);
    return writer.text();
}

QString ShortMonthText(int month)
{
    static const char16_t *const names[]
        = { u"jan", u"fev", u"mar", u"abr", u"mai", u"jun", u"jul", u"ago", u"set", u"out", u"nov", u"dez" };
    // A month outside 1 to 12 gives an empty text instead of reading past the table.
    return month >= 1 && month <= 12 ? QString::fromUtf16(names[month - 1]) : QString();
}

QString ShortDayText(int dayOfWeek)
{
    static const char16_t *const names[] = { u"seg", u"ter", u"qua", u"qui", u"sex", u"sáb", u"dom" };
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf16(names[dayOfWeek - 1]) : QString();
}
