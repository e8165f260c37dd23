#include "platform/ui/Application.h"

#include "platform/ForeignException.h"
#include "platform/core/HeapSettings.h"
#include "platform/ui/ApplicationErrors.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    HeapSettings::apply();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception &error) {
        ApplicationErrors::show(error);
    } catch (const std::exception &error) {
        ApplicationErrors::show(ForeignException(error));
    }
    return false;
}
