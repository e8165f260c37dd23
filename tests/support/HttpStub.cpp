#include "HttpStub.h"

#include <QTcpSocket>

#include <optional>

namespace {

const QByteArray HeaderEnd = QByteArrayLiteral("\r\n\r\n");

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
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
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    const qsizetype bodyStart = headerEnd + HeaderEnd.size();
    if (buffer.size() - bodyStart < length)
        return std::nullopt;
    request.body = buffer.mid(bodyStart, length);
    return request;
}

} // namespace

HttpStub::HttpStub()
{
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("HttpStub: cannot listen on 127.0.0.1");
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

QUrl HttpStub::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void HttpStub::setReply(const QByteArray &path, const Reply &reply)
{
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
    buffer.clear();
    answer(socket, *request);
}

void HttpStub::answer(QTcpSocket *socket, const Request &request)
{
    const Reply reply = m_replies.value(request.path, Reply{404, "<html><body>Not Found</body></html>", "text/html"});
    const qint64 length = reply.declaredLength < 0 ? reply.body.size() : reply.declaredLength;
    QByteArray response = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason(reply.status) + "\r\n";
    response += "Content-Type: " + reply.contentType + "\r\n";
    response += "Content-Length: " + QByteArray::number(length) + "\r\n";
    response += "Connection: close\r\n\r\n";
    socket->write(response + reply.body);
    socket->disconnectFromHost();
}
