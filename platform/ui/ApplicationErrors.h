#pragma once

#include "platform/Exception.h"

#include <functional>

// Where an error raised by a user command ends up (the application's
// exception event): the main window installs the handler that shows it.
// Commands run from the event loop catch their errors and hand them here, so
// no exception travels through Qt.
namespace ApplicationErrors {

using Handler = std::function<void(const Exception &error)>;

// Installs the handler and answers the one it replaces.
Handler setHandler(Handler handler);

// Hands the error to the handler; without one, writes it to the log.
void show(const Exception &error);

// Runs a command's work from a slot or event handler; an Exception it throws
// is shown and ends the work there.
template<typename Work>
void guard(Work &&work)
{
    try {
        work();
    } catch (const Exception &error) {
        show(error);
    }
}

} // namespace ApplicationErrors
