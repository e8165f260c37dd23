/*
 * Drives the calculator at three levels: the engine alone, fed one character at a time through
 * KeyChar(); the form TFCalculadora, built on an engine; and the component whose Execute() opens
 * the form. The engine tests type a line with typed() and then compare the display, the tape, the
 * memory or the pending operator. Engine displays are compared with their leading blanks, so the
 * padding is part of what is checked. The form tests find the controls by object name and trim the
 * display where only the number matters.
 */
#include "qn/dialogs/QNCalculator.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Presses the keys of a line like "2/3=" on a fresh calculator.
QNCalculatorEngine typed(const QString &keys, QNCalculatorEngine::DecimalMode mode = QNCalculatorEngine::dmFree)
{
    QNCalculatorEngine engine;
    // The mode is set before the first key, so it holds for the whole line; decimalModeByName()
    // changes it after the result instead.
    engine.setDecimalMode(mode);
    // Each character is one key, so "M+" arrives as two: the prefix M and then the +.
    for (const QChar key : keys)
        engine.KeyChar(key);
    return engine;
}

} // namespace

class tst_QNCalculator : public QObject
{
    Q_OBJECT

private slots:
    void display_data();
    void display();
    void decimalModeByName();
    void divisionByZero();
    void negativeResult();
    void tooManyDigits();
    void memory();
    void clearEntryAndAll();
    void operatorChain();
    void form();
    void executeReusesTheOpenForm();
};

void tst_QNCalculator::display_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("display");
    using E = QNCalculatorEngine;
    // Free mode rounds at the ninth decimal: 0,6666666666... ends in 7.
    QTest::newRow("2/3 free") << "2/3=" << int(E::dmFree) << "  0,666666667";
    // The fixed modes cut and do not round: 0,666... gives 0,66, where rounding would give 0,67.
    QTest::newRow("2/3 0,00 cut") << "2/3=" << int(E::dmFixed2) << "         0,66";
    QTest::newRow("2/3 0,0000 cut") << "2/3=" << int(E::dmFixed4) << "       0,6666";
    QTest::newRow("grouped integer") << "1234567" << int(E::dmFree) << "     1.234.567";
    // A number being typed is shown as typed, with its bare comma or its last zero; only once it
    // is a result does 1,50 become 1,5.
    QTest::newRow("typed comma shows") << "12," << int(E::dmFree) << "          12,";
    QTest::newRow("typed decimals kept") << "1,50" << int(E::dmFree) << "         1,50";
    QTest::newRow("result drops zeros") << "1,50+0=" << int(E::dmFree) << "          1,5";
    QTest::newRow("fixed result pads") << "5+0=" << int(E::dmFixed2) << "         5,00";
    QTest::newRow("eleventh digit ignored") << "12345678901" << int(E::dmFree) << "  1.234.567.890";
    // With all ten integer digits used, only two decimals are taken, so the 3 of ,123 is dropped.
    QTest::newRow("ten digits keep two decimals") << "1234567890,123" << int(E::dmFree) << "1.234.567.890,12";
    // A comma with no digit before it gets a leading zero.
    QTest::newRow("comma starts a number") << "," << int(E::dmFree) << "           0,";
}

void tst_QNCalculator::display()
{
    QFETCH(QString, keys);
    QFETCH(int, mode);
    // The mode travels through the table as an int and is cast back to the enum here.
    const QNCalculatorEngine engine = typed(keys, QNCalculatorEngine::DecimalMode(mode));
    QTEST(engine.display(), "display");
}

// The mode is registered: a component text names it.
void tst_QNCalculator::decimalModeByName()
{
    QNCalculatorEngine engine = typed(QStringLiteral("2/3="));
    const QMetaObject &meta = QNCalculatorEngine::staticMetaObject;
    // The engine is a gadget, not a QObject, so its property is reached through the static
    // meta-object and read or written on the engine's address.
    const QMetaProperty mode = meta.property(meta.indexOfProperty("DecimalMode"));
    QVERIFY(mode.isEnumType());
    QCOMPARE(QByteArray(mode.enumerator().valueToKey(QNCalculatorEngine::dmFixed4)), QByteArray("dmFixed4"));
    QVERIFY(mode.writeOnGadget(&engine, QStringLiteral("dmFixed2")));
    QCOMPARE(engine.decimalMode(), QNCalculatorEngine::dmFixed2);
    QCOMPARE(mode.readOnGadget(&engine).toInt(), int(QNCalculatorEngine::dmFixed2));
    // The result already shown is formatted again under the new mode with no further key:
    // 0,666666667 becomes 0,66.
    QCOMPARE(engine.display(), QStringLiteral("         0,66"));
}

void tst_QNCalculator::divisionByZero()
{
    QNCalculatorEngine engine = typed(QStringLiteral("5/0="));
    QCOMPARE(engine.display(), QStringLiteral("      Erro/0"));
    QCOMPARE(engine.tape().last(), QStringLiteral("** Erro **"));
    // The error drops the pending division, so the 7 typed next starts a new number and is not
    // taken as another divisor.
    QCOMPARE(engine.pendingOperator(), QNCalculatorEngine::opNone);
    engine.KeyChar(u'7');
    QCOMPARE(engine.display(), QStringLiteral("           7"));
}

void tst_QNCalculator::negativeResult()
{
    const QNCalculatorEngine engine = typed(QStringLiteral("7-9="));
    // The sign stands in the first column and the digits stay right-aligned, with the blanks
    // between them: twelve characters, as for a positive 2.
    QCOMPARE(engine.display(), QStringLiteral("-          2"));
    QVERIFY(engine.displayNegative());
    // The tape has one line for each number, closed by the key that ended it: 7 with its minus, 9
    // with a blank because = came next, and the result with the =.
    QCOMPARE(engine.tape(),
             QStringList({ QStringLiteral("           7-"), QStringLiteral("           9 "),
                           QStringLiteral("-          2=") }));
}

void tst_QNCalculator::tooManyDigits()
{
    // The product is 12345678900, eleven digits, one more than the display holds, so the result is
    // an error and not a cut number.
    QNCalculatorEngine engine = typed(QStringLiteral("1234567890*10="));
    QCOMPARE(engine.display(), QStringLiteral("        Erro"));
    engine.KeyChar(u'3');
    QCOMPARE(engine.display(), QStringLiteral("           3"));
}

void tst_QNCalculator::memory()
{
    // M+ adds the entry to the memory, which starts at zero: 0 + 5 = 5.
    QNCalculatorEngine engine = typed(QStringLiteral("5M+"));
    QVERIFY(engine.memoryShown());
    QCOMPARE(double(engine.memory()), 5.0);
    engine.KeyChar(u'C'); // AC: the entry is not empty, the memory stays
    QVERIFY(engine.memoryShown());
    engine.KeyChar(u'M');
    // MR puts the memory on the display and writes it to the tape with an M behind it.
    engine.KeyChar(u'R');
    QCOMPARE(engine.display(), QStringLiteral("           5"));
    QCOMPARE(engine.tape().last(), QStringLiteral("           5M"));
    engine.KeyChar(u'M');
    engine.KeyChar(u'R'); // equal to the memory: clears it
    QVERIFY(!engine.memoryShown());
    QCOMPARE(double(engine.memory()), 0.0);

    // Assigning a fresh engine also starts with an empty memory: 8M+ gives 8, C clears only the
    // entry, and 2M- leaves 8 - 2 = 6.
    engine = typed(QStringLiteral("8M+C2M-"));
    QCOMPARE(double(engine.memory()), 6.0);
    engine.KeyChar(u'M');
    engine.KeyChar(u'9'); // not a memory key: the prefix ends
    // With the prefix ended by the 9, this C is a plain AC and the memory stays 6; the M and C
    // that follow are read together and clear it.
    engine.KeyChar(u'C');
    QCOMPARE(double(engine.memory()), 6.0);
    engine.KeyChar(u'M');
    engine.KeyChar(u'C');
    QCOMPARE(double(engine.memory()), 0.0);
}

void tst_QNCalculator::clearEntryAndAll()
{
    // Backspace takes off the last digit typed: 123 becomes 12.
    QNCalculatorEngine engine = typed(QStringLiteral("123\b"));
    QCOMPARE(engine.display(), QStringLiteral("          12"));
    // Right after an operator, backspace takes back the operator and not a digit. Were the + still
    // pending, the result would be 8.
    engine = typed(QStringLiteral("5+\b3="));
    QCOMPARE(engine.display(), QStringLiteral("           3")); // the + was cancelled
    engine = typed(QStringLiteral("5M+CC")); // a second AC clears the memory
    QCOMPARE(engine.display(), QStringLiteral("           0"));
    QCOMPARE(engine.tape().last(), QStringLiteral("0C"));
    QVERIFY(!engine.memoryShown());
    // S changes the sign of the entry.
    engine = typed(QStringLiteral("4S"));
    QCOMPARE(engine.display(), QStringLiteral("-          4"));
}

void tst_QNCalculator::operatorChain()
{
    // The second operator first works out the pending one, so 2+3 shows 5 while the * waits for
    // its operand.
    QNCalculatorEngine engine = typed(QStringLiteral("2+3*"));
    QCOMPARE(engine.display(), QStringLiteral("           5"));
    QCOMPARE(engine.pendingOperator(), QNCalculatorEngine::opMultiply);
    // With no digit typed since the *, the minus takes its place: 5 - 1 = 4, where the * would
    // have left 5. The carriage return works as =.
    engine.KeyChar(u'-'); // replaces the operator
    engine.KeyChar(u'1');
    engine.KeyChar(u'\r');
    QCOMPARE(engine.display(), QStringLiteral("           4"));
}

void tst_QNCalculator::form()
{
    // The engine is declared before the form built on it, so it is destroyed after the form.
    QNCalculatorEngine engine;
    TFCalculadora calculator(engine);
    QCOMPARE(calculator.windowTitle(), QStringLiteral("Calculadora"));
    QCOMPARE(calculator.size(), QSize(222, 320));
    QVERIFY(calculator.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(calculator.findChildren<QToolButton *>().size(), 23);
    auto *display = calculator.findChild<QLabel *>(QStringLiteral("LlDisplay"));
    QVERIFY(display);
    QVERIFY(calculator.findChild<QRadioButton *>(QStringLiteral("RbLivre"))->isChecked());

    for (const char *name : { "Bt2", "BtDiv", "Bt3", "BtRes" })
        calculator.findChild<QToolButton *>(QString::fromLatin1(name))->click();
    QCOMPARE(display->text().trimmed(), QStringLiteral("0,666666667"));
    // Choosing a fixed mode formats the result on display again; the keys are not pressed a second
    // time.
    calculator.findChild<QRadioButton *>(QStringLiteral("RbFixa2"))->click();
    QCOMPARE(display->text().trimmed(), QStringLiteral("0,66"));

    // The keys go to the form itself, so typing must work without first focusing a button or the
    // display.
    QTest::keyClicks(&calculator, QStringLiteral("5/0"));
    QTest::keyClick(&calculator, Qt::Key_Return);
    QCOMPARE(display->text(), QStringLiteral("      Erro/0"));
    QVERIFY(calculator.findChild<QPlainTextEdit *>(QStringLiteral("MeFita"))
                ->toPlainText()
                .endsWith(QStringLiteral("** Erro **")));
    QCOMPARE(calculator.result(), 0); // Enter did not close it

    QTest::keyClicks(&calculator, QStringLiteral("12,5"));
    calculator.findChild<QPushButton *>(QStringLiteral("BtTransportar"))->click();
    // The clipboard gets the number without the padding that the display carries.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("12,5"));
}

void tst_QNCalculator::executeReusesTheOpenForm()
{
    TQNCalculator component;
    // Execute() returns while the form is still open, which lets the test look for it among the
    // top-level widgets.
    component.Execute();
    const auto forms = [] {
        QList<QWidget *> found;
        // Visibility is part of the test because a closed widget stays in the top-level list until
        // it is destroyed.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"FCalculadora" && widget->isVisible())
                found << widget;
        return found;
    };
    QCOMPARE(forms().size(), 1);
    QWidget *first = forms().first();
    component.Execute();
    // The second call must yield the very same widget: comparing pointers also rules out a first
    // form closed and replaced by a new one.
    QCOMPARE(forms(), QList<QWidget *>{ first });
    first->close();
}

QTEST_MAIN(tst_QNCalculator)
#include "tst_qncalculator.moc"
