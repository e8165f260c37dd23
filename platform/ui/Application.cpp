#include "platform/ui/Application.h"

#include "platform/ForeignException.h"
#include "platform/core/HeapSettings.h"
#include "platform/ui/ApplicationErrors.h"

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>

namespace {

// Before QApplication, whose display connection starts a reading thread.
int &heapSettingsFirst(int &argc)
{
    HeapSettings::apply();
    HeapSettings::useOneArena();
    return argc;
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(heapSettingsFirst(argc), argv)
{
    // The heap a finished piece of work freed goes back once the program
    // waits for input again, looked at every few seconds at most; a long
    // piece of work (a report to PDF) keeps it while it runs.
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [] {
        static QDeadlineTimer next;
        if (!next.hasExpired())
            return;
        HeapSettings::giveBackFreed();
        next.setRemainingTime(5000);
    });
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
