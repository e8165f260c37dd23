#pragma once

#include "platform/ui/ApplicationEvents.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class QKeyEvent;
class QWidget;

// Keyboard navigator: makes Enter move to the next field throughout the
// application, lets the up and down arrows move between fields and can jump
// to the next field when a field is full. Only controls whose class name is
// in ClassList (ignoring case) are touched. Qt's QLineEdit counts as "TEdit".
//
// While it exists it holds the application's events (ApplicationEvents):
// each of its handlers calls the one it found there first, then its own
// event: OnMessage (a key the navigator turned into another reaches both as
// that other key), OnIdle, OnHint (the signal hintChanged) and OnHelp
// (handled when either answers so). Destroying it puts back what it found.
class TQNEnter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSkip READ AutoSkip WRITE setAutoSkip)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(QStringList ClassList READ ClassList WRITE setClassList)
    Q_PROPERTY(bool KeyBoardArrows READ KeyBoardArrows WRITE setKeyBoardArrows)

public:
    using TMessageEvent = ApplicationEvents::MessageHandler;
    using TIdleEvent = ApplicationEvents::IdleHandler;
    using THelpEvent = ApplicationEvents::HelpHandler;

    explicit TQNEnter(QObject *parent = nullptr);
    ~TQNEnter() override;

    static QStringList DefaultClassList();

    // The control on which Enter last became a move to the next field; null
    // when none or once that control is gone.
    static QWidget *LastEnterControl();

    // Jump to the next field when a character is typed at the last position
    // of a field with a maximum length. Off by default.
    bool AutoSkip() const { return m_autoSkip; }
    void setAutoSkip(bool autoSkip) { m_autoSkip = autoSkip; }

    // When off, every key is passed on untouched. On by default.
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    const QStringList &ClassList() const { return m_classList; }
    void setClassList(const QStringList &classList) { m_classList = classList; }

    // Up and down move to the previous and next field (not in grids and
    // combo boxes). On by default.
    bool KeyBoardArrows() const { return m_keyBoardArrows; }
    void setKeyBoardArrows(bool keyBoardArrows) { m_keyBoardArrows = keyBoardArrows; }

    const TMessageEvent &onMessage() const { return m_onMessage; }
    void setOnMessage(TMessageEvent handler) { m_onMessage = std::move(handler); }
    const TIdleEvent &onIdle() const { return m_onIdle; }
    void setOnIdle(TIdleEvent handler) { m_onIdle = std::move(handler); }
    const THelpEvent &onHelp() const { return m_onHelp; }
    void setOnHelp(THelpEvent handler) { m_onHelp = std::move(handler); }

signals:
    // OnHint: the application's hint changed (ApplicationEvents::hint()).
    void hintChanged();

private:
    void applicationMessage(QObject *receiver, QEvent *event, bool &handled);
    void applicationIdle(QObject *sender, bool &done);
    void applicationHint(QObject *sender);
    bool applicationHelp(quint16 command, qintptr data, bool &callHelp);
    bool navigate(QObject *receiver, QKeyEvent *event);
    bool isHandled(const QWidget *control) const;
    bool keyPressInFocus(QWidget *focus, QKeyEvent *event);
    bool enterInFocus(QWidget *focus, QWidget *control, QKeyEvent *event);
    bool enterPassedOn(QObject *watched, QKeyEvent *event);
    void autoSkip(QWidget *focus, const QKeyEvent *event);
    void moveToNextField(QWidget *focus, QWidget *control, Qt::KeyboardModifiers modifiers);

    QStringList m_classList;
    bool m_autoSkip = false;
    bool m_enabled = true;
    bool m_keyBoardArrows = true;
    TMessageEvent m_onMessage;
    TIdleEvent m_onIdle;
    THelpEvent m_onHelp;

    // The application's handlers found at creation.
    TMessageEvent m_previousMessage;
    TIdleEvent m_previousIdle;
    ApplicationEvents::HintHandler m_previousHint;
    THelpEvent m_previousHelp;

    // An Enter left to its control first: turned into Tab when the control
    // passes it on to its parent unhandled.
    const QKeyEvent *m_pendingEnter = nullptr;
    QPointer<QWidget> m_pendingFocus;
    QPointer<QWidget> m_pendingControl;
};
