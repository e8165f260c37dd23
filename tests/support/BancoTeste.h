#pragma once

#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "support/SchemaDatabase.h"

#include <QTest>

// A copy of the database the program's creation scripts make, attached; its
// default transaction is the one screens share.
class BancoTeste
{
public:
    FbTransaction &transacao() { return m_banco->attachment.defaultTransaction(); }

    // Runs one statement in the default transaction, keeping it open.
    void executar(const QString &sql)
    {
        FbStatement comando(transacao(), sql);
        comando.execute();
    }

    // The first row of a query, each value as text ("<null>" for NULL).
    QStringList linha(const QString &sql)
    {
        FbStatement consulta(transacao(), sql);
        consulta.open();
        QStringList valores;
        if (!consulta.fetch())
            return valores;
        for (int i = 0; i < consulta.columnCount(); ++i)
            valores += consulta.isNull(i) ? QStringLiteral("<null>") : consulta.getString(i);
        return valores;
    }

private:
    std::unique_ptr<FbTestDatabase> m_banco = schemaDatabase();
};
