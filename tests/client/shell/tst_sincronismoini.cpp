/*
 * Checks that ids drawn from a time of day keep rising within a run and return to 0 when it ends.
 * Each data row gets its own ini file in a fresh temporary folder, so no id carries over between
 * rows.
 */
#include "client/shell/SincronismoIni.h"

#include <QTemporaryDir>
#include <QTest>

class tst_SincronismoIni : public QObject
{
    Q_OBJECT
private slots:
    void novoIdSincronismo_data();
    void novoIdSincronismo();
};

void tst_SincronismoIni::novoIdSincronismo_data()
{
    QTest::addColumn<QTime>("primeiro");
    QTest::addColumn<QTime>("segundo");
    QTest::addColumn<qint64>("idPrimeiro");
    QTest::addColumn<qint64>("idSegundo");
    // Milliseconds since midnight would give 0, the value that stands for no run, so 2 is
    // expected; the next instant gives 1, not above 2, hence 3.
    QTest::newRow("meia-noite") << QTime(0, 0, 0, 0) << QTime(0, 0, 0, 1) << qint64(2) << qint64(3);
    QTest::newRow("mesmo instante") << QTime(10, 0, 0, 5) << QTime(10, 0, 0, 5) << qint64(36000005) << qint64(36000006);
    QTest::newRow("normal") << QTime(1, 0) << QTime(2, 0) << qint64(3600000) << qint64(7200000);
}

void tst_SincronismoIni::novoIdSincronismo()
{
    QFETCH(QTime, primeiro);
    QFETCH(QTime, segundo);
    QFETCH(qint64, idPrimeiro);
    QFETCH(qint64, idSegundo);
    QTemporaryDir pasta;
    TSincronismoIni ini(pasta.filePath("SINCRONISMO.INI"));
    QCOMPARE(ini.GetCurrentIdSincronismo(), qint64(0));
    QCOMPARE(ini.GetNewIdSincronismo(primeiro), idPrimeiro);
    QCOMPARE(ini.GetCurrentIdSincronismo(), idPrimeiro);
    QCOMPARE(ini.GetNewIdSincronismo(segundo), idSegundo);
    ini.FinishCurrentSincronismo();
    QCOMPARE(ini.GetCurrentIdSincronismo(), qint64(0));
}

QTEST_GUILESS_MAIN(tst_SincronismoIni)
#include "tst_sincronismoini.moc"
