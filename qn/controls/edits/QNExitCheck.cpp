#include "qn/controls/edits/QNExitCheck.h"

#include "qn/messagebox/QNMessageDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

namespace QNExitCheck {

namespace {

bool g_returning = false;
bool g_quiet = false;

// The program's exceptions (date errors among them) keep UTF-8 texts.
QString messageOf(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Puts the focus in the edit, selects its text and shows the message; the
// focus stays there when the message box closes.
void showFailure(QWidget &edit, const QString &message)
{
    if (message.isEmpty()) // said by the step itself, the focus put where it wants
        return;
    if (CanTakeFocus(edit)) {
        edit.setFocus(Qt::OtherFocusReason);
        if (auto *lineEdit = qobject_cast<QLineEdit *>(&edit))
            lineEdit->selectAll();
    }
    QNMessageDlg::MensagemDlg(message, QNMessageDlg::mtWarning, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
}

// The form a widget belongs to: the MDI child it sits in, or its window.
const QWidget *formOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<const QMdiSubWindow *>(w))
            return w;
    }
    return nullptr;
}

bool inside(const QWidget *widget, const QWidget &control)
{
    return widget && (widget == &control || control.isAncestorOf(widget));
}

// A dialog's Cancel (its button box's reject button): what it closes is
// dropped, so the value being left has nothing to answer to it.
bool cancels(const QWidget *widget)
{
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    const auto *box = button ? qobject_cast<const QDialogButtonBox *>(button->parentWidget()) : nullptr;
    return box && box->buttonRole(const_cast<QAbstractButton *>(button)) == QDialogButtonBox::RejectRole;
}

} // namespace

void ExitForm(QWidget &control, const QFocusEvent &event, const std::function<void()> &step)
{
    if (!LeavesControl(event))
        return;
    // A form that hides (an MDI child behind a maximised one) passes the
    // focus along its hidden controls on the way out: no move of the user's.
    const QWidget *now = QApplication::focusWidget();
    if (now && now->isVisible() && !inside(now, control) && formOf(now) == formOf(&control) && !cancels(now))
        RunOnExit(control, step);
}

void ExitGroup(QWidget &group, const std::function<void()> &step)
{
    QObject::connect(qApp, &QApplication::focusChanged, &group, [&group, step](QWidget *old, QWidget *now) {
        if (!inside(old, group) || inside(now, group) || !now || formOf(now) != formOf(&group)
            || QApplication::activePopupWidget())
            return;
        RunOnExit(group, step);
    });
}

bool LeavesControl(const QFocusEvent &event)
{
    // The focus going into an open popup (a drop-down's list, a menu, a
    // calendar) stays with the control, whatever reason the platform gives.
    if (QApplication::activePopupWidget())
        return false;
    switch (event.reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

bool RunOnExit(QWidget &edit, const std::function<void()> &step)
{
    if (g_returning || g_quiet)
        return false;
    try {
        step();
        return true;
    } catch (const std::exception &error) {
        g_returning = true;
        const QString message = messageOf(error);
        QPointer<QWidget> target(&edit);
        QTimer::singleShot(0, qApp, [target, message] {
            const auto shown = qScopeGuard([] { g_returning = false; });
            if (target)
                showFailure(*target, message);
        });
        return false;
    }
}

namespace {

// Runs `step` on the enabled, visible controls inside `scope` (itself too),
// the one with the focus first; the first failure is shown, its control
// takes the focus and the answer is no.
bool eachControl(QWidget &scope, const std::function<void(QWidget &)> &step)
{
    if (g_returning)
        return false;
    QList<QWidget *> controls = scope.findChildren<QWidget *>();
    controls.prepend(&scope);
    QWidget *focused = QApplication::focusWidget();
    if (focused && controls.removeOne(focused))
        controls.prepend(focused);
    for (QWidget *control : std::as_const(controls)) {
        if (!control->isEnabled() || !control->isVisible())
            continue;
        try {
            step(*control);
        } catch (const std::exception &error) {
            const QScopedValueRollback returning(g_returning, true);
            showFailure(*control, messageOf(error));
            return false;
        }
    }
    return true;
}

} // namespace

bool CheckBeforePost(QWidget &scope)
{
    return eachControl(scope, [](QWidget &control) {
        if (auto *checked = dynamic_cast<TQNExitCheck *>(&control))
            checked->CheckExitValue();
    });
}

bool RunPendingExits(QWidget &scope)
{
    return eachControl(scope, [](QWidget &control) {
        if (auto *pending = dynamic_cast<TQNPendingExit *>(&control); pending && pending->ExitPending())
            pending->RunPendingExit();
    });
}

void DropPendingExits(QWidget &scope)
{
    for (QWidget *control : scope.findChildren<QWidget *>()) {
        if (auto *pending = dynamic_cast<TQNPendingExit *>(control))
            pending->DropPendingExit();
    }
}

bool CheckBeforeLeaving(QWidget &edit)
{
    if (g_returning)
        return false;
    auto *checked = dynamic_cast<TQNExitCheck *>(&edit);
    if (!checked)
        return true;
    try {
        checked->CheckExitValue();
        return true;
    } catch (const std::exception &error) {
        const QScopedValueRollback returning(g_returning, true);
        showFailure(edit, messageOf(error));
        return false;
    }
}

void MoveFocusQuietly(QWidget &target, Qt::FocusReason reason)
{
    const QScopedValueRollback quiet(g_quiet, true);
    target.setFocus(reason);
}

bool IsMovingQuietly()
{
    return g_quiet;
}

bool IsReturningFocus()
{
    return g_returning;
}

bool CanTakeFocus(const QWidget &widget)
{
    return widget.isVisible() && widget.isEnabled() && widget.focusPolicy() != Qt::NoFocus;
}

} // namespace QNExitCheck
