#pragma once

#include <QDateTime>
#include <QString>

// The arithmetic of the period selector, without widgets. A period that ends on
// a day ends at 23:59:59.999 of it.
namespace QNPeriodRules {

enum TPeriodKind { pkDay, pkWeek, pkMonth };

struct TPeriod
{
    QDateTime start;
    QDateTime end;
};

// Day when both dates fall on one day, week up to 7 days apart (negative
// spans included), month beyond.
TPeriodKind PeriodKind(const TPeriod &period);
TPeriod CurrentMonth(const QDate &today);
TPeriod CurrentWeek(const QDate &today);
TPeriod Today(const QDate &today);
TPeriod Prior(const TPeriod &period);
TPeriod Next(const TPeriod &period);
// Same day number, cut to the target month's last day, same time.
QDateTime AddMonths(const QDateTime &value, int months);

// Stored text of a date: ISO; reading also takes the short form dd/MM/yyyy.
// A text that is no date reads as the empty date.
QString DateToStored(const QDateTime &value);
QDateTime StoredToDate(const QString &text);

} // namespace QNPeriodRules
