#pragma once

#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

#include <QTemporaryDir>
#include <QTest>

// A new database file in its own temporary folder, with an attachment to it.
struct FbTestDatabase
{
    explicit FbTestDatabase(const FbCreateOptions &options = {})
    {
        attachment.create(params(), options);
    }

    FbConnectionParams params() const
    {
        FbConnectionParams params;
        params.database = path;
        return params;
    }

    // Runs DDL or DML in the default transaction and commits.
    void run(const QString &sql)
    {
        attachment.defaultTransaction().executeImmediate(sql);
        attachment.defaultTransaction().commit();
    }

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("test.fdb"));
    FbAttachment attachment;
};

// The one value of a single-row query.
inline QVariant queryValue(FbTransaction &transaction, const QString &sql)
{
    FbStatement statement(transaction, sql);
    statement.open();
    if (!statement.fetch())
        return QVariant();
    return statement.value(0);
}
