#pragma once

#include "platform/core/OffThread.h"

class QWidget;

namespace ui {

// What a wait (runOffThread, waitWithoutInput) still gives `control` and
// the widgets inside it (a wait's "Cancelar"): the events sent to them, and
// those the window system gives their window for them: a click at their
// place (its release and double click with it), a key while the focus is in
// them. Held keys (auto-repeat) and Tab, which would take the focus
// elsewhere, are not given.
StillTakesInput takesInput(QWidget *control);

} // namespace ui
