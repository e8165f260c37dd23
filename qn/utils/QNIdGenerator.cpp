#include "qn/utils/QNIdGenerator.h"

#include "qn/utils/QNClock.h"

#include <QHash>
#include <QSet>

namespace {

// The keys given in this process, and for each time-based value the next
// one to try, so that a burst within one millisecond does not rescan.
struct Issued
{
    QSet<qint64> keys;
    QHash<qint64, qint64> next;
};

Issued &issued()
{
    static Issued registry;
    return registry;
}

} // namespace

TQNIdGenerator::TQNIdGenerator(Clock clock)
    : m_clock(std::move(clock))
{
}

qint64 TQNIdGenerator::TimeDigits(const QDateTime &moment)
{
    const QString digits = moment.toString(QStringLiteral("yyMMddhhmmss")) + QString::number(moment.time().msec());
    return digits.toLongLong();
}

double TQNIdGenerator::GerarNovoId()
{
    const qint64 base = TimeDigits(m_clock ? m_clock() : QNClock::now());
    Issued &registry = issued();
    qint64 key = registry.next.value(base, base);
    while (registry.keys.contains(key))
        ++key;
    registry.keys.insert(key);
    registry.next.insert(base, key + 1);
    return -double(key);
}
