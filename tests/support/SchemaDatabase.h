#pragma once

#include "client/shell/BancoDados.h"
#include "support/FbTestDatabase.h"

#include <QFile>

// The database the program's creation scripts make (the real schema), built
// once per test program and copied for every test. Link client_shell and
// tavimor_resources.
inline void fillSchema(FbTestDatabase &db)
{
    FbTransaction &transaction = db.attachment.defaultTransaction();
    for (const QString &name :
         { QStringLiteral(":/database/criacao.sql"), QStringLiteral(":/database/complementar.sql") }) {
        QFile script(name);
        if (!script.open(QIODevice::ReadOnly))
            qFatal("Missing script %s", qPrintable(name));
        for (const QString &command : SepararComandosSql(QString::fromUtf8(script.readAll())))
            transaction.executeImmediate(command);
    }
    transaction.commit();
}

// A copy, attached.
inline std::unique_ptr<FbTestDatabase> schemaDatabase()
{
    return FbTestDatabase::fromTemplate(QStringLiteral("schema"), fillSchema);
}

// A copy at `path`, not attached (a database file the program finds ready).
inline bool copySchemaDatabase(const QString &path)
{
    return FbTestDatabase::copyTemplate(QStringLiteral("schema"), fillSchema, path);
}
