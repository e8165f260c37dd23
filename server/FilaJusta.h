#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <list>
#include <memory>

// Calls `call` on `here`'s thread and lets it go there, with what it holds
// (a socket's or a timer's owner is not for a pool thread): a call posted by
// QMetaObject::invokeMethod may be let go by the posting thread instead,
// once the loop has run it.
template<typename Call>
void PostBack(QObject &here, Call call)
{
    auto *held = new Call(std::move(call));
    QMetaObject::invokeMethod(
        &here,
        [held] {
            std::unique_ptr<Call> own(held);
            (*own)();
        },
        Qt::QueuedConnection);
}

// Called first on a thread working off the event loop: it yields to the
// loop's thread, so that what it does for one user never starves the loop
// that answers the others; every such thread yields alike.
void YieldToTheLoop();

// Work done off the event loop's thread, a few pieces at a time: the owners
// (users, addresses) take turns, each with at most so many pieces running,
// so one owner's many pieces only make that owner wait. What a piece gives
// back is called on the thread that made the queue. A piece and what it
// holds live and die on that thread: a pool thread only borrows it.
class TFairQueue
{
public:
    // A piece of work, run on a pool thread, that throws nothing; what it
    // returns runs after it on the queue's thread (empty: nothing).
    using Work = std::function<std::function<void()>()>;

    TFairQueue(int threads, int perOwner);
    // Waits for the pieces running; those waiting are dropped.
    ~TFairQueue();
    TFairQueue(const TFairQueue &) = delete;
    TFairQueue &operator=(const TFairQueue &) = delete;

    void setLimits(int threads, int perOwner);
    void run(const QString &owner, Work work);
    // Pieces running and waiting.
    int pending() const { return m_running + m_waiting; }

private:
    struct Piece
    {
        QString owner;
        Work work;
    };
    void next();

    int m_threads;
    int m_perOwner;
    QHash<QString, std::deque<Work>> m_queued; // by owner
    QHash<QString, int> m_runningOf; // by owner
    std::list<Piece> m_pieces; // running
    std::deque<QString> m_turns; // owners with work queued, the next first
    int m_waiting = 0;
    int m_running = 0;
    QObject m_here;
    QThreadPool m_pool;
};
