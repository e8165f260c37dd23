#pragma once

#include "server/ConexoesServidor.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTcpSocket>

#include <optional>

class QHttpServer;

// The connections the stand-in listens on, their limits, and the budget of
// the replies waiting in them to be written: all of them, and each user's
// share. Knows users only by the names the owner function gives a token.
class TStandInConnections
{
public:
    void setLimits(const TConnectionLimits &limits) { m_limits = limits; }
    // HTTPS with this certificate and key (PEM); throws Exception when
    // either cannot be read. Before listen().
    void setTls(const QByteArray &certificatePem, const QByteArray &keyPem);

    // Listens on the loopback address (0: a free port) for `http`, which
    // takes the listener; the port, or 0.
    quint16 listen(QHttpServer &http, quint16 port, GuardedServer::Cap cap, GuardedServer::Owner owner);

    // The bytes of replies waiting in the connections to be written, all or a user's.
    qint64 pendingBytes() const;
    qint64 pendingBytes(const QString &user) const;
    // Whether replies waiting to be written leave room for `more` bytes of
    // the user's, within its share and in all.
    bool room(const QString &user, qint64 more) const;

    // While it lives, what is written on the socket is charged to the user
    // (the share it counts in until written); after, to no one's.
    class Charge
    {
    public:
        Charge(TStandInConnections &connections, QTcpSocket *socket, const QString &user);
        ~Charge();
        Charge(const Charge &) = delete;
        Charge &operator=(const Charge &) = delete;

    private:
        TStandInConnections &m_connections;
        QPointer<QTcpSocket> m_socket;
    };

    // While it lives, a request of the socket is held by the server to be
    // answered later: its connection is not idle, however long it waits.
    class Park
    {
    public:
        Park(TStandInConnections &connections, QTcpSocket *socket);
        ~Park();
        Park(const Park &) = delete;
        Park &operator=(const Park &) = delete;

    private:
        QPointer<GuardedServer> m_server; // may go first: a held request can outlive the server
        QPointer<QTcpSocket> m_socket;
    };

private:
    TConnectionLimits m_limits;
    std::optional<QSslConfiguration> m_tls; // set: HTTPS only
    QPointer<GuardedServer> m_server; // owned by the HTTP server
};
