/*
 * Answers which columns and which primary key a table has, from the database's metadata on the
 * first call for a table and from a hash afterwards. Each miss opens a transaction of its own;
 * nothing here drops an entry, so a table altered later keeps its first answer.
 */
#include "server/StandInTabelas.h"

#include "platform/data/FbTransaction.h"

using namespace Qt::StringLiterals;

TStandInTables::TStandInTables(FbAttachment &database)
    : m_database(database)
{
}

// The reference points into m_columns: a call for another table may insert and move the entries,
// so use it or copy it before the next call.
const QHash<QString, FbFieldType> &TStandInTables::columnTypes(const QString &table)
{
    auto found = m_columns.find(table);
    if (found == m_columns.end()) {
        FbTransaction transaction(m_database);
        QHash<QString, FbFieldType> types;
        for (const FbFieldInfo &field : FbMetadata(transaction).fields(table))
            types.insert(field.name, field.type);
        found = m_columns.insert(table, types);
    }
    return *found;
}

QStringList TStandInTables::primaryKey(const QString &table)
{
    auto found = m_keys.find(table);
    if (found == m_keys.end()) {
        FbTransaction transaction(m_database);
        // A table with no primary key gets an empty list, kept like any other, so it is not asked
        // for again.
        QStringList key;
        for (const FbConstraintInfo &constraint : FbMetadata(transaction).constraints(table))
            if (constraint.type == u"PRIMARY KEY")
                key = constraint.fields;
        found = m_keys.insert(table, key);
    }
    return *found;
}
