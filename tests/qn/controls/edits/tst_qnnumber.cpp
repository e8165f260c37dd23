/*
 * Checks numeric edits from the bottom up: first the free functions on texts and doubles, then
 * edits without a window, then edits that get real keys and focus changes. Each _data function
 * fills the rows for the test of the same name, and init() sets the default locale before a test
 * builds its widgets. The expected texts keep a comma for decimals and a point for thousands in
 * both locale runs, so the edits must not follow the default locale. Tests that type build a Form,
 * wait until its window is active, send keys through type() and move the focus to a second edit,
 * since leaving is what sets off the range check.
 */
#include "qn/controls/edits/QNNumber.h"

#include "ShownMessages.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace QNNumber;

namespace {

// A window with the edit under test and a plain edit to move the focus to. The window is declared
// first because the members are built in that order and both edits take its address as parent; the
// parent then deletes them, so a test needs no cleanup of its own.
struct Form
{
    QWidget window;
    TQNNumber *edit = new TQNNumber(&window);
    QLineEdit *other = new QLineEdit(&window);

    Form()
    {
        edit->move(10, 10);
        other->move(10, 60);
        window.resize(300, 120);
        // Shown after the edits exist, since a child added to a window already visible would stay
        // hidden. Activation is only asked for here and comes later from the platform, which is
        // why tests wait with qWaitForWindowActive before they rely on focus.
        window.show();
        window.activateWindow();
    }
};

// The edit as typed by the user, from an empty text.
void type(TQNCustomNumEdit &edit, const QString &keys)
{
    // With everything selected, the first accepted key replaces the old text. The keys go one at a
    // time, so each passes the edit's own key handling, which a plain setText would skip. With
    // empty keys the old text stays, only selected.
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, keys);
}

} // namespace

// Qt Test finds these slots by name: initTestCase_data gives the global rows, initTestCase runs
// once at the start, and init and cleanup surround each run of a test with one data row.
class tst_QNNumber : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void cleanNumberText_data();
    void cleanNumberText();
    void limitToRange_data();
    void limitToRange();
    void groupThousands_data();
    void groupThousands();
    void validText_data();
    void validText();
    void newEdits();
    void displayText_data();
    void displayText();
    void writingText_data();
    void writingText();
    void typedKeys_data();
    void typedKeys();
    void groupedWhileTyping();
    void leavingOutOfRangeIsRefused_data();
    void leavingOutOfRangeIsRefused();
    void wholeNumbersKeepEveryDigit_data();
    void wholeNumbersKeepEveryDigit();
    void storedValueStandsUntilTypedOver_data();
    void storedValueStandsUntilTypedOver();
    void pasteThatIsNoNumberIsUndone();
    void unreadableTextKeepsTheLastValue();
    void enterAndArrowsMoveTheFocus();
    void escapeRestoresTheValue();

private:
    // The default locale at startup, kept so that cleanup() can undo what init() sets.
    QLocale m_machineLocale;
};

// Every test runs under the machine's locale and under one with a decimal point.
void tst_QNNumber::initTestCase_data()
{
    QTest::addColumn<QLocale>("locale");
    // Taken before init() has first changed the default, so an empty QLocale still stands for the
    // machine's own.
    QTest::newRow("machine") << QLocale();
    QTest::newRow("C") << QLocale::c();
}

void tst_QNNumber::initTestCase()
{
    // Must be read here, ahead of the first init(); later the default could already be the one of
    // a row.
    m_machineLocale = QLocale();
}

void tst_QNNumber::init()
{
    QFETCH_GLOBAL(QLocale, locale);
    QLocale::setDefault(locale);
}

// Runs after a failed test as well, so a locale set for one row does not leak into what follows.
void tst_QNNumber::cleanup()
{
    QLocale::setDefault(m_machineLocale);
}

void tst_QNNumber::cleanNumberText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clean");
    // Spaces and thousands points go while the comma stays: " 1.234,5 " becomes "1234,5".
    QTest::newRow("grouped") << " 1.234,5 "
                             << "1234,5";
    // A text with no digit gets a zero, so a conversion has something to read: "" gives "0" and
    // "-" gives "-0".
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("minus alone") << "-"
                                 << "-0";
    QTest::newRow("letters dropped") << "R$ 12"
                                     << "12";
    QTest::newRow("signs kept") << "+5"
                                << "+5";
}

void tst_QNNumber::cleanNumberText()
{
    QFETCH(QString, text);
    QTEST(CleanNumberText(text), "clean");
}

void tst_QNNumber::limitToRange_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("limited");
    // Two zero bounds mean that there is no range at all, so 500 comes back unchanged.
    QTest::newRow("no range") << 500.0 << 0.0 << 0.0 << 500.0;
    QTest::newRow("above") << 500.0 << 0.0 << 100.0 << 100.0;
    // Next to a maximum of 100 a zero minimum is a real bound, and -1 is raised to 0.
    QTest::newRow("below") << -1.0 << 0.0 << 100.0 << 0.0;
    // With a minimum of 5 a zero maximum counts as not set: 3 is raised to 5, while 3000 in the
    // next row stays.
    QTest::newRow("minimum only, below") << 3.0 << 5.0 << 0.0 << 5.0;
    QTest::newRow("minimum only, above") << 3000.0 << 5.0 << 0.0 << 3000.0;
    // The mirror case: with a negative maximum the zero minimum counts as not set, so 0 drops to
    // -5 and -50 stays.
    QTest::newRow("maximum only, above") << 0.0 << 0.0 << -5.0 << -5.0;
    QTest::newRow("maximum only, below") << -50.0 << 0.0 << -5.0 << -50.0;
    // A minimum of 10 over a maximum of 2 leaves no valid value, so neither bound is applied and 7
    // comes back as it was.
    QTest::newRow("crossed bounds") << 7.0 << 10.0 << 2.0 << 7.0;
}

void tst_QNNumber::limitToRange()
{
    QFETCH(double, value);
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QTEST(LimitToRange(value, minValue, maxValue), "limited");
}

void tst_QNNumber::groupThousands_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("grouping");
    QTest::addColumn<QString>("grouped");
    QTest::newRow("seven digits") << "1234567" << true << "1.234.567";
    // Groups are counted back from the comma, and the sign is not a digit: 1234567 splits into 1,
    // 234 and 567, with "-" and ",5" put back around it.
    QTest::newRow("sign and decimals") << "-1234567,5" << true << "-1.234.567,5";
    QTest::newRow("three digits") << "123" << true << "123";
    QTest::newRow("no grouping") << "1234567" << false << "1234567";
    // The digits end at the E, so 12345 becomes 12.345 and the exponent is left as it is.
    QTest::newRow("exponent") << "12345E3" << true << "12.345E3";
}

void tst_QNNumber::groupThousands()
{
    QFETCH(QString, text);
    QFETCH(bool, grouping);
    QTEST(GroupThousands(text, grouping), "grouped");
}

void tst_QNNumber::validText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<bool>("valid");
    QTest::newRow("two decimals") << "1,23" << 2 << 0.0 << 0.0 << true;
    QTest::newRow("third decimal") << "1,234" << 2 << 0.0 << 0.0 << false;
    // The comma passes even with no decimals allowed, and only a digit after it is refused. That
    // is why typing "1,5" in typedKeys ends as "1,".
    QTest::newRow("comma with no decimals") << "1," << 0 << 0.0 << 0.0 << true;
    QTest::newRow("digit after it") << "1,5" << 0 << 0.0 << 0.0 << false;
    QTest::newRow("minus in 0 to 100") << "-5" << 2 << 0.0 << 100.0 << false;
    // The lone minus must already fail, or a user could type it and be stopped only at the next
    // digit. It is refused because the range 0 to 100 holds no negative value.
    QTest::newRow("lone minus in 0 to 100") << "-" << 2 << 0.0 << 100.0 << false;
    QTest::newRow("minus in -10 to 100") << "-5" << 2 << -10.0 << 100.0 << true;
    // The maximum is not judged while typing, so 500 is valid text here. The range check comes on
    // leaving, as leavingOutOfRangeIsRefused shows.
    QTest::newRow("above the maximum while typing") << "500" << 2 << 0.0 << 100.0 << true;
    // Points must pass because an edit that formats while typing puts them into its own text.
    QTest::newRow("grouped") << "1.234,5" << 2 << 0.0 << 0.0 << true;
    QTest::newRow("letters") << "12abc" << 2 << 0.0 << 0.0 << false;
    // An exponent is refused as input, although GroupThousands copes with one in a text it is
    // given.
    QTest::newRow("exponent") << "1E5" << 2 << 0.0 << 0.0 << false;
    QTest::newRow("two signs") << "1-2" << 2 << 0.0 << 0.0 << false;
}

void tst_QNNumber::validText()
{
    QFETCH(QString, text);
    QFETCH(int, decimals);
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    // The column is an int so that the rows can use plain literals; the function is called with an
    // unsigned number of decimals.
    QTEST(IsValidNumberText(text, unsigned(decimals), minValue, maxValue), "valid");
}

void tst_QNNumber::newEdits()
{
    TQNCalcEdit calc;
    QCOMPARE(calc.displayAlignment(), Qt::AlignRight);
    QCOMPARE(calc.displayFormat(), QStringLiteral(",0.##"));
    QCOMPARE(calc.decimalPlaces(), 2u);
    // zeroEmpty goes with the two checks that follow: a new edit has the value 0 and yet an empty
    // text, not "0".
    QVERIFY(calc.zeroEmpty() && calc.beepOnError() && !calc.checkOnExit() && !calc.formatOnEditing());
    QCOMPARE(calc.text(), QString());
    QCOMPARE(calc.value(), 0.0);
    QCOMPARE(calc.buttonWidth(), 20);
    QCOMPARE(calc.clickKey(), QNShortCut::AltDown);

    // TQNNumber starts from other defaults than TQNCalcEdit. Formatting while typing is on from
    // the start, and groupedWhileTyping relies on that without setting it.
    TQNNumber number;
    QCOMPARE(number.displayFormat(), QString());
    QVERIFY(number.formatOnEditing());
    QCOMPARE(number.clickKey(), QNShortCut::F5);
    QVERIFY(!number.buttonVisible());
    QVERIFY(number.alwaysEnable());
    QVERIFY(!number.ctl3D());
    QCOMPARE(number.font().family(), QStringLiteral("Courier New"));
}

void tst_QNNumber::displayText_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("display");
    // A 0 after the point forces a decimal and a # drops it when it is zero: 1234.5 shows as
    // "1.234,50" here and as "1.234,5" with ",0.##" in the next row.
    QTest::newRow("grouped, two decimals") << "###,###,##0.00" << 1234.5 << "1.234,50";
    QTest::newRow("default format") << ",0.##" << 1234.5 << "1.234,5";
    QTest::newRow("no format") << "" << 1234.5 << "1234,5";
}

void tst_QNNumber::displayText()
{
    QFETCH(QString, format);
    QFETCH(double, value);
    TQNCalcEdit edit;
    edit.setDisplayFormat(format);
    edit.setValue(value);
    QTEST(edit.GetDisplayText(), "display");
    // The format shapes only the display text. In this class the text for editing has the same
    // bare digits for each of the formats.
    QCOMPARE(edit.text(), QStringLiteral("1234,5"));
}

void tst_QNNumber::writingText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("editText");
    QTest::newRow("grouped") << "1.234,5" << 1234.5 << "1234,5";
    // Nothing and a lone minus both read as 0, and the text becomes empty as for any zero value
    // under zeroEmpty.
    QTest::newRow("empty") << "" << 0.0 << "";
    QTest::newRow("lone minus") << "-" << 0.0 << "";
    // A new edit has two decimal places, so the third one is rounded away, with the half going up:
    // 2,345 becomes 2,35 in the value and in the text.
    QTest::newRow("rounded to the decimals") << "2,345" << 2.35 << "2,35";
}

void tst_QNNumber::writingText()
{
    QFETCH(QString, text);
    TQNCalcEdit edit;
    edit.setStoredText(text);
    QTEST(edit.value(), "value");
    QTEST(edit.text(), "editText");
    // Text that cannot be read throws when it is stored this way; reading the value of such a text
    // only warns, as unreadableTextKeepsTheLastValue shows.
    QVERIFY_THROWS_EXCEPTION(Exception, edit.setStoredText(QStringLiteral("1-2")));
}

void tst_QNNumber::typedKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<QString>("text");
    // A key is refused when the text it would give is invalid, and the keys after it are still
    // tried: "1,23" stands and the 4 is lost, while "1a2" below ends as "12".
    QTest::newRow("third decimal refused") << "1,234" << 2 << 0.0 << 0.0 << "1,23";
    // The point key enters the decimal comma, not a thousands separator, so "1.5" is one and a
    // half.
    QTest::newRow("point becomes the comma") << "1.5" << 2 << 0.0 << 0.0 << "1,5";
    QTest::newRow("no decimals") << "1,5" << 0 << 0.0 << 0.0 << "1,";
    QTest::newRow("minus refused for 0 to 100") << "-5" << 2 << 0.0 << 100.0 << "5";
    QTest::newRow("minus taken for -10 to 100") << "-5" << 2 << -10.0 << 100.0 << "-5";
    QTest::newRow("letters refused") << "1a2" << 2 << 0.0 << 0.0 << "12";
}

void tst_QNNumber::typedKeys()
{
    QFETCH(QString, keys);
    QFETCH(int, decimals);
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNNumber &edit = *form.edit;
    // Decimals and bounds come before the keys, because each key is judged against the settings in
    // force when it arrives.
    edit.setDecimalPlaces(unsigned(decimals));
    edit.setMinValue(minValue);
    edit.setMaxValue(maxValue);
    type(edit, keys);
    QTEST(edit.text(), "text");
}

void tst_QNNumber::groupedWhileTyping()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNNumber &edit = *form.edit;
    edit.setDisplayFormat(QStringLiteral("###,###,##0.00"));
    type(edit, QStringLiteral("1234567"));
    QCOMPARE(edit.text(), QStringLiteral("1.234.567"));
    // Seven digits and two points put the cursor at 9, the end. Were it not moved past the points
    // put in, the next keys would land inside the number.
    QCOMPARE(edit.cursorPosition(), 9);
    QTest::keyClicks(&edit, QStringLiteral(",5"));
    QCOMPARE(edit.text(), QStringLiteral("1.234.567,5"));
    QCOMPARE(edit.value(), 1234567.5);

    // Leaving fills up the display to the two decimals of the format, "1.234.567,50", and coming
    // back shows the text as typed, with ",5".
    form.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(edit.GetDisplayText(), QStringLiteral("1.234.567,50"));
    edit.setFocus(Qt::TabFocusReason);
    QCOMPARE(edit.text(), QStringLiteral("1.234.567,5"));
}

void tst_QNNumber::leavingOutOfRangeIsRefused_data()
{
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<bool>("checkOnExit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("past the maximum") << 0.0 << 100.0 << false << "500"
                                      << "O valor deve estar entre 0,00 e 100,00.";
    // The same range and text as the row above, with the flag turned over, to show that the flag
    // changes nothing here.
    QTest::newRow("with CheckOnExit") << 0.0 << 100.0 << true << "500"
                                      << "O valor deve estar entre 0,00 e 100,00.";
    // The minus can be typed at all because the minimum is negative. -150 then fails on the lower
    // bound, and the message groups its bounds like any number.
    QTest::newRow("discount below -100 %") << -100.0 << 99999.99 << false << "-150"
                                           << "O valor deve estar entre -100,00 e 99.999,99.";
}

// A value outside the range is never cut to it without a word: leaving is
// refused, the text kept, whatever CheckOnExit says.
void tst_QNNumber::leavingOutOfRangeIsRefused()
{
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(bool, checkOnExit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    // Declared before the form, so it is in place before the edit can show a message and goes only
    // after the form is gone.
    ShownMessages shown;
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNNumber &edit = *form.edit;
    edit.setMinValue(minValue);
    edit.setMaxValue(maxValue);
    edit.setCheckOnExit(checkOnExit);
    QSignalSpy exits(&edit, &TQNCustomComboEdit::exited);
    type(edit, typed);
    form.other->setFocus(Qt::TabFocusReason);
    // The focus is polled because it may return only once events have run. The short wait after it
    // gives a second message or a late exit time to appear before the counts are compared.
    QTRY_VERIFY(edit.hasFocus());
    QTest::qWait(20);
    QCOMPARE(shown.texts, QStringList{ message });
    // The refused text comes back selected, so the next key replaces it.
    QCOMPARE(edit.selectedText(), typed);
    QCOMPARE(exits.size(), 0);

    // A post from a toolbar action runs the same check.
    QVERIFY(!QNExitCheck::CheckBeforePost(form.window));
    // The check runs and reports anew rather than remembering the first refusal, so the count goes
    // from 1 to 2.
    QCOMPARE(shown.texts.size(), 2);

    // Within the range it leaves.
    type(edit, QStringLiteral("50"));
    form.other->setFocus(Qt::TabFocusReason);
    // The spy has counted since before the first attempt, so 1 means that neither refusal was
    // signalled as an exit.
    QTRY_COMPARE(exits.size(), 1);
    QCOMPARE(edit.value(), 50.0);
}

void tst_QNNumber::wholeNumbersKeepEveryDigit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text"); // once left
    QTest::addColumn<QString>("display");
    // Eighteen nines fit a 64-bit integer, whose largest value has nineteen digits, but are far
    // beyond the 2^53 up to which a double holds each whole number.
    QTest::newRow("eighteen nines") << QString(18, u'9') << QString(18, u'9') << "999.999.999.999.999.999";
    QTest::newRow("eighteen digits") << "123456789012345678"
                                     << "123456789012345678"
                                     << "123.456.789.012.345.678";
    // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; passing through
    // one would change the last digit.
    QTest::newRow("past a double, negative") << "-9007199254740993"
                                             << "-9007199254740993"
                                             << "-9.007.199.254.740.993";
    QTest::newRow("a thousand") << "1000"
                                << "1000"
                                << "1.000";
}

// A whole number typed keeps every digit once left, and shows them all:
// no double (fifteen digits, "1E18") in between.
void tst_QNNumber::wholeNumbersKeepEveryDigit()
{
    QFETCH(QString, typed);
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNNumber &edit = *form.edit;
    edit.setDecimalPlaces(0);
    edit.setDisplayFormat(QStringLiteral(",0"));
    type(edit, typed);
    form.other->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.other->hasFocus());
    // After leaving, the text is bare digits again, and the points appear only in the display
    // text.
    QTEST(edit.text(), "text");
    QTEST(edit.GetDisplayText(), "display");
}

void tst_QNNumber::storedValueStandsUntilTypedOver_data()
{
    QTest::addColumn<QString>("typed"); // empty: nothing typed
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<double>("value");
    QTest::newRow("left untouched") << QString() << QStringList() << 1500000.0;
    // Typing the same number again counts as no change, so 1500000 passes although it is over the
    // maximum.
    QTest::newRow("the same typed") << "1500000" << QStringList() << 1500000.0;
    QTest::newRow("typed over") << "3" << QStringList() << 3.0;
    // Another number past the range loses that exemption: the exit is refused with a message, and
    // value() answers the maximum, 999999.99, not the 1500001 typed.
    QTest::newRow("typed past the range")
        << "1500001" << QStringList{ "O valor deve estar entre 0,00 e 999.999,99." } << 999999.99;
}

// A value shown as stored, past the range (stored before the bound), stands
// as shown until another number is typed: Value answers it, and neither
// leaving the edit nor a check before posting judges it.
void tst_QNNumber::storedValueStandsUntilTypedOver()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    ShownMessages shown;
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNNumber &edit = *form.edit;
    edit.setMaxValue(999999.99);
    // ShowValue keeps a value past the range, where a number typed would be held to the maximum
    // just set.
    edit.ShowValue(1500000.0);
    QCOMPARE(edit.text(), QStringLiteral("1500000"));
    QCOMPARE(edit.value(), 1500000.0);
    edit.setFocus();
    if (!typed.isEmpty())
        type(edit, typed);
    form.other->setFocus(Qt::TabFocusReason);
    // The post check must agree with the exit: it passes exactly in the rows that expect no
    // message.
    QVERIFY(QNExitCheck::CheckBeforePost(form.window) == messages.isEmpty());
    // Only the first message is compared, since leaving and the post check may each show one. With
    // no message expected, both lists are empty.
    QTRY_COMPARE(shown.texts.mid(0, 1), messages);
    QTEST(edit.value(), "value");
}

void tst_QNNumber::pasteThatIsNoNumberIsUndone()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNNumber &edit = *form.edit;
    type(edit, QStringLiteral("12"));
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    // Drops the selection and puts the cursor at the end, so the paste is added to "12" instead of
    // replacing it.
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    // The text is judged as a whole after the paste: "12abc" is no number, so "12" returns,
    // selected. Below, "12" with "3,5" added gives "123,5", which is one.
    QCOMPARE(edit.text(), QStringLiteral("12"));
    QCOMPARE(edit.selectedText(), QStringLiteral("12"));

    QApplication::clipboard()->setText(QStringLiteral("3,5"));
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("123,5"));
    QCOMPARE(edit.value(), 123.5);
}

void tst_QNNumber::unreadableTextKeepsTheLastValue()
{
    TQNCalcEdit edit;
    // With a minimum of 5 and a value of 42, neither a zero nor the bound could be mistaken for
    // the value kept.
    edit.setMinValue(5);
    edit.setValue(42);
    // The qualified call goes straight to the base class and plants a text that the edit's keys
    // would refuse.
    edit.QLineEdit::setText(QStringLiteral("1-2"));
    // Must be announced before value() is read. The test fails if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("não é um número válido")));
    QCOMPARE(edit.value(), 42.0);
}

void tst_QNNumber::enterAndArrowsMoveTheFocus()
{
    QDialog dialog;
    auto *first = new QLineEdit(&dialog);
    auto *number = new TQNNumber(&dialog);
    auto *last = new QLineEdit(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    // The casts give the list a single element type; without them the loop could not deduce one
    // from three different pointer types.
    for (QWidget *widget : { static_cast<QWidget *>(first), static_cast<QWidget *>(number),
                             static_cast<QWidget *>(last), static_cast<QWidget *>(ok) })
        layout->addWidget(widget);
    ok->setDefault(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The focus is put back before each key, because the key before it has moved it. Return and
    // Down go on to the next edit, Up to the one before.
    number->setFocus();
    QTest::keyClick(number, Qt::Key_Return);
    QVERIFY(last->hasFocus());
    QCOMPARE(dialog.result(), 0);
    number->setFocus();
    QTest::keyClick(number, Qt::Key_Up);
    QVERIFY(first->hasFocus());
    number->setFocus();
    QTest::keyClick(number, Qt::Key_Down);
    QVERIFY(last->hasFocus());
}

void tst_QNNumber::escapeRestoresTheValue()
{
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    TQNNumber &edit = *form.edit;
    edit.setValue(7);
    edit.setFocus();
    // Without this a selected text would be replaced; now 89 is added to the 7 set in code, giving
    // 789, and Escape has a value to go back to.
    edit.end(false);
    QTest::keyClicks(&edit, QStringLiteral("89"));
    QCOMPARE(edit.text(), QStringLiteral("789"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    QCOMPARE(edit.text(), QStringLiteral("7"));
    QCOMPARE(edit.selectedText(), QStringLiteral("7"));
}

// Makes the QApplication that widgets need. The moc file is included after it because the class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_QNNumber)
#include "tst_qnnumber.moc"
