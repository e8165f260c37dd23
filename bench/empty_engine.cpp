// The start-up benchmark's second yardstick: the empty window of
// empty_window.cpp with the embedded engine attached to an empty database,
// as the client's login needs the engine. bench_empty_engine FILE [ROOT]:
// FILE is created when missing; ROOT, when given, is the engine's root the
// client writes in its folder (its firebird.conf), read as the client reads it.
// The client's application (its heap settings and their give-back), and its
// main window's place: the screen's free area.

#include "platform/core/SignalHandler.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbEngine.h"
#include "platform/ui/Application.h"

#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QScreen>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    // SIGTERM ends it as it ends the client (the engine's own handler would
    // only shut the engine down).
    const SignalHandler sinais;
    if (argc < 2)
        return 2;
    if (argc > 2)
        FbEngine::useRoot(QFile::decodeName(argv[2]));
    FbConnectionParams params;
    params.database = QFile::decodeName(argv[1]);
    FbAttachment database;
    if (QFile::exists(params.database))
        database.attach(params);
    else
        database.create(params);
    SignalHandler::reinstall();
    QMainWindow janela;
    janela.setCentralWidget(new QMdiArea);
    janela.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    janela.showMaximized();
    return app.exec();
}
