/*
 * Pins the clock with two nested scoped overrides and checks that leaving each scope brings back
 * what held before it: first the outer fixed time, then the system time, within five seconds.
 */
#include "platform/core/Clock.h"

#include <QTest>

class tst_Clock : public QObject
{
    Q_OBJECT

private slots:
    void fixedClockNestsAndRestores()
    {
        const QDateTime a(QDate(2024, 3, 15), QTime(10, 0));
        const QDateTime b(QDate(1999, 12, 31), QTime(23, 59, 59));
        {
            Clock::Fixed outer(a);
            QCOMPARE(Clock::now(), a);
            {
                Clock::Fixed inner(b);
                QCOMPARE(Clock::today(), b.date());
            }
            QCOMPARE(Clock::now(), a);
        }
        QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

QTEST_GUILESS_MAIN(tst_Clock)
#include "tst_clock.moc"
