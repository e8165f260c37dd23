#pragma once

#include "platform/middleware/Wire.h"
#include "server/FilaJusta.h"
#include "server/StandInSessoes.h"
#include "server/StandInTabelas.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QObject>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>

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
// with a text.
struct TStagingLimits
{
    int equipments = 8;
    qint64 bytes = qint64(128) << 20;
    qint64 idleMs = qint64(30) * 60 * 1000;
    qint64 rows = 50000;
};

// The sends: started per user and equipment, their tables staged as they
// come, and at "Finalizar TRANSACAO" applied (TSendApply) all at once, or
// refused. Holds the staged bytes; writes the company's tables only through
// the apply, which runs off the event loop's thread on an attachment of its
// own, one send at a time, the users taking turns: other requests are
// served while a send is applied.
class TStandInSends
{
public:
    // `clock`: the steady milliseconds a staged send ages by; it outlives this.
    TStandInSends(FbAttachment &database, const std::function<qint64()> &clock);

    void setLimits(const TStagingLimits &limits) { m_limits = limits; }
    qsizetype count() const { return m_staging.size(); }
    // Tables whose rows are being checked or wait for it.
    int checking() const { return m_checks.pending(); }
    // Ends the sends idle past their time.
    void sweep();

    // "Iniciar TRANSACAO 2.21": a send of the equipment started, within the
    // user's bounds; the refusal's text, or empty.
    QString start(const TStandInUser &user, qint64 equipment, qint64 transaction);
    // A send of the equipment, started and not finished, let go.
    void discard(const TStandInUser &user, qint64 equipment);
    // The outcome of an apply or a stage: "OK" or the answer refusing it, or what it threw.
    using Done = std::function<void(std::exception_ptr error, const Wire::Params &answer)>;
    // A table's rows staged; `body` holds the bytes of the params' DATASET.
    // Refused at once, or answered through `done` (on this thread, never
    // before this returns) once its rows are counted and checked off this
    // thread, a few of one user's tables at a time: nothing is returned.
    Wire::Params stage(const TStandInUser &user, const QString &action, const Wire::Params &params,
                       const QByteArray &body, Done done);
    // Queues the send for its apply; `done` is called on this thread once it
    // is applied or refused, never before this returns. Throws Refused (409)
    // when the transaction was not started.
    void finish(const TStandInUser &user, qint64 equipment, qint64 transaction, Done done);
    // Whether the user finished this transaction of the equipment.
    bool finished(const TStandInUser &user, qint64 equipment, qint64 transaction);

    ~TStandInSends();

private:
    // A send finished and waiting for, or in, its apply.
    struct Apply
    {
        TStandInUser user;
        TStagedSend staging;
        Done done;
    };

    static QString key(const TStandInUser &user, qint64 equipment);
    // The user's sends started and those waiting for their apply: how many
    // other than `except`'s, and their bytes.
    int sendsOf(const QString &user, const QString &except) const;
    qint64 bytesOf(const QString &user) const;
    // A table checked, staged within the send's bounds; the answer.
    Wire::Params staged(const TStandInUser &user, const TStagedTable &staged, qint64 equipment);
    // Starts the next send's apply, when none runs: of another user than
    // the last one's, when any waits.
    void applyNext();

    FbAttachment &m_database;
    const std::function<qint64()> &m_clock;
    TStandInTables m_tables;
    QHash<QString, TStagedSend> m_staging; // by user and equipment
    TStagingLimits m_limits;
    QList<std::shared_ptr<Apply>> m_waiting;
    std::shared_ptr<Apply> m_applying;
    QString m_lastUser;
    QObject m_here; // the thread `done` is called on
    // Used by the apply's thread alone, one apply at a time.
    std::unique_ptr<FbAttachment> m_applyDatabase;
    std::unique_ptr<TStandInTables> m_applyTables;
    QThreadPool m_pool; // one thread; waited for before the attachment goes
    TFairQueue m_checks; // of the rows staged, by user
};
