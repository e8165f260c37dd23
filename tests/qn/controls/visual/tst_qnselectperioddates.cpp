/*
 * Checks a panel that holds a start and an end date and moves them by day, week or month. The
 * rules behind the buttons, Prior() and Next(), are tested alone with a table of spans; the other
 * tests use the panel through its buttons, its edits and its setters. A period runs from 0:00 of
 * its first day to the last millisecond of its last day, which dayStart() and dayEnd() build.
 * Dates kept in the settings are written by one panel and read back by another through Loaded().
 */
#include "qn/controls/visual/QNSelectPeriodDates.h"

#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNSpeedButton.h"
#include "qn/utils/QNClock.h"

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace QNPeriodRules;

namespace {

QDateTime dayStart(int d, int m, int y)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}
// The last millisecond of the day, as the end of a period includes its whole final day.
QDateTime dayEnd(int d, int m, int y)
{
    return QDateTime(QDate(y, m, d), QTime(23, 59, 59, 999));
}

} // namespace

class tst_QNSelectPeriodDates : public QObject
{
    Q_OBJECT

private slots:
    // QSettings() finds its place through these two names, so they must be set first. Names used
    // only by this test keep it away from other settings, and clearing drops dates left by an
    // earlier run.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("TavimorTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_qnselectperioddates"));
        QSettings().clear();
    }

    void steps_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<bool>("next");
        QTest::addColumn<QDateTime>("newStart");
        QTest::addColumn<QDateTime>("newEnd");
        // The length of the span decides the step. From 1 to 31 March it goes back a month, and
        // the end becomes the last day of February, the 28th.
        QTest::newRow("prior month") << dayStart(1, 3, 2026) << dayEnd(31, 3, 2026) << false << dayStart(1, 2, 2026)
                                     << dayEnd(28, 2, 2026);
        // An end on the last day of a month stays on the last day, so 28 February gives 31 January
        // and not the 28th.
        QTest::newRow("prior month again")
            << dayStart(1, 2, 2026) << dayEnd(28, 2, 2026) << false << dayStart(1, 1, 2026) << dayEnd(31, 1, 2026);
        QTest::newRow("next month from January")
            << dayStart(1, 1, 2026) << dayEnd(31, 1, 2026) << true << dayStart(1, 2, 2026) << dayEnd(28, 2, 2026);
        // An end inside the month keeps its day number: 10 to 20 March becomes 10 to 20 February.
        QTest::newRow("month not ending on a month end")
            << dayStart(10, 3, 2026) << dayEnd(20, 3, 2026) << false << dayStart(10, 2, 2026) << dayEnd(20, 2, 2026);
        // Weeks run from Monday to Sunday. Wednesday 4 to Friday 6 March gives 2 to 8 March, the
        // full week around the span.
        QTest::newRow("next week from Wed-Fri")
            << dayStart(4, 3, 2026) << dayEnd(6, 3, 2026) << true << dayStart(2, 3, 2026) << dayEnd(8, 3, 2026);
        // A full week moves back by seven days, here across the start of the month.
        QTest::newRow("prior week") << dayStart(2, 3, 2026) << dayEnd(8, 3, 2026) << false << dayStart(23, 2, 2026)
                                    << dayEnd(1, 3, 2026);
        // A single day moves by one day, and 2028 is a leap year, so 29 February follows.
        QTest::newRow("next day") << dayStart(28, 2, 2028) << dayEnd(28, 2, 2028) << true << dayStart(29, 2, 2028)
                                  << dayEnd(29, 2, 2028);
        // A start after its end must still give an ordered period, the same week as for the span
        // the right way round.
        QTest::newRow("reversed week-kind span")
            << dayStart(6, 3, 2026) << dayEnd(4, 3, 2026) << true << dayStart(2, 3, 2026) << dayEnd(8, 3, 2026);
    }

    void steps()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(bool, next);
        const TPeriod result = next ? Next({ start, end }) : Prior({ start, end });
        QFETCH(QDateTime, newStart);
        QFETCH(QDateTime, newEnd);
        QCOMPARE(result.start, newStart);
        QCOMPARE(result.end, newEnd);
    }

    void buttonsOnThePanel()
    {
        // Today is held at Thursday 10 February 2028, so the current month, week and day are
        // known. The time of 15:00 must not show up in the periods.
        QNClock::Fixed clock(QDateTime(QDate(2028, 2, 10), QTime(15, 0)));
        TQNSelectPeriodDates panel;
        QSignalSpy clicks(&panel, &TQNSelectPeriodDates::clicked);
        panel.SetCurrentMonth();
        QCOMPARE(panel.StartDate(), dayStart(1, 2, 2028));
        QCOMPARE(panel.EndDate(), dayEnd(29, 2, 2028));
        QCOMPARE(clicks.count(), 1);
        // The signal names its source: the panel itself when the period is set from code, and the
        // button when one was clicked, as checked below.
        QCOMPARE(clicks.at(0).at(0).value<QObject *>(), &panel);
        QCOMPARE(panel.edEndDateComp()->date(), QDate(2028, 2, 29));

        QTest::mouseClick(panel.button(nvToday), Qt::LeftButton);
        QCOMPARE(panel.StartDate(), dayStart(10, 2, 2028));
        QCOMPARE(panel.EndDate(), dayEnd(10, 2, 2028));
        QTest::mouseClick(panel.button(nvNext), Qt::LeftButton);
        QCOMPARE(panel.StartDate(), dayStart(11, 2, 2028));
        QCOMPARE(panel.EndDate(), dayEnd(11, 2, 2028));
        // One signal each for the month set from code, the click on today and the click on next.
        QCOMPARE(clicks.count(), 3);
        QCOMPARE(clicks.at(2).at(0).value<QObject *>(), panel.button(nvNext));

        // The week of the 10th runs from Monday 7 to Sunday 13 February.
        panel.SetCurrentWeek();
        QCOMPARE(panel.StartDate(), dayStart(7, 2, 2028));
        QCOMPARE(panel.EndDate(), dayEnd(13, 2, 2028));
    }

    void geometry()
    {
        TQNSelectPeriodDates panel;
        QCOMPARE(panel.height(), 30);
        QVERIFY(panel.width() >= 357);
        QCOMPARE(panel.LabelCaption(), QStringLiteral("Período"));
        // The label's width depends on the font, so the positions below are measured from its
        // right edge and not given as fixed numbers.
        const int labelRight = panel.lbTitle()->x() + panel.lbTitle()->width();
        QCOMPARE(panel.edStartDateComp()->geometry(), QRect(labelRight + 2, 2, 100, 21));
        QCOMPARE(panel.edEndDateComp()->geometry(), QRect(labelRight + 104, 2, 100, 21));
        // The caption's text level with the dates'.
        QCOMPARE(panel.lbTitle()->geometry().center().y(), panel.edStartDateComp()->geometry().center().y());
        QVERIFY(panel.lbTitle()->alignment() & Qt::AlignVCenter);
        // The second edit starts at labelRight + 104 and is 100 wide, and a gap of 3 follows
        // before the first button.
        const int first = labelRight + 104 + 100 + 3;
        QCOMPARE(panel.button(nvPrior)->geometry(), QRect(first, 1, 20, 22));
        QCOMPARE(panel.button(nvCurrentMonth)->geometry(), QRect(first + 20, 1, 23, 22));
        QCOMPARE(panel.button(nvCurrentWeek)->geometry(), QRect(first + 43, 1, 23, 22));
        QCOMPARE(panel.button(nvToday)->geometry(), QRect(first + 66, 1, 23, 22));
        QCOMPARE(panel.button(nvNext)->geometry(), QRect(first + 89, 1, 20, 22));
        // Every button inside the panel, however wide the font makes the caption.
        QVERIFY(panel.rect().contains(panel.button(nvNext)->geometry()));
        // The five buttons take 20 + 23 + 23 + 23 + 20 = 109, and the panel may not get narrower
        // than where they end.
        QCOMPARE(panel.minimumWidth(), first + 109);
        QCOMPARE(panel.button(nvPrior)->toolTip(), QStringLiteral("Semana/mês Anterior"));

        panel.SetVisibleButtons({});
        for (auto kind : { nvPrior, nvNext, nvCurrentMonth, nvCurrentWeek, nvToday })
            QVERIFY(!panel.button(kind));
        // Buttons switched off are removed from the panel, not just hidden, so button() gives null
        // and no child of that type is left.
        QCOMPARE(panel.findChildren<TQNSpeedButton *>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
        panel.SetVisibleButtons(TQNSelectPeriodDates::Button(nvNext));
        // Buttons are placed one after another without gaps for missing ones, so a lone next
        // button takes the first place.
        QCOMPARE(panel.button(nvNext)->x(), first);
    }

    void typedEndTakesTheWholeDay()
    {
        TQNSelectPeriodDates panel;
        // A typed date has no time, so as an end it must be extended to the last millisecond of
        // the 15th.
        panel.edEndDateComp()->setText(QStringLiteral("15/03/2026"));
        QCOMPARE(panel.EndDate(), dayEnd(15, 3, 2026));
    }

    // The trailing underscore is needed because register is a reserved word in C++.
    void register_()
    {
        const QString key = QStringLiteral("Software\\Tavimor\\Periodo");
        {
            // The panel is gone before the settings are read, so the dates must have been saved by
            // then without a separate call to save.
            TQNSelectPeriodDates panel;
            panel.SetSaveInRegisterWindows(true);
            panel.SetKeyRegisterWindows(key);
            panel.SetStartDate(dayStart(1, 2, 2028));
            panel.SetEndDate(dayEnd(29, 2, 2028));
        }
        {
            QSettings settings;
            // The backslashes of the key become nested groups. Only the dates are stored, in ISO
            // form; the times of day are put back on loading.
            settings.beginGroup(QStringLiteral("Software/Tavimor/Periodo"));
            QCOMPARE(settings.value(QStringLiteral("StartDate")).toString(), QStringLiteral("2028-02-01"));
            QCOMPARE(settings.value(QStringLiteral("EndDate")).toString(), QStringLiteral("2028-02-29"));
        }
        TQNSelectPeriodDates restored;
        restored.SetSaveInRegisterWindows(true);
        restored.SetKeyRegisterWindows(key);
        // Saving and the key must be set before this call, as they tell it whether and where to
        // read.
        restored.Loaded();
        QCOMPARE(restored.StartDate(), dayStart(1, 2, 2028));
        QCOMPARE(restored.EndDate(), dayEnd(29, 2, 2028));
        QCOMPARE(restored.edStartDateComp()->date(), QDate(2028, 2, 1));

        // The old short-date form still reads; a date that does not exist reads empty.
        {
            QSettings settings;
            settings.beginGroup(QStringLiteral("Software/Tavimor/Periodo"));
            settings.setValue(QStringLiteral("StartDate"), QStringLiteral("05/03/2026"));
            settings.setValue(QStringLiteral("EndDate"), QStringLiteral("31/02/2026"));
        }
        // Loading again replaces both dates. Day and month are read in that order, so 05/03 is 5
        // March, and the impossible 31 February clears the end loaded before instead of leaving
        // it.
        restored.Loaded();
        QCOMPARE(restored.StartDate(), dayStart(5, 3, 2026));
        QVERIFY(restored.EndDate().isNull());
    }
};

QTEST_MAIN(tst_QNSelectPeriodDates)
#include "tst_qnselectperioddates.moc"
