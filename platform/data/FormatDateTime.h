#pragma once

#include <QDateTime>
#include <QString>

// Delphi date and time formatting, always in the pt_BR convention whatever the
// machine's locale: date separator '/', time separator ':', ShortDateFormat
// "dd/mm/yyyy", LongDateFormat "dddd, d' de 'mmmm' de 'yyyy", ShortTimeFormat
// "hh:nn", LongTimeFormat "hh:nn:ss", Portuguese (Brazil) day and month names.
// The empty date (a null QDateTime) gives an empty text; a local time skipped
// by daylight saving shows its own date and time. An empty format is "c".
// Specifiers are case-insensitive; a run of the same character is one specifier:
//   c       ShortDateFormat, then ' ' and LongTimeFormat unless the time is 00:00:00.000
//   d dd    day (dd: two digits)      ddd dddd  short / long day name ("sex", "sexta-feira")
//   ddddd   ShortDateFormat           dddddd    LongDateFormat
//   m mm    month (mm: two digits)    mmm mmmm  short / long month name ("mar", "março")
//           m and mm right after h or hh (no other letter between) are minutes
//   yy      two-digit year            yyyy      four-digit year
//   h hh    hour                      n nn      minute          s ss    second
//   z zzz   milliseconds (zzz: three digits)
//   t       ShortTimeFormat           tt        LongTimeFormat
//   am/pm a/p  "am"/"pm" or "a"/"p" in the format's own letter case, and a
//              12-hour clock for the h or hh before it; ampm: "AM" or "PM"
//   /       the date separator        :         the time separator
//   "text" 'text'  literal text; any other character is copied.
// "dd/mm/yyyy hh:mm" of 15/03/2024 14:05 gives "15/03/2024 14:05";
// "dddd, d 'de' mmmm" gives "sexta-feira, 15 de março".
QString FormatDateTime(QStringView format, const QDateTime &value);

// The pt_BR short names, three letters without a dot whatever the locale
// data says: month 1..12 ("jan" .. "dez"), day of week 1..7 as QDate counts,
// Monday first ("seg" .. "sáb", "dom").
QString ShortMonthText(int month);
QString ShortDayText(int dayOfWeek);
