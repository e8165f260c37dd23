#include "client/shell/Menu.h"
#include "qn/appframe/QNSingleInstance.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("TavimorZorirOdedoza"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVIMOR_VERSION));
    if (!QNSingleInstance::StartUpCheck())
        return 0;

    TFMenu menu;
    TQNSingleInstance singleInstance(&menu);
    menu.showMaximized();
    QTimer::singleShot(0, &menu, &TFMenu::FormShow);
    return app.exec();
}
