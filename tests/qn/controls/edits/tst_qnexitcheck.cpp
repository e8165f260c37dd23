#include "qn/controls/edits/QNExitCheck.h"

#include "ShownMessages.h"
#include "platform/Exception.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

namespace {

// An edit that refuses to be left while it holds "bad".
class CheckedEdit : public QLineEdit, public TQNExitCheck
{
public:
    using QLineEdit::QLineEdit;
    int checks = 0;

    void CheckExitValue() override
    {
        ++checks;
        if (text() == u"bad")
            throw Exception(QStringLiteral("%1 inválido").arg(objectName()));
    }

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        if (QNExitCheck::LeavesControl(*event))
            QNExitCheck::RunOnExit(*this, [this] { CheckExitValue(); });
    }
};

struct Form
{
    QWidget window;
    CheckedEdit *first = new CheckedEdit(&window);
    CheckedEdit *second = new CheckedEdit(&window);
    QLineEdit *plain = new QLineEdit(&window);

    Form()
    {
        first->setObjectName(QStringLiteral("first"));
        second->setObjectName(QStringLiteral("second"));
        first->move(0, 0);
        second->move(0, 30);
        plain->move(0, 60);
        window.show();
        window.activateWindow();
    }
};

} // namespace

class tst_QNExitCheck : public QObject
{
    Q_OBJECT

private slots:
    void failedExitTakesTheFocusBackOnce();
    void windowSwitchIsNoExit();
    void checkBeforePost();
};

void tst_QNExitCheck::failedExitTakesTheFocusBackOnce()
{
    ShownMessages shown;
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.first->setText(QStringLiteral("bad"));
    form.second->setText(QStringLiteral("bad"));
    form.first->setFocus();

    // Both edits are invalid: the focus goes back to the first one, and the
    // second, which lost the focus on the way, is not checked.
    form.second->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.first->hasFocus());
    QTest::qWait(50);
    QCOMPARE(shown.texts, QStringList{ QStringLiteral("first inválido") });
    QVERIFY(form.first->hasFocus());
    QCOMPARE(form.first->selectedText(), QStringLiteral("bad"));
    QCOMPARE(form.second->checks, 0);
    QVERIFY(!QNExitCheck::IsReturningFocus());

    form.first->setText(QStringLiteral("good"));
    form.plain->setFocus(Qt::TabFocusReason);
    QTest::qWait(20);
    QVERIFY(form.plain->hasFocus());
    QCOMPARE(shown.texts.size(), 1);
}

void tst_QNExitCheck::windowSwitchIsNoExit()
{
    const QFocusEvent windowSwitch(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    const QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    const QFocusEvent click(QEvent::FocusOut, Qt::MouseFocusReason);
    QVERIFY(!QNExitCheck::LeavesControl(windowSwitch));
    QVERIFY(QNExitCheck::LeavesControl(tab));
    QVERIFY(QNExitCheck::LeavesControl(click));

    // While a popup is open (a drop-down's list) the focus is not leaving,
    // whatever reason the platform gives: under a window manager the list
    // opening reaches the box as an "other" reason.
    const QFocusEvent other(QEvent::FocusOut, Qt::OtherFocusReason);
    Form form;
    QMenu lista(&form.window);
    lista.addAction(QStringLiteral("PRESENCIAL"));
    lista.popup(form.window.mapToGlobal(QPoint(0, 0)));
    QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QVERIFY(!QNExitCheck::LeavesControl(other));
    lista.close();
    QVERIFY(QNExitCheck::LeavesControl(other));
}

void tst_QNExitCheck::checkBeforePost()
{
    ShownMessages shown;
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.plain->setFocus();
    QVERIFY(QNExitCheck::CheckBeforePost(form.window));

    // A toolbar action leaves the focus in the edit: the post checks it.
    form.second->setFocus();
    form.second->setText(QStringLiteral("bad"));
    QVERIFY(!QNExitCheck::CheckBeforePost(form.window));
    QCOMPARE(shown.texts, QStringList{ QStringLiteral("second inválido") });
    QVERIFY(form.second->hasFocus());
    form.second->setText(QStringLiteral("good"));

    // Also an edit that does not have the focus; a disabled one is left alone.
    form.plain->setFocus();
    form.first->setText(QStringLiteral("bad"));
    QVERIFY(!QNExitCheck::CheckBeforePost(form.window));
    QVERIFY(form.first->hasFocus());
    QCOMPARE(shown.texts.size(), 2);
    form.first->setText(QStringLiteral("good"));
    form.plain->setFocus();
    form.first->setText(QStringLiteral("bad"));
    form.first->setEnabled(false);
    QVERIFY(QNExitCheck::CheckBeforePost(form.window));
    QCOMPARE(shown.texts.size(), 2);
}

QTEST_MAIN(tst_QNExitCheck)
#include "tst_qnexitcheck.moc"
