/*
 * Checks a decimal number kept as a 64-bit integer plus a count of decimals, so that 1234.56 is
 * 123456 at scale 2. The tests cover parsing, conversion from double, rescaling, comparison and
 * arithmetic, with most weight on the edges of the 64-bit range. Parsing and rescaling report a
 * value that does not fit by an empty result, while sums and differences throw; a helper turns the
 * throw into text so that one table column can hold either outcome.
 */
#include "platform/data/Numeric.h"

#include "platform/Exception.h"

#include <QTest>

#include <limits>

namespace {

constexpr qint64 maximum = std::numeric_limits<qint64>::max();
constexpr qint64 minimum = std::numeric_limits<qint64>::min();

// The result's text with all its decimals, or "overflow".
template<typename Operation>
QString resultOf(Operation operation)
{
    // Any Exception counts as overflow here, whether the operation or toString raised it.
    try {
        return operation().toString();
    } catch (const Exception &) {
        return QStringLiteral("overflow");
    }
}

} // namespace

class tst_Numeric : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("text");

        QTest::newRow("money") << "1234.56" << 2 << true << "1234.56";
        QTest::newRow("fewer decimals") << "-0.5" << 2 << true << "-0.50";
        QTest::newRow("integer key") << "-2612141300123" << 0 << true << "-2612141300123";
        // Parsing refuses digits beyond the scale instead of rounding them away, unlike rescaled
        // below.
        QTest::newRow("too many decimals") << "1.234" << 2 << false << "";
        QTest::newRow("not a number") << "12a" << 2 << false << "";
        QTest::newRow("only a sign") << "-" << 0 << false << "";
        QTest::newRow("overflow") << "9223372036854775808" << 0 << false << "";
        QTest::newRow("largest") << "9223372036854775807" << 0 << true << "9223372036854775807";
    }

    void text()
    {
        QFETCH(QString, input);
        QFETCH(int, scale);
        QFETCH(bool, valid);
        QFETCH(QString, text);
        const auto value = Numeric::fromString(input, scale);
        QCOMPARE(value.has_value(), valid);
        // An empty result has no value to read, so the text is compared only for valid input.
        if (valid)
            QCOMPARE(value->toString(), text);
    }

    void fromDoubleTakesTheNearestScaledInteger_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("scale");
        QTest::addColumn<qint64>("scaled");

        QTest::newRow("money") << 1234.56 << 2 << qint64(123456);
        // A fraction such as 0.07 has no exact binary form, so the scaled product has to be
        // rounded to a whole number.
        QTest::newRow("negative") << -0.07 << 2 << qint64(-7);
        QTest::newRow("four decimals") << 0.1235 << 4 << qint64(1235);
        QTest::newRow("large key") << -2612141300123.0 << 0 << qint64(-2612141300123);
    }

    void fromDoubleTakesTheNearestScaledInteger()
    {
        QFETCH(double, value);
        QFETCH(int, scale);
        QFETCH(qint64, scaled);
        QCOMPARE(Numeric::fromDouble(value, scale).scaled(), scaled);
    }

    void rescaleAndCompare()
    {
        // Halves round away from zero: 12.5 becomes 13 and -12.5 becomes -13, while 12.4 becomes
        // 12.
        QCOMPARE(Numeric(125, 2).rescaled(1)->scaled(), 13);
        QCOMPARE(Numeric(-125, 2).rescaled(1)->scaled(), -13);
        QCOMPARE(Numeric(124, 2).rescaled(1)->scaled(), 12);
        // Two more decimals would multiply the largest value by 100, so the result is empty.
        QVERIFY(!Numeric(std::numeric_limits<qint64>::max(), 0).rescaled(2));
        // Comparison goes by value and not by representation: 1.50 equals 1.5.
        QCOMPARE(Numeric(150, 2), Numeric(15, 1));
        QVERIFY(Numeric(-1, 0) < Numeric(1, 4));
        // The minimum has no positive counterpart in 64 bits, so its text cannot be made by
        // negating it first.
        QCOMPARE(Numeric(std::numeric_limits<qint64>::min(), 0).toString(), QStringLiteral("-9223372036854775808"));
    }

    void sumAndDifference_data()
    {
        QTest::addColumn<Numeric>("a");
        QTest::addColumn<Numeric>("b");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("difference");

        QTest::newRow("money") << Numeric(123456, 2) << Numeric(44, 2) << "1235.00"
                               << "1234.12";
        // 1.5 is taken to three decimals as 1500, then 1500 - 125 gives 1.375.
        QTest::newRow("larger scale wins") << Numeric(15, 1) << Numeric(-125, 3) << "1.375"
                                           << "1.625";
        QTest::newRow("integer and decimals") << Numeric(7, 0) << Numeric(5, 2) << "7.05"
                                              << "6.95";
        QTest::newRow("sum overflows") << Numeric(maximum, 0) << Numeric(1, 0) << "overflow"
                                       << "9223372036854775806";
        QTest::newRow("difference overflows") << Numeric(minimum, 0) << Numeric(1, 0) << "-9223372036854775807"
                                              << "overflow";
        // The first value alone does not fit at scale 1; the sum does.
        QTest::newRow("fits only as a sum") << Numeric(maximum / 10 + 1, 0) << Numeric(-5, 1) << "922337203685477580.5"
                                            << "overflow";
        // Even adding zero fails, because the result takes scale 2 and the maximum times 100 does
        // not fit.
        QTest::newRow("too large for the scale") << Numeric(maximum, 0) << Numeric(0, 2) << "overflow"
                                                 << "overflow";
    }

    void sumAndDifference()
    {
        QFETCH(Numeric, a);
        QFETCH(Numeric, b);
        QFETCH(QString, sum);
        QFETCH(QString, difference);
        // The lambda delays the operation until it runs inside resultOf's try block. In "fits only
        // as a sum" the first value becomes 9223372036854775810 at scale 1, three past the
        // maximum; less 5 it fits, plus 5 it does not.
        QCOMPARE(resultOf([&] { return a + b; }), sum);
        QCOMPARE(resultOf([&] { return a - b; }), difference);
    }
};

QTEST_GUILESS_MAIN(tst_Numeric)
#include "tst_numeric.moc"
