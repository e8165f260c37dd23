/*
 * Gives the grid tests a database with the program's own tables, built anew for each instance. The
 * constructor creates the file through the base class, then runs the creation script piece by
 * piece in the default transaction and commits it. A test then fills ENDERECO and reads its ids
 * back through the same attachment.
 */
#pragma once

#include "platform/data/FbTestDatabase.h"
#include "platform/data/FieldValue.h"
#include "platform/data/QueryDataSet.h"

#include <QFile>
#include <QRegularExpression>

// A temporary database made by the program's creation script (plain
// statements separated by ";", "--" comments), forced writes off.
struct GridTestDatabase : FbTestDatabase
{
    GridTestDatabase()
        : FbTestDatabase(options())
    {
        QFile file(QStringLiteral(TAVIMOR_CREATION_SCRIPT));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("creation script not found");
        QString script = QString::fromUtf8(file.readAll());
        // Comments go before the split, since a ";" inside one would cut a statement in two.
        script.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
        FbTransaction &transaction = attachment.defaultTransaction();
        for (const QString &statement : script.split(u';')) {
            // The text after the last ";" is usually blank and is no statement.
            if (!statement.trimmed().isEmpty())
                transaction.executeImmediate(statement.trimmed());
        }
        transaction.commit();
    }

    static FbCreateOptions options()
    {
        FbCreateOptions result;
        result.forcedWrites = false;
        return result;
    }

    // ENDERECO rows with ID_ENDERECO 1..count and DS_LOGRADOURO "Rua <id>".
    void addAddresses(int count)
    {
        // The ids start at 1 on each call, and a count of 0 inserts nothing.
        run(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                           "INSERT INTO ENDERECO (ID_ENDERECO, DS_LOGRADOURO, ID_PESSOA) VALUES (:I, 'Rua ' || :I, 1); "
                           "I = I + 1; END END")
                .arg(count));
    }

    // The ids left in ENDERECO, in order, joined with ",".
    QString addressIds()
    {
        FbStatement statement(attachment.defaultTransaction(),
                              QStringLiteral("SELECT ID_ENDERECO FROM ENDERECO ORDER BY ID_ENDERECO"));
        statement.open();
        QStringList ids;
        while (statement.fetch())
            ids.append(FieldValue::toText(statement.value(0)));
        // Ends the read only after the rows are fetched.
        attachment.defaultTransaction().commit();
        return ids.join(u',');
    }
};
