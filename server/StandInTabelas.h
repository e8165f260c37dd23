#pragma once

#include "platform/data/FbMetadata.h"

#include <QHash>
#include <QString>
#include <QStringList>

class FbAttachment;

// The company tables' columns and primary keys, read once each from the
// database's metadata.
class TStandInTables
{
public:
    explicit TStandInTables(FbAttachment &database);

    const QHash<QString, FbFieldType> &columnTypes(const QString &table);
    QStringList primaryKey(const QString &table);

private:
    FbAttachment &m_database;
    QHash<QString, QHash<QString, FbFieldType>> m_columns; // table -> column -> type
    QHash<QString, QStringList> m_keys; // table -> primary key columns
};
