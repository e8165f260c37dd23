#include "qn/appframe/QNSingleInstance.h"

#include "qn/utils/QNEnvironment.h"
#include "qn/utils/QNInstanceLock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMetaMethod>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace {

// The running copy's lock and listening socket, kept until the application ends.
class Guard : public QObject
{
public:
    explicit Guard(const QString &basePath)
        : QObject(QCoreApplication::instance())
        , lock(QNInstanceLock::Lock(basePath))
    {
    }

    const std::unique_ptr<QLockFile> lock;
    QLocalServer server;
};

QPointer<Guard> g_guard;

// The path, without extension, of the lock and socket of this installation.
QString basePath()
{
    return QNInstanceLock::BasePath(QNEnvironment::ProgramFolder(), QCoreApplication::applicationName());
}

QString socketPath(const QString &base)
{
    return base + QStringLiteral(".socket");
}

// Connecting is the message; the running copy may still be starting to
// listen, so try again until the deadline.
void handOver(const QString &serverPath, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    do {
        socket.connectToServer(serverPath);
        if (socket.waitForConnected(int(deadline.remainingTime()))) {
            socket.disconnectFromServer();
            return;
        }
        socket.abort();
        QThread::msleep(20);
    } while (!deadline.hasExpired());
}

} // namespace

namespace QNSingleInstance {

bool StartUpCheck(std::chrono::milliseconds timeout)
{
    if (g_guard)
        return true;
    const QString base = basePath();
    auto guard = std::make_unique<Guard>(base);
    if (!guard->lock->tryLock(0)) {
        if (guard->lock->error() == QLockFile::LockFailedError) {
            handOver(socketPath(base), timeout);
            return false;
        }
        qWarning("Single-instance lock %s unavailable; running unguarded", qPrintable(base));
        return true;
    }
    QLocalServer::removeServer(socketPath(base)); // left by a copy that crashed
    guard->server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!guard->server.listen(socketPath(base)))
        qWarning("Single-instance socket: %s", qPrintable(guard->server.errorString()));
    g_guard = guard.release();
    return true;
}

} // namespace QNSingleInstance

TQNSingleInstance::TQNSingleInstance(QWidget *mainForm)
    : QObject(mainForm)
    , m_mainForm(mainForm)
{
    if (!g_guard)
        return;
    connect(&g_guard->server, &QLocalServer::newConnection, this, &TQNSingleInstance::secondRun);
    // Starts that came before this object: answered once its owner is set up.
    if (g_guard->server.hasPendingConnections())
        QMetaObject::invokeMethod(this, &TQNSingleInstance::secondRun, Qt::QueuedConnection);
}

void TQNSingleInstance::secondRun()
{
    bool started = false;
    while (QLocalSocket *socket = g_guard->server.nextPendingConnection()) {
        socket->deleteLater();
        started = true;
    }
    if (!started)
        return;
    if (isSignalConnected(QMetaMethod::fromSignal(&TQNSingleInstance::OnSecondRun))) {
        emit OnSecondRun();
    } else {
        m_mainForm->show();
        m_mainForm->raise();
        m_mainForm->activateWindow();
    }
}
