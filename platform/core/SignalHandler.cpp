/*
 * Carries signals from the asynchronous handler to the event loop through a pipe. The handler
 * writes one byte, the notifier wakes readPipe(), and that emits the signal and may end the
 * application. The pipe and the pending count belong to the process, while a timer keeps the
 * handlers in place as long as an instance lives.
 */
#include "platform/core/SignalHandler.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int Signals[] = { SIGTERM, SIGINT, SIGHUP };
constexpr int CheckIntervalMs = 200;

int pipeFds[2] = { -1, -1 };
std::atomic_bool instanceAlive{ false };
volatile sig_atomic_t pending = 0; // signals written to the pipe and not yet handled

// Async-signal-safe only: no Qt, no allocation.
void onSignal(int number)
{
    if (pending > 0) {
        // The program did not end after the first signal: give up on order.
        struct sigaction defaults = {};
        defaults.sa_handler = SIG_DFL;
        sigemptyset(&defaults.sa_mask);
        sigaction(number, &defaults, nullptr);
        // The signal is blocked while its handler runs, so the default action strikes on return.
        raise(number);
        return;
    }
    pending = pending + 1;
    // The interrupted code may be about to read errno, which write() can change.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = write(pipeFds[1], &byte, 1);
    errno = saved;
}

bool ours(int number)
{
    struct sigaction current = {};
    return sigaction(number, nullptr, &current) == 0 && current.sa_handler == &onSignal;
}

void setHandler(int number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

} // namespace

SignalHandler::SignalHandler(QObject *parent)
    : QObject(parent)
{
    // The pipe is made once and reused by a later instance. Being non-blocking, it cannot stall
    // the handler, and the read loop ends when it is empty.
    if (pipeFds[0] < 0 && pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        qFatal("SignalHandler: no pipe");
    m_notifier = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SignalHandler::readPipe);
    m_check = new QTimer(this);
    connect(m_check, &QTimer::timeout, this, &SignalHandler::reinstall);
    m_check->start(CheckIntervalMs);
    // Must precede reinstall(), which does nothing while this is false.
    instanceAlive = true;
    reinstall();
}

SignalHandler::~SignalHandler()
{
    // Cleared first, so that a later reinstall() leaves the default actions alone.
    instanceAlive = false;
    for (const int number : Signals)
        setHandler(number, SIG_DFL);
}

void SignalHandler::reinstall()
{
    if (!instanceAlive)
        return;
    for (const int number : Signals)
        if (!ours(number))
            setHandler(number, &onSignal);
}

bool SignalHandler::exists()
{
    return instanceAlive;
}

bool SignalHandler::installed()
{
    for (const int number : Signals)
        if (!ours(number))
            return false;
    return true;
}

void SignalHandler::readPipe()
{
    unsigned char byte = 0;
    while (read(pipeFds[0], &byte, 1) == 1) {
        emit received(byte);
        // SIGTERM, 15, gives exit code 143. The pending count stays up on this branch, so the next
        // signal kills; otherwise it is cleared and the program can take further signals.
        if (m_endApplication)
            QCoreApplication::exit(128 + byte);
        else
            pending = 0;
    }
}
