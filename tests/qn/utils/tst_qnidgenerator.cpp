#include "qn/utils/QNClock.h"
#include "qn/utils/QNIdGenerator.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_QNIdGenerator : public QObject
{
    Q_OBJECT

private slots:
    void timeDigits_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<qint64>("digits");
        QTest::newRow("45 ms: 14 digits") << QDateTime({ 2024, 3, 5 }, { 14, 7, 9, 45 }) << 24030514070945LL;
        QTest::newRow("450 ms: 15 digits") << QDateTime({ 2024, 3, 5 }, { 14, 7, 9, 450 }) << 240305140709450LL;
        QTest::newRow("7 ms: 13 digits") << QDateTime({ 2025, 1, 1 }, { 0, 0, 0, 7 }) << 2501010000007LL;
        QTest::newRow("0 ms") << QDateTime({ 2024, 12, 31 }, { 23, 59, 59, 0 }) << 2412312359590LL;
    }

    void timeDigits()
    {
        QFETCH(QDateTime, moment);
        QFETCH(qint64, digits);
        QCOMPARE(TQNIdGenerator::TimeDigits(moment), digits);
    }

    void negativeFromTheProgramClock()
    {
        const QNClock::Fixed clock(QDateTime({ 2023, 7, 14 }, { 9, 30, 15, 123 }));
        TQNIdGenerator generator;
        QCOMPARE(generator.GerarNovoId(), -230714093015123.0);
    }

    // Ten thousand calls within one millisecond, from two generators, and a
    // clock that goes back: no value twice.
    void neverTheSameValueTwice()
    {
        const QDateTime moment({ 2024, 6, 1 }, { 10, 0, 0, 45 });
        TQNIdGenerator one([&] { return moment; });
        TQNIdGenerator other([&] { return moment; });
        QSet<double> seen;
        for (int i = 0; i < 10'000; ++i) {
            const double id = (i % 2 ? one : other).GerarNovoId();
            QVERIFY(id < 0);
            QVERIFY2(!seen.contains(id), qPrintable(QString::number(id, 'f', 0)));
            seen.insert(id);
        }
        QVERIFY(seen.contains(-24060110000045.0)); // the first one is the plain time value
        TQNIdGenerator later([&] { return moment.addMSecs(1); }); // 46 was stepped onto already
        QVERIFY(!seen.contains(later.GerarNovoId()));
    }
};

QTEST_GUILESS_MAIN(tst_QNIdGenerator)
#include "tst_qnidgenerator.moc"
