#pragma once

#include "client/shell/BancoDados.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

#include <QTemporaryDir>
#include <QTest>

// A local database made from the program's creation script in a temporary
// folder, attached; its default transaction is the one screens share.
class BancoTeste {
public:
    BancoTeste()
        : m_banco(TServicosBancoDados {
            [this](TTipoMensagem, const QString& texto) { m_erro = texto; },
            [] { return std::optional<TConfiguracaoBancoDados>(); },
        })
    {
        if (!m_banco.CriarBancoDados(QStringLiteral("localhost"),
                m_pasta.filePath(QStringLiteral("TESTE.GDB")), SenhaPadraoBancoDados(),
                QStringLiteral("SYSDBA")))
            qFatal("database not created: %s", qPrintable(m_erro));
    }

    FbTransaction& transacao() { return m_banco.SessaoInterbase().defaultTransaction(); }

    // Runs one statement in the default transaction, keeping it open.
    void executar(const QString& sql)
    {
        FbStatement comando(transacao(), sql);
        comando.execute();
    }

    // The first row of a query, each value as text ("<null>" for NULL).
    QStringList linha(const QString& sql)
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
    QTemporaryDir m_pasta;
    QString m_erro;
    TBancoDados m_banco;
};
