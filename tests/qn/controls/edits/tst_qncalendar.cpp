/*
 * Exercises the month grid, the popup and the modal date dialog built around it. The grid holds
 * one selected date and derives cells, header names and the title from it; keys, clicks and step
 * methods all end in a new date. The popup converts a loose value into a date and reports a picked
 * day through a callback, while the dialog writes its result into the caller's variable. Cases
 * that depend on today fix the clock first, and it has to stay in scope while they run.
 */
#include "qn/controls/edits/QNCalendar.h"

#include "qn/utils/QNClock.h"
#include "qn/utils/QNDateUtil.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class tst_QNCalendar : public QObject
{
    Q_OBJECT

private slots:
    void monthLayout_data();
    void monthLayout();
    void headerRowAndWeekendColumn();
    void navigation_data();
    void navigation();
    void yearOfTwentyNinthFebruary();
    void keysMoveByDayAndWeek();
    void clicksSelectDaysOnly();
    void popupValueAndTitle_data();
    void popupValueAndTitle();
    void popupClosesOnADayReleased();
    void titleDoubleClickShowsToday();
    void selectDateDialog();
};

void tst_QNCalendar::monthLayout_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("startOfWeek");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");

    // Row 0 holds the weekday names, so the first week is row 1. The column counts from the chosen
    // first day of the week: with Monday as 0, a Sunday is 6.
    QTest::newRow("September 2024 starts on a Sunday") << QDate(2024, 9, 1) << int(Mon) << 6 << 1;
    QTest::newRow("July 2024 starts on a Monday") << QDate(2024, 7, 1) << int(Mon) << 0 << 1;
    // Six empty cells come before the 1st, so the 30th is cell 6 + 29 = 35. That is five full
    // weeks and column 0, which needs a sixth row of days.
    QTest::newRow("the 30th of September 2024") << QDate(2024, 9, 30) << int(Mon) << 0 << 6;
    QTest::newRow("weeks from Sunday") << QDate(2024, 9, 1) << int(Sun) << 0 << 1;
    // 1 March 2024 is a Friday, column 4. The 15th is cell 4 + 14 = 18, or two weeks and 4 over:
    // column 4, and row 3 with the header counted.
    QTest::newRow("March 2024 from Monday") << QDate(2024, 3, 15) << int(Mon) << 4 << 3;
}

void tst_QNCalendar::monthLayout()
{
    QFETCH(QDate, date);
    QFETCH(int, startOfWeek);
    TQNCalendarEx calendar;
    calendar.setStartOfWeek(TDayOfWeekName(startOfWeek));
    calendar.setCalendarDate(date);
    QTEST(calendar.selectedColumn(), "column");
    QTEST(calendar.selectedRow(), "row");
    // Reads the day back from the selected cell, so the selection and the cell text must agree on
    // the layout.
    QCOMPARE(calendar.GetCellText(calendar.selectedColumn(), calendar.selectedRow()), QString::number(date.day()));
}

void tst_QNCalendar::headerRowAndWeekendColumn()
{
    TQNCalendarEx calendar;
    calendar.setCalendarDate(QDate(2024, 9, 10));
    QCOMPARE(calendar.GetCellText(0, 0), ShortDayName(Mon));
    QCOMPARE(calendar.GetCellText(6, 0), ShortDayName(Sun));
    QCOMPARE(ShortDayName(Mon), QStringLiteral("seg")); // pt_BR, without the locale data's dot
    QCOMPARE(ShortDayName(Sat), QStringLiteral("sáb"));
    QCOMPARE(calendar.GetCellText(5, 0), QStringLiteral("sáb"));
    QCOMPARE(calendar.GetCellText(5, 1), QString()); // Saturday 31 August is not shown
    QCOMPARE(calendar.GetCellText(6, 1), QStringLiteral("1"));
    QCOMPARE(calendar.GetCellText(0, 6), QStringLiteral("30"));
    // Cells after the last day are empty too: this one would be 1 October.
    QCOMPARE(calendar.GetCellText(1, 6), QString());
    QVERIFY(calendar.weekends().contains(Sun));
    QCOMPARE(calendar.weekendColor(), QColor(Qt::red));
}

void tst_QNCalendar::navigation_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QDate>("to");
    // A day that the target month lacks is pulled back to that month's last day, 29 in a leap year
    // and 28 otherwise.
    QTest::newRow("31 January, next month") << QDate(2024, 1, 31) << "NextMonth" << QDate(2024, 2, 29);
    QTest::newRow("31 January 2023, next month") << QDate(2023, 1, 31) << "NextMonth" << QDate(2023, 2, 28);
    QTest::newRow("31 March, previous month") << QDate(2024, 3, 31) << "PrevMonth" << QDate(2024, 2, 29);
    QTest::newRow("29 February 2024, next year") << QDate(2024, 2, 29) << "NextYear" << QDate(2025, 2, 28);
    QTest::newRow("29 February 2024, previous year") << QDate(2024, 2, 29) << "PrevYear" << QDate(2023, 2, 28);
    QTest::newRow("31 May, setMonth 6") << QDate(2024, 5, 31) << "Month6" << QDate(2024, 6, 30);
    // setDay() does not pull back: 30 does not exist in February, so the date stays at the 10th
    // and no signal is sent.
    QTest::newRow("setDay beyond the month") << QDate(2024, 2, 10) << "Day30" << QDate(2024, 2, 10);
}

void tst_QNCalendar::navigation()
{
    QFETCH(QDate, from);
    QFETCH(QString, step);
    TQNCalendarEx calendar;
    calendar.setCalendarDate(from);
    // Created after the starting date is set, so it counts the step alone.
    QSignalSpy changes(&calendar, &TQNCalendarEx::changed);
    if (step == u"NextMonth")
        calendar.NextMonth();
    else if (step == u"PrevMonth")
        calendar.PrevMonth();
    else if (step == u"NextYear")
        calendar.NextYear();
    else if (step == u"PrevYear")
        calendar.PrevYear();
    else if (step == u"Month6")
        calendar.setMonth(6);
    else
        calendar.setDay(30);
    QTEST(calendar.calendarDate(), "to");
    // One step sends one signal, even when month and day change together as from 31 January to 29
    // February. A step that leaves the date as it was sends none.
    QCOMPARE(changes.size(), calendar.calendarDate() == from ? 0 : 1);
    // Once a step has moved the date, the calendar must no longer be following the current date.
    QVERIFY(!calendar.useCurrentDate() || calendar.calendarDate() == from);
}

void tst_QNCalendar::yearOfTwentyNinthFebruary()
{
    TQNCalendarEx calendar;
    calendar.setCalendarDate(QDate(2024, 2, 29));
    // Unlike NextYear() and PrevYear(), setYear() throws when the day is missing in the new year,
    // and the old date must survive the exception. 2028 is a leap year, so it is accepted.
    QVERIFY_THROWS_EXCEPTION(QNDateUtil::EConvertError, calendar.setYear(2023));
    QCOMPARE(calendar.calendarDate(), QDate(2024, 2, 29));
    calendar.setYear(2028);
    QCOMPARE(calendar.calendarDate(), QDate(2028, 2, 29));
}

void tst_QNCalendar::keysMoveByDayAndWeek()
{
    // Holds today at 20 May 2024 until the end of the slot, which gives the T key a known target.
    const QNClock::Fixed clock(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    TQNCalendarEx calendar;
    calendar.setCalendarDate(QDate(2024, 3, 1));
    // Moving by a day crosses into the neighbouring month, but Up further down stops at the edge
    // of the month shown.
    QTest::keyClick(&calendar, Qt::Key_Left);
    QCOMPARE(calendar.calendarDate(), QDate(2024, 2, 29));
    QTest::keyClick(&calendar, Qt::Key_Plus, Qt::KeypadModifier);
    QCOMPARE(calendar.calendarDate(), QDate(2024, 3, 1));
    QTest::keyClick(&calendar, Qt::Key_Down);
    QCOMPARE(calendar.calendarDate(), QDate(2024, 3, 8));
    QTest::keyClick(&calendar, Qt::Key_Up);
    QTest::keyClick(&calendar, Qt::Key_Up); // no day above the 1st
    QCOMPARE(calendar.calendarDate(), QDate(2024, 3, 1));
    QTest::keyClick(&calendar, Qt::Key_T);
    QCOMPARE(calendar.calendarDate(), QDate(2024, 5, 20));
}

void tst_QNCalendar::clicksSelectDaysOnly()
{
    TQNCalendarEx calendar;
    // Gives the cells a known area to click in, since the widget is not shown here.
    calendar.resize(210, 140);
    calendar.setCalendarDate(QDate(2024, 9, 10));
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.cellRect(0, 1).center()); // empty cell
    QCOMPARE(calendar.calendarDate(), QDate(2024, 9, 10));
    // With Monday first, September 2024 has six empty cells before the 1st. Column 3 of the third
    // week is cell 17, and 17 - 6 + 1 = 12.
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.cellRect(3, 3).center());
    QCOMPARE(calendar.calendarDate(), QDate(2024, 9, 12));
    calendar.setReadOnly(true);
    QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.cellRect(4, 3).center());
    QCOMPARE(calendar.calendarDate(), QDate(2024, 9, 12));
}

void tst_QNCalendar::popupValueAndTitle_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QDate>("shown");
    // Must match the clock fixed in popupValueAndTitle(), as the last three rows expect the popup
    // to fall back to today.
    const QDate today(2024, 5, 20);
    QTest::newRow("date") << QVariant(QDate(2024, 3, 15)) << QDate(2024, 3, 15);
    QTest::newRow("date text") << QVariant(QStringLiteral("15/03/2024")) << QDate(2024, 3, 15);
    QTest::newRow("blanks and separators") << QVariant(QStringLiteral("  /  /    ")) << today;
    QTest::newRow("null") << QVariant() << today;
    // The text has the shape of a date but names no real day, so it is handled like an empty value
    // and raises no error.
    QTest::newRow("no date") << QVariant(QStringLiteral("31/02/2024")) << today;
}

void tst_QNCalendar::popupValueAndTitle()
{
    QFETCH(QVariant, value);
    QFETCH(QDate, shown);
    const QNClock::Fixed clock(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    TQNComboEdit edit;
    TQNPopupCalendar popup(edit);
    popup.SetValue(value);
    QCOMPARE(popup.GetValue().toDate(), shown);
    QCOMPARE(popup.header().titleLabel()->text(), CalendarTitle(shown));
    QCOMPARE(CalendarTitle(QDate(2024, 3, 1)), QStringLiteral("março, 2024"));
    QCOMPARE(popup.height(), 124);
    QVERIFY(popup.width() >= 187);
    // Every weekday name fits its column in the popup's own font.
    const TQNCalendarEx &grid = popup.calendar();
    for (int column = 0; column < 7; ++column) {
        const QString name = grid.GetCellText(column, 0);
        // The two extra pixels keep a name from touching the edge of its column. The name is
        // passed on so that a failure tells which weekday did not fit.
        QVERIFY2(grid.cellRect(column, 0).width() >= grid.fontMetrics().horizontalAdvance(name) + 2, qPrintable(name));
    }
}

void tst_QNCalendar::popupClosesOnADayReleased()
{
    TQNComboEdit edit;
    TQNPopupCalendar popup(edit);
    QList<bool> closes;
    // Records each close with its accept flag, so the list shows both how often the popup closed
    // and with what answer.
    popup.setOnCloseUp([&](QObject *sender, bool accept) {
        QCOMPARE(sender, &popup);
        closes << accept;
    });
    popup.SetValue(QDate(2024, 9, 10));
    TQNCalendarEx &grid = popup.calendar();
    // The grid takes no focus, so keys reach it through the popup's KeyDown(), as at the end of
    // this slot.
    QCOMPARE(grid.focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(0, 1).center());
    QVERIFY(closes.isEmpty());
    // Cell 7 + 2 = 9 lies after six empty ones, so this is 9 - 6 + 1 = 4 September. The click on
    // the empty cell before it must not have closed anything.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(2, 2).center());
    QCOMPARE(closes, QList<bool>{ true });
    QCOMPARE(popup.GetValue().toDate(), QDate(2024, 9, 4));

    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::ControlModifier);
    // Ctrl+PageDown moves a whole year, and the title in the header has to follow the grid.
    popup.KeyDown(pageDown);
    QCOMPARE(popup.GetValue().toDate(), QDate(2025, 9, 4));
    QCOMPARE(popup.header().titleLabel()->text(), QStringLiteral("setembro, 2025"));
}

void tst_QNCalendar::titleDoubleClickShowsToday()
{
    const QNClock::Fixed clock(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    TQNComboEdit edit;
    TQNPopupCalendar popup(edit);
    popup.SetValue(QDate(2020, 1, 1));
    QTest::mouseDClick(popup.header().titleLabel(), Qt::LeftButton);
    QCOMPARE(popup.GetValue().toDate(), QDate(2024, 5, 20));
}

void tst_QNCalendar::selectDateDialog()
{
    QDate date(2024, 1, 31);
    // SelectDate() blocks in its own event loop, so the keys are queued beforehand and run once
    // the dialog is up.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TQNSelectDateDlg *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Vencimento"));
        QCOMPARE(dialog->Calendar()->startOfWeek(), Sun);
        // Tab moves on a month, from 31 January to 29 February 2024. Ctrl+PageUp then goes back a
        // year to 28 February 2023, and Return accepts that date.
        QTest::keyClick(dialog->Calendar(), Qt::Key_Tab);
        QCOMPARE(dialog->date(), QDate(2024, 2, 29));
        QTest::keyClick(dialog->Calendar(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(dialog->TitleLabel()->text(), QStringLiteral("fevereiro, 2023"));
        QTest::keyClick(dialog->Calendar(), Qt::Key_Return);
    });
    QVERIFY(SelectDate(date, QStringLiteral("Vencimento"), Sun, {}, Qt::red, TDaysOfWeek{ Sun }));
    QCOMPARE(date, QDate(2023, 2, 28));

    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Escape makes the call return false, and the caller's date keeps the value accepted the first
    // time.
    QVERIFY(!SelectDate(date, QString(), Mon, {}, Qt::red, TDaysOfWeek{ Sun }));
    QCOMPARE(date, QDate(2023, 2, 28));
}

QTEST_MAIN(tst_QNCalendar)
#include "tst_qncalendar.moc"
