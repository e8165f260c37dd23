/*
 * Moves a date and time to the bounds of its year, month, week or day, shifts it by years or
 * weeks, and replaces single parts of it. The bound functions work out a target day, and boundOn
 * either sets that day and time on a copy of the value or answers the empty date.
 * ReplaceDateTimeParts overlays the given parts on the value's own, checks the mix as a whole and
 * only then builds the result.
 */
#include "qn/utils/QNDateUtils.h"

#include "qn/utils/QNDateUtil.h"

#include <array>

namespace QNDateUtils {

namespace {

// Because -1 means "keep", it can never itself be set as a part.
constexpr int Unchanged = -1;

// Year, month, day, hour, minute, second and millisecond.
using DateTimeParts = std::array<int, 7>;

// Looks at the date alone, so the time part plays no role in whether a value counts as empty.
bool isEmpty(const QDateTime &value)
{
    return !value.date().isValid();
}

QTime endOfDayTime()
{
    return QTime(23, 59, 59, 999);
}

QDate mondayOf(QDate date)
{
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Sunday moves back 6 days and a Monday
    // stays.
    return date.addDays(1 - date.dayOfWeek());
}

// The value moved to the day and time, keeping its time spec.
QDateTime onDay(const QDateTime &value, QDate day, QTime time)
{
    QDateTime result(value);
    result.setDate(day);
    result.setTime(time);
    return result;
}

// Callers compute the day before the value is known to hold a date. For an empty value that day is
// meaningless, and the check here discards it.
QDateTime boundOn(const QDateTime &value, QDate day, QTime time)
{
    return isEmpty(value) ? QDateTime() : onDay(value, day, time);
}

DateTimeParts partsOf(const QDateTime &value)
{
    if (isEmpty(value))
        return { 1899, 12, 30, 0, 0, 0, 0 };
    const QDate date = value.date();
    const QTime time = value.time();
    return { date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec() };
}

// The parts as the error shows them: the given ones, else the value's own, "?" for the empty date.
QString partsText(const DateTimeParts &given, const DateTimeParts &own, bool emptyValue)
{
    const QNDateUtil::FormatSettings &settings = QNDateUtil::LocaleFormatSettings();
    // Entry i - 1 stands before part i, so seven parts need exactly these six separators.
    const std::array<QChar, 6> separators{ settings.dateSeparator, settings.dateSeparator, u' ',
                                           settings.timeSeparator, settings.timeSeparator, settings.decimalSeparator };
    QString text;
    for (size_t i = 0; i < given.size(); ++i) {
        if (i > 0)
            text += separators[i - 1];
        if (given[i] != Unchanged)
            text += QString::number(given[i]);
        else if (emptyValue)
            text += u'?';
        else
            text += QString::number(own[i]);
    }
    return text;
}

} // namespace

QDateTime BeginOfYear(const QDateTime &value)
{
    return boundOn(value, QDate(value.date().year(), 1, 1), QTime(0, 0));
}

QDateTime EndOfYear(const QDateTime &value)
{
    return boundOn(value, QDate(value.date().year(), 12, 31), endOfDayTime());
}

QDateTime BeginOfMonth(const QDateTime &value)
{
    const QDate date = value.date();
    return boundOn(value, QDate(date.year(), date.month(), 1), QTime(0, 0));
}

QDateTime EndOfMonth(const QDateTime &value)
{
    const QDate date = value.date();
    return boundOn(value, QDate(date.year(), date.month(), date.daysInMonth()), endOfDayTime());
}

QDateTime BeginOfWeek(const QDateTime &value)
{
    return boundOn(value, mondayOf(value.date()), QTime(0, 0));
}

QDateTime EndOfWeek(const QDateTime &value)
{
    return boundOn(value, mondayOf(value.date()).addDays(6), endOfDayTime());
}

QDateTime EndOfDay(const QDateTime &value)
{
    return boundOn(value, value.date(), endOfDayTime());
}

QDateTime AddYears(const QDateTime &value, int years)
{
    return isEmpty(value) ? QDateTime() : value.addMonths(12 * years);
}

QDateTime AddWeeks(const QDateTime &value, int weeks)
{
    return isEmpty(value) ? QDateTime() : value.addDays(7 * qint64(weeks));
}

QDateTime ReplaceDateTimeParts(const QDateTime &value, int year, int month, int day, int hour, int minute, int second,
                               int millisecond)
{
    const DateTimeParts given{ year, month, day, hour, minute, second, millisecond };
    const DateTimeParts own = partsOf(value);
    DateTimeParts parts = own;
    // Starts from the value's own parts, so 31/01/2024 with only month 2 given becomes 31/02/2024
    // and is refused below, not moved to a nearby day.
    for (size_t i = 0; i < parts.size(); ++i) {
        if (given[i] != Unchanged)
            parts[i] = given[i];
    }
    if (!QNDateUtil::IsValidYMD(parts[0], parts[1], parts[2])
        || !QTime::isValid(parts[3], parts[4], parts[5], parts[6])) {
        throw QNDateUtil::EConvertError(
            QStringLiteral("'%1' não é uma data e hora válida.").arg(partsText(given, own, isEmpty(value))));
    }
    return onDay(value, QDate(parts[0], parts[1], parts[2]), QTime(parts[3], parts[4], parts[5], parts[6]));
}

} // namespace QNDateUtils
