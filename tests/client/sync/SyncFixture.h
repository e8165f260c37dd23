#pragma once

#include "InstalacaoPropria.h"

#include "client/shell/SincronismoIni.h"
#include "client/sync/AtualizacaoDadosDM.h"
#include "client/sync/CartaoBNDESCodigo.h"
#include "client/sync/Sincronizacao.h"
#include "qn/utils/QNEnvironment.h"
#include "server/StandInServer.h"
#include "support/SchemaDatabase.h"

#include <QMetaEnum>
#include <QStandardPaths>
#include <QTemporaryDir>

// What a run tells the window, one line a step: the step's name, the table,
// the position and the total ("TabelaEnviada Pedido 3/22", "Gravando Região 1",
// "VerificandoTransacao"), and "AtualizarResumoEnvio", "Pausa 2000",
// "ProcessarMensagens". `aoPasso` sees each line once recorded.
class ProgressoGravado : public TProgressoSincronizacao
{
public:
    void Passo(const TPassoSincronizacao &passo) override
    {
        QString linha
            = QString::fromLatin1(QMetaEnum::fromType<TPassoSincronizacao::Etapa>().valueToKey(int(passo.etapa)));
        if (!passo.tabela.isEmpty())
            linha += u' ' + passo.tabela;
        if (passo.posicao != 0 || passo.total != 0)
            linha += u' ' + QString::number(passo.posicao);
        if (passo.total != 0)
            linha += u'/' + QString::number(passo.total);
        gravar(linha);
    }
    void AtualizarResumoEnvio() override { gravar(QStringLiteral("AtualizarResumoEnvio")); }
    void Pausa(int ms) override { gravar(QStringLiteral("Pausa ") + QString::number(ms)); }
    void ProcessarMensagens() override { gravar(QStringLiteral("ProcessarMensagens")); }
    // Not recorded: how often the run calls these depends on its speed.
    void Aguardar(const std::function<void()> &trabalho) override
    {
        trabalho();
        if (aoAguardar)
            aoAguardar();
    }

    void gravar(const QString &linha)
    {
        passos += linha;
        if (aoPasso)
            aoPasso(linha);
    }

    QStringList passos;
    std::function<void(const QString &)> aoPasso;
    std::function<void()> aoAguardar; // after each of the engine's long steps
};

// A client database made from the creation scripts, a stand-in server with
// its own database on 127.0.0.1, the main user on both sides, and the data
// module and engine between them. Messages shown and the steps of the run
// are collected.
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
            m_sincronizacao->setProgresso(&progresso);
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
    QStringList detalhes; // what the warnings and errors kept behind "Detalhes"
    QString senhaLogin = QStringLiteral("SEGREDO"); // as typed at the local login
    std::optional<std::pair<QString, QString>> loginInformado; // the login dialog's answer; none: Cancel
    int pedidosLogin = 0;
    QStringList usuariosLogin; // the user the dialog was given at each ask
    ProgressoGravado progresso;
    TdmAtualizacaoDadosDM dm{ TServicosAtualizacaoDados{
        [this](const QString &t) { mensagens += t; },
        [this](const QString &t) { avisos += t; },
        [this](const QString &t) { erros += t; },
        [this](const QString &usuario) {
            ++pedidosLogin;
            usuariosLogin += usuario;
            return loginInformado;
        },
        {},
        [this](const QString &t) { status += t; },
        {},
        [this] { return senhaLogin; },
        [this](const QString &t, const QString &d, bool erro) {
            (erro ? erros : avisos) += t;
            detalhes += d;
        },
    } };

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

private:
    std::unique_ptr<TSincronizacao> m_sincronizacao;
};

// A row by column name; empty when there is none.
inline QVariantMap linhaDe(FbTransaction &transacao, const QString &sql)
{
    FbStatement consulta(transacao, sql);
    consulta.open();
    QVariantMap linha;
    if (consulta.fetch())
        for (int i = 0; i < consulta.columnCount(); ++i)
            linha.insert(consulta.column(i).name, consulta.value(i));
    return linha;
}
