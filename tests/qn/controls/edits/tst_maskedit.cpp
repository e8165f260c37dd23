/*
 * Drives MaskEdit with simulated keys, clipboard pastes and input method events, then compares
 * text(), which shows literals and blanks, with storedText(), whose form depends on the second
 * part of the mask. A slot with a _data partner runs once per row and fetches the row's columns by
 * name. Where a case needs a mask, a value and a cursor, it sets them in that order, because the
 * text and its positions both come from the mask. The paste cases share the system clipboard, so
 * each one fills it just before pressing Ctrl+V.
 */
#include "qn/controls/edits/MaskEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Adds a switch on top of the base rule: while locked is true the edit refuses, otherwise
// MaskEdit::canEditText() still decides. Unlocking therefore does not force editing on.
class LockableEdit : public MaskEdit
{
public:
    // Public so that a test can flip it between keystrokes on the same widget.
    bool locked = false;

protected:
    bool canEditText() const override { return !locked && MaskEdit::canEditText(); }
};

} // namespace

class tst_MaskEdit : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void typedWithTheCursorPastTheBlanks_data();
    void typedWithTheCursorPastTheBlanks();
    void backspaceAndDeleteBlankPositionsAndKeepLiterals();
    void selectionTypedOverIsBlankedFirst();
    void pasteIsTypedThroughTheMask();
    void newMaskKeepsTheStoredText();
    void maxLengthOnlyWithoutMask();
    void lockedEditRefusesTypingPasteAndCut();
    void charCaseConvertsWhatComesIn_data();
    void charCaseConvertsWhatComesIn();
    void charCaseKeepsTheCursorAndConvertsTheTextWhenSet();
};

void tst_MaskEdit::typing_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("editText");
    QTest::addColumn<QString>("stored");

    // With 0 as the second part of the mask the stored text leaves the literals out, so
    // 529.982.247-25 is stored as 52998224725. With 1, as in the date rows, the literals are
    // stored too.
    QTest::newRow("cpf digits") << "999.999.999-99;0;_"
                                << "52998224725"
                                << "529.982.247-25"
                                << "52998224725";
    // A typed literal that matches the mask is absorbed, so typing the dots and the dash gives the
    // same result as digits alone.
    QTest::newRow("cpf with its punctuation") << "999.999.999-99;0;_"
                                              << "529.982.247-25"
                                              << "529.982.247-25"
                                              << "52998224725";
    // The refused letter uses up no position: 5 goes in, a is dropped, and 2 lands directly after
    // the 5. The unfilled positions at the end do not reach the stored text.
    QTest::newRow("letters refused") << "999.999.999-99;0;_"
                                     << "5a2"
                                     << "52_.___.___-__"
                                     << "52";
    QTest::newRow("date keeps literals") << "!99/99/9999;1; "
                                         << "31012024"
                                         << "31/01/2024"
                                         << "31/01/2024";
    // When literals are stored, unfilled positions stay as blanks, here spaces, so the value keeps
    // its full ten characters.
    QTest::newRow("partial date") << "!99/99/9999;1; "
                                  << "3101"
                                  << "31/01/    "
                                  << "31/01/    ";
    // The C++ string holds one backslash, which makes the dash after it a literal. It is shown
    // but, with 0, not stored.
    QTest::newRow("cep escaped dash") << "99999\\-999;0;_"
                                      << "01310100"
                                      << "01310-100"
                                      << "01310100";
    // Once both positions are filled the third digit is dropped and does not overwrite the 2.
    QTest::newRow("beyond the mask") << "99;0;_"
                                     << "123"
                                     << "12"
                                     << "12";
    QTest::newRow("upper case") << ">LL;0;_"
                                << "sp"
                                << "SP"
                                << "SP";
}

void tst_MaskEdit::typing()
{
    QFETCH(QString, mask);
    QFETCH(QString, keys);
    MaskEdit edit;
    edit.setEditMask(mask);
    // Typing has to start at the first mask position, wherever setting the mask left the cursor.
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, keys);
    QTEST(edit.text(), "editText");
    QTEST(edit.storedText(), "stored");
}

void tst_MaskEdit::typedWithTheCursorPastTheBlanks_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("cursor"); // -1: the end
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("editText");
    QTest::newRow("empty, at the end: from the first blank") << "" << -1 << "15032024"
                                                             << "15/03/2024";
    QTest::newRow("partial, at the end: from the first blank") << "31/01/" << -1 << "2024"
                                                               << "31/01/2024";
    // No blank is left anywhere, so the key has no place to go and the full date must stay as it
    // was.
    QTest::newRow("whole, at the end: nothing") << "31/01/2024" << -1 << "5"
                                                << "31/01/2024";
    // Position 3 is the first month digit. 03 fills positions 3 and 4, the slash at 5 is stepped
    // over, and 24 fills 6 and 7. The blank day stays blank because there was still room after the
    // cursor.
    QTest::newRow("a blank after the cursor: typed there") << "" << 3 << "0324"
                                                           << "  /03/24  ";
}

// Typing where no position is left after the cursor starts at the first
// blank, not lost.
void tst_MaskEdit::typedWithTheCursorPastTheBlanks()
{
    QFETCH(QString, stored);
    QFETCH(int, cursor);
    QFETCH(QString, keys);
    MaskEdit edit;
    edit.setEditMask(QStringLiteral("!99/99/9999;1; "));
    edit.setStoredText(stored);
    // The end is read from text() after the mask and the value are set. Even an empty value shows
    // ten characters here, so -1 becomes position 10.
    edit.setCursorPosition(cursor < 0 ? edit.text().size() : cursor);
    QTest::keyClicks(&edit, keys);
    QTEST(edit.text(), "editText");
}

void tst_MaskEdit::backspaceAndDeleteBlankPositionsAndKeepLiterals()
{
    MaskEdit edit;
    edit.setEditMask(QStringLiteral("!99/99/9999;1;_"));
    edit.setStoredText(QStringLiteral("31/01/2024"));
    edit.setCursorPosition(3); // after the first '/'
    // Position 2 holds a literal, so Backspace passes over it and blanks the 1 at position 1. The
    // cursor stops there, and nothing to the right shifts left.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("3_/01/2024"));
    QCOMPARE(edit.cursorPosition(), 1);
    edit.setCursorPosition(5); // on the second '/'
    // Delete works the same way forwards: it steps over the slash at 5 and blanks the 2 at
    // position 6, leaving 024 in place.
    QTest::keyClick(&edit, Qt::Key_Delete);
    QCOMPARE(edit.text(), QStringLiteral("3_/01/_024"));
    QVERIFY(edit.isModified());
    // One undo step takes back the Delete alone; the position blanked by Backspace stays blank.
    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("3_/01/2024"));
}

void tst_MaskEdit::selectionTypedOverIsBlankedFirst()
{
    MaskEdit edit;
    edit.setEditMask(QStringLiteral("999.999;0;_"));
    edit.setStoredText(QStringLiteral("123456"));
    // Start 2, length 3 in 123.456 covers the 3, the dot and the 4. Both digits are blanked, then
    // the 9 fills the first of them, which gives 129._56.
    edit.setSelection(2, 3); // "3.4"
    QTest::keyClick(&edit, Qt::Key_9);
    QCOMPARE(edit.text(), QStringLiteral("129._56"));
    // The gap is stored as a space, not as the mask's underscore, and it is not closed up. Without
    // it the 5 and 6 would come back one position too early.
    QCOMPARE(edit.storedText(), QStringLiteral("129 56"));
}

void tst_MaskEdit::pasteIsTypedThroughTheMask()
{
    MaskEdit edit;
    edit.setEditMask(QStringLiteral("99.999.999/9999-99;0;_"));
    edit.setCursorPosition(0);
    // The clipboard text carries the same punctuation as the mask. Its literals must be matched
    // and not refused or doubled, leaving the fourteen digits in the stored text.
    QApplication::clipboard()->setText(QStringLiteral("11.222.333/0001-81"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.storedText(), QStringLiteral("11222333000181"));
}

void tst_MaskEdit::newMaskKeepsTheStoredText()
{
    MaskEdit edit;
    // The value is set while there is no mask, so applying one has to refit the existing text, and
    // removing it has to give back the plain digits.
    edit.setStoredText(QStringLiteral("52998224725"));
    edit.setEditMask(QStringLiteral("999.999.999-99;0;_"));
    QCOMPARE(edit.text(), QStringLiteral("529.982.247-25"));
    edit.setEditMask(QString());
    QCOMPARE(edit.text(), QStringLiteral("52998224725"));

    // A value stored with literals is matched to the mask field by field.
    edit.setEditMask(QStringLiteral("!99/99/9999;1;_"));
    // The slashes split the value into fields, so the single 3 stays in the month and is set
    // against its right edge as _3. Filling from left to right without regard to the slashes would
    // pull the year's digits into the month.
    edit.setStoredText(QStringLiteral("15/3/2024"));
    QCOMPARE(edit.text(), QStringLiteral("15/_3/2024"));
}

void tst_MaskEdit::maxLengthOnlyWithoutMask()
{
    MaskEdit edit;
    edit.setMaxLength(3);
    QTest::keyClicks(&edit, QStringLiteral("12345"));
    QCOMPARE(edit.text(), QStringLiteral("123"));

    // A mask brings its own length: five digits fit although maxLength is 3. The limit is only set
    // aside, and maxLength() still reports 3 afterwards.
    edit.setEditMask(QStringLiteral("99999;0;_"));
    // Clears the 123 typed in the first half, so that the five digits start from an empty mask.
    edit.setStoredText(QString());
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, QStringLiteral("12345"));
    QCOMPARE(edit.storedText(), QStringLiteral("12345"));
    QCOMPARE(edit.maxLength(), 3);
}

void tst_MaskEdit::lockedEditRefusesTypingPasteAndCut()
{
    LockableEdit edit;
    edit.setText(QStringLiteral("abc"));
    edit.locked = true;
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // With the whole text selected, a cut or paste that got through would remove or replace abc,
    // so the comparison below would show it.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("zz"));
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), QStringLiteral("abc"));

    edit.locked = false;
    // Placing the cursor also drops the selection made above. With abc still selected, the typed d
    // would replace it instead of being added.
    edit.setCursorPosition(3);
    QTest::keyClicks(&edit, QStringLiteral("d"));
    QCOMPARE(edit.text(), QStringLiteral("abcd"));
}

void tst_MaskEdit::charCaseConvertsWhatComesIn_data()
{
    QTest::addColumn<TEditCharCase>("charCase");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");

    QTest::newRow("typed, upper") << ecUpperCase << QString() << u"typed"_s << u"joao da silva"_s << u"JOAO DA SILVA"_s;
    QTest::newRow("typed, lower") << ecLowerCase << QString() << u"typed"_s << u"Joao"_s << u"joao"_s;
    QTest::newRow("typed, normal") << ecNormal << QString() << u"typed"_s << u"JoAo"_s << u"JoAo"_s;
    QTest::newRow("typed, accents") << ecUpperCase << QString() << u"typed"_s << u"ação"_s << u"AÇÃO"_s;
    QTest::newRow("pasted") << ecUpperCase << QString() << u"pasted"_s << u"x9y"_s << u"X9Y"_s;
    QTest::newRow("composed") << ecUpperCase << QString() << u"composed"_s << u"ção"_s << u"ÇÃO"_s;
    QTest::newRow("typed through a mask") << ecUpperCase << u"lll-99;0;_"_s << u"typed"_s << u"abc12"_s << u"ABC12"_s;
    // The dash in the pasted text meets the mask's literal and is not stored, while the letters
    // are lowered on their way in.
    QTest::newRow("pasted through a mask")
        << ecLowerCase << u"lll-99;0;_"_s << u"pasted"_s << u"ABC-12"_s << u"abc12"_s;
}

void tst_MaskEdit::charCaseConvertsWhatComesIn()
{
    QFETCH(TEditCharCase, charCase);
    QFETCH(QString, mask);
    QFETCH(QString, how);
    QFETCH(QString, input);
    MaskEdit edit;
    edit.setEditMask(mask);
    edit.setCharCase(charCase);
    edit.setCursorPosition(0);
    if (how == u"typed") {
        // The key code comes from the upper case character, since Qt's codes for these letters
        // equal the upper case code points. The event text keeps the original case, so any
        // conversion seen is the edit's own.
        for (const QChar ch : std::as_const(input)) // keyClicks knows no accents
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
    } else if (how == u"pasted") {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        // A commit string arrives without key events, as composed accents do, so conversion done
        // just in key handling would miss it.
        QInputMethodEvent composed;
        composed.setCommitString(input);
        QApplication::sendEvent(&edit, &composed);
    }
    QTEST(edit.storedText(), "stored");
}

void tst_MaskEdit::charCaseKeepsTheCursorAndConvertsTheTextWhenSet()
{
    MaskEdit edit;
    QCOMPARE(edit.charCase(), ecNormal);
    edit.setText(QStringLiteral("Maria"));
    // Setting the case converts the text already there. The setText() call at the end shows that
    // text set by code afterwards is left as given.
    edit.setCharCase(ecUpperCase);
    QCOMPARE(edit.text(), QStringLiteral("MARIA"));
    edit.setCursorPosition(2);
    // Converting must not send the cursor to the end: x goes in at 2 as X, and the cursor moves on
    // by one to 3.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QCOMPARE(edit.text(), QStringLiteral("MAXRIA"));
    QCOMPARE(edit.cursorPosition(), 3);
    edit.setText(QStringLiteral("set by code"));
    QCOMPARE(edit.text(), QStringLiteral("set by code")); // only what the user puts in
}

QTEST_MAIN(tst_MaskEdit)
#include "tst_maskedit.moc"
