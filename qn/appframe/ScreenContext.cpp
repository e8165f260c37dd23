/*
 * Gives screens new keys and the current time from one clock: a replaced m_clock also drives
 * GerarNovoId(), and without one both follow QNClock.
 */
#include "qn/appframe/ScreenContext.h"

#include "platform/data/FbAttachment.h"
#include "qn/utils/QNClock.h"

TScreenContext::TScreenContext(FbAttachment &attachment, FbTransaction *transaction)
    : m_attachment(&attachment)
    , m_transaction(transaction ? transaction : &attachment.defaultTransaction())
{
}

double TScreenContext::GerarNovoId() const
{
    return TQNIdGenerator([this] { return now(); }, TQNIdGenerator::OnDatabase(*m_transaction)).GerarNovoId();
}

QDateTime TScreenContext::now() const
{
    return m_clock ? m_clock() : QNClock::now();
}
