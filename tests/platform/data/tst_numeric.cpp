#include "platform/data/Numeric.h"

#include <QTest>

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
        if (valid)
            QCOMPARE(value->toString(), text);
    }

    void fromDoubleTakesTheNearestScaledInteger_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("scale");
        QTest::addColumn<qint64>("scaled");

        QTest::newRow("money") << 1234.56 << 2 << qint64(123456);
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
        QCOMPARE(Numeric(125, 2).rescaled(1)->scaled(), 13);
        QCOMPARE(Numeric(-125, 2).rescaled(1)->scaled(), -13);
        QCOMPARE(Numeric(124, 2).rescaled(1)->scaled(), 12);
        QVERIFY(!Numeric(std::numeric_limits<qint64>::max(), 0).rescaled(2));
        QCOMPARE(Numeric(150, 2), Numeric(15, 1));
        QVERIFY(Numeric(-1, 0) < Numeric(1, 4));
        QCOMPARE(Numeric(std::numeric_limits<qint64>::min(), 0).toString(), QStringLiteral("-9223372036854775808"));
    }
};

QTEST_GUILESS_MAIN(tst_Numeric)
#include "tst_numeric.moc"
