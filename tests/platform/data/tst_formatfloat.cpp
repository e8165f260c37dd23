/*
 * Checks how numbers are turned into text and read back, with a comma before the decimals and dots
 * between groups whatever the locale of the process. Tables of cases feed one data-driven test per
 * function, and allCases runs the same tables in one go so that the whole set can be compared
 * under different locales. Exact scaled numbers have their own rows in formatNumeric_data and stay
 * out of that run. A round trip ties the formatting functions to StrToFloat.
 */
#include "platform/data/FormatFloat.h"
#include "platform/data/Numeric.h"

#include <QLocale>
#include <QTest>

#include <clocale>
#include <limits>

namespace {

// Shared by the tables of three functions. FloatToStr takes no format, so its table leaves that
// field empty.
struct FloatCase
{
    const char *name;
    const char *format;
    double value;
    const char *text;
};

// NaN equals nothing, not even itself, so such a result can only be checked by its text.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Rounding goes by the decimal text and not by the stored binary value: 1.005 is held as slightly
// less than that, yet must give 1,01. The section is chosen after rounding, so -0.004 with two
// decimals becomes zero and takes the third one. 1e17 has 18 integer digits and is still written
// out, while 1e18 has 19 and changes to 1E18. In 00.0E+0 the two integer digits lower the
// exponent: 1234 gives 12,3E+2.
constexpr FloatCase kFormatFloatCases[] = {
    { "amount", "###,###,##0.00", 1234.5, "1.234,50" },
    { "amount zero", "###,###,##0.00", 0, "0,00" },
    { "amount below one", "###,###,##0.00", 0.5, "0,50" },
    { "amount millions", "###,###,##0.00", 1234567.891, "1.234.567,89" },
    { "amount beyond the placeholders", "#,##0.00", 1234567890.5, "1.234.567.890,50" },
    { "amount negative", "###,###,##0.00", -1234.5, "-1.234,50" },
    { "default display", ",0.##", 1234.5, "1.234,5" },
    { "default display whole", ",0.##", 1234, "1.234" },
    { "optional decimals", "###,###,###0.00####", 1234.5678901, "1.234,56789" },
    { "optional digits", "#############", 1234567, "1234567" },
    { "optional digits zero", "#############", 0, "" },
    { "optional digits rounded", "#############", 12.5, "13" },
    { "half away from zero on the decimal text", "0.00", 1.005, "1,01" },
    { "half away from zero negative", "0.00", -1.005, "-1,01" },
    { "not binary rounding", "0.00", 2.675, "2,68" },
    { "carry", "0.00", 9.999, "10,00" },
    { "rounded to zero has no sign", "0.00", -0.001, "0,00" },
    { "half up to one", "0", 0.5, "1" },
    { "half down to minus one", "0", -0.5, "-1" },
    { "leading zeros", "000", 7, "007" },
    { "literal between digits", "00-00", 1234, "12-34" },
    { "no integer placeholder", ".00", 12.5, "12,50" },
    { "no leading zero", "#.##", 0.5, ",5" },
    { "large grouped", ",0", 1e15, "1.000.000.000.000.000" },
    { "negative section", "##0.00;-##0.00", -5.5, "-5,50" },
    { "negative in brackets", "#,##0.00;(#,##0.00)", -1234.5, "(1.234,50)" },
    { "two sections positive", "#,##0.00;(#,##0.00)", 5, "5,00" },
    { "zero section", "#,##0.00;(#,##0.00);\"zero\"", 0, "zero" },
    { "rounds into the zero section", "#,##0.00;(#,##0.00);\"zero\"", -0.004, "zero" },
    { "empty negative section", "0.00;;\"zero\"", -3, "-3,00" },
    { "empty format", "", 1234.5, "1234,5" },
    { "quoted text", "'R$ '#,##0.00", 1234.5, "R$ 1.234,50" },
    { "specials inside quotes", "\"#.0;\"0", 5, "#.0;5" },
    { "other characters copied", "0 kg", 3, "3 kg" },
    { "scientific", "0.00E+00", 1234.5, "1,23E+03" },
    { "scientific small", "0.00E+00", 0.000123, "1,23E-04" },
    { "scientific zero", "0.00E+00", 0, "0,00E+00" },
    { "scientific E- positive", "0.0e-0", 1234.5, "1,2e3" },
    { "scientific two integer digits", "00.0E+0", 1234, "12,3E+2" },
    { "scientific carry", "0.0E+0", 9.96, "1,0E+1" },
    { "digit placeholder after the exponent", "0E+0 0", 1234.5, "1E+3 " },
    { "decimals after the exponent", "0E+0.00", 1234.5, "1E+3" },
    { "18 integer digits", "#,##0", 1e17, "100.000.000.000.000.000" },
    { "beyond 18 integer digits: general format", "#,##0.00", 1e18, "1E18" },
    { "beyond 18 integer digits negative", "#,##0.00;(#,##0.00)", -2.5e19, "-2,5E19" },
    { "beyond 18 integer digits scientific", "0.00E+00", 1e20, "1,00E+20" },
    { "not a number", "0.00", kNaN, "NAN" },
    { "infinity", "0.00", kInf, "INF" },
    { "minus infinity", "0.00", -kInf, "-INF" },
};

// The width counts the whole text and pads but never cuts: 85 in %10.2n is five blanks and
// "85,00", while 1234.5 in %2.2n keeps its eight characters. A format that is not exactly one
// conversion of a known kind gives an empty text.
constexpr FloatCase kFormatNumberCases[] = {
    { "width", "%10.2n", 85, "     85,00" },
    { "narrow width", "%2.2n", 1234.5, "1.234,50" },
    { "grouped negative", "%.2n", -1234567.125, "-1.234.567,13" },
    { "default precision", "%n", 1234.5, "1.234,50" },
    { "no decimals", "%.0n", 1234.5, "1.235" },
    { "left aligned", "%-8.1n", 5, "5,0     " },
    { "rounded to zero has no sign", "%10.2n", -0.001, "      0,00" },
    { "fixed without grouping", "%.2f", 1234.5, "1234,50" },
    { "precision stops at 18", "%.1777777720n", 0.5, "0,500000000000000000" },
    { "not a number spec", "%d", 1, "" },
    { "text around the conversion", "R$ %n", 1, "" },
};

// Fifteen significant digits are kept, so 0.1 + 0.2 gives 0,3. Sixteen integer digits bring the
// exponent form. Near 3e-310 neighbouring doubles lie about 5e-324 apart, so the stored value
// already differs from the written one in the fifteenth digit, and the expected text shows it.
constexpr FloatCase kFloatToStrCases[] = {
    { "decimal comma", "", 1234.5, "1234,5" },
    { "negative", "", -0.25, "-0,25" },
    { "zero", "", 0, "0" },
    { "fifteen digits", "", 0.1 + 0.2, "0,3" },
    { "fifteen integer digits", "", 123456789012345, "123456789012345" },
    { "sixteen integer digits", "", 1e15, "1E15" },
    { "large", "", 1.5e20, "1,5E20" },
    { "smallest fixed", "", 0.00001, "0,00001" },
    { "small", "", 1.5e-7, "1,5E-7" },
    { "sixteen digits rounded to fifteen", "", 1234567.890123456, "1234567,89012346" },
    { "largest", "", 1.7976931348623157e308, "1,79769313486232E308" },
    { "subnormal", "", 5e-324, "4,94065645841247E-324" },
    { "subnormal with a short text", "", 3e-310, "2,99999999999999E-310" },
};

// An empty value means that the text must be refused.
struct ParseCase
{
    const char *name;
    const char *text;
    std::optional<double> value;
};

// A dot only groups thousands, so "12.34" is refused rather than read as 12.34 or 1234. A number
// too large for a double is refused as well and does not become infinity.
const ParseCase kStrToFloatCases[] = {
    { "grouped", "1.234,56", 1234.56 },
    { "ungrouped", "1234,5", 1234.5 },
    { "blanks and sign", " -0,5 ", -0.5 },
    { "exponent", "1,5E3", 1500 },
    { "integer", "42", 42 },
    { "misplaced dots", "1.2.3,4", std::nullopt },
    { "decimal point", "12.34", std::nullopt },
    { "empty", "", std::nullopt },
    { "letters", "12a", std::nullopt },
    { "overflow", "1e400", std::nullopt },
    { "not a number", "nan", std::nullopt },
    { "infinity", "-inf", std::nullopt },
};

// Seventeen significant digits tell any two doubles apart, so comparing these texts is as strict
// as comparing the values. QString::number ignores the default locale, which keeps the expected
// side steady in allCases.
QString parsedText(std::optional<double> value)
{
    return value ? QString::number(*value, 'g', 17) : QStringLiteral("none");
}

// Every case as "name: text", computed under the locale in force and as expected.
struct Results
{
    // Both lists grow together in add, so equal positions belong to the same case, and the name in
    // front tells which one differs.
    QStringList actual;
    QStringList expected;

    void add(const char *name, const QString &actualText, const QString &expectedText)
    {
        actual << QString::fromUtf8(name) + QLatin1String(": ") + actualText;
        expected << QString::fromUtf8(name) + QLatin1String(": ") + expectedText;
    }
};

// Only computes and checks nothing, so the caller decides which locale is in force and compares
// everything at the end.
Results allCases()
{
    Results results;
    for (const FloatCase &c : kFormatFloatCases)
        results.add(c.name, FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text));
    for (const FloatCase &c : kFormatNumberCases)
        results.add(c.name, FormatNumber(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text));
    for (const FloatCase &c : kFloatToStrCases)
        results.add(c.name, FloatToStr(c.value), QString::fromUtf8(c.text));
    for (const ParseCase &c : kStrToFloatCases)
        results.add(c.name, parsedText(StrToFloat(QString::fromUtf8(c.text))), parsedText(c.value));
    return results;
}

// Sets Qt's default locale and the C library's locale for its lifetime.
class ProcessLocale
{
public:
    // With a null name setlocale only reports the current locale. The text it returns may be
    // overwritten by the next call, so it is copied into m_cLocale before the body sets the new
    // one.
    ProcessLocale(const QLocale &locale, const char *cLocale)
        : m_cLocale(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(locale);
        // On failure setlocale returns null and leaves the C locale as it was, so the test goes on
        // with Qt's default changed alone.
        if (!std::setlocale(LC_ALL, cLocale))
            qInfo("The C library has no locale %s; only Qt's default locale is changed", cLocale);
    }
    // Runs also when a failed QCOMPARE returns early, so later tests get both locales back.
    ~ProcessLocale()
    {
        QLocale::setDefault(m_qtLocale);
        std::setlocale(LC_ALL, m_cLocale.constData());
    }
    // A copy would restore the old locales a second time, at the end of its own life.
    ProcessLocale(const ProcessLocale &) = delete;
    ProcessLocale &operator=(const ProcessLocale &) = delete;

private:
    // Not in the initialiser list, yet set before the constructor's body: default construction
    // takes the default locale of that moment, the one to restore.
    QLocale m_qtLocale;
    QByteArray m_cLocale;
};

// Takes the array by reference to its real type, so tables of different lengths fit and the loop
// knows where each one ends.
void addFloatRows(const auto &cases)
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    for (const FloatCase &c : cases)
        QTest::newRow(c.name) << QString::fromUtf8(c.format) << c.value << QString::fromUtf8(c.text);
}

} // namespace

class tst_FormatFloat : public QObject
{
    Q_OBJECT

private slots:
    void formatFloat_data() { addFloatRows(kFormatFloatCases); }
    void formatFloat()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QTEST(FormatFloat(format, value), "text");
    }

    void formatNumber_data() { addFloatRows(kFormatNumberCases); }
    void formatNumber()
    {
        QFETCH(QString, format);
        QFETCH(double, value);
        QTEST(FormatNumber(format, value), "text");
    }

    // Exact numbers keep every digit, past a double's fifteen; rounding and
    // sections as FormatFloat.
    void formatNumeric_data()
    {
        QTest::addColumn<QString>("format");
        // The number is scaled divided by ten to the power of scale: 123456789012345678 with scale
        // 2 is 1.234.567.890.123.456,78. The LL literals matter, since Qt Test requires the type
        // streamed into a row to match the column's qint64.
        QTest::addColumn<qint64>("scaled");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("text");
        QTest::newRow("eighteen nines, grouped") << ",0" << 999999999999999999LL << 0 << "999.999.999.999.999.999";
        QTest::newRow("eighteen digits, plain") << "0" << 123456789012345678LL << 0 << "123456789012345678";
        QTest::newRow("negative, grouped") << "#,##0" << -123456789012345678LL << 0 << "-123.456.789.012.345.678";
        // Nineteen digits are still written out, whereas FormatFloat leaves its format beyond
        // eighteen.
        QTest::newRow("nineteen digits") << ",0" << std::numeric_limits<qint64>::max() << 0
                                         << "9.223.372.036.854.775.807";
        QTest::newRow("money of sixteen integer digits")
            << "###,###,##0.00" << 123456789012345678LL << 2 << "1.234.567.890.123.456,78";
        // -10005 with scale 3 is -10,005, a half that rounds away from zero to -10,01. The next
        // row, -0,04 with one decimal, becomes zero and loses its sign.
        QTest::newRow("rounded half away") << "0.00" << -10005LL << 3 << "-10,01";
        QTest::newRow("rounded to zero") << "0.0" << -4LL << 2 << "0,0";
        QTest::newRow("zero section") << "0;(0);zero" << 0LL << 2 << "zero";
        QTest::newRow("negative section") << "0;(0)" << -1500LL << 0 << "(1500)";
        QTest::newRow("no format: all its digits") << "" << 123456789012345678LL << 1 << "12345678901234567,8";
        // The value is 1500000,00: the zeros after the comma go, those of the integer part stay.
        QTest::newRow("no format: no trailing zeros") << "" << 150000000LL << 2 << "1500000";
        QTest::newRow("no format: a fraction") << "" << -5LL << 2 << "-0,05";
        QTest::newRow("no format: zero") << "" << 0LL << 2 << "0";
    }
    void formatNumeric()
    {
        QFETCH(QString, format);
        QFETCH(qint64, scaled);
        QFETCH(int, scale);
        QTEST(FormatNumeric(format, Numeric(scaled, scale)), "text");
    }

    // The text stops at 4096 characters in all, padding included, so a huge width cannot demand
    // gigabytes of memory.
    void formatNumberWidthIsBounded() { QCOMPARE(FormatNumber(u"%2000000000.2n", 1).size(), 4096); }

    // The shared helper also adds the format column, which floatToStr does not fetch.
    void floatToStr_data() { addFloatRows(kFloatToStrCases); }
    void floatToStr()
    {
        QFETCH(double, value);
        QTEST(FloatToStr(value), "text");
    }

    void strToFloat_data()
    {
        QTest::addColumn<QString>("text");
        // Holds text and not a double, so that a refused input can be expected as "none".
        QTest::addColumn<QString>("value");
        for (const ParseCase &c : kStrToFloatCases)
            QTest::newRow(c.name) << QString::fromUtf8(c.text) << parsedText(c.value);
    }
    void strToFloat()
    {
        QFETCH(QString, text);
        QTEST(parsedText(StrToFloat(text)), "value");
    }

    // A display format shown back and read again gives the rounded value.
    void formattedTextParsesBack()
    {
        const double value = -1234567.891;
        // The text in between is -1.234.567,89. Should the reading be refused, value_or gives 0,
        // which cannot match.
        QCOMPARE(StrToFloat(FormatFloat(u"###,###,##0.00", value)).value_or(0), -1234567.89);
        // Three decimals lose nothing of this value. Its text has 14 characters, so width 15 adds
        // a leading blank that StrToFloat has to accept.
        QCOMPARE(StrToFloat(FormatNumber(u"%15.3n", value)).value_or(0), value);
    }

    void sameUnderAnyProcessLocale_data()
    {
        QTest::addColumn<QLocale>("qtLocale");
        QTest::addColumn<QByteArray>("cLocale");
        // The C locale writes a decimal point and pt_BR a comma, so code that leaned on the
        // process locale could not give the same texts in both rows.
        QTest::newRow("C") << QLocale::c() << QByteArray("C");
        QTest::newRow("pt_BR") << QLocale(QLocale::Portuguese, QLocale::Brazil) << QByteArray("pt_BR.UTF-8");
    }
    void sameUnderAnyProcessLocale()
    {
        QFETCH(QLocale, qtLocale);
        QFETCH(QByteArray, cLocale);
        // Must be a named local: it keeps the locales changed until the function ends, over the
        // whole of allCases.
        const ProcessLocale scope(qtLocale, cLocale.constData());
        const Results results = allCases();
        QCOMPARE(results.actual, results.expected);
    }
};

QTEST_GUILESS_MAIN(tst_FormatFloat)
#include "tst_formatfloat.moc"
