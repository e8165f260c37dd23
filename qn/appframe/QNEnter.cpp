/*
 * Watches the application's key presses before their receivers get them and replaces Enter and the
 * up and down arrows with Tab, Backtab or Right, sent as new events. A press passes from
 * applicationMessage to navigate, then to keyPressInFocus when its receiver holds the focus, or to
 * enterPassedOn when it arrives anywhere else. An Enter may be seen twice: the first pass only
 * notes it in the m_pending members, and the second moves on if the control left it unhandled.
 * Navigators form a chain through the handlers they save, so they must be destroyed in the reverse
 * order of their creation.
 */
#include "qn/appframe/QNEnter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

// Shared by all navigators; becomes null by itself when the control is destroyed.
QPointer<QWidget> g_lastEnterControl;

// The control the user sees: a composite widget that hands its focus to an
// inner editor is the control, not the editor.
QWidget *controlOf(QWidget *focus)
{
    QWidget *control = focus;
    // Climbs while the parent names the current widget as its focus proxy, so nested composites
    // resolve to the outermost one. With editor E as the proxy of S, and S no proxy of its own
    // parent, E gives S.
    while (control->parentWidget() && control->parentWidget()->focusProxy() == control)
        control = control->parentWidget();
    return control;
}

bool isGrid(const QWidget *control)
{
    return qobject_cast<const QAbstractItemView *>(control) != nullptr;
}

bool isComboBox(const QWidget *control)
{
    return qobject_cast<const QComboBox *>(control) != nullptr;
}

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void sendKey(QWidget *receiver, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // An Enter from the keypad carries KeypadModifier, which would be wrong on the Tab or Right
    // that replaces it. The event may live on the stack because sendEvent delivers it before
    // returning.
    QKeyEvent press(QEvent::KeyPress, key, modifiers & ~Qt::KeypadModifier);
    QCoreApplication::sendEvent(receiver, &press);
}

QLineEdit *textEditorOf(QWidget *focus)
{
    // Null for a combo box that is not editable and for a widget that is no line edit; autoSkip
    // then leaves the key alone.
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(focus);
}

// Where the next typed character goes (the selection start when text is selected).
int selectionStart(const QLineEdit *editor)
{
    return editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
}

bool isTyping(const QKeyEvent *event)
{
    // Backspace, Tab and most Ctrl combinations carry no text or a control character, so they
    // don't count as typing.
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

TQNEnter::TQNEnter(QObject *parent)
    : QObject(parent)
    , m_classList(DefaultClassList())
{
    // Each setter returns the handler it replaces; keeping it lets this navigator call it and lets
    // the destructor put it back.
    m_previousMessage = ApplicationEvents::setOnMessage(
        [this](QObject *receiver, QEvent *event, bool &handled) { applicationMessage(receiver, event, handled); });
    m_previousIdle
        = ApplicationEvents::setOnIdle([this](QObject *sender, bool &done) { applicationIdle(sender, done); });
    m_previousHint = ApplicationEvents::setOnHint([this](QObject *sender) { applicationHint(sender); });
    m_previousHelp = ApplicationEvents::setOnHelp(
        [this](quint16 command, qintptr data, bool &callHelp) { return applicationHelp(command, data, callHelp); });
}

// Every handler found goes back, none included: nothing may call into a
// navigator that is gone.
TQNEnter::~TQNEnter()
{
    ApplicationEvents::setOnMessage(std::move(m_previousMessage));
    ApplicationEvents::setOnIdle(std::move(m_previousIdle));
    ApplicationEvents::setOnHint(std::move(m_previousHint));
    ApplicationEvents::setOnHelp(std::move(m_previousHelp));
}

QStringList TQNEnter::DefaultClassList()
{
    return {
        QStringLiteral("TMaskEdit"),
        QStringLiteral("TEdit"),
        QStringLiteral("TDBEdit"),
        QStringLiteral("TDBCheckBox"),
        QStringLiteral("TTabbedNoteBook"),
        QStringLiteral("TDBCheckDocEdit"),
        QStringLiteral("TDBDateEdit"),
        QStringLiteral("TwwDBGrid"),
        QStringLiteral("TwwDBEdit"),
        QStringLiteral("TwwDBComboBox"),
        QStringLiteral("TwwDBSpinEdit"),
        QStringLiteral("TwwDBComboDlg"),
        QStringLiteral("TwwDBLookupCombo"),
        QStringLiteral("TwwDBLookupComboDlg"),
        QStringLiteral("TwwIncrementalSearch"),
        QStringLiteral("TwwDBRitchEdit"),
        QStringLiteral("TwwKeyCombo"),
        QStringLiteral("TRxDBLookupList"),
        QStringLiteral("TRxDBGrid"),
        QStringLiteral("TRxDBLookupCombo"),
        QStringLiteral("TRxDBCalcEdit"),
        QStringLiteral("TRxDBComboBox"),
        QStringLiteral("TRxDBComboEdit"),
        QStringLiteral("TDBDateEdit"),
        QStringLiteral("TRxCalcEdit"),
        QStringLiteral("TCurrencyEdit"),
        QStringLiteral("TRxLookupEdit"),
        QStringLiteral("TQNNumber"),
        QStringLiteral("TQNNumberEx"),
        QStringLiteral("TQNDateEdit"),
        QStringLiteral("TQNDBNumber"),
        QStringLiteral("TQNDBEdit"),
        QStringLiteral("TQNDBEditEx"),
        QStringLiteral("TQNDBNumberEx"),
        QStringLiteral("TQNDBDateEdit"),
        QStringLiteral("TQNComboBoxEdit"),
        QStringLiteral("TQNDBComboBoxEdit"),
        QStringLiteral("TQNEdit"),
        QStringLiteral("TQNEditex"),
        QStringLiteral("TQNLookupEdit"),
        QStringLiteral("TQNDBLookupComboBox"),
    };
}

QWidget *TQNEnter::LastEnterControl()
{
    return g_lastEnterControl;
}

bool TQNEnter::isHandled(const QWidget *control) const
{
    // Only the exact name from the meta object counts, not those of base classes: a subclass with
    // its own Q_OBJECT must be listed itself, while one without it reports the name of its nearest
    // base that has one.
    const QString className = QLatin1String(control->metaObject()->className());
    if (m_classList.contains(className, Qt::CaseInsensitive))
        return true;
    // Qt's own line edit stands for the platform's plain edit.
    return className == QLatin1String("QLineEdit") && m_classList.contains(QLatin1String("TEdit"), Qt::CaseInsensitive);
}

void TQNEnter::applicationMessage(QObject *receiver, QEvent *event, bool &handled)
{
    // A key turned into another goes no further: the handlers below see the
    // other one, which has been sent as an event of its own.
    if (m_enabled && event->type() == QEvent::KeyPress && navigate(receiver, static_cast<QKeyEvent *>(event))) {
        handled = true;
        return;
    }
    // Neither handler stops the other: the own one runs even if the earlier one has set handled,
    // and receives that value.
    if (m_previousMessage)
        m_previousMessage(receiver, event, handled);
    if (m_onMessage)
        m_onMessage(receiver, event, handled);
}

void TQNEnter::applicationIdle(QObject *sender, bool &done)
{
    if (m_previousIdle)
        m_previousIdle(sender, done);
    if (m_onIdle)
        m_onIdle(sender, done);
}

void TQNEnter::applicationHint(QObject *sender)
{
    if (m_previousHint)
        m_previousHint(sender);
    emit hintChanged();
}

bool TQNEnter::applicationHelp(quint16 command, qintptr data, bool &callHelp)
{
    bool handled = m_previousHelp && m_previousHelp(command, data, callHelp);
    // The own handler stands left of the || so that it runs even when the earlier one has answered
    // true. Earlier true and own false still gives true.
    if (m_onHelp)
        handled = m_onHelp(command, data, callHelp) || handled;
    return handled;
}

// Answers whether the key was turned into another.
bool TQNEnter::navigate(QObject *receiver, QKeyEvent *event)
{
    // Qt offers an unaccepted key press to the parents of the focus widget in turn, as the same
    // event object. The receiver therefore tells a first delivery from one that is passed on.
    QWidget *focus = QApplication::focusWidget();
    if (focus && receiver == focus)
        return keyPressInFocus(focus, event);
    return enterPassedOn(receiver, event);
}

bool TQNEnter::keyPressInFocus(QWidget *focus, QKeyEvent *event)
{
    QWidget *control = controlOf(focus);
    if (!isHandled(control))
        return false;

    // Grids and combo boxes use the arrows to change their own row or choice, so there the key is
    // returned as not turned.
    const bool moves = m_keyBoardArrows && !isGrid(control) && !isComboBox(control);
    switch (event->key()) {
    case Qt::Key_Backspace:
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return enterInFocus(focus, control, event);
    case Qt::Key_Up:
        if (moves)
            sendKey(focus, Qt::Key_Backtab, Qt::ShiftModifier);
        return moves;
    case Qt::Key_Down:
        if (moves)
            sendKey(focus, Qt::Key_Tab, Qt::NoModifier);
        return moves;
    default:
        // The typed character itself must still reach the field, so the answer stays false even
        // when a move has been queued.
        if (m_autoSkip)
            autoSkip(focus, event);
        return false;
    }
}

bool TQNEnter::enterInFocus(QWidget *focus, QWidget *control, QKeyEvent *event)
{
    if (const auto *view = qobject_cast<const QAbstractItemView *>(control)) {
        // A view that walks its cells with Tab gets Tab, any other view Right:
        // either way Enter moves to the next column.
        sendKey(focus, view->tabKeyNavigation() ? Qt::Key_Tab : Qt::Key_Right, event->modifiers());
        return true;
    }
    // A combo box moves on at once instead of waiting to see whether it leaves the Enter
    // unhandled.
    if (const auto *combo = qobject_cast<const QComboBox *>(control)) {
        if (combo->view()->isVisible())
            return false; // Enter closes the open list
        moveToNextField(focus, control, event->modifiers());
        return true;
    }
    // Any other control keeps Enter when it (or a filter of its own) handles it.
    m_pendingEnter = event;
    // Together with the event, these let enterPassedOn recognise this same Enter and know where to
    // send the Tab. The event pointer is only compared, not dereferenced, and the next such Enter
    // overwrites it.
    m_pendingFocus = focus;
    m_pendingControl = control;
    return false;
}

bool TQNEnter::enterPassedOn(QObject *watched, QKeyEvent *event)
{
    if (event != m_pendingEnter || !isEnter(event))
        return false;
    // Cleared before the checks, so one Enter gives at most one move however many parents it is
    // offered to.
    m_pendingEnter = nullptr;
    const auto *parent = qobject_cast<const QWidget *>(watched);
    // The guarded pointers are null if handling the Enter destroyed the focus widget or its
    // control. The ancestor test accepts only a parent of the noted widget, as the key travels
    // upwards from there.
    if (!parent || !m_pendingFocus || !m_pendingControl || !parent->isAncestorOf(m_pendingFocus))
        return false;
    moveToNextField(m_pendingFocus, m_pendingControl, event->modifiers());
    return true;
}

void TQNEnter::autoSkip(QWidget *focus, const QKeyEvent *event)
{
    // Works on the state before the character is in. With a maximum length of 5 and the cursor at
    // 4, 4 + 1 equals 5 and an Enter is queued; with all five characters selected the start is 0,
    // and 0 + 1 leaves the focus where it is. Posting rather than sending lets the current key
    // press finish first, and the queued Enter then goes through navigate like a typed one.
    const QLineEdit *editor = textEditorOf(focus);
    if (!editor || !isTyping(event) || editor->maxLength() <= 0)
        return;
    // The character being typed fills the field: move on once it is in.
    if (selectionStart(editor) + 1 == editor->maxLength())
        QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
}

void TQNEnter::moveToNextField(QWidget *focus, QWidget *control, Qt::KeyboardModifiers modifiers)
{
    // Set before the Tab is sent, because the focus change runs inside sendKey and code reacting
    // to it can already ask for LastEnterControl. The modifiers go along, so Shift+Enter becomes
    // Shift+Tab, which Qt widgets take as a move back.
    g_lastEnterControl = control;
    sendKey(focus, Qt::Key_Tab, modifiers);
}
