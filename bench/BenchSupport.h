#pragma once

#include "client/shell/CriacaoBancoDados.h"
#include "platform/core/HeapSettings.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"

#include <QCoreApplication>
#include <QStringList>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

class QWidget;

// Helpers shared by the benchmarks that read a database, show widgets and
// weigh the heap.
namespace BenchSupport {

// Before the application: the client's own heap settings (the engine sets
// TZ as it does in the client), and the offscreen platform unless another
// is chosen.
inline void prepareProcess()
{
    HeapSettings::apply();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Every benchmark's database is made as the client makes its own, forced
// writes included, so that a timed commit waits for the disk as a user's
// does: the client's creation options, the statements (each committed) run
// before forced writes come on, as the client's scripts are.
inline void createDatabase(FbAttachment &attachment, const QString &path, const QStringList &statements)
{
    FbConnectionParams params;
    params.database = path;
    CriarBancoDadosScripts(attachment, params, {}, false);
    FbTransaction &transaction = attachment.defaultTransaction();
    for (const QString &statement : statements) {
        transaction.executeImmediate(statement);
        transaction.commit();
    }
    attachment.setForcedWrites(true);
}

// The client's database with its whole schema (its creation scripts). Link
// tavimor_resources.
inline void createClientDatabase(FbAttachment &attachment, const QString &path)
{
    FbConnectionParams params;
    params.database = path;
    CriarBancoDadosScripts(attachment, params, ScriptsBancoDados(), true);
    attachment.defaultTransaction().commit();
}

inline std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Lets shown views lay out, fetch and paint.
inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

using Clock = std::chrono::steady_clock;

// Seconds from `since` to now.
inline double seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Seconds `work` takes.
template<typename Work>
double timed(Work &&work)
{
    const Clock::time_point start = Clock::now();
    work();
    return seconds(start);
}

// The window a screen's editing lock asks, with the lock's manager
// (TQNTransactionControlManager), made once per process as the main form's.
template<typename Manager, typename Window = QWidget>
Window &mainWindow()
{
    static Window window;
    static auto *manager = new Manager(&window);
    Q_UNUSED(manager);
    return window;
}

// Two pieces of work timed in turns, each first in every other turn, so that
// a busy machine slows both alike. Each answers the seconds it timed.
class InTurns
{
public:
    template<typename Measured, typename Reference>
    void run(Measured &&measured, Reference &&reference)
    {
        if (m_referenceFirst)
            m_reference += reference();
        m_measured += measured();
        if (!m_referenceFirst)
            m_reference += reference();
        m_referenceFirst = !m_referenceFirst;
    }
    double measured() const { return m_measured; }
    double reference() const { return m_reference; }
    double ratio() const { return m_measured / m_reference; }

private:
    double m_measured = 0;
    double m_reference = 0;
    bool m_referenceFirst = false;
};

inline double median(std::vector<double> values)
{
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace BenchSupport
