#include "updater/Atualizar.h"

#include "platform/core/SignalHandler.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // SIGTERM, SIGINT, SIGHUP end the event loops; leaving main rolls back and
    // closes the database.
    const SignalHandler sinais;
    QCoreApplication::setApplicationName(QStringLiteral("TavimorRiruzoziviz"));

    TFAtualizar form;
    form.show();
    return app.exec();
}
