/*
 * Runs work on a new thread while the caller turns a nested event loop, so the call still returns
 * only once the work is done. onItsOwnThread starts the thread, waits and raises the work's error
 * again; its two callers differ only in the wait, one of them filtering the user's input through
 * InputDropped.
 */
#include "platform/core/OffThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <utility>

namespace {

// Drops the user's input to every object of the program while it lives.
class InputDropped : public QObject
{
public:
    explicit InputDropped(StillTakesInput spared)
        : m_spared(std::move(spared))
    {
        // A filter on the application object sees events before their receivers do, so one filter
        // covers all windows of the GUI thread.
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputDropped() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputDropped(const InputDropped &) = delete;
    InputDropped &operator=(const InputDropped &) = delete;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        // Asked before the type is looked at, so a spared receiver can get even a close.
        if (m_spared && m_spared(receiver, event))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::Drop:
            return true;
        case QEvent::Close:
            // The window system's close button; a close the program asks
            // for goes on.
            if (receiver->isWindowType() || event->spontaneous()) {
                // A close event starts out accepted; swallowing it without ignore() would let the
                // window close.
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    const StillTakesInput m_spared;
};

} // namespace

void waitWithoutInput(QEventLoop &loop, const StillTakesInput &stillTakesInput)
{
    const InputDropped dropped(stillTakesInput);
    loop.exec();
}

namespace {

// `work` on a thread of its own, this thread turning `wait` meanwhile.
void onItsOwnThread(const std::function<void()> &work, const std::function<void(QEventLoop &)> &wait)
{
    std::exception_ptr error;
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&work, &error] {
        try {
            work();
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is carried
            // over to the caller.
            error = std::current_exception();
        }
    }));
    // The loop lives in the calling thread, so quit arrives as a queued call: work that ends
    // before the loop starts still stops it.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    wait(loop);
    // finished is emitted shortly before the thread really ends; only after this wait may `error`
    // be read and the QThread destroyed.
    thread->wait();
    if (error)
        std::rethrow_exception(error);
}

} // namespace

void runOffThread(const std::function<void()> &work, const StillTakesInput &stillTakesInput)
{
    onItsOwnThread(work, [&stillTakesInput](QEventLoop &loop) { waitWithoutInput(loop, stillTakesInput); });
}

void runOffThreadTakingInput(const std::function<void()> &work)
{
    onItsOwnThread(work, [](QEventLoop &loop) { loop.exec(); });
}

void releaseOffThread(std::shared_ptr<void> held)
{
    // The destruction moves to the pool only if this is the last reference.
    if (held)
        QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}
