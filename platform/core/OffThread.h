#pragma once

#include <functional>

// Runs `work` on a thread of its own while this thread's event loop turns
// without user input (the windows keep painting, clicks are not queued);
// raises its error here. For work that touches no widget and nothing a
// widget follows.
void runOffThread(const std::function<void()> &work);
