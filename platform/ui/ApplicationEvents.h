#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class QEvent;
class QObject;

// The application's own events, one handler each: a component may take a
// handler over and call, from its own, the one it replaced (each setter
// answers it) and put that one back when it goes. The sender is the
// application.
//
// - OnMessage: every event the application delivers, sent or posted, before
//   its receiver gets it; a handler that sets `handled` keeps it from the
//   receiver.
// - OnIdle: the event loop has nothing left to do and is about to wait. A
//   handler that clears `done` (set on entry) is called again once the loop
//   has gone round.
// - OnHint: hint() changed: a control's status tip was shown (the mouse
//   passed over it), or setHint().
// - OnHelp: a help request (helpCommand); answers whether it was handled.
//   The program has no help system: `callHelp` is passed on, never acted on.
namespace ApplicationEvents {

using MessageHandler = std::function<void(QObject *receiver, QEvent *event, bool &handled)>;
using IdleHandler = std::function<void(QObject *sender, bool &done)>;
using HintHandler = std::function<void(QObject *sender)>;
using HelpHandler = std::function<bool(quint16 command, qintptr data, bool &callHelp)>;

MessageHandler setOnMessage(MessageHandler handler);
IdleHandler setOnIdle(IdleHandler handler);
HintHandler setOnHint(HintHandler handler);
HelpHandler setOnHelp(HelpHandler handler);

QString hint();
void setHint(const QString &hint);

// Raises OnIdle; the event loop calls it before it waits.
void idle();

// Raises OnHelp; false without a handler.
bool helpCommand(quint16 command, qintptr data);

} // namespace ApplicationEvents
