#pragma once

#include "platform/report/ReportDocument.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

class DataSet;
class DataSourcesDetached;
class QThread;

namespace report {

struct Report;

// Lays a report out on a thread of its own. The pages join document(), on
// the thread that made this object, as they are finished (the first at once,
// then at most four times a second), so that the first ones can be shown
// while the rest is laid out; the number of pages goes into them when the
// layout ends. They are spooled (PageSpool): the memory the document takes
// does not grow with its pages. The report and its datasets must outlive this
// object and are the layout's alone while it runs: the data sources that
// follow them (and their details) are left without them until it ends, and
// nothing else may read or move them meanwhile. Destroying it stops the
// layout and waits for its thread; the spool's file is closed on another.
class PageSpool;

class BackgroundLayout : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundLayout(const Report &report, QObject *parent = nullptr);
    ~BackgroundLayout() override;
    BackgroundLayout(const BackgroundLayout &) = delete;
    BackgroundLayout &operator=(const BackgroundLayout &) = delete;

    // The pages laid out so far; whether the main data has rows once the
    // first page is in.
    const ReportDocument &document() const { return m_document; }
    bool isRunning() const { return m_running; }
    // The report's datasets: what its texts read.
    QList<DataSet *> dataSets() const;

    // Turn the event loop, the user's input dropped, under the busy cursor, until
    // the first page is in / until the layout ends.
    void waitForFirstPage();
    void waitForEnd();
    // Raises the layout's error, if it failed.
    void raiseError() const;

signals:
    void pagesAdded();
    void finished();

private:
    void schedulePages();
    void takePages();
    void ended();
    void waitUntil(const std::function<bool()> &done);

    const Report &m_report;
    ReportDocument m_document;
    std::unique_ptr<DataSourcesDetached> m_detached; // while the layout runs
    bool m_running = true; // until ended() took the last pages
    std::atomic<bool> m_stop = false;
    std::unique_ptr<QThread> m_thread;
    QTimer m_taker; // takes the pages that came since the last take
    QElapsedTimer m_taken;
    std::shared_ptr<PageSpool> m_spool;

    mutable QMutex m_mutex; // guards the four below
    int m_finished = 0; // pages in m_spool
    bool m_taking = false; // a call of takePages is on its way
    bool m_hasData = false;
    std::exception_ptr m_error;
};

} // namespace report
