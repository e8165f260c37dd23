/*
 * Checks TQNComboBoxEdit alone and inside a dialog: its defaults, the keys that walk the focus to
 * its neighbours, and F5 as the key that clicks its button. Each slot builds its own widgets, so
 * no state passes from one test to the next. QTEST_MAIN starts the application and runs the slots.
 */
#include "qn/controls/edits/QNComboBoxEdit.h"

#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

class tst_QNComboBoxEdit : public QObject
{
    Q_OBJECT

private slots:
    void newEdit();
    void keysMoveBetweenControls();
    void f5ClicksTheButton();
};

void tst_QNComboBoxEdit::newEdit()
{
    TQNComboBoxEdit edit;
    QCOMPARE(edit.height(), 21);
    QCOMPARE(edit.clickKey(), QNShortCut::F5);
    QVERIFY(!edit.ctl3D());
    QCOMPARE(edit.font().family(), QStringLiteral("Courier New"));
    QCOMPARE(edit.parentWidget(), nullptr);
    QVERIFY(!edit.editTypeValidate());
}

void tst_QNComboBoxEdit::keysMoveBetweenControls()
{
    QDialog dialog;
    auto *first = new QLineEdit(&dialog);
    auto *edit = new TQNComboBoxEdit(&dialog);
    auto *last = new QLineEdit(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(first);
    layout->addWidget(edit);
    layout->addWidget(last);
    layout->addWidget(ok);
    ok->setDefault(true);
    int clicks = 0;
    edit->setOnButtonClick([&](QObject *) { ++clicks; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(last->hasFocus());
    QCOMPARE(dialog.result(), 0);
    // Return has just moved the focus to last, so the edit must get it back before the next key.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Up);
    QVERIFY(first->hasFocus());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down);
    QVERIFY(last->hasFocus());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier); // left to the base: not its ClickKey
    QVERIFY(edit->hasFocus());
    QCOMPARE(clicks, 0);
    QTest::keyClick(edit, Qt::Key_Escape);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Rejected is 0, the value result() already had, so it is the hidden dialog that shows Escape
    // was passed on.
    QVERIFY(!dialog.isVisible());
}

void tst_QNComboBoxEdit::f5ClicksTheButton()
{
    TQNComboBoxEdit edit;
    int clicks = 0;
    QTest::keyClick(&edit, Qt::Key_F5); // nothing attached: nothing happens
    edit.setOnButtonClick([&](QObject *sender) {
        // On a mismatch QCOMPARE returns from the lambda before the count, so the check on clicks
        // fails as well.
        QCOMPARE(sender, &edit);
        ++clicks;
    });
    QTest::keyClick(&edit, Qt::Key_F5);
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(tst_QNComboBoxEdit)
#include "tst_qncomboboxedit.moc"
