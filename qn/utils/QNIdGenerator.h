#pragma once

#include <QDateTime>

#include <functional>

// Keys of rows created on this machine (GerarNovoId): the negated number
// whose digits are the two-digit year, month, day, hour, minute and second
// of the clock's moment followed by its milliseconds without leading zeros
// (5 March 2024 14:07:09.045 gives -24030514070945). One reading of the
// clock gives all the parts.
//
// A value is never returned twice in a process, whatever generator and clock
// gave it: a key already given is stepped past (its magnitude grows by one
// until free), so calls within one millisecond, or a clock set back, still
// give new keys. For the GUI thread only.
class TQNIdGenerator
{
public:
    using Clock = std::function<QDateTime()>;

    // The program's clock (QNClock::now) unless another is given.
    explicit TQNIdGenerator(Clock clock = {});

    double GerarNovoId();

    // The time-based magnitude of a moment, before any stepping.
    static qint64 TimeDigits(const QDateTime &moment);

private:
    Clock m_clock;
};
