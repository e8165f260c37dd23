/*
 * Checks FormatDateTime with one table of cases, each a format, a date and the text it must give,
 * in Brazilian Portuguese. The table is used row by row for separate results, and as a whole under
 * other default locales, where the names of failing cases are gathered first and compared after
 * the locale is put back. The last test changes the time zone of the process for a moment to reach
 * a midnight that the local clocks skipped.
 */
#include "platform/data/FormatDateTime.h"

#include <QLocale>
#include <QTest>

#include <ctime>
#include <optional>

namespace {

// Plain pointers keep the table constexpr. The name becomes the test row's name, and format and
// text are read as UTF-8 because of accents as in "sáb".
struct DateTimeCase
{
    const char *name;
    const char *format;
    const char *value; // ISO date and time; empty for the empty date
    const char *text;
};

// 15/03/2024 is a Friday, 07/01/2024 a Sunday.
constexpr DateTimeCase kCases[] = {
    { "c", "c", "2024-03-15T14:05:09", "15/03/2024 14:05:09" },
    { "c at midnight shows the date only", "c", "2024-03-15T00:00:00", "15/03/2024" },
    { "c with milliseconds past midnight", "c", "2024-03-15T00:00:00.001", "15/03/2024 00:00:00" },
    { "empty format is c", "", "2024-03-15T14:05:09", "15/03/2024 14:05:09" },
    { "short numbers", "d/m/yy", "2024-01-07T09:03:04", "7/1/24" },
    { "two-digit numbers", "dd/mm/yyyy", "2024-01-07T09:03:04", "07/01/2024" },
    { "single y is two digits", "y", "2005-01-07T00:00:00", "05" },
    { "short day name", "ddd", "2024-03-15T00:00:00", "sex" },
    { "short day name with accent", "ddd", "2024-03-16T00:00:00", "sáb" },
    { "short names without dots", "ddd dd-mmm-yyyy", "2024-03-15T00:00:00", "sex 15-mar-2024" },
    { "short month name of May", "mmm", "2024-05-01T00:00:00", "mai" },
    { "long day name", "dddd", "2024-01-07T00:00:00", "domingo" },
    { "short date", "ddddd", "2024-03-15T14:05:09", "15/03/2024" },
    { "long date", "dddddd", "2024-03-15T14:05:09", "sexta-feira, 15 de março de 2024" },
    { "short month name", "mmm", "2024-03-15T00:00:00", "mar" },
    { "long month name", "mmmm", "2024-03-15T00:00:00", "março" },
    { "specifiers in capitals", "DD/MM/YYYY HH:NN MMMM", "2024-03-15T14:05:09", "15/03/2024 14:05 março" },
    { "short time numbers", "h:n:s", "2024-01-07T09:03:04", "9:3:4" },
    { "long time numbers", "hh:nn:ss", "2024-01-07T09:03:04", "09:03:04" },
    { "m after h is minutes", "hh:mm", "2024-03-15T14:05:09", "14:05" },
    { "m after a quoted literal after h", "h'h'mm", "2024-03-15T14:05:09", "14h05" },
    { "m after minutes is the month", "hh:mm dd/mm", "2024-03-15T14:05:09", "14:05 15/03" },
    { "another letter ends the minutes rule", "hh x mm", "2024-03-15T14:05:09", "14 x 03" },
    { "milliseconds", "z", "2024-03-15T14:05:09.007", "7" },
    { "three-digit milliseconds", "ss.zzz", "2024-01-07T09:03:04.120", "04.120" },
    { "short time", "t", "2024-03-15T14:05:09", "14:05" },
    { "long time", "tt", "2024-03-15T14:05:09", "14:05:09" },
    { "am/pm afternoon", "h am/pm", "2024-03-15T14:05:09", "2 pm" },
    { "AM/PM keeps its case", "hh:nn AM/PM", "2024-01-07T09:03:04", "09:03 AM" },
    { "a/p at noon", "h a/p", "2024-03-15T12:00:00", "12 p" },
    { "A/P at midnight", "h A/P", "2024-03-15T00:30:00", "12 A" },
    { "ampm", "hh:nn ampm", "2024-03-15T14:05:09", "02:05 PM" },
    { "am/pm serves the hour before it only", "hh hh am/pm", "2024-03-15T14:05:09", "14 02 pm" },
    { "am/pm in quotes is text", "hh 'am/pm'", "2024-03-15T14:05:09", "14 am/pm" },
    { "double-quoted text", "\"dia\" d", "2024-03-15T00:00:00", "dia 15" },
    { "specifiers in quotes are text", "'dd/mm' dd", "2024-03-15T00:00:00", "dd/mm 15" },
    { "unclosed quote runs to the end", "dd 'de março", "2024-03-15T00:00:00", "15 de março" },
    { "other characters copied", "yyyy-mm-dd", "2024-03-15T00:00:00", "2024-03-15" },
    { "empty date", "dd/mm/yyyy", "", "" },
    { "empty date, empty format", "", "", "" },
};

// Empty text does not parse and gives an invalid QDateTime, which is the empty date of the cases.
// A mistyped value would turn into the same, so it must be a full ISO date and time; the
// milliseconds may be left out.
QDateTime dateTimeOf(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// The names of the cases whose text differs from the expected one.
QStringList failingCases()
{
    // Gathers names instead of checking on the spot, so the caller can restore the locale before
    // anything fails. An empty list means that all cases passed.
    QStringList names;
    for (const DateTimeCase &c : kCases) {
        if (FormatDateTime(QString::fromUtf8(c.format), dateTimeOf(c.value)) != QString::fromUtf8(c.text))
            names << QString::fromUtf8(c.name);
    }
    return names;
}

} // namespace

class tst_FormatDateTime : public QObject
{
    Q_OBJECT

private slots:
    void formatDateTime_data()
    {
        // The column names must match the QFETCH variables and the name given to QTEST, which
        // looks up the expected text itself.
        QTest::addColumn<QString>("format");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        for (const DateTimeCase &c : kCases) {
            QTest::newRow(c.name) << QString::fromUtf8(c.format) << dateTimeOf(c.value) << QString::fromUtf8(c.text);
        }
    }
    void formatDateTime()
    {
        QFETCH(QString, format);
        QFETCH(QDateTime, value);
        QTEST(FormatDateTime(format, value), "text");
    }

    // Names and separators never come from the program's default locale.
    void sameUnderAnyDefaultLocale_data()
    {
        // Neither language shares the Portuguese day names: 15/03/2024 has to give "sex", not
        // "Fri" or "Fr".
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    }
    void sameUnderAnyDefaultLocale()
    {
        QFETCH(QLocale, locale);
        // A default-constructed QLocale is the default in force, so it has to be made before
        // setDefault to hold the one to restore.
        const QLocale previous;
        QLocale::setDefault(locale);
        const QStringList failing = failingCases();
        // Must come before the QCOMPARE, which returns from the function on failure and would
        // leave the foreign locale set for later tests.
        QLocale::setDefault(previous);
        QCOMPARE(failing, QStringList());
    }

    // Brazil's clocks skipped 04/11/2018 00:00-01:00: Qt holds that midnight as
    // an invalid local time, still a date to show.
    void timeSkippedByDaylightSaving()
    {
        // The optional tells an unset TZ from an empty one, as the two can mean different zones
        // and each must be put back as it was.
        const std::optional<QByteArray> previousZone
            = qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt;
        qputenv("TZ", "America/Sao_Paulo");
        // Makes the C library read the changed TZ; it could otherwise go on with the zone it
        // already holds.
        tzset();
        // Both the value and its text are made while the zone is in force. The value is invalid
        // like the empty date, yet its date part is valid, and that is what must be shown.
        const QDateTime skipped(QDate(2018, 11, 4), QTime(0, 0));
        const QString text = FormatDateTime(u"c", skipped);
        // Restored before QSKIP and QCOMPARE, since either can leave the function.
        previousZone ? qputenv("TZ", *previousZone) : qunsetenv("TZ");
        tzset();
        // A valid value means that the clock change was not applied, so the case could not be set
        // up and there is nothing to compare.
        if (skipped.isValid())
            QSKIP("no time zone data for America/Sao_Paulo");
        QCOMPARE(text, u"04/11/2018");
    }
};

QTEST_GUILESS_MAIN(tst_FormatDateTime)
#include "tst_formatdatetime.moc"
