/*
 * Builds a test database by running the SQL creation scripts, held as Qt resources, command by
 * command in the default transaction, with one commit at the end.
 */
#pragma once

#include "client/shell/BancoDados.h"
#include "platform/data/FbTestDatabase.h"

#include <QFile>

// A temporary database made from the program's creation scripts.
struct SchemaDatabase : FbTestDatabase
{
    SchemaDatabase()
    {
        FbTransaction &transaction = attachment.defaultTransaction();
        for (const char *script : {":/database/criacao.sql", ":/database/complementar.sql"}) {
            QFile file(QString::fromLatin1(script));
            // qFatal ends the program, so tests cannot run on half a schema.
            if (!file.open(QIODevice::ReadOnly))
                qFatal("missing %s", script);
            for (const QString &command : SepararComandosSql(QString::fromUtf8(file.readAll())))
                transaction.executeImmediate(command);
        }
        transaction.commit();
    }
};
