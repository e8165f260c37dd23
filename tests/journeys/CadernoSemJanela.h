/*
 * Synchronises a second client database with the test server, using only the data module and the
 * synchronisation object. A call to sincronizar connects, then hands Executar the step that
 * disconnects; valor afterwards reads the result from the same local database. Both use the one
 * attachment that banco owns, so the object must outlive every query on it.
 */
#pragma once

#include "client/shell/SincronismoIni.h"
#include "client/sync/AtualizacaoDadosDM.h"
#include "client/sync/Sincronizacao.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "server/StandInServer.h"
#include "support/SchemaDatabase.h"

#include <QTemporaryDir>

#include <memory>

// Another notebook of the demo region: the demo user on its own equipment and
// database, synchronised without its window.
struct CadernoSemJanela
{
    CadernoSemJanela(TStandInServer &servidor, qint64 equipamento)
        : servidor(servidor)
        , sincronizacao(banco->attachment, dm, ini, equipamento, QStringLiteral("1.0.0.0"))
    {
        banco->run(QStringLiteral(
            "INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA, BO_USUARIO_PRINCIPAL) VALUES (1, 'DEMO', 'X', 'S')"));
    }

    QList<TFalhaSincronismo> sincronizar()
    {
        // A failed connection comes back as one entry, so a caller that expects an empty list
        // notices it.
        if (!dm.Conectar(QStringLiteral("127.0.0.1"), servidor.port(), banco->attachment.defaultTransaction()))
            return { { QStringLiteral("sem conexão"), {} } };
        TSincronizacao::Passos passos;
        passos.Desconectar = [this] { dm.Desconectar(); };
        return sincronizacao.Executar(passos);
    }

    QVariant valor(const QString &sql)
    {
        FbTransaction leitura(banco->attachment);
        return queryValue(leitura, sql);
    }

    TStandInServer &servidor;
    std::unique_ptr<FbTestDatabase> banco = schemaDatabase();
    QTemporaryDir pasta;
    TSincronismoIni ini{ pasta.filePath(QStringLiteral("SINCRONISMO.INI")) };
    QStringList avisos;
    TdmAtualizacaoDadosDM dm{ TServicosAtualizacaoDados{
        .Aviso = [this](const QString &t) { avisos += t; },
        .SenhaLogin = [] { return QStringLiteral("DEMO"); },
    } };
    // Stays last: members are built in the order declared, and this one is given banco, dm and
    // ini.
    TSincronizacao sincronizacao;
};
