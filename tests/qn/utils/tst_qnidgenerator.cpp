#include "qn/utils/QNClock.h"
#include "qn/utils/QNIdGenerator.h"
#include "support/FbTestDatabase.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <cstdio>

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

    // A burst steps onto the keys the clock gives in the coming seconds; with
    // the database's store a later generator (another run) steps past them,
    // and two generators taking turns never meet.
    void databaseKeepsTheKeysGiven()
    {
        FbTestDatabase db;
        TQNIdGenerator::PrepareDatabase(db.attachment.defaultTransaction());
        const QDateTime moment({ 2026, 2, 10 }, { 9, 0, 0, 45 });
        TQNIdGenerator burst([&] { return moment; }, TQNIdGenerator::OnDatabase(db.attachment.defaultTransaction()));
        QSet<double> seen;
        for (int i = 0; i < 4200; ++i)
            seen.insert(burst.GerarNovoId());
        QCOMPARE(seen.size(), 4200);
        QVERIFY(seen.contains(-26021009000045.0)); // the plain time value first
        QVERIFY(seen.contains(-26021009004244.0)); // 42 seconds ahead

        FbAttachment second;
        second.attach(db.params());
        TQNIdGenerator later([&] { return moment.addSecs(2); },
                             TQNIdGenerator::OnDatabase(second.defaultTransaction()));
        TQNIdGenerator again([&] { return moment.addSecs(2); },
                             TQNIdGenerator::OnDatabase(db.attachment.defaultTransaction()));
        for (int i = 0; i < 200; ++i) {
            const double id = (i % 2 ? later : again).GerarNovoId();
            QVERIFY2(!seen.contains(id), qPrintable(QString::number(id, 'f', 0)));
            seen.insert(id);
        }
        // Other digit counts keep their own bound: 450 ms is a 15-digit key.
        TQNIdGenerator fifteen([&] { return moment.addMSecs(405); },
                               TQNIdGenerator::OnDatabase(db.attachment.defaultTransaction()));
        QCOMPARE(fifteen.GerarNovoId(), -260210090000450.0);
    }

    // A database an earlier version used: keys it holds (a burst's included)
    // are never given again once the sequences are prepared, and a second
    // preparation changes nothing.
    void preparedPastTheKeysHeld()
    {
        FbTestDatabase db;
        db.run(u"CREATE TABLE PEDIDO (ID_PEDIDO NUMERIC(18) NOT NULL PRIMARY KEY, NR NUMERIC(18))"_s);
        db.run(u"CREATE TABLE PAR (A NUMERIC(18) NOT NULL, B NUMERIC(18) NOT NULL, PRIMARY KEY (A, B))"_s);
        db.run(u"INSERT INTO PEDIDO VALUES (-2602100900999, 0)"_s); // 13 digits
        db.run(u"INSERT INTO PEDIDO VALUES (-26021009004244, 0)"_s); // 14 digits, a burst's last
        db.run(u"INSERT INTO PEDIDO VALUES (5, 0)"_s); // a server's key
        db.run(u"INSERT INTO PAR VALUES (-26021009999999, -26021009999999)"_s); // not a key of its own
        FbTransaction &transaction = db.attachment.defaultTransaction();
        QCOMPARE(TQNIdGenerator::PrepareDatabase(transaction).size(), 3);
        transaction.commit();
        QVERIFY(TQNIdGenerator::PrepareDatabase(transaction).isEmpty());

        const auto keyAt = [&](QTime time) {
            return TQNIdGenerator(
                       [&] {
                           return QDateTime({ 2026, 2, 10 }, time);
                       },
                       TQNIdGenerator::OnDatabase(transaction))
                .GerarNovoId();
        };
        QCOMPARE(keyAt({ 9, 0, 1, 45 }), -26021009004245.0);
        QCOMPARE(keyAt({ 9, 0, 0, 5 }), -2602100901000.0);
        QCOMPARE(keyAt({ 9, 0, 0, 500 }), -260210090000500.0);
    }

    // Back-to-back runs of the program: each process bursts at its start, the
    // second two seconds after the first. No key is given twice.
    void twoProcessesOnOneDatabase()
    {
        FbTestDatabase db;
        TQNIdGenerator::PrepareDatabase(db.attachment.defaultTransaction());
        db.attachment.detach(); // the embedded engine lets one process hold the file
        const QDateTime moment({ 2026, 2, 10 }, { 9, 0, 0, 45 });
        QSet<QString> seen;
        for (const QDateTime &start : { moment, moment.addSecs(2) }) {
            QProcess run;
            run.start(QCoreApplication::applicationFilePath(),
                      { u"--chaves"_s, db.path, u"3000"_s, start.toString(Qt::ISODateWithMs) });
            QVERIFY(run.waitForFinished(120'000));
            QCOMPARE(run.exitCode(), 0);
            const QStringList keys = QString::fromLatin1(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(keys.size(), 3000);
            for (const QString &key : keys) {
                QVERIFY2(key.startsWith(u'-') && key.size() >= 14 && key.size() <= 16, qPrintable(key));
                QVERIFY2(!seen.contains(key), qPrintable(key));
                seen.insert(key);
            }
        }
    }
};

// As a child of twoProcessesOnOneDatabase: --chaves <database> <count> <moment>
// prints that many keys of a generator whose clock stays at the moment.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 5 && arguments.at(1) == u"--chaves") {
        FbAttachment attachment;
        FbConnectionParams params;
        params.database = arguments.at(2);
        attachment.attach(params);
        const QDateTime moment = QDateTime::fromString(arguments.at(4), Qt::ISODateWithMs);
        TQNIdGenerator generator([&] { return moment; }, TQNIdGenerator::OnDatabase(attachment.defaultTransaction()));
        for (int i = arguments.at(3).toInt(); i > 0; --i)
            std::printf("%.0f\n", generator.GerarNovoId());
        attachment.defaultTransaction().commit();
        return 0;
    }
    tst_QNIdGenerator test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_qnidgenerator.moc"
