#include "client/shell/Menu.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TavimorZorirOdedoza"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVIMOR_VERSION));

    TFMenu menu;
    menu.showMaximized();
    return app.exec();
}
