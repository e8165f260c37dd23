#pragma once

#include <QDateTime>

// Period bounds and date arithmetic. Weeks run from Monday to Sunday; an end
// is 23:59:59.999 of the last day. Results keep the value's time spec; the
// empty date (a null QDateTime) gives the empty date.
namespace QNDateUtils {

QDateTime BeginOfYear(const QDateTime &value);
QDateTime EndOfYear(const QDateTime &value);
QDateTime BeginOfMonth(const QDateTime &value);
QDateTime EndOfMonth(const QDateTime &value);
QDateTime BeginOfWeek(const QDateTime &value);
QDateTime EndOfWeek(const QDateTime &value);
QDateTime EndOfDay(const QDateTime &value);

// Moves by whole years; 29 February becomes 28 February in other years. The time stays.
QDateTime AddYears(const QDateTime &value, int years);
QDateTime AddWeeks(const QDateTime &value, int weeks);

// The value with every part that is not -1 replaced. The empty date has the
// parts of 30 December 1899 00:00. Throws QNDateUtil::EConvertError
// "'<year>/<month>/<day> <hour>:<minute>:<second>,<ms>' não é uma data e hora válida."
// when the parts form no date and time.
QDateTime ReplaceDateTimeParts(const QDateTime &value, int year, int month, int day, int hour, int minute, int second,
                               int millisecond);

} // namespace QNDateUtils
