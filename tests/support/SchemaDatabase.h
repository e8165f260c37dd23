#pragma once

#include "schema/CriacaoBanco.h"
#include "schema/EscritaSincronizada.h"
#include "support/FbTestDatabase.h"

// The database the program's creation scripts make (the real schema), built
// once per test program and copied for every test. Link client_shell_core
// and tavimor_resources.
inline void fillSchema(FbTestDatabase &db)
{
    FbTransaction &transaction = db.attachment.defaultTransaction();
    ExecutarScripts(transaction, ScriptsBancoDados());
    transaction.commit();
}

// A copy, attached. The program's write rules are installed, as the client
// does at start.
inline std::unique_ptr<FbTestDatabase> schemaDatabase()
{
    EscritaSincronizada::Instalar();
    return FbTestDatabase::fromTemplate(QStringLiteral("schema"), fillSchema);
}

// A copy at `path`, not attached (a database file the program finds ready).
inline bool copySchemaDatabase(const QString &path)
{
    EscritaSincronizada::Instalar();
    return FbTestDatabase::copyTemplate(QStringLiteral("schema"), fillSchema, path);
}
