#pragma once

#include "client/shell/SincronismoIni.h"
#include "client/sync/AtualizacaoDadosDM.h"
#include "client/sync/Sincronizacao.h"
#include "server/StandInServer.h"
#include "support/SchemaDatabase.h"

#include <QTemporaryDir>

// A client database made from the creation scripts, a stand-in server with
// its own database on 127.0.0.1, the main user on both sides, and the data
// module and engine between them. Messages shown are collected.
class SyncFixture
{
public:
    static constexpr qint64 Equipamento = 77;

    SyncFixture()
    {
        const QString arquivo = pasta.filePath(QStringLiteral("servidor.fdb"));
        if (!QFile::copy(modeloServidor(), arquivo)
            || !QFile(arquivo).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            qFatal("Could not copy the server database");
        servidor = std::make_unique<TStandInServer>(arquivo);
        if (servidor->listen() == 0)
            qFatal("The stand-in server could not listen");
        const QString usuario = QStringLiteral("INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA, BO_USUARIO_PRINCIPAL) "
                                               "VALUES (1, 'REP', 'SEGREDO', 'S')");
        servidor->run(usuario);
        cliente->run(usuario);
        dm.ClienteSocket().setTimeout(10000);
    }

    FbTransaction &transacaoCliente() { return cliente->attachment.defaultTransaction(); }

    bool conectar() { return dm.Conectar(QStringLiteral("127.0.0.1"), servidor->port(), transacaoCliente()); }

    TSincronizacao &sincronizacao()
    {
        if (!m_sincronizacao) {
            m_sincronizacao = std::make_unique<TSincronizacao>(cliente->attachment, dm, ini, Equipamento,
                                                               QStringLiteral("1.0.0.0"));
            TProgressoSincronizacao progresso;
            progresso.Label = [this](const QString &label, const QString &texto) { labels[label] = texto; };
            m_sincronizacao->setProgresso(progresso);
        }
        return *m_sincronizacao;
    }

    // Client-side SQL, committed.
    void cliente_run(const QString &sql) { cliente->run(sql); }

    QVariant valorCliente(const QString &sql)
    {
        FbTransaction leitura(cliente->attachment);
        return queryValue(leitura, sql);
    }
    QVariant valorServidor(const QString &sql)
    {
        FbTransaction leitura(servidor->database());
        return queryValue(leitura, sql);
    }

    QTemporaryDir pasta;
    std::unique_ptr<FbTestDatabase> cliente = schemaDatabase();
    std::unique_ptr<TStandInServer> servidor;
    TSincronismoIni ini{ pasta.filePath(QStringLiteral("SINCRONISMO.INI")) };
    QStringList mensagens, avisos, erros, status;
    QHash<QString, QString> labels;
    TdmAtualizacaoDadosDM dm{ TServicosAtualizacaoDados{
        [this](const QString &t) { mensagens += t; },
        [this](const QString &t) { avisos += t; },
        [this](const QString &t) { erros += t; },
        {},
        {},
        [this](const QString &t) { status += t; },
        {},
    } };

private:
    // The stand-in's database, made once per test program.
    static QString modeloServidor()
    {
        static QTemporaryDir pastaModelo;
        static const QString arquivo = [] {
            const QString caminho = pastaModelo.filePath(QStringLiteral("modelo.fdb"));
            TStandInServer modelo(caminho);
            return caminho;
        }();
        return arquivo;
    }

    std::unique_ptr<TSincronizacao> m_sincronizacao;
};
