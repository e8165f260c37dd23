/*
 * Drives the date edit as a user would, with keys, clicks and focus moves, and checks its text,
 * its date and the messages it raises. Tests whose result depends on today hold a QNClock::Fixed
 * for their scope, so the real date does not matter. Tests about leaving the edit or opening its
 * calendar use a Form and wait until its window is active, since focus changes mean little before
 * that. ShownMessages collects the messages in a list, so the tests can count them and read their
 * text.
 */
#include "qn/controls/edits/QNDateEdit.h"

#include "ShownMessages.h"
#include "qn/utils/QNClock.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// The today, 20 May 2024, that default today, the T key and a calendar opened on blank text give
// while a QNClock::Fixed holds this value.
const QDateTime kNow(QDate(2024, 5, 20), QTime(14, 30));

// A shown window with the date edit and a plain line edit for the focus to move to. The
// constructor only asks for activation, so the tests wait with qWaitForWindowActive before they
// rely on focus.
struct Form
{
    // Declared first because members are built in this order and both edits take the window as
    // parent; the window also deletes them.
    QWidget window;
    TQNDateEdit *edit = new TQNDateEdit(&window);
    QLineEdit *other = new QLineEdit(&window);

    Form()
    {
        edit->setObjectName(QStringLiteral("edData"));
        edit->move(10, 10);
        other->move(10, 60);
        window.resize(300, 200);
        window.show();
        window.activateWindow();
    }
};

} // namespace

class tst_QNDateEdit : public QObject
{
    Q_OBJECT

private slots:
    void newEdit();
    void twoDigitYears();
    void readingAndWriting_data();
    void readingAndWriting();
    void typedDate();
    void typedWhereverTheFocusCameFrom_data();
    void typedWhereverTheFocusCameFrom();
    void keys_data();
    void keys();
    void leavingAnInvalidDate();
    void leavingWithoutCheck();
    void dropDownCalendar();
    void refusedCalendarValue();
    void dialogStyle();
    void hints();
};

void tst_QNDateEdit::newEdit()
{
    TQNDateEdit edit;
    QCOMPARE(edit.dateFormat(), QStringLiteral("DD/MM/YYYY"));
    QCOMPARE(edit.GetDateMask(), QStringLiteral("!99/99/9999;1; "));
    QCOMPARE(edit.editMask(), QStringLiteral("!99/99/9999;1; "));
    // With nothing typed, text() still returns the mask's slashes and blanks, not an empty string.
    QCOMPARE(edit.text(), QStringLiteral("  /  /    "));
    QCOMPARE(edit.calendarStyle(), csPopup);
    QVERIFY(edit.checkOnExit());
    QCOMPARE(edit.clickKey(), QNShortCut::AltDown);
    QCOMPARE(edit.glyphKind(), gkDefault);
    QCOMPARE(edit.numGlyphs(), 2);
    QCOMPARE(edit.buttonWidth(), 22);
    QCOMPARE(edit.startOfWeek(), Mon);
    QCOMPARE(edit.font().family(), QStringLiteral("Courier New"));
    QVERIFY(!edit.ctl3D());

    // The base class starts with the dialog calendar and no check on exit; the popup and the check
    // are defaults of TQNDateEdit.
    TQNCustomDateEdit custom;
    QCOMPARE(custom.calendarStyle(), csDialog);
    QVERIFY(!custom.checkOnExit());
}

void tst_QNDateEdit::twoDigitYears()
{
    TQNDateEdit edit;
    edit.setDate(QDate(2024, 3, 15));
    // The date already held is written again in the new format, and the year 24 still reads back
    // as 2024.
    edit.setYearDigits(dyTwo);
    QCOMPARE(edit.dateFormat(), QStringLiteral("DD/MM/YY"));
    QCOMPARE(edit.editMask(), QStringLiteral("!99/99/99;1; "));
    QCOMPARE(edit.text(), QStringLiteral("15/03/24"));
    QCOMPARE(edit.date(), QDate(2024, 3, 15));
    edit.setBlanksChar(u'_');
    QCOMPARE(edit.editMask(), QStringLiteral("!99/99/99;1;_"));
}

void tst_QNDateEdit::readingAndWriting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("defaultToday");
    QTest::addColumn<QDate>("date");
    QTest::newRow("date") << "15/03/2024" << false << QDate(2024, 3, 15);
    QTest::newRow("empty") << "" << false << QDate();
    QTest::newRow("empty, default today") << "" << true << QDate(2024, 5, 20);
    QTest::newRow("31 February") << "31/02/2024" << false << QDate();
    // Default today answers for text that is no date as well as for blank text, so 31/02/2024
    // reads as 20 May 2024 instead of a null date.
    QTest::newRow("31 February, default today") << "31/02/2024" << true << QDate(2024, 5, 20);
}

void tst_QNDateEdit::readingAndWriting()
{
    QFETCH(QString, text);
    QFETCH(bool, defaultToday);
    const QNClock::Fixed clock(kNow);
    TQNDateEdit edit;
    edit.setDefaultToday(defaultToday);
    edit.setStoredText(text);
    QTEST(edit.date(), "date");
}

void tst_QNDateEdit::typedDate()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNDateEdit &edit = *form.edit;
    edit.setFocus();
    // From position 0 the eight digits fill the blanks and pass over the two slashes, giving ten
    // characters.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, QStringLiteral("15032024"));
    QCOMPARE(edit.text(), QStringLiteral("15/03/2024"));
    QCOMPARE(edit.date(), QDate(2024, 3, 15));

    // The flag reads false once the date just typed is set again, and true when 15 March gives way
    // to 16 March.
    edit.setDate(QDate(2024, 3, 15));
    QVERIFY(!edit.isModified()); // the same date again
    edit.setDate(QDate(2024, 3, 16));
    QVERIFY(edit.isModified());
    edit.setDate(QDate());
    QCOMPARE(edit.text(), QStringLiteral("  /  /    "));
}

void tst_QNDateEdit::typedWhereverTheFocusCameFrom_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a window's first focus") << QStringLiteral("first");
    QTest::newRow("Tab") << QStringLiteral("tab");
    QTest::newRow("a click past the blanks") << QStringLiteral("click");
}

// An empty date typed into at once, however the focus came: no digit lost
// to a cursor left past the blanks.
void tst_QNDateEdit::typedWhereverTheFocusCameFrom()
{
    QFETCH(QString, how);
    QWidget window;
    auto *edit = new TQNDateEdit(&window);
    auto *other = new QLineEdit(&window);
    // Both edits start at the window's top left corner; without the move this one would cover the
    // date edit and take the click.
    other->move(10, 60);
    window.resize(300, 200);
    edit->setFocus(); // the window's first focus, given as it opens
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (how == u"tab") {
        other->setFocus();
        edit->setFocus(Qt::TabFocusReason);
    } else if (how == u"click") {
        other->setFocus();
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() / 2, edit->height() / 2));
    }
    QCOMPARE(QApplication::focusWidget(), edit);
    // Sent to whichever widget holds the focus, so the digits take the same path as real typing.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("15032024"));
    QCOMPARE(edit->text(), QStringLiteral("15/03/2024"));
}

void tst_QNDateEdit::keys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("result");
    // The pad keys step one day across month ends: 31 January plus one is 1 February, and 1 March
    // minus one is 29 February, 2024 being a leap year.
    QTest::newRow("pad + on 31 January") << "31/01/2024" << int(Qt::Key_Plus)
                                         << Qt::KeyboardModifiers(Qt::KeypadModifier) << "01/02/2024";
    QTest::newRow("pad - on 1 March") << "01/03/2024" << int(Qt::Key_Minus) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                      << "29/02/2024";
    // An empty edit counts from today, so 20 May plus one gives 21 May.
    QTest::newRow("pad + on an empty edit")
        << "" << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::KeypadModifier) << "21/05/2024";
    QTest::newRow("T") << "31/01/2024" << int(Qt::Key_T) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "20/05/2024";
    QTest::newRow("t") << "" << int(Qt::Key_T) << Qt::KeyboardModifiers() << "20/05/2024";
    // The same key without KeypadModifier leaves the date as it was.
    QTest::newRow("main keyboard +") << "31/01/2024" << int(Qt::Key_Plus) << Qt::KeyboardModifiers() << "31/01/2024";
}

void tst_QNDateEdit::keys()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    const QNClock::Fixed clock(kNow);
    TQNDateEdit edit;
    edit.setStoredText(start);
    const QString text = key == Qt::Key_Plus ? QStringLiteral("+")
        : key == Qt::Key_Minus               ? QStringLiteral("-")
        : modifiers & Qt::ShiftModifier      ? QStringLiteral("T")
                                             : QStringLiteral("t");
    // Built by hand so that key, modifiers and text agree for each row, and sent straight to the
    // edit, which is neither shown nor focused in this test.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&edit, &press);
    QTEST(edit.text(), "result");
}

void tst_QNDateEdit::leavingAnInvalidDate()
{
    ShownMessages shown;
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNDateEdit &edit = *form.edit;
    QSignalSpy exits(&edit, &TQNCustomComboEdit::exited);
    edit.setFocus();
    edit.setStoredText(QStringLiteral("31/02/2024"));
    form.other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit.hasFocus());
    // Gives a second message or a late exited signal time to turn up before both are counted.
    QTest::qWait(20);
    QCOMPARE(shown.texts.size(), 1);
    QVERIFY(shown.texts.first().contains(QStringLiteral("31/02/2024")));
    QCOMPARE(exits.size(), 0);

    // Also before a post, when a toolbar action keeps the focus in the edit.
    QVERIFY(!QNExitCheck::CheckBeforePost(form.window));
    // The check before a post reports the same invalid date again, one message for each attempt.
    QCOMPARE(shown.texts.size(), 2);

    edit.setStoredText(QStringLiteral("29/02/2024"));
    // Created after the text is set, so it counts only what leaving the edit emits: one exited and
    // no changed.
    QSignalSpy changes(&edit, &TQNCustomComboEdit::changed);
    form.other->setFocus(Qt::TabFocusReason);
    QVERIFY(form.other->hasFocus());
    QCOMPARE(exits.size(), 1);
    QCOMPARE(changes.size(), 0);
}

void tst_QNDateEdit::leavingWithoutCheck()
{
    const ShownMessages shown;
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.edit->setCheckOnExit(false);
    form.edit->setFocus();
    form.edit->setStoredText(QStringLiteral("31/02/2024"));
    form.other->setFocus(Qt::TabFocusReason);
    // Time for a message or a return of the focus to appear, so that their absence below means
    // something.
    QTest::qWait(20);
    QVERIFY(form.other->hasFocus());
    QCOMPARE(form.edit->date(), QDate());
    QVERIFY(shown.texts.isEmpty());
}

void tst_QNDateEdit::dropDownCalendar()
{
    const QNClock::Fixed clock(kNow);
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNDateEdit &edit = *form.edit;
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    QVERIFY(edit.popupVisible());
    QCOMPARE(edit.popupCalendar()->GetValue().toDate(), QDate(2024, 5, 20)); // blank text: today

    // From 20 May, Right gives 21 May and PageDown gives 21 June. The keys are sent to the edit,
    // yet they move the open calendar.
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClick(&edit, Qt::Key_PageDown);
    QTest::keyClick(&edit, Qt::Key_Plus); // main keyboard: nothing
    QCOMPARE(edit.popupCalendar()->GetValue().toDate(), QDate(2024, 6, 21));
    QTest::keyClick(&edit, Qt::Key_Return);
    QVERIFY(!edit.popupVisible());
    QCOMPARE(edit.text(), QStringLiteral("21/06/2024"));
    QVERIFY(edit.isModified());

    // A click on a day closes the calendar with it.
    QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
    TQNCalendarEx &grid = edit.popupCalendar()->calendar();
    // The calendar reopens on June 2024, the month of the text. Weeks start on Monday and 1 June
    // is a Saturday, so column 0 of the second week is Monday 3 June, which the click at row 2
    // picks.
    QTest::mouseClick(&grid, Qt::LeftButton, {}, grid.cellRect(0, 2).center());
    QVERIFY(!edit.popupVisible());
    QCOMPARE(edit.date(), QDate(2024, 6, 3));
}

void tst_QNDateEdit::refusedCalendarValue()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNDateEdit &edit = *form.edit;
    edit.setDate(QDate(2024, 1, 10));
    bool refuse = true;
    // The handler can change the date through its reference and refuse it through action. Right
    // moves from 10 to 11 January and the handler adds a day: when refused, the edit keeps the
    // 10th; when accepted, it takes the 12th.
    edit.setOnAcceptDate([&](QObject *sender, QDate &date, bool &action) {
        QCOMPARE(sender, &edit);
        action = !refuse;
        date = date.addDays(1);
    });
    edit.DoClick();
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClick(&edit, Qt::Key_Enter);
    QCOMPARE(edit.date(), QDate(2024, 1, 10));

    refuse = false;
    edit.DoClick();
    QTest::keyClick(&edit, Qt::Key_Right);
    QTest::keyClick(&edit, Qt::Key_Enter);
    QCOMPARE(edit.date(), QDate(2024, 1, 12));
}

void tst_QNDateEdit::dialogStyle()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNDateEdit &edit = *form.edit;
    edit.setCalendarStyle(csDialog);
    // In the dialog style there is no popup calendar, so callers have to expect a null pointer
    // here.
    QCOMPARE(edit.popupCalendar(), nullptr);
    edit.setDialogTitle(QStringLiteral("Data de entrega"));
    edit.setDate(QDate(2024, 1, 31));
    // Queued before DoClick(), which does not return until the modal dialog closes. The timer
    // fires inside the dialog's event loop, where the lambda finds the dialog, checks it and
    // accepts it.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TQNSelectDateDlg *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Data de entrega"));
        QCOMPARE(dialog->date(), QDate(2024, 1, 31));
        // One month on from 31 January stops at 29 February, the last day of that month in 2024.
        dialog->Calendar()->NextMonth();
        dialog->accept();
    });
    edit.DoClick();
    QCOMPARE(edit.date(), QDate(2024, 2, 29));
    QCOMPARE(form.window.focusWidget(), &edit);
}

void tst_QNDateEdit::hints()
{
    TQNDateEdit edit;
    // Hints go to the header buttons by position: the first to PrevYear, the third to NextMonth,
    // the fourth to NextYear. Six are given and four are kept.
    edit.setCalendarHints({ QStringLiteral("Ano anterior"), QStringLiteral("Mês anterior"), QString(),
                            QStringLiteral("Próximo ano"), QStringLiteral("5"), QStringLiteral("6") });
    QCOMPARE(edit.calendarHints().size(), 4);
    QNCalendarHeader &header = edit.popupCalendar()->header();
    QCOMPARE(header.button(QNCalendarHeader::PrevYear)->toolTip(), QStringLiteral("Ano anterior"));
    QCOMPARE(header.button(QNCalendarHeader::NextMonth)->toolTip(), QString());
    QCOMPARE(header.button(QNCalendarHeader::NextYear)->toolTip(), QStringLiteral("Próximo ano"));
}

QTEST_MAIN(tst_QNDateEdit)
#include "tst_qndateedit.moc"
