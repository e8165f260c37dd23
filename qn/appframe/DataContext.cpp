/*
 * Supplies a screen's data with its transaction, new keys and the time; one replaceable clock
 * drives both now() and the keys.
 */
#include "qn/appframe/DataContext.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"
#include "qn/utils/QNClock.h"
#include "qn/utils/QNIdGenerator.h"

TDataContext::TDataContext(FbAttachment &attachment, FbTransaction *transaction)
    : m_attachment(&attachment)
    , m_transaction(transaction ? transaction : &attachment.defaultTransaction())
{
}

double TDataContext::GerarNovoId() const
{
    // Keys are remembered in the database; before one is open, within the run.
    if (!m_transaction->attachment().isAttached())
        return TQNIdGenerator([this] { return now(); }).GerarNovoId();
    // Uses this context's own transaction, so a copy from withTransaction makes its keys through
    // the other one.
    return TQNIdGenerator([this] { return now(); }, TQNIdGenerator::OnDatabase(*m_transaction)).GerarNovoId();
}

QDateTime TDataContext::now() const
{
    return m_clock ? m_clock() : QNClock::now();
}
