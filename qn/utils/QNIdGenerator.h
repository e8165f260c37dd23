#pragma once

#include <QDateTime>
#include <QStringList>

#include <functional>

class FbTransaction;

// Keys of rows created on this machine (GerarNovoId): the negated number
// whose digits are the two-digit year, month, day, hour, minute and second
// of the clock's moment followed by its milliseconds without leading zeros
// (5 March 2024 14:07:09.045 gives -24030514070945). One reading of the
// clock gives all the parts.
//
// A key already given is stepped past (its magnitude grows by one until
// free), so calls within one millisecond, or a clock set back, still give
// new keys. Without a store a value is never returned twice in a process,
// whatever generator and clock gave it (GUI thread only). With the
// database's store (OnDatabase) it is never returned twice on that database,
// across runs and processes: a burst that stepped onto the keys of the coming
// seconds leaves them taken for the next run too.
class TQNIdGenerator
{
public:
    using Clock = std::function<QDateTime()>;
    // Given the least magnitude wanted, answers one at least as great and of
    // as many digits that no earlier call answered.
    using Store = std::function<qint64(qint64 least)>;

    // The program's clock (QNClock::now) unless another is given.
    explicit TQNIdGenerator(Clock clock = {}, Store store = {});

    double GerarNovoId();

    // The time-based magnitude of a moment, before any stepping.
    static qint64 TimeDigits(const QDateTime &moment);

    // The keys given on a database, kept in one sequence per number of digits
    // (GEN_CHAVE_13, GEN_CHAVE_14, GEN_CHAVE_15: the greatest magnitude
    // given); each call takes one atomically in the transaction's attachment,
    // whatever the transaction does later. Raises FbError.
    static Store OnDatabase(FbTransaction &transaction);

    // Creates the sequences a database lacks (committed) and raises each to
    // the greatest key of its digits that a single-column key of a table
    // holds. Returns one line per sequence created. Raises FbError.
    static QStringList PrepareDatabase(FbTransaction &transaction);

private:
    Clock m_clock;
    Store m_store;
};
