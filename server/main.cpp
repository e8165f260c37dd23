// TavimorServidorDemo: the stand-in company server with a demo company, for
// trying the synchronisation by hand on this machine.
#include "platform/Exception.h"
#include "platform/core/SignalHandler.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // SIGTERM, SIGINT and SIGHUP end the event loop: the database is closed.
    const SignalHandler sinais;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Servidor de demonstração do sincronismo (somente 127.0.0.1)."));
    parser.addHelpOption();
    parser.addOption({ QStringLiteral("porta"), QStringLiteral("Porta (padrão 9000)."), QStringLiteral("porta"),
                       QStringLiteral("9000") });
    parser.addOption({ QStringLiteral("banco"), QStringLiteral("Arquivo do banco da empresa."),
                       QStringLiteral("arquivo"), QDir::current().filePath(QStringLiteral("servidor-demo.fdb")) });
    parser.addOption({ QStringLiteral("escala"),
                       QStringLiteral("Multiplica os clientes da empresa semeada num banco novo (padrão 1)."),
                       QStringLiteral("N"), QStringLiteral("1") });
    parser.process(app);

    // The demo user's password is a setting, not a constant of the program.
    const QString login = qEnvironmentVariable("TAVIMOR_DEMO_LOGIN", QStringLiteral("DEMO"));
    const QString senha = qEnvironmentVariable("TAVIMOR_DEMO_SENHA", QStringLiteral("DEMO"));
    try {
        const int escala = EscalaEmpresaDemo(parser.value(QStringLiteral("escala")));
        const QString banco = QFileInfo(parser.value(QStringLiteral("banco"))).absoluteFilePath();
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
                QFile::remove(banco);
                throw;
            }
        }
        if (servidor->listen(quint16(parser.value(QStringLiteral("porta")).toUInt())) == 0) {
            std::fprintf(stderr, "Porta indisponível: %s\n", qPrintable(parser.value(QStringLiteral("porta"))));
            return 1;
        }
        std::printf("Servidor de demonstração em http://127.0.0.1:%u (banco %s)\n", unsigned(servidor->port()),
                    qPrintable(banco));
        std::fflush(stdout);
        return app.exec();
    } catch (const Exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
