/*
 * Runs pieces of work on a pool, sharing the threads among owners by turns. A piece goes from its
 * owner's queue to the list of running ones, then to a pool thread; its completion is posted back
 * to the queue's own thread, which updates the counts and starts more. The counters and queues
 * have no lock, so calls belong on that thread.
 */
#include "server/FilaJusta.h"

#include <QMetaObject>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

void YieldToTheLoop()
{
    // On Linux a nice value belongs to a thread, hence the thread id; thread_local makes the call
    // once per thread.
    thread_local const bool lowered = setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10) == 0;
    (void)lowered;
}

TFairQueue::TFairQueue(int threads, int perOwner)
{
    setLimits(threads, perOwner);
}

TFairQueue::~TFairQueue()
{
    m_pool.waitForDone();
}

void TFairQueue::setLimits(int threads, int perOwner)
{
    m_threads = std::max(1, threads);
    m_perOwner = std::max(1, perOwner);
    m_pool.setMaxThreadCount(m_threads);
}

void TFairQueue::run(const QString &owner, Work work)
{
    auto &queued = m_queued[owner];
    // An owner enters the turns only as its queue stops being empty, so it stands there once.
    if (queued.empty())
        m_turns.push_back(owner);
    queued.push_back(std::move(work));
    ++m_waiting;
    next();
}

void TFairQueue::next()
{
    // The owners in turn, passing those with their share running.
    std::size_t passed = 0;
    // `passed` ends the loop when a whole round finds each owner at its share. With 4 threads and
    // 2 per owner, A's five pieces start two; B's later one starts at once.
    while (m_running < m_threads && passed < m_turns.size()) {
        const QString owner = m_turns.front();
        m_turns.pop_front();
        if (m_runningOf.value(owner) >= m_perOwner) {
            m_turns.push_back(owner);
            ++passed;
            continue;
        }
        passed = 0;
        auto &queued = m_queued[owner];
        Work work = std::move(queued.front());
        queued.pop_front();
        if (queued.empty())
            m_queued.remove(owner);
        else
            m_turns.push_back(owner);
        --m_waiting;
        ++m_running;
        ++m_runningOf[owner];
        // The pool borrows the piece; its answer comes back by PostBack.
        Piece *piece = &m_pieces.emplace_back(Piece{ owner, std::move(work) });
        m_pool.start([this, piece] {
            YieldToTheLoop();
            std::function<void()> then = piece->work();
            PostBack(m_here, [this, piece, then = std::move(then)] {
                --m_running;
                if (--m_runningOf[piece->owner] <= 0)
                    m_runningOf.remove(piece->owner);
                // Matched by address, as one owner may have several pieces running.
                m_pieces.remove_if([piece](const Piece &running) { return &running == piece; });
                if (then)
                    then();
                next();
            });
        });
    }
}
