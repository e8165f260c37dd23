/*
 * Runs prepareReport on a worker thread and brings its pages into a document that belongs to the
 * constructing thread. For each page the worker appends to the shared spool, records the new count
 * under m_mutex and, unless a call is already pending, queues schedulePages. That paces takePages,
 * which shows the document the spool up to the recorded count. The thread's end leads to ended,
 * which takes the remainder, fills in the total and emits finished; the wait methods spin a local
 * event loop on these signals.
 */
#include "platform/report/BackgroundLayout.h"

#include "platform/core/OffThread.h"
#include "platform/data/DataSource.h"
#include "platform/report/PageSpool.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"

#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QThread>

namespace report {

BackgroundLayout::BackgroundLayout(const Report &report, QObject *parent)
    : QObject(parent)
    , m_report(report)
    , m_document(report.page.size, report.page.orientation)
    , m_spool(std::make_shared<PageSpool>())
{
    m_document.setNoDataMessage(report.noDataMessage);
    m_document.setSpooledPages(m_spool, 0);
    m_detached = std::make_unique<DataSourcesDetached>(report.dataSets());
    m_thread.reset(QThread::create([this] {
        const PageSink sink = [this](ReportPage &&page, bool hasData) {
            const int finished = m_spool->append(ReportPage(std::move(page))); // gone once kept
            bool take = false;
            {
                const QMutexLocker lock(&m_mutex);
                m_finished = finished;
                m_hasData = hasData;
                // If pages 5, 6 and 7 finish before a take, page 5 queues the call and the others
                // just raise m_finished.
                take = !std::exchange(m_taking, true);
            }
            // One call takes every page finished until it runs.
            if (take)
                QMetaObject::invokeMethod(this, &BackgroundLayout::schedulePages, Qt::QueuedConnection);
            // m_stop is read here alone, so a stop asked for in mid-page waits until that page is
            // finished.
            return !m_stop;
        };
        try {
            prepareReport(m_report, sink);
        } catch (...) {
            // An exception leaving the thread's function would end the program; kept here, it
            // waits for raiseError, and ended still runs.
            const QMutexLocker lock(&m_mutex);
            m_error = std::current_exception();
        }
    }));
    connect(m_thread.get(), &QThread::finished, this, &BackgroundLayout::ended);
    m_taker.setSingleShot(true);
    connect(&m_taker, &QTimer::timeout, this, &BackgroundLayout::takePages);
    m_thread->start();
}

QList<DataSet *> BackgroundLayout::dataSets() const
{
    return m_report.dataSets();
}

BackgroundLayout::~BackgroundLayout()
{
    m_stop = true;
    m_thread->wait();
    m_detached.reset();
    // The spool's file closed off the window's thread.
    m_document.setSpooledPages(nullptr, 0);
    releaseOffThread(std::exchange(m_spool, nullptr));
}

// The pages join the document a few times a second, not as each comes:
// every batch repaints what shows them on the window's thread.
void BackgroundLayout::schedulePages()
{
    constexpr qint64 kEveryMs = 250;
    // Before the first take the full interval counts as passed. Later, 100 ms after a take, the
    // timer is set for the other 150.
    const qint64 since = m_taken.isValid() ? m_taken.elapsed() : kEveryMs;
    if (since >= kEveryMs)
        takePages();
    else if (!m_taker.isActive())
        m_taker.start(int(kEveryMs - since));
}

void BackgroundLayout::takePages()
{
    m_taken.start();
    int finished = 0;
    {
        const QMutexLocker lock(&m_mutex);
        finished = m_finished;
        // Cleared under the lock that read the count, so a page finishing later queues a new call.
        m_taking = false;
        m_document.setHasData(m_hasData);
    }
    if (finished == m_document.pageCount())
        return;
    m_document.setSpooledPages(m_spool, finished);
    emit pagesAdded();
}

void BackgroundLayout::ended()
{
    m_taker.stop();
    m_thread->wait();
    takePages();
    m_document.fillTotalPages();
    // Set before the signal, since waitUntil's conditions read it when finished arrives.
    m_running = false;
    m_detached.reset();
    emit finished();
}

void BackgroundLayout::waitUntil(const std::function<bool()> &done)
{
    if (done())
        return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop loop;
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    connect(this, &BackgroundLayout::pagesAdded, &loop, check);
    connect(this, &BackgroundLayout::finished, &loop, check);
    waitWithoutInput(loop);
    QGuiApplication::restoreOverrideCursor();
}

void BackgroundLayout::waitForFirstPage()
{
    // A layout that ends without a page must end the wait too.
    waitUntil([this] { return !m_running || m_document.pageCount() > 0; });
}

void BackgroundLayout::waitForEnd()
{
    waitUntil([this] { return !m_running; });
}

void BackgroundLayout::raiseError() const
{
    std::exception_ptr error;
    {
        const QMutexLocker lock(&m_mutex);
        error = m_error;
    }
    if (error)
        std::rethrow_exception(error);
}

} // namespace report
