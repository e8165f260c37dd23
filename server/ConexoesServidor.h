#pragma once

#include <QByteArray>
#include <QHash>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

#include <functional>
#include <memory>
#include <optional>

class BodyGuard;
class QTcpSocket;

// How long a connection may take and hold, how many one address and all may
// keep open, and what the replies waiting to be written may hold.
struct TConnectionLimits
{
    // Judged on what the server has read: bytes that arrived while it was
    // busy past a limit are read before the connection is judged.
    int headerMs = 10000; // a request's header, whole, from its first byte
    // Nothing received or sent (blank lines are nothing); a body still
    // arriving is not idle, nor a request the server parked (a send waiting
    // for its apply, a login being verified).
    int idleMs = 120000;
    int handshakeMs = 5000; // TLS
    int perAddress = 256;
    int total = 1024;
    int graceMs = 2000;
    qint64 replyBytes = qint64(64) << 20;
    qint64 replyBytesPerUser = qint64(24) << 20; // a user's share of replyBytes
    // Requests of one connection received since its replies were last all
    // written; past it the connection is answered 429 and closed.
    int waitingRequests = 32;
    // Bodies being received, declared lengths, per user and in all; past
    // either a request gets 503 from its head.
    qint64 bodyBytesPerUser = qint64(128) << 20;
    qint64 bodyBytes = qint64(256) << 20;
    // A body that brings less than floorBytesPerSecond over floorMs is ended.
    qint64 floorBytesPerSecond = 1024;
    int floorMs = 10000;
};

// The declared lengths of the bodies being received, by the user sending
// them ("" before a login), shared by the connections' guards.
struct BodiesInFlight
{
    QHash<QString, qint64> byUser;
    qint64 total = 0;
};

// A listening server whose connections pass a BodyGuard before Qt HTTP
// Server takes them: the guard, connected first, reads each piece first.
// With TLS a connection is handed on only once its handshake is done; one
// that does not finish it in time is dropped, and those still in it never
// hold up new ones. An address holding its limit of open connections has
// any further one closed at once. With `total` open, a new connection is
// let in in the place of one waiting past the grace (idle, or still
// sending its request): one without a logged-in token first, then of the
// address holding the most; one being answered is never closed unless its
// reply has waited, unread, past the grace. Without such a one the new
// connection is closed.
class GuardedServer : public QTcpServer
{
public:
    // The most a request's body may hold, from its path and its token.
    using Cap = std::function<qsizetype(const QByteArray &path, const QByteArray &token)>;
    // The user of a token's open session; empty when none is open.
    using Owner = std::function<QString(const QByteArray &token)>;

    GuardedServer(Cap cap, Owner owner, const TConnectionLimits &limits, int total,
                  std::optional<QSslConfiguration> tls);

    // The bytes of replies waiting in the connections to be written: all,
    // or those charged to one user.
    qint64 pendingBytes() const;
    qint64 pendingBytes(const QString &user) const;
    // What is written on `socket` from now on is charged to `user` ("": to
    // no one's share) until it is written, whatever the connection asks next.
    void charge(QTcpSocket *socket, const QString &user);
    // A request of `socket` held by the server to be answered later (`on`),
    // or let go: a connection holding one is not idle, however long.
    void park(QTcpSocket *socket, bool on);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void hand(QTcpSocket *socket);
    // Closes one connection waiting past the grace to make room for one of `address`; false when none is.
    bool makeRoom(const QString &address);
    void release(QTcpSocket *socket);

    struct Open
    {
        QString address;
        qint64 accepted = 0; // steadyMs
        BodyGuard *guard = nullptr; // once handed on
    };

    Cap m_cap;
    Owner m_owner;
    std::shared_ptr<BodiesInFlight> m_bodies = std::make_shared<BodiesInFlight>();
    TConnectionLimits m_limits;
    int m_total;
    std::optional<QSslConfiguration> m_tls;
    QHash<QString, int> m_open; // by peer address
    QHash<QTcpSocket *, Open> m_sockets; // every connection open
};

// Raises the soft limit of open descriptors to the hard one; the connections
// the server may hold within it, room kept for the database's files and the
// rest of the process.
int connectionsWithinDescriptorLimit();
