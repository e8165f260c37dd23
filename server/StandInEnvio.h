#pragma once

#include "platform/middleware/Wire.h"
#include "server/StandInSessoes.h"
#include "server/StandInTabelas.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <QObject>
#include <QThreadPool>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class FbAttachment;

// A table's rows as they came, read again row by row when the send
// finishes: `rows` is a view of `body`, the request's body, kept for it.
struct TStagedTable
{
    QString table;
    QStringList columns;
    QList<int> positions; // of each of the columns in the rows sent
    QByteArray body;
    QByteArray rows;
    qint64 rowCount = 0;

    // Hands each row, in `columns`' order, to `take`.
    template<typename Take>
    void forEachRow(Take &&take) const
    {
        Wire::DataSetReader reader(rows);
        QVariantList sent, row;
        while (reader.next(sent)) {
            row.clear();
            for (const int position : positions)
                row += sent.value(position);
            take(row);
        }
    }
};

// A send started by an equipment and not finished: its tables as staged.
struct TStagedSend
{
    QVariant region;
    qint64 equipment = 0;
    qint64 transaction = 0;
    QList<TStagedTable> tables;
    qint64 bytes = 0; // of the tables' bodies
    qint64 lastUsed = 0; // by the session clock
};

// Sends started and not finished: one ends when unused for idleMs (by the
// session clock, at the sweep); a user holds them for at most so many
// equipments and bytes, one send at most so many rows, refused past any
// with a text. Sends finished are applied side by side, at most `applies`
// at once, each of another user.
struct TStagingLimits
{
    int equipments = 8;
    qint64 bytes = qint64(128) << 20;
    qint64 idleMs = qint64(30) * 60 * 1000;
    qint64 rows = 50000;
    int applies = 3;
};

// The sends: started per user and equipment, their tables staged as they
// come, and at "Finalizar TRANSACAO" applied (TSendApply) all at once, or
// refused. Holds the staged bytes; writes the company's tables only through
// the applies, which run off the event loop's thread, each on an attachment
// of its own: other requests are served while sends are applied. Users take
// turns, a user's sends one after another; sends of different users are
// applied side by side, except that a send touching a row an earlier send
// (not applied yet) touches waits for it: the first to reach the company
// wins.
class TStandInSends
{
public:
    // `clock`: the steady milliseconds a staged send ages by; it outlives this.
    TStandInSends(FbAttachment &database, const std::function<qint64()> &clock);

    void setLimits(const TStagingLimits &limits) { m_limits = limits; }
    qsizetype count() const { return m_staging.size(); }
    // Sends finished and not yet applied (or being applied).
    qsizetype pending() const;
    // Ends the sends idle past their time.
    void sweep();

    // "Iniciar TRANSACAO 2.21": a send of the equipment started, within the
    // user's bounds; the refusal's text, or empty.
    QString start(const TStandInUser &user, qint64 equipment, qint64 transaction);
    // A send of the equipment, started and not finished, let go.
    void discard(const TStandInUser &user, qint64 equipment);
    // A table's rows staged; `body` holds the bytes of the params' DATASET.
    Wire::Params stage(const TStandInUser &user, const QString &action, const Wire::Params &params,
                       const QByteArray &body);
    // The outcome of an apply: "OK" or the answer refusing the send, or what it threw.
    using Done = std::function<void(std::exception_ptr error, const Wire::Params &answer)>;
    // Queues the send for its apply; `done` is called on this thread once it
    // is applied or refused, never before this returns. Throws Refused (409)
    // when the transaction was not started.
    void finish(const TStandInUser &user, qint64 equipment, qint64 transaction, Done done);
    // "Verificar TRANSACAO": "OK" when the transaction was applied, "NÃO"
    // when it was not and never will be (a send of it started and not
    // finished is let go). One waiting for or in its apply is answered
    // through `done` when the apply ends: nothing is returned.
    Wire::Params verify(const TStandInUser &user, qint64 equipment, qint64 transaction, const Done &done);

    ~TStandInSends();

private:
    // The rows a send writes, as hashes of table and key; the tables it
    // writes, and those whose rows it writes under keys the server numbers
    // (any row of them).
    struct Footprint
    {
        QSet<QString> tables;
        QSet<QString> whole;
        std::vector<size_t> rows; // sorted
        bool meets(const Footprint &other) const;
    };
    // A send finished and waiting for, or in, its apply.
    struct Apply
    {
        TStandInUser user;
        TStagedSend staging;
        Done done;
        std::shared_ptr<const Footprint> footprint; // null until worked out
        QList<Done> checks; // "Verificar TRANSACAO" of it, answered when it ends
    };
    // Applies one send after another on an attachment of its own.
    struct Lane
    {
        std::unique_ptr<FbAttachment> database;
        std::unique_ptr<TStandInTables> tables;
        std::shared_ptr<Apply> apply;
    };

    static QString key(const TStandInUser &user, qint64 equipment);
    // The user's sends started and those waiting for their apply: how many
    // other than `except`'s, and their bytes.
    int sendsOf(const QString &user, const QString &except) const;
    qint64 bytesOf(const QString &user) const;
    // The send of this transaction waiting for or in its apply; null when none.
    std::shared_ptr<Apply> pendingApply(const TStandInUser &user, qint64 equipment, qint64 transaction) const;
    // Works out the send's footprint off this thread, then schedules.
    void measure(const std::shared_ptr<Apply> &apply);
    // The send to apply next: of the user whose turn came longest ago among
    // those with none applying, the user's first send, once no earlier send
    // not yet applied touches its rows; null when none may start.
    std::shared_ptr<Apply> nextApply() const;
    // Starts applies on the free lanes while any may start.
    void applyNext();
    void applied(Lane &lane, std::exception_ptr error, const Wire::Params &refused);

    FbAttachment &m_database;
    const std::function<qint64()> &m_clock;
    TStandInTables m_tables;
    QHash<QString, TStagedSend> m_staging; // by user and equipment
    TStagingLimits m_limits;
    QList<std::shared_ptr<Apply>> m_waiting; // in their order of arrival
    std::deque<Lane> m_lanes;
    QHash<QString, qint64> m_turns; // by user: when its last apply started, counted in applies
    qint64 m_started = 0;
    QObject m_here; // the thread `done` is called on
    std::mutex m_dates; // the tables' change dates, moved one apply at a time
    QThreadPool m_measures; // one thread
    QThreadPool m_pool; // a thread a lane; waited for before the attachments go
};
