#pragma once

#include "platform/middleware/Wire.h"
#include "server/StandInServer.h"
#include "support/RawHttpReply.h"

#include <QHostAddress>
#include <QString>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <functional>
#include <memory>

// The stand-in server's benchmarks: a company seeded in a folder of its own,
// listening on a port of its own, and requests written by hand on a socket.

// A POST of `body` (deflated when it says so) with the login's token.
inline QByteArray PedidoBruto(const QByteArray &path, const QByteArray &body, const QByteArray &token = {},
                              bool deflated = true)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        + (deflated ? QByteArray("Content-Encoding: deflate\r\n") : QByteArray())
        + (token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n")
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

struct EmpresaNoAr
{
    QTemporaryDir folder;
    std::unique_ptr<TStandInServer> server;

    explicit EmpresaNoAr(const std::function<void(TStandInServer &)> &seed,
                         const TStandInServer::ConnectionLimits &limits = {})
    {
        server = std::make_unique<TStandInServer>(folder.filePath(QStringLiteral("servidor.fdb")));
        seed(*server);
        server->setRecording(false);
        server->setConnectionLimits(limits);
        server->listen();
    }

    // A login on a connection of its own: its token, empty when refused.
    QByteArray token(const QString &user, const QString &password) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server->port());
        socket.write(
            PedidoBruto("/login",
                        Wire::deflate(Wire::encodeMap({ { QStringLiteral("usuario"), user },
                                                        { QStringLiteral("senha"), password },
                                                        { QStringLiteral("aplicacao"), QStringLiteral("x") } }))));
        QByteArray reply;
        if (readRawHttpReply(socket, &reply, 300000) != 200)
            return {}; // refused, or the connection closed
        return Wire::decodeMap(reply).value(QStringLiteral("token")).toString().toLatin1();
    }
};
