#include "client/shell/Menu.h"
#include "platform/core/SignalHandler.h"
#include "platform/ui/Application.h"
#include "qn/appframe/QNSingleInstance.h"
#include "qn/utils/QNIconUtils.h"

#include <QTimer>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    // SIGTERM, SIGINT, SIGHUP end the event loops; leaving main rolls back and
    // closes the database.
    const SignalHandler sinais;
    QCoreApplication::setApplicationName(QStringLiteral("TavimorZorirOdedoza"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVIMOR_VERSION));
    QNIconUtils::UseProgramIcons();
    if (!QNSingleInstance::StartUpCheck())
        return 0;

    TFMenu menu;
    TQNSingleInstance singleInstance(&menu);
    menu.showMaximized();
    QTimer::singleShot(0, &menu, &TFMenu::FormShow);
    return app.exec();
}
