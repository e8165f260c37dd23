#pragma once

#include <QAction>
#include <QPointer>

#include <functional>

class TQNAction;

// Hooks around the handler of an action; the editing lock wraps the
// transactional actions of a screen with them.
class TQNActionInterceptor
{
public:
    // Before the handler; refuses the action by raising an Exception.
    virtual void BeforeExecute(TQNAction &action) = 0;
    // After the handler, when it returned normally.
    virtual void AfterExecute(TQNAction &action) = 0;

protected:
    ~TQNActionInterceptor() = default;
};

// An action of the screens. Its handler runs through Execute(), between the
// hooks of its interceptor; triggering the action (button, menu, shortcut)
// calls Execute() and hands an error it raises to ApplicationErrors. Give the
// handler with setOnExecute(); do not connect handlers to triggered().
class TQNAction : public QAction
{
    Q_OBJECT
    Q_PROPERTY(bool Transactional READ Transactional WRITE setTransactional)
    Q_PROPERTY(bool FinishTransaction READ FinishTransaction WRITE setFinishTransaction)

public:
    using Handler = std::function<void()>;

    explicit TQNAction(QObject *parent = nullptr);

    // Needs the editing lock before it runs.
    bool Transactional() const { return m_transactional; }
    void setTransactional(bool transactional) { m_transactional = transactional; }
    // Ends the edit it belongs to (save, cancel).
    bool FinishTransaction() const { return m_finishTransaction; }
    void setFinishTransaction(bool finishTransaction) { m_finishTransaction = finishTransaction; }

    void setOnExecute(Handler handler) { m_onExecute = std::move(handler); }

    TQNActionInterceptor *interceptor() const { return m_interceptor; }
    // Not owned; null removes it.
    void setInterceptor(TQNActionInterceptor *interceptor) { m_interceptor = interceptor; }

    // Before-hook, handler, after-hook. Errors reach the caller; an error of
    // the before-hook keeps the handler from running, one of the handler
    // skips the after-hook.
    void Execute();

private:
    bool m_transactional = false;
    bool m_finishTransaction = false;
    Handler m_onExecute;
    TQNActionInterceptor *m_interceptor = nullptr;
};
