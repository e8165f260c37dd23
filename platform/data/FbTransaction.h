#pragma once

#include <QString>

#include <vector>

namespace Firebird {
class ITransaction;
}

class FbAttachment;
class FbError;
class FbStatement;

// Parameters of a transaction (its TPB).
struct FbTransactionOptions
{
    enum class Isolation {
        ReadCommitted,
        Snapshot, // "concurrency": sees the database as it was at start
        SnapshotTableStability, // "consistency": also locks the tables it reads
    };
    Isolation isolation = Isolation::ReadCommitted;
    // Read committed only: read the newest committed version of a row instead
    // of waiting for (or failing on) an uncommitted one.
    bool recordVersion = true;
    // Wait for a conflicting lock to be released instead of failing at once.
    bool wait = true;
    int lockTimeoutSeconds = 0; // with wait; 0 waits as long as it takes
    bool readOnly = false;
};

// A transaction on an attachment, started on demand and ended by
// commit/rollback, after which it may start again (like a Delphi
// transaction component). Savepoints are set through Savepoint and
// HeldSavepoint (Savepoint.h).
class FbTransaction
{
public:
    explicit FbTransaction(FbAttachment &attachment, FbTransactionOptions options = {});
    ~FbTransaction(); // rolls back when active
    FbTransaction(const FbTransaction &) = delete;
    FbTransaction &operator=(const FbTransaction &) = delete;

    FbAttachment &attachment() const { return m_attachment; }
    const FbTransactionOptions &options() const { return m_options; }
    bool isActive() const { return m_handle != nullptr; }
    // How many times it ended, committed or rolled back, retaining or not:
    // savepoints set before an end are gone with it.
    quint64 ends() const { return m_ends; }

    // Starts the transaction when it is not active. Raises FbError.
    void start();
    // Commit and rollback end the transaction and close the cursors opened in
    // it; the retaining forms keep it (and its open cursors) going. All four
    // do nothing when the transaction is not active. Raise FbError. When the
    // connection is lost the transaction ends all the same (a commit still
    // raises: nothing was written).
    void commit();
    void rollback();
    void commitRetaining();
    void rollbackRetaining();

    // Runs a statement without parameters or result (DDL, SAVEPOINT, ...),
    // starting the transaction when needed. The text is not parsed for
    // :NAME, so PSQL bodies pass unchanged. Raises FbError.
    void executeImmediate(const QString &sql);

    // The started transaction (started now when needed), for the layer
    // itself and for code that needs the raw interface.
    Firebird::ITransaction *handle();

private:
    friend class FbAttachment;
    friend class FbStatement;
    void registerCursor(FbStatement *statement);
    void unregisterCursor(FbStatement *statement);
    void closeCursors();
    void end(bool commit);
    void retain(bool commit);
    void forgetLostHandle(const FbError &error, bool commit);

    FbAttachment &m_attachment;
    const FbTransactionOptions m_options;
    Firebird::ITransaction *m_handle = nullptr;
    quint64 m_ends = 0;
    std::vector<FbStatement *> m_openCursors;
};
