/*
 * Passes application-wide events to one replaceable handler each, all held in a single static
 * Handlers. Setting a message or hint handler puts an event filter on the application object, and
 * setting an idle handler connects idle() to the event dispatcher. Both hooks need the application
 * to exist: a setter called earlier stores its handler, but the hook waits for a later setter
 * call.
 */
#include "platform/ui/ApplicationEvents.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QStatusTipEvent>

#include <utility>

namespace ApplicationEvents {
namespace {

struct Handlers
{
    MessageHandler message;
    IdleHandler idle;
    HintHandler hint;
    HelpHandler help;
    QString hintText;
};

Handlers &handlers()
{
    static Handlers installed;
    return installed;
}

// Sees every event of the application for OnMessage and the status tips.
class Filter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // Comes before the message handler, so one that sets handled does not stop the hint from
        // changing.
        if (event->type() == QEvent::StatusTip)
            setHint(static_cast<QStatusTipEvent *>(event)->tip());
        bool handled = false;
        // A copy: the handler may replace itself.
        if (const MessageHandler handler = handlers().message)
            handler(receiver, event, handled);
        return handled;
    }
};

void watchEvents()
{
    // The application owns the filter; once it deletes it, the QPointer turns null and a later
    // application can get a filter of its own.
    static QPointer<Filter> filter;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new Filter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

void watchIdle()
{
    static QPointer<QAbstractEventDispatcher> watched;
    QCoreApplication *application = QCoreApplication::instance();
    QAbstractEventDispatcher *dispatcher
        = application ? QAbstractEventDispatcher::instance(application->thread()) : nullptr;
    // A second connection to the same dispatcher would call idle() twice each time the loop is
    // about to wait.
    if (!dispatcher || dispatcher == watched)
        return;
    watched = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, application, &idle);
}

} // namespace

MessageHandler setOnMessage(MessageHandler handler)
{
    watchEvents();
    return std::exchange(handlers().message, std::move(handler));
}

IdleHandler setOnIdle(IdleHandler handler)
{
    watchIdle();
    return std::exchange(handlers().idle, std::move(handler));
}

HintHandler setOnHint(HintHandler handler)
{
    watchEvents();
    return std::exchange(handlers().hint, std::move(handler));
}

HelpHandler setOnHelp(HelpHandler handler)
{
    return std::exchange(handlers().help, std::move(handler));
}

QString hint()
{
    return handlers().hintText;
}

void setHint(const QString &hint)
{
    if (handlers().hintText == hint)
        return;
    // Stored before the handler runs, so that hint() already answers the new text there.
    handlers().hintText = hint;
    if (const HintHandler handler = handlers().hint)
        handler(QCoreApplication::instance());
}

void idle()
{
    // Starts true, so without a handler the loop is left to sleep.
    bool done = true;
    if (const IdleHandler handler = handlers().idle)
        handler(QCoreApplication::instance(), done);
    if (!done && QCoreApplication::instance()) // wakes the loop, which comes back here
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

bool helpCommand(quint16 command, qintptr data)
{
    bool callHelp = true;
    const HelpHandler handler = handlers().help;
    return handler && handler(command, data, callHelp);
}

} // namespace ApplicationEvents
