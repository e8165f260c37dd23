#include "platform/data/Savepoint.h"

#include "platform/Exception.h"
#include "platform/data/FbTransaction.h"

#include <QDebug>

using namespace Qt::StringLiterals;

Savepoint::Savepoint(FbTransaction &transaction, const QString &name)
    : m_transaction(transaction)
    , m_name(name)
{
    m_transaction.executeImmediate(u"SAVEPOINT "_s + m_name);
}

Savepoint::~Savepoint()
{
    if (m_ended)
        return;
    try {
        rollback();
    } catch (const Exception &error) {
        // The error that unwound the scope is the one to report.
        qWarning().noquote() << u"ROLLBACK TO SAVEPOINT %1 failed: %2"_s.arg(m_name, error.message());
    }
}

void Savepoint::release()
{
    m_ended = true;
    if (m_transaction.isActive())
        m_transaction.executeImmediate(u"RELEASE SAVEPOINT "_s + m_name);
}

void Savepoint::rollback()
{
    m_ended = true;
    if (!m_transaction.isActive())
        return;
    m_transaction.executeImmediate(u"ROLLBACK TO SAVEPOINT "_s + m_name);
    m_transaction.executeImmediate(u"RELEASE SAVEPOINT "_s + m_name);
}

void Savepoint::commitRetaining()
{
    m_ended = true;
    m_transaction.commitRetaining();
}
