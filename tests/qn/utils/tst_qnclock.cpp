/*
 * Checks that QNClock::Fixed pins the current time for its own scope: an inner one wins while it
 * lives, then the outer value returns, and after both the real clock.
 */
#include "qn/utils/QNClock.h"

#include <QTest>

class tst_QNClock : public QObject
{
    Q_OBJECT

private slots:
    void fixedClockNestsAndRestores()
    {
        const QDateTime a(QDate(2024, 3, 15), QTime(10, 0));
        const QDateTime b(QDate(1999, 12, 31), QTime(23, 59, 59));
        {
            QNClock::Fixed outer(a);
            QCOMPARE(QNClock::now(), a);
            {
                QNClock::Fixed inner(b);
                QCOMPARE(QNClock::today(), b.date());
            }
            QCOMPARE(QNClock::now(), a);
        }
        // Five seconds allow for the time that passes between the two clock readings.
        QVERIFY(qAbs(QNClock::now().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

QTEST_GUILESS_MAIN(tst_QNClock)
#include "tst_qnclock.moc"
