/*
 * Computes day, week and month periods and steps them back or forward. Prior and Next first ask
 * PeriodKind for the length of the period, then shift it by a day, to the neighbouring calendar
 * week, or by a month. The functions keep no state and return new values.
 */
#include "qn/controls/visual/QNPeriodRules.h"

#include "platform/data/FormatFloat.h"
#include "qn/utils/QNDateUtils.h"

using namespace QNDateUtils;

namespace QNPeriodRules {

namespace {

QDateTime startOfDay(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

bool isLastDayOfMonth(const QDateTime &value)
{
    return value.date() == value.date().addDays(value.date().daysInMonth() - value.date().day());
}

// A month step of the end: a month's last day stays a month's last day.
QDateTime stepEnd(const QDateTime &end, int months)
{
    // The last-day test looks at the old end, not the moved one: 28 February moves to 28 March and
    // is then stretched to 31 March.
    const QDateTime moved = AddMonths(end, months);
    return isLastDayOfMonth(end) ? EndOfMonth(moved) : moved;
}

} // namespace

TPeriodKind PeriodKind(const TPeriod &period)
{
    // Only the dates count, so times are ignored: 1 to 8 March is a week, 1 to 9 March a month.
    const qint64 days = period.start.date().daysTo(period.end.date());
    if (days == 0)
        return pkDay;
    return days <= 7 ? pkWeek : pkMonth;
}

TPeriod CurrentMonth(const QDate &today)
{
    return { BeginOfMonth(startOfDay(today)), EndOfMonth(startOfDay(today)) };
}

TPeriod CurrentWeek(const QDate &today)
{
    return { BeginOfWeek(startOfDay(today)), EndOfWeek(startOfDay(today)) };
}

TPeriod Today(const QDate &today)
{
    return { startOfDay(today), EndOfDay(startOfDay(today)) };
}

TPeriod Prior(const TPeriod &period)
{
    switch (PeriodKind(period)) {
    case pkDay:
        return { period.start.addDays(-1), period.end.addDays(-1) };
    case pkWeek: {
        // The result is a full calendar week around the day before the start, even if the given
        // period was shorter.
        const QDateTime end = EndOfWeek(period.start.addDays(-1));
        return { BeginOfWeek(end.addDays(-1)), end };
    }
    case pkMonth:
        break;
    }
    return { AddMonths(period.start, -1), stepEnd(period.end, -1) };
}

TPeriod Next(const TPeriod &period)
{
    switch (PeriodKind(period)) {
    case pkDay:
        return { period.start.addDays(1), period.end.addDays(1) };
    case pkWeek:
        return { BeginOfWeek(period.end.addDays(1)), EndOfWeek(period.end.addDays(1)) };
    case pkMonth:
        break;
    }
    return { AddMonths(period.start, 1), stepEnd(period.end, 1) };
}

QDateTime AddMonths(const QDateTime &value, int months)
{
    if (value.isNull())
        return value;
    // QDate::addMonths cuts the day to the target month's last day.
    return QDateTime(value.date().addMonths(months), value.time(), value.timeSpec());
}

QString DateToStored(const QDateTime &value)
{
    // The time is dropped, so a period end of 23:59:59.999 reads back through StoredToDate as
    // midnight of that day.
    return value.isValid() ? value.date().toString(Qt::ISODate) : QString();
}

QDateTime StoredToDate(const QString &text)
{
    // ISO is tried first; the display format is only a fallback.
    QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!date.isValid())
        date = QDate::fromString(text.trimmed(), DateDisplayFormat);
    return date.isValid() ? startOfDay(date) : QDateTime();
}

} // namespace QNPeriodRules
