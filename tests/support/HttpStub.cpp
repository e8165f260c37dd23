/*
 * Serves scripted HTTP replies to a client under test, driven by socket signals, so the event loop
 * of its thread must run for anything to be answered. Arriving bytes gather per socket in
 * m_pending until parse finds a whole request; read then records it and answer writes the scripted
 * reply. A body with a generated part continues in sendGenerated as earlier bytes leave, with the
 * remainder kept in m_generating. The connection is closed once the last byte is queued.
 */
#include "HttpStub.h"

#include <QSslServer>
#include <QTcpSocket>

#include <optional>

namespace {

const QByteArray HeaderEnd = QByteArrayLiteral("\r\n\r\n");
constexpr qint64 GeneratedPiece = 256 * 1024;

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    default:
        return "Status";
    }
}

// The request in buffer once its headers and body have arrived.
std::optional<HttpStub::Request> parse(const QByteArray &buffer)
{
    const qsizetype headerEnd = buffer.indexOf(HeaderEnd);
    if (headerEnd < 0)
        return std::nullopt;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() < 2)
        return std::nullopt;

    HttpStub::Request request;
    request.method = requestLine[0];
    request.path = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Without this header the body counts as empty. With headers ending at offset 40 and a length
    // of 10, the body starts at 44 and the request is whole at 54 bytes.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    const qsizetype bodyStart = headerEnd + HeaderEnd.size();
    if (buffer.size() - bodyStart < length)
        return std::nullopt;
    request.body = buffer.mid(bodyStart, length);
    return request;
}

} // namespace

HttpStub::HttpStub(const QSslConfiguration &tls)
    : m_tls(!tls.isNull())
{
    if (m_tls) {
        auto server = std::make_unique<QSslServer>();
        server->setSslConfiguration(tls);
        m_server = std::move(server);
    } else {
        m_server = std::make_unique<QTcpServer>();
    }
    // No port is given, so the system picks a free one and url() reports it.
    if (!m_server->listen(QHostAddress::LocalHost))
        qFatal("HttpStub: cannot listen on 127.0.0.1");
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { sendGenerated(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                m_generating.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

// Destroying an open socket can emit disconnected, whose handler uses the two socket hashes; they
// are gone by then because m_server, declared first, is destroyed last.
HttpStub::~HttpStub()
{
    // Sockets still open go with the server, after the members they use.
    for (QTcpSocket *socket : m_server->findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

QUrl HttpStub::url() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_server->serverPort()));
}

void HttpStub::setReply(const QByteArray &path, const Reply &reply)
{
    // The key is compared with the raw request target, query included, so "/a?x=1" needs its own
    // entry.
    m_replies.insert(path, reply);
}

void HttpStub::read(QTcpSocket *socket)
{
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    const std::optional<Request> request = parse(buffer);
    if (!request)
        return;
    m_requests.append(*request);
    // Emptied before answer, which may end the connection and so remove the entry this reference
    // points to.
    buffer.clear();
    answer(socket, *request);
}

void HttpStub::answer(QTcpSocket *socket, const Request &request)
{
    const Reply reply = m_replies.value(request.path, Reply{ 404, "<html><body>Not Found</body></html>", "text/html" });
    // A 3-byte body with generatedSize 10 gives 10 bytes in all, 7 of them generated.
    const qint64 size = std::max<qint64>(reply.body.size(), reply.generatedSize);
    const qint64 length = reply.declaredLength < 0 ? size : reply.declaredLength;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    response += "Content-Type: " + reply.contentType + "\r\n";
    if (!reply.location.isEmpty())
        response += "Location: " + reply.location + "\r\n";
    if (!reply.withoutLength)
        response += "Content-Length: " + QByteArray::number(length) + "\r\n";
    response += "Connection: close\r\n\r\n";
    socket->write(response + reply.body);
    if (size > reply.body.size()) {
        m_generating.insert(socket, size - reply.body.size());
        sendGenerated(socket);
    } else {
        socket->disconnectFromHost();
    }
}

void HttpStub::sendGenerated(QTcpSocket *socket)
{
    const auto left = m_generating.find(socket);
    // Every bytesWritten signal lands here, also for replies with no generated part, which have no
    // entry. While more than one piece is still queued, the next signal tries again.
    if (left == m_generating.end() || socket->bytesToWrite() > GeneratedPiece)
        return;
    // A remainder of 600 KiB goes out as pieces of 256, 256 and 88 KiB.
    const qint64 piece = std::min(*left, GeneratedPiece);
    *left -= piece;
    socket->write(QByteArray(piece, 'v'));
    if (*left == 0) {
        // Erased before closing, so signals for the bytes still draining find no entry and write
        // nothing more.
        m_generating.erase(left);
        socket->disconnectFromHost();
    }
}
