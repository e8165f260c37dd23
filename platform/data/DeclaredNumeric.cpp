/*
 * Tells which columns of a relation are declared NUMERIC or DECIMAL and works out the largest
 * value such a declaration allows. DeclaredNumerics filters the relation's metadata through
 * IsDeclaredNumeric and keeps the result in a static cache that its mutex guards for every thread.
 */
#include "platform/data/DeclaredNumeric.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbTransaction.h"

#include <QMutex>

bool IsDeclaredNumeric(const FbFieldType &type)
{
    // RDB$FIELD_TYPE of SMALLINT, INTEGER, BIGINT and INT128.
    const bool integer = type.fieldType == 7 || type.fieldType == 8 || type.fieldType == 16 || type.fieldType == 26;
    return integer && (type.subType == 1 || type.subType == 2 || type.scale < 0);
}

QHash<QString, DeclaredNumeric> DeclaredNumerics(FbTransaction &transaction, const QString &relation)
{
    // The file's facts: kept by file and relation for the program's run
    // (report threads read them too).
    static QMutex lock;
    static QHash<QString, QHash<QString, DeclaredNumeric>> known;
    const QString key = transaction.attachment().params().database + u'\n' + relation;
    {
        const QMutexLocker locked(&lock);
        if (const auto found = known.constFind(key); found != known.cend())
            return *found;
    }
    // Read outside the lock, so a slow query holds up no other thread. Two threads may then read
    // the same relation, and the later insert replaces the earlier one.
    const QList<FbFieldInfo> columns = FbMetadata(transaction).fields(relation);
    QHash<QString, DeclaredNumeric> declared;
    for (const FbFieldInfo &column : columns) {
        // The metadata scale is negative: NUMERIC(8,2) arrives as -2 and is kept as 2.
        if (IsDeclaredNumeric(column.type) && column.type.precision > 0)
            declared.insert(column.name, { column.type.precision, -column.type.scale });
    }
    if (!columns.isEmpty()) {
        const QMutexLocker locked(&lock);
        known.insert(key, declared);
    }
    return declared;
}

std::optional<Numeric> LargestNumeric(int digits, int scale)
{
    if (digits <= 0 || digits > 18 || scale < 0 || scale > digits)
        return std::nullopt;
    // Eighteen nines still fit a qint64; nineteen would overflow it.
    qint64 nines = 0;
    for (int digit = 0; digit < digits; ++digit)
        nines = nines * 10 + 9;
    return Numeric(nines, scale);
}
