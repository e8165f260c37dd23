#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;
class QTimer;

// Ends the program in order on SIGTERM, SIGINT and SIGHUP (log-out, shutdown,
// Ctrl+C, a closed terminal). The handler only writes the signal's number to
// a pipe; the event loop reads it and emits received, and by default every
// event loop is told to end (QCoreApplication::exit with 128 + the signal),
// modal dialogs included: main() then returns and the destructors roll back
// what was not saved and close the database. A second signal before the
// program has ended kills it at once with the signal's default action.
//
// The embedded database engine puts its own SIGINT and SIGTERM handlers in
// place at its first attach; they call ours, then shut the engine down and
// leave the program running, unless the program refuses (the database layer
// does while an instance exists). Ours are checked and put back several
// times a second, and reinstall() does it at once (after a database was
// opened, for instance).
// One instance per process, created after the application object.
class SignalHandler : public QObject
{
    Q_OBJECT

public:
    explicit SignalHandler(QObject *parent = nullptr);
    ~SignalHandler() override; // back to the default actions

    // Puts our handlers back where something replaced them; does nothing
    // while no instance exists.
    static void reinstall();
    // True while our handlers are in place for all three signals.
    static bool installed();
    // True while an instance exists: the program ends itself on the signals.
    // Safe from any thread.
    static bool exists();

    // When false, received is only emitted and the program decides.
    void setEndApplication(bool end) { m_endApplication = end; }

signals:
    void received(int signal);

private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer *m_check = nullptr;
    bool m_endApplication = true;
};
