#pragma once

#include "platform/data/FbAttachment.h"
#include "server/FilaJusta.h"
#include "server/StandInAcoes.h"
#include "server/StandInConexoes.h"
#include "server/StandInDownloads.h"
#include "server/StandInEnvio.h"
#include "server/StandInLogins.h"
#include "server/StandInRegistro.h"
#include "server/StandInSessoes.h"

#include <QDateTime>
#include <QHttpServerResponder>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QHttpServer;
class QHttpServerRequest;
class QTcpSocket;
class QTimer;

// A stand-in for the company server, speaking the wire of Wire.h over Qt
// HTTP Server, on 127.0.0.1, backed by its own embedded Firebird file made
// from the client's creation scripts. It answers the codes 9000, 9001, 9003
// and 9004 and the catalogue's actions; it runs only SQL texts it handed out
// itself through 9000, with bound parameters; it accepts only catalogued
// tables and their columns; a send transaction's rows are kept aside and
// written to its tables only at "Finalizar TRANSACAO", all in one database
// transaction. This class reads, records and dispatches the requests (and
// plays a test's faults); the sessions, logins, connections, actions, sends
// and downloads are each a class of their own.
class TStandInServer : public QObject
{
    Q_OBJECT
public:
    // The server program's heap, before its first large allocation: Qt HTTP
    // Server holds a body in the pieces it read (up to megabytes each) until
    // it joins them; each piece mapped on its own goes back to the system
    // when freed, where the heap, its pieces mixed with the socket's, would
    // keep about twice the body.
    static void applyHeapSettings();

    // Opens the database file, creating it when missing.
    explicit TStandInServer(const QString &databaseFile, QObject *parent = nullptr);
    ~TStandInServer() override;

    // Listens on the loopback address; 0 picks a free port. The port, or 0.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }

    FbAttachment &database() { return m_database; }
    // Runs SQL on the server's database and commits.
    void run(const QString &sql);
    // Runs SQL with values bound in order and commits.
    void run(const QString &sql, const QVariantList &values);
    // A server table's change date, as the table list shows it.
    void setTableDate(const QString &table, const QDateTime &date);

    // Every request so far, and the coded ones as "code action".
    const QList<TStandInRequest> &requests() const { return m_requests; }
    QStringList codedRequests() const;
    void clearRequests() { m_requests.clear(); }
    // Off: no request is kept (the program: a record of every request,
    // their texts included, would grow for as long as it runs).
    void setRecording(bool on) { m_recording = on; }

    void setFaultHandler(std::function<TStandInFault(const TStandInRequest &)> handler)
    {
        m_faults = std::move(handler);
    }
    // The answer of "Verificar ROTA"; by default the rows of ROTAPLANEJAMENTO.
    void setRouteCount(std::optional<int> count) { m_actions.setRouteCount(count); }

    // The SQL of a server action; empty when the action is unknown. Rows
    // bound to a region are filtered by :SERVIDOR_REGIAO, a representative's
    // rows by :SERVIDOR_REPRESENTANTE, which the server binds itself.
    QString actionSql(const QString &action) { return m_actions.actionSql(action); }

    // Bodies: at most MaxLoginBodySize before a login, the configured size
    // (decompressed) after; beyond it a request is refused with 413, from
    // its declared length before its body is read when that says so. A
    // request must declare its length (411 without).
    static constexpr qsizetype MaxLoginBodySize = 4 * 1024;
    static constexpr qsizetype DefaultMaxBodySize = qsizetype(64) << 20;
    void setMaxBodySize(qsizetype size) { m_maxBodySize = size; }
    // The region whose rows a user reads and writes. A user with none is
    // an office user: the whole company.
    void setUserRegion(qint64 user, qint64 region);
    // The person (ID_PESSOA) a user represents the company as: the user
    // reads that person's commissions. A user of a region with none reads none.
    void setUserRepresentative(qint64 user, qint64 person);
    // Replies a session keeps for copies of its requests, the latest ones,
    // at most so many and so many bytes; over all sessions at most
    // MaxCacheBytes, the largest sessions giving up their oldest first. A
    // reply past MaxCachedReplySize (an attachment) is not kept: a copy of
    // its request is handled again.
    static constexpr int MaxCachedReplies = TStandInSessions::MaxCachedReplies;
    static constexpr qsizetype MaxCachedReplySize = TStandInSessions::MaxCachedReplySize;
    static constexpr qsizetype MaxCacheBytesPerSession = TStandInSessions::MaxCacheBytesPerSession;
    static constexpr qsizetype MaxCacheBytes = TStandInSessions::MaxCacheBytes;
    // What the sessions' caches hold, in bytes, and the open sessions.
    qsizetype cachedBytes() const { return m_sessions.cachedBytes(); }
    qsizetype sessionCount() const { return m_sessions.count(); }
    // A session unused for longer than this ends: its token gets 401. A
    // timer ends them every SessionSweepMs whether their token comes back or not.
    static constexpr qint64 DefaultSessionIdleMs = TStandInSessions::DefaultIdleMs;
    static constexpr int DefaultSessionSweepMs = 60 * 1000;
    void setSessionIdleMs(qint64 milliseconds) { m_sessions.setIdleMs(milliseconds); }
    void setSessionSweepMs(int milliseconds);
    // Sessions one user, and all, may hold: past either a login ends the
    // idlest. A session's SQL texts are shared with the others'.
    using SessionLimits = TSessionLimits;
    void setSessionLimits(const SessionLimits &limits) { m_sessions.setLimits(limits); }
    // Sends started and not finished: one ends when unused for idleMs (by
    // the session clock, at the sweep); a user holds them for at most so
    // many equipments and bytes, one send at most so many rows, refused
    // past any with a text. Sends finished: at most `applies` applied side
    // by side, each of another user.
    using StagingLimits = TStagingLimits;
    void setStagingLimits(const StagingLimits &limits) { m_sends.setLimits(limits); }
    qsizetype stagedSends() const { return m_sends.count(); }
    // Tables whose rows are being checked off the event loop, or wait for it.
    int stagesBeingChecked() const { return m_sends.checking(); }
    // The steady clock sessions age by, in milliseconds (tests move it).
    void setSessionClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // How long a connection may take and hold, and how many one address,
    // and all, may keep open. Before listen(), which raises the process's
    // soft limit of open descriptors to its hard limit and keeps `total`
    // 64 below it. With `total` open, a new connection takes the place of
    // one that has been idle, or sending its request, for over graceMs:
    // one without a logged-in token first, then of the address holding the
    // most; one being answered is never closed unless its reply has waited
    // unread (nothing written) for over graceMs. Replies waiting to be
    // written hold at most `replyBytes` between them, and one user's at
    // most `replyBytesPerUser` (an answer counts for the user who asked
    // until written): past either a request gets 503, and a download is
    // ended as it is written past them. A connection with more than
    // `waitingRequests` requests received and not all answered is closed. Bodies being received hold at most
    // `bodyBytes`, one user's `bodyBytesPerUser` (503 from the request's head), and one arriving slower than the floor
    // is ended.
    using ConnectionLimits = TConnectionLimits;
    void setConnectionLimits(const ConnectionLimits &limits) { m_connections.setLimits(limits); }
    // The bytes of replies waiting in the connections to be written, all or a user's.
    qint64 pendingReplyBytes() const { return m_connections.pendingBytes(); }
    qint64 pendingReplyBytes(const QString &user) const { return m_connections.pendingBytes(user); }
    // Correct logins one user may make in a window of so many seconds (past
    // it 429 until the window ends), how wrong ones are slowed, and how many
    // passwords are verified at a time.
    using LoginLimits = TLoginLimits;
    void setLoginLimits(const LoginLimits &limits) { m_logins.setLimits(limits); }
    // Forgets failed and counted logins and the waits they imposed.
    void clearLoginFailures() { m_logins.clear(); }
    // Logins whose password is being verified off the event loop, or waits for it.
    int loginsBeingVerified() const { return m_logins.verifying(); }
    // Serves HTTPS with this certificate and key (PEM); throws Exception
    // when either cannot be read. Before listen().
    void setTls(const QByteArray &certificatePem, const QByteArray &keyPem)
    {
        m_connections.setTls(certificatePem, keyPem);
    }

private:
    // What a request came with, kept while its body is read.
    struct Incoming
    {
        QString path;
        QByteArray id; // X-Pedido
        QByteArray token;
        QByteArray digest; // of the path and body
        QString address;
    };
    // A request's body, inflated, at most so many bytes: throws past them.
    using Body = std::function<QByteArray(qsizetype cap)>;
    // Bodies larger than this, deflated, are inflated off the event loop.
    static constexpr qsizetype InflatedAsideBytes = 64 * 1024;

    // A request read, recorded, answered: authenticated, a copy answered as
    // its request was, else proceeded with once its body is read.
    void handle(const QHttpServerRequest &request, QHttpServerResponder &responder, const QString &path);
    void proceed(const Incoming &incoming, TStandInRequest record, TStandInSession *session,
                 QHttpServerResponder &responder, const Body &read);
    static QByteArray readBody(const QByteArray &raw, bool deflated, qsizetype cap);
    // Decodes the request's body into `record` (refused with 400 when it
    // cannot); gives back the body of a login or a coded request, whose
    // bytes (a send's rows) are read where they lie, else nothing.
    QByteArray readRequest(const Body &read, TStandInRequest &record) const;
    // Recorded without the bytes a request carried.
    void keepRecord(TStandInRequest &record);
    // Answers a copy of a request already handled (a login: `session` null)
    // with the same fault or the reply already made, or once its send is
    // applied; false when it is to be handled afresh.
    bool answerCopy(const QByteArray &token, const QByteArray &id, const QByteArray &digest, TStandInSession *session,
                    QHttpServerResponder &responder);
    // Streams the reply of /consulta or /historico (after the fault's delay, a /consulta).
    void streamReply(TStandInSession &session, const QByteArray &token, const TStandInRequest &record,
                     const Wire::Params &params, const TStandInFault &fault, QHttpServerResponder &responder);
    void sweep();

    FbAttachment m_database;
    std::function<qint64()> m_clock; // the sessions' and sends' steady milliseconds
    std::unique_ptr<QHttpServer> m_http;
    quint16 m_port = 0;
    QList<TStandInRequest> m_requests;
    bool m_recording = true;
    std::function<TStandInFault(const TStandInRequest &)> m_faults;
    QList<std::shared_ptr<QHttpServerResponder>> m_silent;
    QHash<QByteArray, TStandInFault> m_loginFaults; // by X-Pedido: a resent login copy meets the same fault
    // A request answered later, and the connection it came on, parked
    // there until answered (its wait the server's, not the client's).
    struct Held
    {
        Held(TStandInConnections &connections, QHttpServerResponder &from)
            : socket(from.socket())
            , park(connections, from.socket())
            , responder(std::move(from))
        {
        }
        QPointer<QTcpSocket> socket;
        TStandInConnections::Park park;
        QHttpServerResponder responder;
    };
    // Answers a held request after `delayMs`, charged to `user`, unless its connection closed meanwhile.
    void answerLater(const std::shared_ptr<Held> &held, int status, const QByteArray &reply, int wait, int delayMs,
                     const QString &user);
    using Waiting = QList<std::shared_ptr<Held>>;
    // The requests whose send is being applied, by token and X-Pedido: the request, then its copies.
    QHash<QByteArray, std::shared_ptr<Waiting>> m_applying;
    qsizetype m_maxBodySize = DefaultMaxBodySize;
    QTimer *m_sweep = nullptr;
    TStandInConnections m_connections;
    TStandInSessions m_sessions;
    TStandInLogins m_logins;
    TStandInSends m_sends;
    TStandInActions m_actions;
    TStandInDownloads m_downloads;
    // Large bodies, by user: a user's one at a time, so that its big sends
    // never take the cores and memory the others' logins are verified with.
    TFairQueue m_inflating{ 4, 1 };
};
