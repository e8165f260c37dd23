/*
 * Issues the savepoint statements on a transaction and notes its ends() count when the savepoint
 * is set. A savepoint dies with its transaction, so both classes compare that count before undoing
 * and send nothing if it changed. They hold the transaction by reference, which must outlive them.
 */
#include "platform/data/Savepoint.h"

#include "platform/Exception.h"
#include "platform/data/FbTransaction.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

// The transaction has neither ended nor been started again since `ends`.
bool stillRunning(const FbTransaction &transaction, quint64 ends)
{
    return transaction.isActive() && transaction.ends() == ends;
}

} // namespace

Savepoint::Savepoint(FbTransaction &transaction, const QString &name)
    : m_transaction(transaction)
    , m_name(name)
    , m_ends(transaction.ends())
{
    m_transaction.executeImmediate(u"SAVEPOINT "_s + m_name);
}

Savepoint::~Savepoint()
{
    if (m_ended)
        return;
    // An exception leaving a destructor would terminate the program.
    try {
        rollback();
    } catch (const Exception &error) {
        // The error that unwound the scope is the one to report.
        qWarning().noquote() << u"ROLLBACK TO SAVEPOINT %1 failed: %2"_s.arg(m_name, error.message());
    }
}

bool Savepoint::live() const
{
    return !m_ended && stillRunning(m_transaction, m_ends);
}

void Savepoint::release()
{
    const bool set = live();
    // Marked before the statement, so if it raises, the destructor does not roll back as well;
    // live() has to be read first.
    m_ended = true;
    if (set)
        m_transaction.executeImmediate(u"RELEASE SAVEPOINT "_s + m_name);
}

void Savepoint::rollback()
{
    const bool set = live();
    m_ended = true;
    if (!set)
        return;
    m_transaction.executeImmediate(u"ROLLBACK TO SAVEPOINT "_s + m_name);
    // ROLLBACK TO undoes the work but leaves the savepoint set, so it is released too.
    m_transaction.executeImmediate(u"RELEASE SAVEPOINT "_s + m_name);
}

void Savepoint::commitRetaining()
{
    m_ended = true;
    m_transaction.commitRetaining();
}

HeldSavepoint::HeldSavepoint(FbTransaction &transaction, const QString &name)
    : m_transaction(transaction)
    , m_name(name)
{
}

void HeldSavepoint::set()
{
    // The engine replaces a savepoint of the same name.
    m_transaction.executeImmediate(u"SAVEPOINT "_s + m_name);
    // Noted only once the statement succeeded.
    m_ends = m_transaction.ends();
}

void HeldSavepoint::rollback()
{
    if (m_ends && stillRunning(m_transaction, *m_ends))
        m_transaction.executeImmediate(u"ROLLBACK TO SAVEPOINT "_s + m_name);
}
