#pragma once

#include <functional>
#include <memory>

class QEvent;
class QEventLoop;
class QObject;

// Whether an event a wait would drop still goes where it is sent (to a
// wait's "Cancelar": see ui::takesInput).
using StillTakesInput = std::function<bool(QObject *receiver, QEvent *event)>;

// Runs `work` on a thread of its own while this thread's event loop turns
// as waitWithoutInput says; raises its error here. For work that touches no
// widget and nothing a widget follows.
void runOffThread(const std::function<void()> &work, const StillTakesInput &stillTakesInput = {});

// Runs `work` on a thread of its own while this thread's event loop turns
// with the user's input delivered as it comes, as in the waits for the
// company server: the caller's windows must keep from starting anything
// `work` must not meet (their commands disabled, a close refused). Raises
// its error here.
void runOffThreadTakingInput(const std::function<void()> &work);

// Turns this thread's event loop until `loop` quits: the windows keep
// painting, and what the user does meanwhile (clicks, keys, the wheel, a
// window's close button) is dropped, not delivered once the wait is over;
// only the events `stillTakesInput` answers for go on.
void waitWithoutInput(QEventLoop &loop, const StillTakesInput &stillTakesInput = {});

// Lets `held` go on a thread of the program's pool, so that what its
// destruction costs (a large file closed, which waits for the disk while
// its pages are being written out) is not this thread's. The program waits
// for it as it ends.
void releaseOffThread(std::shared_ptr<void> held);
