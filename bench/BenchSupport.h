#pragma once

#include "client/shell/CriacaoBancoDados.h"
#include "platform/core/HeapSettings.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"

#include <QCoreApplication>
#include <QStringList>

#include <malloc.h>

#include <algorithm>
#include <limits>
#include <vector>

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

inline double median(std::vector<double> values)
{
    const auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace BenchSupport
