#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests: it answers each path with
// the reply scripted for it (404 for others), one request per connection, and
// records every request it receives.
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
    };

    HttpStub();

    // "http://127.0.0.1:<port>"
    QUrl url() const;

    void setReply(const QByteArray &path, const Reply &reply);
    const QList<Request> &requests() const { return m_requests; }

private:
    void read(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_replies;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<Request> m_requests;
};

Q_DECLARE_METATYPE(HttpStub::Reply)
