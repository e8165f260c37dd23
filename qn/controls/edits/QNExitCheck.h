#pragma once

#include <QString>
#include <Qt>

#include <exception>
#include <functional>

class QFocusEvent;
class QWidget;

// An edit whose value is checked when the focus leaves it (a date that must be
// valid, a number that must lie in its range).
class TQNExitCheck
{
public:
    virtual ~TQNExitCheck() = default;

    // Throws, with a message for the user, when the value may not stay; may
    // tidy the value (a number brought into its range).
    virtual void CheckExitValue() = 0;
};

// Thrown by an exit step that has told the user why itself and put the focus
// where it wants it: the leaving (or the save) stops, nothing more is shown.
class TQNExitRefused : public std::exception
{
public:
    const char *what() const noexcept override { return ""; }
};

// A control whose exit step can wait: typed into, then left for another
// window, or hidden with its form, before the step ran. A toolbar button
// takes no focus either, so a save runs the step first (RunPendingExits).
class TQNPendingExit
{
public:
    virtual ~TQNPendingExit() = default;

    virtual bool ExitPending() const = 0;
    // The step leaving the control runs (its value written, its checks, its
    // OnExit); throws, with a message for the user, to refuse.
    virtual void RunPendingExit() = 0;
    // The record the control showed is done: its step has nothing to judge.
    virtual void DropPendingExit() = 0;
};

// Qt cannot refuse a focus change: an edit whose exit step fails takes the
// focus back once the change is over, and the failure is shown once in the
// message box. While that is pending no other exit step runs, so two invalid
// edits never pull the focus from each other.
//
// Toolbar actions do not take the focus, so leaving an edit is not the only
// way to commit its value: call CheckBeforePost before posting a record or
// saving a form.
namespace QNExitCheck {

// Yes when the focus moved to another control of the window (not a window
// switch, a popup or a menu).
bool LeavesControl(const QFocusEvent &event);

// Leaving `control` (its FocusOut `event`) as its form does: `step` runs
// through RunOnExit when the focus went to another control of the control's
// own form (the window, or the MDI child it sits in). Another form, the
// ribbon or a dialog taking the focus leaves the control its form's current
// one, and the focus coming back to the form is no exit either; nor is the
// dialog's Cancel (the reject button of its QDialogButtonBox) taking it: a
// click on it closes the dialog at once, whatever was typed.
void ExitForm(QWidget &control, const QFocusEvent &event, const std::function<void()> &step);

// Leaving a group of controls (a row editor): `step` runs through RunOnExit
// each time the focus moves from a control inside `group` to another control
// of the group's form outside it, once the controls' own exit steps have
// run; a click on a button of the form runs it before the button's own step.
// The focus going to another window or a popup is no exit.
void ExitGroup(QWidget &group, const std::function<void()> &step);

// Runs the exit step of `edit`. When it throws, the focus goes back to the
// edit after the current event and the message is shown; answers whether the
// step passed. Skipped (answering no) while a failure is being shown.
bool RunOnExit(QWidget &edit, const std::function<void()> &step);

// Runs CheckExitValue of the enabled, visible edits inside `scope`, the one
// with the focus first. The first failure is shown, its edit takes the focus
// and the answer is no; also no while a failure is being shown.
bool CheckBeforePost(QWidget &scope);

// Runs the pending exit steps (TQNPendingExit) of the enabled, visible
// controls inside `scope`, the one with the focus first: a save clicked on
// the toolbar never stores a typed value its step has not seen. The first
// refusal is shown, its control takes the focus and the answer is no; also
// no while a failure is being shown.
bool RunPendingExits(QWidget &scope);

// Forgets the pending exit steps of the controls inside `scope`.
void DropPendingExits(QWidget &scope);

// Leaving `edit` by a key (Tab, Enter): its check runs before the focus
// moves, so a refusal keeps the focus there and no other field's exit step
// runs first. The failure is shown and the answer is no; also no while a
// failure is being shown.
bool CheckBeforeLeaving(QWidget &edit);

// Gives `target` the focus without the exit step of the control that has it:
// the record that control showed is done (saved or cancelled) and another
// starts, so its checks have nothing to say about it.
// `reason` as the focus event gives it (a window given back gives
// Qt::ActiveWindowFocusReason: no entering, no selection).
void MoveFocusQuietly(QWidget &target, Qt::FocusReason reason = Qt::OtherFocusReason);

// The focus is being moved by MoveFocusQuietly.
bool IsMovingQuietly();

// A failure is waiting to be shown, or being shown.
bool IsReturningFocus();

// Whether the widget can take the focus now: shown, enabled and focusable.
bool CanTakeFocus(const QWidget &widget);

} // namespace QNExitCheck
