/*
 * Keeps one process-wide error handler, swapped by setHandler, and gives show() the warning log to
 * fall back on while that handler is empty.
 */
#include "platform/ui/ApplicationErrors.h"

#include <QDebug>

#include <utility>

namespace ApplicationErrors {
namespace {

Handler &installedHandler()
{
    static Handler handler;
    return handler;
}

} // namespace

Handler setHandler(Handler handler)
{
    return std::exchange(installedHandler(), std::move(handler));
}

void show(const Exception &error)
{
    if (const Handler &handler = installedHandler())
        handler(error);
    else
        qWarning().noquote() << error.message();
}

} // namespace ApplicationErrors
