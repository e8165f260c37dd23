#include "qn/controls/edits/QNExitCheck.h"

#include "ShownMessages.h"
#include "platform/Exception.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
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

// An edit whose exit step is its form's: each run is written down.
class FormEdit : public QLineEdit
{
public:
    FormEdit(QStringList &steps, QWidget *parent)
        : QLineEdit(parent)
        , m_steps(steps)
    {
    }

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        QNExitCheck::ExitForm(*this, *event, [this] { m_steps << objectName(); });
    }

private:
    QStringList &m_steps;
};

} // namespace

class tst_QNExitCheck : public QObject
{
    Q_OBJECT

private slots:
    void failedExitTakesTheFocusBackOnce();
    void windowSwitchIsNoExit();
    void checkBeforePost();
    void exitStaysInTheForm();
    void groupExitBeforeTheButton();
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

// Two MDI children of one window: leaving an edit for another control of
// its child runs its step; another child taking the focus, and the focus
// coming back, do not.
void tst_QNExitCheck::exitStaysInTheForm()
{
    QStringList steps;
    QMdiArea area;
    area.resize(800, 600);
    const auto child = [&](const QString &name) {
        auto *form = new QWidget;
        auto *edit = new FormEdit(steps, form);
        edit->setObjectName(name);
        auto *other = new QLineEdit(form);
        other->move(0, 40);
        area.addSubWindow(form)->show();
        return std::pair{ edit, other };
    };
    const auto [a, aOther] = child(QStringLiteral("a"));
    const auto [b, bOther] = child(QStringLiteral("b"));
    area.show();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    QTest::mouseClick(a, Qt::LeftButton);
    QTRY_VERIFY(a->hasFocus());
    QTest::mouseClick(bOther, Qt::LeftButton);
    QTRY_VERIFY(bOther->hasFocus());
    QTest::mouseClick(a, Qt::LeftButton);
    QTRY_VERIFY(a->hasFocus());
    QCOMPARE(steps, QStringList());
    QTest::mouseClick(aOther, Qt::LeftButton);
    QTRY_VERIFY(aOther->hasFocus());
    QCOMPARE(steps, QStringList{ QStringLiteral("a") });
}

// A group left by a click on a button outside it: the group's step runs
// after its edit's and before the button's; moving inside it runs none.
void tst_QNExitCheck::groupExitBeforeTheButton()
{
    QStringList steps;
    QWidget window;
    auto *group = new QGroupBox(&window);
    group->setGeometry(0, 0, 200, 80);
    auto *first = new FormEdit(steps, group);
    first->setObjectName(QStringLiteral("first"));
    auto *second = new FormEdit(steps, group);
    second->setObjectName(QStringLiteral("second"));
    second->move(0, 40);
    auto *ok = new QPushButton(QStringLiteral("OK"), &window);
    ok->move(0, 100);
    QObject::connect(ok, &QPushButton::clicked, [&steps] { steps << QStringLiteral("OK"); });
    QNExitCheck::ExitGroup(*group, [&steps] { steps << QStringLiteral("group"); });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::mouseClick(first, Qt::LeftButton);
    QTest::mouseClick(second, Qt::LeftButton);
    QTRY_VERIFY(second->hasFocus());
    QCOMPARE(steps, QStringList{ QStringLiteral("first") });
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(steps,
             (QStringList{ QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("group"),
                           QStringLiteral("OK") }));
}

QTEST_MAIN(tst_QNExitCheck)
#include "tst_qnexitcheck.moc"
