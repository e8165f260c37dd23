#pragma once

#include "platform/middleware/Wire.h"

#include <QTcpSocket>
#include <QTest>

// Reads one whole HTTP reply from a raw connection, waiting at most
// `timeoutMs`: its status, or 0 when none came before the connection closed
// or the wait ended; its body, inflated, in `body`.
inline int readRawHttpReply(QTcpSocket &socket, QByteArray *body, int timeoutMs)
{
    QByteArray reply;
    int status = 0;
    (void)QTest::qWaitFor(
        [&] {
            reply += socket.readAll();
            const qsizetype end = reply.indexOf("\r\n\r\n");
            if (end < 0)
                return socket.state() == QAbstractSocket::UnconnectedState;
            const qsizetype at = reply.toLower().indexOf("content-length:");
            const qsizetype size = at < 0 || at > end
                ? 0
                : reply.mid(at + 15, reply.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            if (reply.size() < end + 4 + size)
                return socket.state() == QAbstractSocket::UnconnectedState;
            status = reply.mid(9, 3).toInt();
            if (body)
                *body = Wire::inflate(reply.mid(end + 4, size), 1 << 20);
            return true;
        },
        timeoutMs);
    return status;
}
