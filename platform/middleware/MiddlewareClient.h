#pragma once

#include "platform/middleware/Wire.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkReply;
class QNetworkRequest;

// The client of the company server (see Wire.h). Every call waits for its
// reply in a local event loop, so the windows stay live; abort() releases the
// pending wait and that call ends without a reply. Every request has two
// limits: timeout() for connecting, sending and each silence once the answer
// has begun, answerTimeout() for the server to begin it once the request is
// sent whole. The password goes only in the login request and is kept
// nowhere; later requests carry the token the login returned. Redirects are
// never followed: a request answered with one fails saying so.
class TMiddlewareClient : public QObject
{
    Q_OBJECT
public:
    explicit TMiddlewareClient(QObject *parent = nullptr);

    // An address holding "://" is the base URL itself (https://host:port);
    // any other is a host reached as https://address:port, its certificate
    // verified, except the local machine (127.0.0.1, localhost), reached as
    // http://. Plain HTTP to any other machine is refused: every request
    // fails saying so, and the password never leaves.
    void setServer(const QString &address, int port);
    // The base URL setServer takes from address and port; not valid (or with
    // no host) when the address cannot be one.
    static QUrl serverUrl(const QString &address, int port);
    QUrl baseUrl() const { return m_base; }
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    int timeout() const { return m_timeout; }
    // A server still working on a request sends nothing until its answer
    // begins: a large table is counted and read up to its first rows first,
    // and a server busy with another request answers after it.
    static constexpr int DefaultAnswerTimeout = 5 * 60 * 1000;
    void setAnswerTimeout(int milliseconds) { m_answerTimeout = milliseconds; }
    int answerTimeout() const { return m_answerTimeout; }
    // The most a reply may hold, inflated, counted as it arrives; beyond it
    // the reply is dropped and the call fails saying so.
    static constexpr qsizetype DefaultMaxReplySize = qsizetype(256) << 20;
    void setMaxReplySize(qsizetype bytes) { m_maxReplySize = bytes; }
    qsizetype maxReplySize() const { return m_maxReplySize; }

    enum class LoginResult {
        Accepted,
        Refused, // user or password wrong
        Throttled, // too many failed logins: loginWait() says how long to wait
        Malformed, // a reply came that cannot be read: lastError() says why
        Failed, // no reply
    };
    LoginResult login(const QString &user, const QString &password, const QString &application);
    // After Throttled, the seconds the server asked to wait; 0 when it did not say.
    int loginWait() const { return m_loginWait; }
    bool isConnected() const { return !m_token.isEmpty(); }
    // Releases a pending wait and forgets the token.
    void close();
    // Ends the session on the server, then forgets the token. Any answer,
    // none included (a server without the route), counts as done.
    void logout();
    // Asked once when the server refuses the token (401, an expired
    // session): true when it logged in again, and the request is sent once
    // more with the new token.
    void setRelogin(std::function<bool()> relogin) { m_relogin = std::move(relogin); }
    // Releases a pending wait: that call ends as a missing reply.
    void abort();
    bool isWaiting() const { return !m_pending.isEmpty(); }
    // Why the last call failed (connection, refused, timeout, server text),
    // in a sentence, and its technical text (address, Qt's error, HTTP status).
    const QString &lastError() const { return m_lastError; }
    const QString &lastDetail() const { return m_lastDetail; }
    // Whether the last call got a reply from the server, readable or not.
    bool replied() const { return m_replied; }

    // A coded request; empty when no reply came (lastError says why).
    std::optional<Wire::Params> request(int code, const Wire::Params &params);
    // The rows of an SQL text the server handed out, row by row. `onTotal`
    // hears their number before the first row when the server tells it.
    // Throws Exception on any failure.
    void openDataSet(const QString &sql, const Wire::Params &params,
                     const std::function<void(const QList<Wire::Column> &)> &onColumns,
                     const std::function<void(const QVariantList &)> &onRow,
                     const std::function<void(qint64)> &onTotal = {});
    // The rows of a catalogued read of /historico (see Wire.h), row by row.
    // Throws Exception on any failure.
    void openCatalogued(const QString &kind, const Wire::Params &params,
                        const std::function<void(const QList<Wire::Column> &)> &onColumns,
                        const std::function<void(const QVariantList &)> &onRow);
    // One blob of the server's table by its integer key; a null QByteArray
    // when the row has none. Throws Exception on failure.
    QByteArray fetchBlob(const QString &table, const QString &column, const QString &keyColumn, qint64 key);

private:
    struct Reply
    {
        bool received = false; // an HTTP reply arrived
        bool unreadable = false; // a reply arrived that could not be read
        int status = 0;
        int retryAfter = 0; // seconds, from "Retry-After"
        QByteArray body; // inflated
    };
    QNetworkRequest makeRequest(const QString &path, bool withToken) const;
    // Posts and waits; with `onData`, a 200 reply's inflated body is handed
    // on piece by piece as it arrives instead of being kept, after `onStart`
    // has seen the reply's headers.
    Reply post(const QString &path, const QByteArray &body, bool withToken,
               const std::function<void(const QByteArray &)> &onData = {},
               const std::function<void(const QNetworkReply &)> &onStart = {});
    void streamDataSet(const QString &path, const QByteArray &body,
                       const std::function<void(const QList<Wire::Column> &)> &onColumns,
                       const std::function<void(const QVariantList &)> &onRow,
                       const std::function<void(qint64)> &onTotal);
    [[noreturn]] void fail(const Reply &reply, const QString &what);

    QNetworkAccessManager m_manager;
    QUrl m_base;
    QString m_address; // as typed
    int m_timeout = 30000;
    int m_answerTimeout = DefaultAnswerTimeout;
    qsizetype m_maxReplySize = DefaultMaxReplySize;
    QByteArray m_token;
    QList<QPointer<QNetworkReply>> m_pending;
    bool m_aborted = false;
    int m_aborts = 0; // the waits abort() released
    QString m_lastError;
    QString m_lastDetail;
    int m_loginWait = 0;
    std::function<bool()> m_relogin;
    bool m_relogging = false;
    bool m_replied = false;
};
