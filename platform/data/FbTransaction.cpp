/*
 * Drives a Firebird transaction that starts on first need and can start again after it has ended.
 * m_handle holds the state: null means inactive, and handle() and executeImmediate() both pass
 * through start() to fill it. The public ending calls go through end() or retain(), which leave
 * errors to forgetLostHandle(). Statements with open cursors are listed here, so that a full end
 * can close them while the handle still exists.
 */
#include "platform/data/FbTransaction.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbStatus.h"

#include <algorithm>
#include <utility>

namespace {

using XpbBuilder = std::unique_ptr<Firebird::IXpbBuilder, FbDisposer>;

// With the default options the tags are write, read_committed, rec_version and wait, with no lock
// timeout.
XpbBuilder transactionParameters(Firebird::ThrowStatusWrapper *s, const FbTransactionOptions &options)
{
    using Isolation = FbTransactionOptions::Isolation;
    XpbBuilder tpb(FbEngine::util()->getXpbBuilder(s, Firebird::IXpbBuilder::TPB, nullptr, 0));
    tpb->insertTag(s, options.readOnly ? isc_tpb_read : isc_tpb_write);
    switch (options.isolation) {
    case Isolation::ReadCommitted:
        tpb->insertTag(s, isc_tpb_read_committed);
        tpb->insertTag(s, options.recordVersion ? isc_tpb_rec_version : isc_tpb_no_rec_version);
        break;
    case Isolation::Snapshot:
        tpb->insertTag(s, isc_tpb_concurrency);
        break;
    case Isolation::SnapshotTableStability:
        tpb->insertTag(s, isc_tpb_consistency);
        break;
    }
    tpb->insertTag(s, options.wait ? isc_tpb_wait : isc_tpb_nowait);
    if (options.wait && options.lockTimeoutSeconds > 0)
        tpb->insertInt(s, isc_tpb_lock_timeout, options.lockTimeoutSeconds);
    return tpb;
}

} // namespace

FbTransaction::FbTransaction(FbAttachment &attachment, FbTransactionOptions options)
    : m_attachment(attachment)
    , m_options(options)
{
    // The attachment keeps this pointer until the destructor unregisters it, so the attachment
    // must outlive the transaction.
    m_attachment.registerTransaction(this);
}

FbTransaction::~FbTransaction()
{
    try {
        rollback();
    } catch (const FbError &) {
        // The handle is released below all the same; the engine ends the
        // transaction with the attachment.
    }
    // Still set only when the rollback above threw.
    if (m_handle)
        m_handle->release();
    Q_ASSERT_X(m_openCursors.empty(), "FbTransaction", "a statement outlives its transaction");
    m_attachment.unregisterTransaction(this);
}

void FbTransaction::start()
{
    if (m_handle)
        return;
    m_attachment.requireAttached();
    FbStatus status;
    // A failed start throws before the assignment, so m_handle stays null and the next call tries
    // again.
    m_handle = status.run([this](auto *s) {
        const XpbBuilder tpb = transactionParameters(s, m_options);
        return m_attachment.handle()->startTransaction(s, tpb->getBufferLength(s), tpb->getBuffer(s));
    });
}

Firebird::ITransaction *FbTransaction::handle()
{
    start();
    return m_handle;
}

void FbTransaction::commit()
{
    end(true);
}

void FbTransaction::rollback()
{
    end(false);
}

void FbTransaction::end(bool commit)
{
    if (!m_handle)
        return;
    // Done first, while the transaction is still valid; if the commit then fails on a live
    // connection, the transaction stays active but its cursors are already closed.
    closeCursors();
    FbStatus status;
    try {
        status.run([&](auto *s) { // both release the handle on success
            if (commit)
                m_handle->commit(s);
            else
                m_handle->rollback(s);
        });
    } catch (const FbError &error) {
        // Returns only for a rollback on a lost connection, with the handle cleared and the end
        // counted; going on would count it twice.
        forgetLostHandle(error, commit);
        return;
    }
    m_handle = nullptr;
    ++m_ends;
}

void FbTransaction::commitRetaining()
{
    retain(true);
}

void FbTransaction::rollbackRetaining()
{
    retain(false);
}

void FbTransaction::retain(bool commit)
{
    if (!m_handle)
        return;
    FbStatus status;
    try {
        status.run([&](auto *s) {
            if (commit)
                m_handle->commitRetaining(s);
            else
                m_handle->rollbackRetaining(s);
        });
    } catch (const FbError &error) {
        forgetLostHandle(error, commit);
        return;
    }
    ++m_ends;
}

// Rethrows error unless the connection is gone; then the engine has ended
// the transaction: its handle is released and a commit still fails.
void FbTransaction::forgetLostHandle(const FbError &error, bool commit)
{
    if (!connectionLost(error))
        throw error;
    // Finds nothing left when called from end(), but after a retaining call the cursors are still
    // open here.
    closeCursors();
    std::exchange(m_handle, nullptr)->release();
    ++m_ends;
    if (commit)
        throw error;
}

void FbTransaction::executeImmediate(const QString &sql)
{
    Firebird::ITransaction *transaction = handle();
    const QByteArray text = m_attachment.encodeSql(sql);
    FbStatus status;
    status.run(sql, [&](auto *s) {
        m_attachment.handle()->execute(s, transaction, text.size(), text.constData(), SQL_DIALECT_V6, nullptr, nullptr,
                                       nullptr, nullptr);
    });
}

void FbTransaction::registerCursor(FbStatement *statement)
{
    // The pointers are not owned; a statement must unregister before it is destroyed.
    m_openCursors.push_back(statement);
}

void FbTransaction::unregisterCursor(FbStatement *statement)
{
    m_openCursors.erase(std::remove(m_openCursors.begin(), m_openCursors.end(), statement), m_openCursors.end());
}

// Takes back() afresh each round, because close() shrinks the vector and would invalidate an
// iterator.
void FbTransaction::closeCursors()
{
    // Each close() unregisters its statement.
    while (!m_openCursors.empty())
        m_openCursors.back()->close();
}
