// TavimorServidorDemo: the stand-in company server with a demo company, for
// trying the synchronisation by hand on this machine.
#include "platform/Exception.h"
#include "platform/core/SignalHandler.h"
#include "platform/data/FbTransaction.h"
#include "server/CopiasDemo.h"
#include "server/EmpresaDemo.h"
#include "server/PortaServidor.h"
#include "server/StandInServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

#include <malloc.h>

#include <cstdio>
#include <memory>

// Checks the options, opens the database and seeds it if new, then either writes the copies and
// ends or serves until a signal. Returns 1 when an Exception reaches the outer catch or the port
// cannot be opened, 0 after the copies, otherwise the event loop's own code.
int main(int argc, char *argv[])
{
    TStandInServer::applyHeapSettings();
    QCoreApplication app(argc, argv);
    // SIGTERM, SIGINT and SIGHUP end the event loop: the database is closed.
    const SignalHandler sinais;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Servidor de demonstração do sincronismo (somente 127.0.0.1)."));
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("porta"),
                       QStringLiteral("Porta, de 0 a 65535 (padrão 9000; 0: qualquer porta livre)."),
                       QStringLiteral("porta"), QStringLiteral("9000") });
    parser.addOption({ QStringLiteral("banco"), QStringLiteral("Arquivo do banco da empresa."),
                       QStringLiteral("arquivo"), QDir::current().filePath(QStringLiteral("servidor-demo.fdb")) });
    parser.addOption({ QStringLiteral("escala"),
                       QStringLiteral("Multiplica os clientes da empresa semeada num banco novo (padrão 1)."),
                       QStringLiteral("N"), QStringLiteral("1") });
    parser.addOption({ QStringLiteral("limite"),
                       QStringLiteral("Tamanho máximo de um pedido depois do login, em MB, descompactado (padrão 64)."),
                       QStringLiteral("MB"), QStringLiteral("64") });
    parser.addOption({ QStringLiteral("certificado"),
                       QStringLiteral("Certificado (PEM): serve HTTPS com a chave de --chave."),
                       QStringLiteral("arquivo") });
    parser.addOption({ QStringLiteral("chave"), QStringLiteral("Chave privada (PEM, sem senha) do certificado."),
                       QStringLiteral("arquivo") });
    parser.addOption({ QStringLiteral("copias"),
                       QStringLiteral("Grava na pasta os arquivos de cópia das oito tabelas que a restauração do "
                                      "banco de dados recupera, com as linhas da empresa, e termina."),
                       QStringLiteral("pasta") });
    // Ends the process itself on --help or an unknown option, so past this point the options are
    // known ones, though their values are still unchecked text.
    parser.process(app);

    // The demo user's password is a setting, not a constant of the program.
    const QString login = qEnvironmentVariable("TAVIMOR_DEMO_LOGIN", QStringLiteral("DEMO"));
    // Login and password go only to the seeding of a new file: with an existing one, changing
    // these variables has no effect here.
    const QString senha = qEnvironmentVariable("TAVIMOR_DEMO_SENHA", QStringLiteral("DEMO"));
    try {
        // The numbers are all checked before the database is opened, so a mistyped option leaves
        // no new file behind.
        const int escala = EscalaEmpresaDemo(parser.value(QStringLiteral("escala")));
        bool limiteValido = false;
        const qint64 limite = parser.value(QStringLiteral("limite")).toLongLong(&limiteValido);
        if (!limiteValido || limite < 1 || limite > 4096)
            throw Exception(QStringLiteral("Limite inválido: informe de 1 a 4096 MB."));
        const quint16 porta = PortaServidor(parser.value(QStringLiteral("porta")));
        // The port is taken before the database file is made.
        if (porta != 0 && !parser.isSet(QStringLiteral("copias"))) {
            // Only a probe: it closes at the end of this block, freeing the port for the server's
            // own listen further down. Port 0 has nothing to probe, and a run that writes copies
            // never listens.
            QTcpServer prova;
            if (!prova.listen(QHostAddress::LocalHost, porta))
                throw Exception(EscutaRecusada(porta, prova.serverError()));
        }
        const QString banco = QFileInfo(parser.value(QStringLiteral("banco"))).absoluteFilePath();
        // Asked before the server is constructed, since opening the database makes the file and
        // the answer would then always be that it exists. This flag also guards both removals
        // below: only a file made by this run is deleted.
        const bool novo = !QFile::exists(banco);
        if (!novo && parser.isSet(QStringLiteral("escala")))
            std::fprintf(stderr, "O banco já existe: --escala vale só para um banco novo.\n");
        auto servidor = std::make_unique<TStandInServer>(banco);
        SignalHandler::reinstall(); // the engine took the signals at its first attach
        if (novo) {
            try {
                SemearEmpresaDemo(*servidor, login, senha, escala);
            } catch (const Exception &) {
                // An empty company must not pass for a seeded one at the next start.
                servidor.reset();
                // The reset above comes first because the server holds the database open; the file
                // goes once it is closed.
                QFile::remove(banco);
                throw;
            }
            // The seed's rows were built and freed in pieces spread over the
            // heap, which the C library keeps: given back before serving.
            malloc_trim(0);
        }
        if (parser.isSet(QStringLiteral("copias"))) {
            // Declared after the server, so on the return below it is destroyed first, while the
            // database it belongs to is still open.
            FbTransaction transacao(servidor->database());
            const QStringList arquivos
                = CopiasDemo::Gravar(transacao, QDir(parser.value(QStringLiteral("copias"))), QDate::currentDate());
            for (const QString &arquivo : arquivos)
                std::printf("%s\n", qPrintable(arquivo));
            return 0;
        }
        // Megabytes to bytes: 64 becomes 67108864. The cast comes before the shift, as 4096 gives
        // 4294967296, past 32 bits.
        servidor->setMaxBodySize(qsizetype(limite) << 20);
        servidor->setRecording(false);
        // Either option alone asks for HTTPS; the missing one then reaches the reader below as an
        // empty name and ends the program, rather than falling back to plain HTTP.
        const bool https = parser.isSet(QStringLiteral("certificado")) || parser.isSet(QStringLiteral("chave"));
        if (https) {
            const auto ler = [](const QString &arquivo) {
                QFile file(arquivo);
                if (arquivo.isEmpty() || !file.open(QIODevice::ReadOnly))
                    throw Exception(QStringLiteral("Não foi possível ler o arquivo \"%1\".").arg(arquivo));
                return file.readAll();
            };
            servidor->setTls(ler(parser.value(QStringLiteral("certificado"))),
                             ler(parser.value(QStringLiteral("chave"))));
        }
        // Zero means the port could not be opened; the probe above does not hold it, so another
        // process can take it while the database is opened and seeded.
        if (servidor->listen(porta) == 0) {
            // Taken meanwhile: a database made for this run does not stay behind.
            if (novo) {
                servidor.reset();
                QFile::remove(banco);
            }
            return 1;
        }
        // Prints the port the server reports, not the one asked for, which may have been 0.
        std::printf("Servidor de demonstração em %s://127.0.0.1:%u (banco %s)\n", https ? "https" : "http",
                    unsigned(servidor->port()), qPrintable(banco));
        // Output to a pipe or file is buffered in blocks: without the flush, whoever waits for
        // this line would not see it while the event loop runs.
        std::fflush(stdout);
        // When the loop ends, the server goes out of scope before the application object, which
        // was made first.
        return app.exec();
    } catch (const Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
