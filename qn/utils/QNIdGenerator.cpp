/*
 * Makes row keys from the clock: GerarNovoId turns a moment into a number, reserves that number or
 * a greater one, and returns it negated. Without a store the reservation is made in a registry
 * shared by the whole process. With a store from OnDatabase it is made in a Firebird sequence
 * picked by the number's digit count. PrepareDatabase has to come first on a database, since it
 * creates those sequences and raises them to the keys its tables already hold.
 */
#include "qn/utils/QNIdGenerator.h"

#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/SqlIdentifier.h"
#include "qn/utils/QNClock.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The keys given in this process, and for each time-based value the next
// one to try, so that a burst within one millisecond does not rescan.
struct Issued
{
    // Holds magnitudes, before the sign is changed. Entries are not removed, so the registry grows
    // with the keys given.
    QSet<qint64> keys;
    QHash<qint64, qint64> next;
};

Issued &issued()
{
    static Issued registry;
    return registry;
}

// Keys have 13 to 15 digits; each count has its own sequence, so that the
// greatest key given is a bound within it.
constexpr int LeastDigits = 13;
constexpr int MostDigits = 15;

int digitsOf(qint64 magnitude)
{
    int digits = 1;
    for (; magnitude >= 10; magnitude /= 10)
        ++digits;
    return digits;
}

QString sequenceFor(int digits)
{
    // Years 2000 to 2009 lose their leading zero, so a moment can come out with fewer than 13
    // digits; the clamp sends it to the first sequence.
    return u"GEN_CHAVE_%1"_s.arg(std::clamp(digits, LeastDigits, MostDigits));
}

qint64 powerOfTen(int exponent)
{
    // Whole-number arithmetic keeps the range limits exact; the exponents used here go up to 15,
    // well within 64 bits.
    qint64 power = 1;
    while (exponent-- > 0)
        power *= 10;
    return power;
}

} // namespace

TQNIdGenerator::TQNIdGenerator(Clock clock, Store store)
    : m_clock(std::move(clock))
    , m_store(std::move(store))
{
}

qint64 TQNIdGenerator::TimeDigits(const QDateTime &moment)
{
    // Twelve digits of date and time plus one to three of milliseconds: at most 15, so the
    // conversion cannot overflow.
    const QString digits = moment.toString(QStringLiteral("yyMMddhhmmss")) + QString::number(moment.time().msec());
    return digits.toLongLong();
}

double TQNIdGenerator::GerarNovoId()
{
    const qint64 base = TimeDigits(m_clock ? m_clock() : QNClock::now());
    if (m_store)
        return -double(m_store(base));
    Issued &registry = issued();
    // A second call for 24030514070945 starts at 24030514070946. The loop is still needed, because
    // that number may have been given for another moment.
    qint64 key = registry.next.value(base, base);
    while (registry.keys.contains(key))
        ++key;
    registry.keys.insert(key);
    registry.next.insert(base, key + 1);
    // A double holds whole numbers exactly up to 2^53, about 9.007 x 10^15, so a 15-digit key
    // loses nothing.
    return -double(key);
}

TQNIdGenerator::Store TQNIdGenerator::OnDatabase(FbTransaction &transaction)
{
    // The transaction is held by reference and must outlive the store. With the sequence at 10 and
    // 50 wanted, the first step gives 11 and the second adds 39 to reach 50. If two callers first
    // get 11 and 12, their second steps give 51 and 89, still different and large enough.
    return [&transaction](qint64 least) {
        // One statement: the sequence only grows, so every answer is new; a
        // step to `least` is taken from the value just read, never below it.
        FbStatement take(transaction,
                         u"EXECUTE BLOCK (MENOR BIGINT = :MENOR) RETURNS (CHAVE BIGINT) AS "
                         u"BEGIN "
                         u"  CHAVE = GEN_ID(%1, 1); "
                         u"  IF (CHAVE < MENOR) THEN CHAVE = GEN_ID(%1, MENOR - CHAVE); "
                         u"  SUSPEND; "
                         u"END"_s.arg(sequenceFor(digitsOf(least))));
        take.setInt64(u"MENOR", least);
        take.open();
        take.fetch();
        return take.getInt64(0);
    };
}

QStringList TQNIdGenerator::PrepareDatabase(FbTransaction &transaction)
{
    QStringList created;
    QSet<QString> existing;
    {
        // TRIM matters because system names come padded with blanks and would not equal the names
        // built here.
        FbStatement sequences(transaction, u"SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS"_s);
        sequences.open();
        while (sequences.fetch())
            existing.insert(sequences.getString(0));
    }
    for (int digits = LeastDigits; digits <= MostDigits; ++digits) {
        const QString name = sequenceFor(digits);
        if (!existing.contains(name)) {
            transaction.executeImmediate(u"CREATE SEQUENCE "_s + name);
            created += u"Sequência %1 criada."_s.arg(name);
        }
    }
    // Done before the sequences are used below. It also commits whatever else the caller's
    // transaction holds.
    if (!created.isEmpty())
        transaction.commit();

    // Whole-number single-column primary keys wide enough for a key.
    QList<std::pair<QString, QString>> keys;
    {
        // Field type 16 is the 64-bit integer; a NUMERIC with decimals can share it but has a
        // negative scale, so the scale is tested too.
        FbStatement columns(transaction,
                            u"SELECT TRIM(C.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) "
                            u"FROM RDB$RELATION_CONSTRAINTS C "
                            u"JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                            u"JOIN RDB$RELATION_FIELDS R ON R.RDB$RELATION_NAME = C.RDB$RELATION_NAME "
                            u"AND R.RDB$FIELD_NAME = S.RDB$FIELD_NAME "
                            u"JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                            u"WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' AND F.RDB$FIELD_TYPE = 16 "
                            u"AND COALESCE(F.RDB$FIELD_SCALE, 0) = 0 "
                            u"AND (SELECT COUNT(*) FROM RDB$INDEX_SEGMENTS T "
                            u"WHERE T.RDB$INDEX_NAME = C.RDB$INDEX_NAME) = 1"_s);
        columns.open();
        while (columns.fetch())
            keys.append({ columns.getString(0), columns.getString(1) });
    }
    for (int digits = LeastDigits; digits <= MostDigits; ++digits) {
        qint64 greatest = 0;
        for (const auto &[table, column] : keys) {
            // The least negative key of these digits: an index walk from the low end.
            FbStatement least(transaction,
                              u"SELECT MIN(%2) FROM %1 WHERE %2 BETWEEN :DE AND :ATE"_s.arg(quotedIdentifier(table),
                                                                                            quotedIdentifier(column)));
            // Keys are stored negated, so the limits swap: 13 digits means -9999999999999 to
            // -1000000000000, and the minimum is the greatest magnitude.
            least.setInt64(u"DE", -(powerOfTen(digits) - 1));
            least.setInt64(u"ATE", -powerOfTen(digits - 1));
            least.open();
            // MIN over no rows still answers one row, holding null.
            if (least.fetch() && !least.isNull(0))
                greatest = std::max(greatest, -least.getInt64(0));
        }
        // Asking for a key of at least this size lifts the sequence to it. The key is thrown away,
        // so a sequence already that high just loses one number. With no key found, nothing is
        // taken.
        if (greatest > 0)
            OnDatabase(transaction)(greatest);
    }
    return created;
}
