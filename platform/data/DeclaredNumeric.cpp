#include "platform/data/DeclaredNumeric.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbMetadata.h"
#include "platform/data/FbTransaction.h"

#include <QMutex>

QHash<QString, int> DeclaredDigits(FbTransaction &transaction, const QString &relation)
{
    // The file's facts: kept by file and table for the program's run (report
    // threads read them too).
    static QMutex lock;
    static QHash<QString, QHash<QString, int>> known;
    const QString key = transaction.attachment().params().database + u'\n' + relation;
    {
        const QMutexLocker locked(&lock);
        if (const auto found = known.constFind(key); found != known.cend())
            return *found;
    }
    QHash<QString, int> digits;
    for (const FbFieldInfo &column : FbMetadata(transaction).fields(relation)) {
        const bool numeric = column.type.subType != 0 || column.type.scale < 0;
        if (numeric && column.type.precision > 0)
            digits.insert(column.name, column.type.precision);
    }
    if (!digits.isEmpty()) {
        const QMutexLocker locked(&lock);
        known.insert(key, digits);
    }
    return digits;
}

std::optional<Numeric> LargestNumeric(int digits, int scale)
{
    if (digits <= 0 || digits > 18 || scale < 0 || scale > digits)
        return std::nullopt;
    qint64 nines = 0;
    for (int digit = 0; digit < digits; ++digit)
        nines = nines * 10 + 9;
    return Numeric(nines, scale);
}
