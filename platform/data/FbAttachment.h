#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace Firebird {
class IAttachment;
}

class FbTransaction;

// How to reach a database through the embedded engine.
struct FbConnectionParams
{
    bool operator==(const FbConnectionParams &) const = default;

    QString database; // path of the database file (no host prefix: embedded)
    QString user = QStringLiteral("SYSDBA");
    QString password; // not checked by the embedded engine
    // The connection character set. Text is converted to and from QString by
    // the character set of each value: UTF8/UNICODE_FSS as UTF-8, every
    // other one (ISO8859_1, NONE, OCTETS) as Windows-1252 bytes.
    QString charset = QStringLiteral("ISO8859_1");
    // When set, attaching switches the file's forced writes (a change of the
    // file's header: the owner or SYSDBA only).
    std::optional<bool> forcedWrites;
};

// Parameters of a new database file.
struct FbCreateOptions
{
    int pageSize = 4096;
    QString charset = QStringLiteral("ISO8859_1"); // default character set of the database
    int dialect = 3;
    std::optional<bool> forcedWrites; // the engine's default (on) when empty
    std::optional<int> sweepInterval; // the engine's default when empty
    bool reserveSpace = true;
};

// One attachment (connection) to a database file. Several FbAttachment
// objects may hold the same file in one process. Owns a default transaction
// (read committed, record version, wait); more transactions may be made on
// it with FbTransaction. Transactions and statements must not outlive the
// attachment they were made on.
class FbAttachment
{
public:
    FbAttachment();
    ~FbAttachment(); // detaches
    FbAttachment(const FbAttachment &) = delete;
    FbAttachment &operator=(const FbAttachment &) = delete;

    // Opens an existing database file. Raises FbError.
    void attach(const FbConnectionParams &params);
    // Creates the database file and stays attached to it; fails when the file
    // exists. Raises FbError.
    void create(const FbConnectionParams &params, const FbCreateOptions &options = {});
    // Rolls back the transactions still active, then detaches. Does nothing
    // when not attached. A connection already lost is only forgotten.
    void detach();
    // Takes over other's connection, which then is detached; this one
    // detaches first. Other's transactions are rolled back and stay with it.
    void takeOver(FbAttachment &other);
    // Drops the database: the engine deletes the file and the attachment is
    // closed. While another attachment holds the file the engine refuses:
    // FbError is raised, the file stays and this attachment stays open. On a
    // connection already lost FbError is raised, the file stays and the
    // attachment is closed.
    void drop();

    // Whether the engine writes every page to disk at once (forced writes):
    // with them on, a commit is on disk when it returns. Raises FbError.
    bool forcedWrites();
    // Switches forced writes of the attached file, through a second, short
    // attachment; switching them on also syncs what was written before.
    // Raises FbError.
    void setForcedWrites(bool on);

    bool isAttached() const { return m_handle != nullptr; }
    // Raises Exception when the attachment is not attached.
    void requireAttached() const;
    const FbConnectionParams &params() const { return m_params; }
    // The transaction screens share; started on first use.
    FbTransaction &defaultTransaction() { return *m_defaultTransaction; }

    // For the layer itself and for code that needs the raw interface.
    Firebird::IAttachment *handle() const { return m_handle; }
    // SQL text in the connection character set.
    QByteArray encodeSql(const QString &sql) const;
    // Names and texts the engine reports in the connection character set.
    QString decodeText(const char *text) const;

private:
    friend class FbTransaction;
    void registerTransaction(FbTransaction *transaction);
    void unregisterTransaction(FbTransaction *transaction);
    void open(const FbConnectionParams &params, const FbCreateOptions *createOptions);
    void close(bool dropDatabase);
    void rollbackActiveTransactions();

    Firebird::IAttachment *m_handle = nullptr;
    FbConnectionParams m_params;
    bool m_utf8 = false;
    std::vector<FbTransaction *> m_transactions;
    std::unique_ptr<FbTransaction> m_defaultTransaction;
};
