/*
 * Tests two sets of date functions: QNDateUtil, which validates dates and reads them from text,
 * and QNDateUtils, which computes period bounds, shifts dates and replaces single parts. Most
 * slots come in pairs, where the _data slot fills a table and its partner runs once per row
 * through QFETCH. A fixed clock held by the test object makes the current year 2026, since
 * widening two-digit years and completing dates without a year depend on it. Refusals are checked
 * as well as results, either as an empty optional or as an EConvertError with its exact text.
 */
#include "qn/utils/QNClock.h"
#include "qn/utils/QNDateUtil.h"
#include "qn/utils/QNDateUtils.h"

#include <QLocale>
#include <QTest>

Q_DECLARE_METATYPE(QNDateUtil::DateOrder)

namespace {

// Gives a local time; parts left out are zero, so at(2024, 1, 1) is midnight at the start of that
// day.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

// The last millisecond of the day. The EndOf functions are expected to return this inclusive end,
// not midnight of the following day.
QDateTime endOf(int year, int month, int day)
{
    return at(year, month, day, 23, 59, 59, 999);
}

using DateTimeFunction = QDateTime (*)(const QDateTime &);

// Lets the data rows name a function as text, which also shows up readably in a failure. The name
// must be one of the keys below, because value() answers an unknown key with a null pointer.
DateTimeFunction periodBound(const QString &name)
{
    static const QHash<QString, DateTimeFunction> bounds{
        { QStringLiteral("BeginOfYear"), &QNDateUtils::BeginOfYear },
        { QStringLiteral("EndOfYear"), &QNDateUtils::EndOfYear },
        { QStringLiteral("BeginOfMonth"), &QNDateUtils::BeginOfMonth },
        { QStringLiteral("EndOfMonth"), &QNDateUtils::EndOfMonth },
        { QStringLiteral("BeginOfWeek"), &QNDateUtils::BeginOfWeek },
        { QStringLiteral("EndOfWeek"), &QNDateUtils::EndOfWeek },
        { QStringLiteral("EndOfDay"), &QNDateUtils::EndOfDay },
    };
    return bounds.value(name);
}

} // namespace

class tst_QNDateUtil : public QObject
{
    Q_OBJECT

    // Two-digit years and dates typed without a year depend on the clock.
    const QNClock::Fixed m_clock{ at(2026, 6, 15, 10) };

private slots:
    // The rows pin a window of one hundred years that starts sixty years before the current one.
    // In 2026 it runs from 1966 to 2065, so 66 becomes 1966 and 65 becomes 2065; in 2001 it runs
    // from 1941 to 2040, so 41 and 40 fall on either side of the edge.
    void widenYear_data()
    {
        QTest::addColumn<int>("thisYear");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("expected");
        QTest::newRow("66 in 2026") << 2026 << 66 << 1966;
        QTest::newRow("99 in 2026") << 2026 << 99 << 1999;
        QTest::newRow("70 in 2026") << 2026 << 70 << 1970;
        QTest::newRow("00 in 2026") << 2026 << 0 << 2000;
        QTest::newRow("30 in 2026") << 2026 << 30 << 2030;
        QTest::newRow("65 in 2026") << 2026 << 65 << 2065;
        QTest::newRow("41 in 2001") << 2001 << 41 << 1941;
        QTest::newRow("40 in 2001") << 2001 << 40 << 2040;
        // Only 0 to 99 counts as a short year. From 100 upwards, and below zero, the number comes
        // back as it was.
        QTest::newRow("100 unchanged") << 2026 << 100 << 100;
        QTest::newRow("four digits unchanged") << 2026 << 1999 << 1999;
        QTest::newRow("negative unchanged") << 2026 << -1 << -1;
    }

    void widenYear()
    {
        QFETCH(int, thisYear);
        QFETCH(int, year);
        QFETCH(int, expected);
        // Nested inside the clock of the test object, this one wins for the current row and gives
        // way again when the slot ends.
        const QNClock::Fixed clock(at(thisYear, 1, 1));
        // Checked first, so that a clock that did not take effect is not mistaken for an error in
        // the widening.
        QCOMPARE(QNDateUtil::ThisYear(), thisYear);
        QCOMPARE(QNDateUtil::WidenYear(year), expected);
    }

    // The leap and monthDays columns describe the year and the month by themselves, while valid
    // judges the whole date. That is why 31 April 2024 has leap true, 30 days and valid false.
    void validYmd_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("leap");
        QTest::addColumn<int>("monthDays");
        QTest::addColumn<bool>("valid");
        QTest::newRow("29 Feb of a leap year") << 2024 << 2 << 29 << true << 29 << true;
        QTest::newRow("29 Feb of a common year") << 2023 << 2 << 29 << false << 28 << false;
        // A year divisible by 100 is a leap year only if 400 divides it too: 1900 fails that test
        // and 2000 passes it.
        QTest::newRow("1900 is not leap") << 1900 << 2 << 29 << false << 28 << false;
        QTest::newRow("2000 is leap") << 2000 << 2 << 29 << true << 29 << true;
        QTest::newRow("31 Apr") << 2024 << 4 << 31 << true << 30 << false;
        QTest::newRow("31 Dec") << 2023 << 12 << 31 << false << 31 << true;
        QTest::newRow("day 0") << 2023 << 1 << 0 << false << 31 << false;
        // A month outside 1 to 12 has zero days, so no day number can fit in it.
        QTest::newRow("month 13") << 2023 << 13 << 1 << false << 0 << false;
        // Year 0 follows the leap rule arithmetically, as 400 divides 0, yet it is refused as a
        // date: the accepted years are 1 to 9999.
        QTest::newRow("year 0") << 0 << 1 << 1 << true << 31 << false;
        QTest::newRow("year 1") << 1 << 1 << 1 << false << 31 << true;
        QTest::newRow("year 9999") << 9999 << 12 << 31 << false << 31 << true;
        QTest::newRow("year 10000") << 10000 << 1 << 1 << true << 31 << false;
    }

    void validYmd()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(bool, leap);
        QFETCH(int, monthDays);
        QFETCH(bool, valid);
        QCOMPARE(QNDateUtil::YearIsLeap(year), leap);
        QCOMPARE(QNDateUtil::MonthDayCount(year, month), monthDays);
        QCOMPARE(QNDateUtil::IsValidYMD(year, month, day), valid);
        // QDate itself can hold the year 10000, so for that row the refusal has to come from
        // IsValidDateValue's own upper limit.
        QCOMPARE(QNDateUtil::IsValidDateValue(QDate(year, month, day)), valid);
    }

    // The first d, m or y in the format, in either case, settles the order. In "hh:nn yy/mm" the
    // letters h and n are passed over and y gives YMD; with no such letter at all the answer is
    // DMY.
    void dateOrderOf_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QNDateUtil::DateOrder>("order");
        QTest::newRow("dd/MM/yyyy") << QStringLiteral("dd/MM/yyyy") << QNDateUtil::DateOrder::DMY;
        QTest::newRow("MM/DD/YY") << QStringLiteral("MM/DD/YY") << QNDateUtil::DateOrder::MDY;
        QTest::newRow("lower-case m") << QStringLiteral("m/d/y") << QNDateUtil::DateOrder::MDY;
        QTest::newRow("yyyy-mm-dd") << QStringLiteral("yyyy-mm-dd") << QNDateUtil::DateOrder::YMD;
        QTest::newRow("other letters first") << QStringLiteral("hh:nn yy/mm") << QNDateUtil::DateOrder::YMD;
        QTest::newRow("no date letter") << QStringLiteral("hh:nn") << QNDateUtil::DateOrder::DMY;
        QTest::newRow("empty") << QString() << QNDateUtil::DateOrder::DMY;
    }

    void dateOrderOf()
    {
        QFETCH(QString, format);
        QFETCH(QNDateUtil::DateOrder, order);
        QCOMPARE(QNDateUtil::DateOrderOf(format), order);
    }

    // A null expected date means the text is refused.
    void parseDateByOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        // A position counted from 1, as the function expects: in "ab 12/03/2024" the date begins
        // at 4.
        QTest::addColumn<int>("start");
        QTest::addColumn<QDate>("expected");
        const QString dmy = QStringLiteral("DD/MM/YYYY");
        const QString mdy = QStringLiteral("MM/DD/YYYY");
        const QString ymd = QStringLiteral("YYYY/MM/DD");
        QTest::newRow("day-month-year") << QStringLiteral("12/03/2024") << dmy << 1 << QDate(2024, 3, 12);
        QTest::newRow("month-day-year") << QStringLiteral("03/12/2024") << mdy << 1 << QDate(2024, 3, 12);
        QTest::newRow("year-month-day") << QStringLiteral("2024/03/12") << ymd << 1 << QDate(2024, 3, 12);
        // Short years go through the same window as WidenYear, so under the fixed clock 24 becomes
        // 2024, 70 becomes 1970 and 30 becomes 2030.
        QTest::newRow("two-digit year") << QStringLiteral("12/03/24") << dmy << 1 << QDate(2024, 3, 12);
        QTest::newRow("two-digit year first") << QStringLiteral("24/3/12") << ymd << 1 << QDate(2024, 3, 12);
        QTest::newRow("70 is 1970") << QStringLiteral("12/03/70") << dmy << 1 << QDate(1970, 3, 12);
        QTest::newRow("30 is 2030") << QStringLiteral("12/03/30") << dmy << 1 << QDate(2030, 3, 12);
        // The missing year is taken from the fixed clock, hence 2026.
        QTest::newRow("no year, day first") << QStringLiteral("12/03") << dmy << 1 << QDate(2026, 3, 12);
        QTest::newRow("no year, month first") << QStringLiteral("03/12") << mdy << 1 << QDate(2026, 3, 12);
        // Two numbers under a year-first format are read as month and day, so 03/12 is 12 March
        // and not a year with a month.
        QTest::newRow("no year, year-month-day") << QStringLiteral("03/12") << ymd << 1 << QDate(2026, 3, 12);
        QTest::newRow("blanks around") << QStringLiteral("  12 / 3 /2024  ") << dmy << 1 << QDate(2024, 3, 12);
        // A single separator after the full date is swallowed together with the blanks around it;
        // a second one makes the text invalid, as a later row shows.
        QTest::newRow("one trailing separator") << QStringLiteral("12/03/2024 / ") << dmy << 1 << QDate(2024, 3, 12);
        QTest::newRow("from position 4") << QStringLiteral("ab 12/03/2024") << dmy << 4 << QDate(2024, 3, 12);
        QTest::newRow("29 Feb 2024") << QStringLiteral("29/02/2024") << dmy << 1 << QDate(2024, 2, 29);
        QTest::newRow("29 Feb 2023") << QStringLiteral("29/02/2023") << dmy << 1 << QDate();
        QTest::newRow("31 Feb") << QStringLiteral("31/02/2024") << dmy << 1 << QDate();
        // The surplus digit refuses the whole text. The year is not cut to 2024 with the 5 left
        // over.
        QTest::newRow("five-digit year") << QStringLiteral("12/03/20245") << dmy << 1 << QDate();
        QTest::newRow("five-digit day") << QStringLiteral("12345/03/2024") << dmy << 1 << QDate();
        QTest::newRow("two trailing separators") << QStringLiteral("12/03/2024//") << dmy << 1 << QDate();
        QTest::newRow("trailing text") << QStringLiteral("12/03/2024 x") << dmy << 1 << QDate();
        // A separator after the second number calls for a year, so this is refused, although
        // "12/03" without it would be completed from the clock.
        QTest::newRow("separator without year") << QStringLiteral("12/03/") << dmy << 1 << QDate();
        QTest::newRow("other separator") << QStringLiteral("12-03-2024") << dmy << 1 << QDate();
        QTest::newRow("one number") << QStringLiteral("12") << dmy << 1 << QDate();
        // Only the space character counts as a blank here; a tab before the first number is
        // already foreign text.
        QTest::newRow("tab is no blank") << QStringLiteral("\t12/03/2024") << dmy << 1 << QDate();
        QTest::newRow("empty") << QString() << dmy << 1 << QDate();
    }

    void parseDateByOrder()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(int, start);
        QFETCH(QDate, expected);
        // Passed by reference: it goes in as the place to start reading and comes out as the place
        // where reading stopped.
        qsizetype position = start;
        const std::optional<QDate> date = QNDateUtil::ParseDateByOrder(text, format, position);
        QCOMPARE(date.has_value(), expected.isValid());
        if (date) {
            QCOMPARE(*date, expected);
            // On success the whole text has been consumed, and the position stands one past the
            // last character. For "12/03/2024", with ten characters, that is 11.
            QCOMPARE(position, text.size() + 1);
        }
    }

    void textToDate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // Needed beside the expected date because a null date has two meanings here: empty text is
        // accepted and gives a null date, whereas bad text is refused.
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QDate>("expected");
        const QString dmy = QStringLiteral("DD/MM/YYYY");
        QTest::newRow("full date") << dmy << QStringLiteral("12/03/2024") << true << QDate(2024, 3, 12);
        QTest::newRow("two-digit year") << dmy << QStringLiteral("12/03/24") << true << QDate(2024, 3, 12);
        QTest::newRow("70 is 1970") << dmy << QStringLiteral("12/03/70") << true << QDate(1970, 3, 12);
        QTest::newRow("30 is 2030") << dmy << QStringLiteral("12/03/30") << true << QDate(2030, 3, 12);
        QTest::newRow("no year: this year") << dmy << QStringLiteral("12/03") << true << QDate(2026, 3, 12);
        QTest::newRow("lower-case format")
            << QStringLiteral("dd/mm/yyyy") << QStringLiteral("12/03/2024") << true << QDate(2024, 3, 12);
        QTest::newRow("month first") << QStringLiteral("MM/DD/YYYY") << QStringLiteral("03/12/2024") << true
                                     << QDate(2024, 3, 12);
        QTest::newRow("year first") << QStringLiteral("YYYY/MM/DD") << QStringLiteral("2024/03/12") << true
                                    << QDate(2024, 3, 12);
        // A part that the format does not mention falls back to its first value, so "03/2024"
        // becomes 1 March.
        QTest::newRow("format without day")
            << QStringLiteral("MM/YYYY") << QStringLiteral("03/2024") << true << QDate(2024, 3, 1);
        // Taken by the columns of the format, the day would be "1/". The numbers are instead
        // picked out of the text in the order of the format, giving 1, 3 and 2024.
        QTest::newRow("misaligned text is scanned") << dmy << QStringLiteral("1/3/2024") << true << QDate(2024, 3, 1);
        QTest::newRow("text longer than format is scanned")
            << QStringLiteral("DD/MM/YY") << QStringLiteral("12/03/2024") << true << QDate(2024, 3, 12);
        // Month names are the Portuguese ones, compared without regard to case; the next row reads
        // "MARÇO" in capitals.
        QTest::newRow("month name") << QStringLiteral("DD/MMM/YYYY") << QStringLiteral("12/mar/2024") << true
                                    << QDate(2024, 3, 12);
        QTest::newRow("month name, upper case")
            << QStringLiteral("DD/MMMMM/YYYY") << QStringLiteral("12/MARÇO/2024") << true << QDate(2024, 3, 12);
        // "ju" fits both junho and julho, and the earlier month wins. The blank fills the third
        // place of MMM so that the year stays in its column.
        QTest::newRow("month name prefix: first month")
            << QStringLiteral("DD/MMM/YYYY") << QStringLiteral("12/ju /2024") << true << QDate(2024, 6, 12);
        // A number is also taken where the format asks for a month name, again padded to the width
        // of MMM.
        QTest::newRow("month number where a name goes")
            << QStringLiteral("DD/MMM/YYYY") << QStringLiteral("12/03 /2024") << true << QDate(2024, 3, 12);
        QTest::newRow("unknown month name")
            << QStringLiteral("DD/MMM/YYYY") << QStringLiteral("12/xyz/2024") << false << QDate();
        QTest::newRow("empty text: empty date") << dmy << QString() << true << QDate();
        QTest::newRow("blank year") << dmy << QStringLiteral("12/03/    ") << false << QDate();
        // An input mask left blank still holds its separators, so unlike the empty text it is
        // refused rather than read as an empty date.
        QTest::newRow("blank mask") << dmy << QStringLiteral("  /  /    ") << false << QDate();
        QTest::newRow("29 Feb 2024") << dmy << QStringLiteral("29/02/2024") << true << QDate(2024, 2, 29);
        QTest::newRow("29 Feb 2023") << dmy << QStringLiteral("29/02/2023") << false << QDate();
        QTest::newRow("31 Feb") << dmy << QStringLiteral("31/02/2024") << false << QDate();
        // The minus sign is not skipped: the text is neither year 5 nor 2005.
        QTest::newRow("negative year") << dmy << QStringLiteral("12/03/-5") << false << QDate();
    }

    void textToDate()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QDate, expected);

        // Every row goes through three functions that must agree: this one reports a refusal as an
        // empty optional, TextToDateDef returns the fallback and TextToDate throws.
        const std::optional<QDate> date = QNDateUtil::TryTextToDate(format, text);
        QCOMPARE(date.has_value(), accepted);
        if (date)
            QCOMPARE(*date, expected);

        // No row expects this date, so finding it in the result proves that the fallback was used.
        const QDate fallback(2024, 5, 15);
        QCOMPARE(QNDateUtil::TextToDateDef(format, text, fallback), accepted ? expected : fallback);

        // Either way of disagreeing is caught: a refused text that does not throw fails on
        // QVERIFY(accepted), and an accepted text that throws fails on QVERIFY(!accepted).
        try {
            QCOMPARE(QNDateUtil::TextToDate(format, text), expected);
            QVERIFY(accepted);
        } catch (const QNDateUtil::EConvertError &error) {
            QVERIFY(!accepted);
            // The message quotes the text as it was passed in, blanks included.
            QCOMPARE(error.message(), QStringLiteral("'%1' não é uma data válida.").arg(text));
        }
    }

    void localeFormatsIgnoreMachineLocale()
    {
        // A default-constructed QLocale takes on the current default, which keeps it for the
        // restore at the end of the slot.
        const QLocale previous;
        // US English puts the month first, so a function that asked the default locale would give
        // a different order from the Brazilian one expected below.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

        QCOMPARE(QNDateUtil::LocaleFormatSettings().shortDateFormat, QStringLiteral("dd/MM/yyyy"));
        QVERIFY(QNDateUtil::HasFourDigitYear());
        QCOMPARE(QNDateUtil::DefaultDateFormat(true), QStringLiteral("DD/MM/YYYY"));
        QCOMPARE(QNDateUtil::DefaultDateFormat(false), QStringLiteral("DD/MM/YY"));
        // The blank character ends up in the last field of the mask, and the flag chooses between
        // four and two digits for the year.
        QCOMPARE(QNDateUtil::DefaultDateMask(u'_', true), QStringLiteral("!99/99/9999;1;_"));
        QCOMPARE(QNDateUtil::DefaultDateMask(u' ', false), QStringLiteral("!99/99/99;1; "));
        // "fev" is a month abbreviation in Portuguese but not in English, where it would be "feb",
        // so this shows where the names come from.
        QCOMPARE(QNDateUtil::TextToDate(QStringLiteral("DD/MMM/YYYY"), QStringLiteral("12/fev/2024")),
                 QDate(2024, 2, 12));

        QLocale::setDefault(previous);
    }

    // Weeks run from Monday to Sunday. Monday 15 July 2024 is its own begin and ends on 21 July,
    // while Sunday 17 March 2024 still belongs to the week that began on the 11th.
    void periodBounds_data()
    {
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime midJuly = at(2024, 7, 15, 13, 45, 10, 5);
        QTest::newRow("begin of year") << QStringLiteral("BeginOfYear") << midJuly << at(2024, 1, 1);
        QTest::newRow("end of year") << QStringLiteral("EndOfYear") << midJuly << endOf(2024, 12, 31);
        QTest::newRow("begin of month") << QStringLiteral("BeginOfMonth") << midJuly << at(2024, 7, 1);
        QTest::newRow("end of month") << QStringLiteral("EndOfMonth") << midJuly << endOf(2024, 7, 31);
        QTest::newRow("end of February, leap") << QStringLiteral("EndOfMonth") << at(2024, 2, 1) << endOf(2024, 2, 29);
        QTest::newRow("end of February") << QStringLiteral("EndOfMonth") << at(2023, 2, 28, 23, 59, 59, 999)
                                         << endOf(2023, 2, 28);
        QTest::newRow("begin of week, Monday") << QStringLiteral("BeginOfWeek") << midJuly << at(2024, 7, 15);
        QTest::newRow("begin of week, Sunday")
            << QStringLiteral("BeginOfWeek") << at(2024, 3, 17, 8) << at(2024, 3, 11);
        // 1 January 2025 is a Wednesday, so going back two days leaves both the month and the
        // year.
        QTest::newRow("begin of week, previous year")
            << QStringLiteral("BeginOfWeek") << at(2025, 1, 1, 8) << at(2024, 12, 30);
        QTest::newRow("end of week, Monday") << QStringLiteral("EndOfWeek") << midJuly << endOf(2024, 7, 21);
        QTest::newRow("end of week, Sunday") << QStringLiteral("EndOfWeek") << at(2024, 3, 17) << endOf(2024, 3, 17);
        // 31 December 2024 is a Tuesday; the Sunday that closes its week is 5 January 2025.
        QTest::newRow("end of week, next year") << QStringLiteral("EndOfWeek") << at(2024, 12, 31) << endOf(2025, 1, 5);
        QTest::newRow("end of day") << QStringLiteral("EndOfDay") << midJuly << endOf(2024, 7, 15);
        QTest::newRow("UTC kept") << QStringLiteral("EndOfMonth") << QDateTime(QDate(2024, 2, 10), QTime(5, 0), Qt::UTC)
                                  << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC);
        QTest::newRow("offset kept") << QStringLiteral("BeginOfWeek")
                                     << QDateTime(QDate(2024, 3, 13), QTime(1, 0), Qt::OffsetFromUTC, -3 * 3600)
                                     << QDateTime(QDate(2024, 3, 11), QTime(0, 0), Qt::OffsetFromUTC, -3 * 3600);
        // An empty value has no period, so it stays empty instead of turning into some bound near
        // a base date.
        QTest::newRow("empty begin of week") << QStringLiteral("BeginOfWeek") << QDateTime() << QDateTime();
        QTest::newRow("empty end of month") << QStringLiteral("EndOfMonth") << QDateTime() << QDateTime();
        QTest::newRow("empty end of day") << QStringLiteral("EndOfDay") << QDateTime() << QDateTime();
    }

    void periodBounds()
    {
        QFETCH(QString, bound);
        QFETCH(QDateTime, value);
        QFETCH(QDateTime, expected);
        const QDateTime result = periodBound(bound)(value);
        QCOMPARE(result, expected);
        QCOMPARE(result.isNull(), expected.isNull());
        // Comparing two QDateTime values compares moments in time, so equal moments in different
        // time specifications would pass the line above. The specification and the offset are
        // therefore checked separately.
        QCOMPARE(result.timeSpec(), expected.timeSpec());
        QCOMPARE(result.offsetFromUtc(), expected.offsetFromUtc());
    }

    void addYears_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<int>("years");
        QTest::addColumn<QDateTime>("expected");
        // 2025 has no 29 February, so the day falls back to the 28th; four years earlier, 2020 is
        // a leap year and keeps the 29th. The time of day is kept in both.
        QTest::newRow("29 Feb + 1") << at(2024, 2, 29, 14, 30) << 1 << at(2025, 2, 28, 14, 30);
        QTest::newRow("29 Feb - 4") << at(2024, 2, 29, 14, 30) << -4 << at(2020, 2, 29, 14, 30);
        QTest::newRow("last year") << at(2026, 6, 15) << -1 << at(2025, 6, 15);
        QTest::newRow("empty") << QDateTime() << 1 << QDateTime();
    }

    void addYears()
    {
        QFETCH(QDateTime, value);
        QFETCH(int, years);
        QFETCH(QDateTime, expected);
        QCOMPARE(QNDateUtils::AddYears(value, years), expected);
    }

    void addWeeks()
    {
        // Seven days from 26 February pass through the 29th of a leap year and so land on 4 March.
        QCOMPARE(QNDateUtils::AddWeeks(at(2024, 2, 26, 9, 15), 1), at(2024, 3, 4, 9, 15));
        QCOMPARE(QNDateUtils::AddWeeks(at(2024, 1, 3), -1), at(2023, 12, 27));
        QVERIFY(QNDateUtils::AddWeeks(QDateTime(), 1).isNull());
    }

    // A null expected value means the parts are refused with the error text.
    void replaceDateTimeParts_data()
    {
        QTest::addColumn<QDateTime>("value");
        // Seven entries in the order year, month, day, hour, minute, second, millisecond. An entry
        // of -1 keeps that part of the value.
        QTest::addColumn<QList<int>>("parts");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<QString>("error");
        const QDateTime value = at(2024, 2, 10, 10, 20, 30, 400);
        QTest::newRow("day") << value << QList<int>{ -1, -1, 29, -1, -1, -1, -1 } << at(2024, 2, 29, 10, 20, 30, 400)
                             << QString();
        QTest::newRow("time") << value << QList<int>{ -1, -1, -1, 23, 59, 59, 999 } << endOf(2024, 2, 10) << QString();
        QTest::newRow("all") << value << QList<int>{ 1999, 12, 31, 0, 0, 0, 0 } << at(1999, 12, 31) << QString();
        // The parts are merged first and judged together: year 2024 and month 2 come from the
        // value and day 30 from the list. The message shows this merged result without leading
        // zeros.
        QTest::newRow("30 Feb") << value << QList<int>{ -1, -1, 30, -1, -1, -1, -1 } << QDateTime()
                                << QStringLiteral("'2024/2/30 10:20:30,400' não é uma data e hora válida.");
        QTest::newRow("hour 24") << value << QList<int>{ -1, -1, -1, 24, 0, -1, -1 } << QDateTime()
                                 << QStringLiteral("'2024/2/10 24:0:30,400' não é uma data e hora válida.");
        QTest::newRow("year 10000") << value << QList<int>{ 10000, -1, -1, -1, -1, -1, 1000 } << QDateTime()
                                    << QStringLiteral("'10000/2/10 10:20:30,1000' não é uma data e hora válida.");
        // With no value to take them from, the time parts left at -1 become zero, which gives
        // midnight.
        QTest::newRow("empty value, date given")
            << QDateTime() << QList<int>{ 2024, 3, 15, -1, -1, -1, -1 } << at(2024, 3, 15) << QString();
        // Date parts that are left out of an empty value come from 30 December 1899, so setting
        // only the hour gives noon on that day.
        QTest::newRow("empty value is 30 Dec 1899")
            << QDateTime() << QList<int>{ -1, -1, -1, 12, -1, -1, -1 } << at(1899, 12, 30, 12) << QString();
        // Parts that were neither given nor held by the value appear as question marks in the
        // message, not as numbers from the base date.
        QTest::newRow("empty value refused") << QDateTime() << QList<int>{ -1, 2, 30, -1, -1, -1, -1 } << QDateTime()
                                             << QStringLiteral("'?/2/30 ?:?:?,?' não é uma data e hora válida.");
    }

    void replaceDateTimeParts()
    {
        QFETCH(QDateTime, value);
        QFETCH(QList<int>, parts);
        QFETCH(QDateTime, expected);
        QFETCH(QString, error);
        try {
            const QDateTime result = QNDateUtils::ReplaceDateTimeParts(value, parts[0], parts[1], parts[2], parts[3],
                                                                       parts[4], parts[5], parts[6]);
            QCOMPARE(result, expected);
            QVERIFY(error.isEmpty());
        } catch (const QNDateUtil::EConvertError &e) {
            // Rows that should succeed carry an empty error text, so an unexpected exception fails
            // here, just as a missing one fails on error.isEmpty() above.
            QCOMPARE(e.message(), error);
        }
    }
};

QTEST_GUILESS_MAIN(tst_QNDateUtil)
#include "tst_qndateutil.moc"
