#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>

#include <memory>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests, or HTTPS when given a TLS
// configuration: it answers each path with the reply scripted for it (404 for
// others), one request per connection, and records every request it receives.
class HttpStub : public QObject
{
    Q_OBJECT

public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/octet-stream";
        // Content-Length sent; -1 sends the body's size. A larger value with
        // the connection closed after the body imitates a broken transfer.
        qint64 declaredLength = -1;
        // When > 0, the body is this many bytes ('v' after body), written as
        // the client reads them and never held whole.
        qint64 generatedSize = 0;
        // No Content-Length: the body ends when the connection closes.
        bool withoutLength = false;
        // Sent as the Location header when not empty (a redirect).
        QByteArray location{};
    };

    explicit HttpStub(const QSslConfiguration &tls = QSslConfiguration());
    ~HttpStub() override;

    // "http://127.0.0.1:<port>" ("https://..." with TLS)
    QUrl url() const;

    void setReply(const QByteArray &path, const Reply &reply);
    const QList<Request> &requests() const { return m_requests; }

private:
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    void sendGenerated(QTcpSocket *socket);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QHash<QTcpSocket *, qint64> m_generating; // bytes of a generated body still to send
    QHash<QByteArray, Reply> m_replies;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<Request> m_requests;
};

Q_DECLARE_METATYPE(HttpStub::Reply)
