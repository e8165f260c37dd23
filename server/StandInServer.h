#pragma once

#include "platform/data/FbAttachment.h"
#include "platform/data/FbMetadata.h"
#include "platform/middleware/Wire.h"
#include "server/ConexoesServidor.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>

#include <functional>
#include <memory>
#include <optional>

class FbStatement;
class FbTransaction;
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QTcpSocket;
class QTimer;

// One request as the stand-in received it (the password is never kept).
struct TStandInRequest
{
    int index = 0; // 0-based, in arrival order
    QString path; // "/login", "/logout", "/pedido", "/consulta", "/historico", "/blob"
    int code = 0; // coded requests
    QString action; // ACTION_NAME; the user for /login; the kind for /historico
    Wire::Params params; // coded requests; [table, column, key column, key] for /blob
    QString sql; // /consulta
};

// What the stand-in does with one request, decided per test.
struct TStandInFault
{
    enum Kind {
        None,
        ErrorText, // a coded request answers RESPOSTA = text (other paths: an error with text)
        NoReply, // the connection stays open and silent
        DropBefore, // the connection is dropped before the request is handled
        DropAfter, // the request is handled, then the connection dropped: its reply is lost
                   // (a streamed /consulta or /historico reply halfway through)
        RefuseLogin, // /login refused
    };
    Kind kind = None;
    QString text{};
    int delayMs = 0; // handled, then answered after this delay (a /consulta's rows: begun after it)
};

// A stand-in for the company server, speaking the wire of Wire.h over Qt
// HTTP Server, on 127.0.0.1, backed by its own embedded Firebird file made
// from the client's creation scripts. It answers the codes 9000, 9001, 9003
// and 9004 and the catalogue's actions; it runs only SQL texts it handed out
// itself through 9000, with bound parameters; it accepts only catalogued
// tables and their columns; a send transaction's rows are kept aside and
// written to its tables only at "Finalizar TRANSACAO", all in one database
// transaction.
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
    void setRouteCount(std::optional<int> count) { m_routeCount = count; }

    // The SQL of a server action; empty when the action is unknown. Rows
    // bound to a region are filtered by :SERVIDOR_REGIAO, a representative's
    // rows by :SERVIDOR_REPRESENTANTE, which the server binds itself.
    QString actionSql(const QString &action);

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
    static constexpr int MaxCachedReplies = 64;
    static constexpr qsizetype MaxCachedReplySize = 64 * 1024;
    static constexpr qsizetype MaxCacheBytesPerSession = 1024 * 1024;
    static constexpr qsizetype MaxCacheBytes = 16 * 1024 * 1024;
    // What the sessions' caches hold, in bytes, and the open sessions.
    qsizetype cachedBytes() const { return m_cachedBytes; }
    qsizetype sessionCount() const { return m_sessions.size(); }
    // A session unused for longer than this ends: its token gets 401. A
    // timer ends them every SessionSweepMs whether their token comes back or not.
    static constexpr qint64 DefaultSessionIdleMs = qint64(2) * 60 * 60 * 1000;
    static constexpr int DefaultSessionSweepMs = 60 * 1000;
    void setSessionIdleMs(qint64 milliseconds) { m_sessionIdleMs = milliseconds; }
    void setSessionSweepMs(int milliseconds);
    // Sessions one user, and all, may hold: past either a login ends the
    // idlest. A session's SQL texts are shared with the others'.
    struct SessionLimits
    {
        int perUser = 32;
        int total = 1024;
    };
    void setSessionLimits(const SessionLimits &limits) { m_sessionLimits = limits; }
    // Sends started and not finished: one ends when unused for idleMs (by
    // the session clock, at the sweep); a user holds them for at most so
    // many equipments and bytes, one send at most so many rows, refused
    // past any with a text.
    struct StagingLimits
    {
        int equipments = 8;
        qint64 bytes = qint64(128) << 20;
        qint64 idleMs = qint64(30) * 60 * 1000;
        qint64 rows = 50000;
    };
    void setStagingLimits(const StagingLimits &limits) { m_stagingLimits = limits; }
    qsizetype stagedSends() const { return m_staging.size(); }
    // The steady clock sessions age by, in milliseconds (tests move it).
    void setSessionClock(std::function<qint64()> clock) { m_sessionClock = std::move(clock); }
    // How long a connection may take and hold, and how many one address,
    // and all, may keep open. Before listen(), which raises the process's
    // soft limit of open descriptors to its hard limit and keeps `total`
    // 64 below it. With `total` open, a new connection takes the place of
    // one that has been idle, or sending its request, for over graceMs:
    // one without a logged-in token first, then of the address holding the
    // most; one being answered is never closed unless its reply has waited
    // unread (nothing written) for over graceMs. Replies waiting to be
    // written hold at most `replyBytes` between them, and one user's at
    // most `replyBytesPerUser`: past either a request for a large reply (a
    // download, an attachment) gets 503, and a download is ended as it is
    // written past them. Bodies being received hold at most `bodyBytes`,
    // one user's `bodyBytesPerUser` (503 from the request's head), and one
    // arriving slower than the floor is ended.
    using ConnectionLimits = TConnectionLimits;
    void setConnectionLimits(const ConnectionLimits &limits) { m_limits = limits; }
    // The bytes of replies waiting in the connections to be written, all or a user's.
    qint64 pendingReplyBytes() const { return m_pendingBytes ? m_pendingBytes(nullptr) : 0; }
    qint64 pendingReplyBytes(const QString &user) const { return m_pendingBytes ? m_pendingBytes(&user) : 0; }
    // Correct logins one user may make in a window of so many seconds: past
    // it a login gets 429 until the window ends, as failed ones do.
    struct LoginLimits
    {
        int perUser = 60;
        int windowSeconds = 60;
    };
    void setLoginLimits(const LoginLimits &limits) { m_loginLimits = limits; }
    // Forgets failed and counted logins and the waits they imposed.
    void clearLoginFailures()
    {
        m_failures.clear();
        m_logins.clear();
    }
    // Serves HTTPS with this certificate and key (PEM); throws Exception
    // when either cannot be read. Before listen().
    void setTls(const QByteArray &certificatePem, const QByteArray &keyPem);

private:
    struct Handled
    {
        TStandInFault fault;
        bool done = false;
        int status = 0;
        QByteArray reply;
        QByteArray request; // digest of the path and body: a copy matches it
    };
    // The table whose rows an SQL text handed out serves, and to which of the session user's equipments.
    struct TServe
    {
        QString table;
        qint64 equipment = 0;
    };
    struct Session
    {
        QString user;
        QVariant userId; // ID_USUARIO
        QVariant region; // null: the whole company
        QVariant representative; // ID_PESSOA; null: none
        QSet<QString> sqlHandedOut;
        QHash<QString, TServe> serves; // by SQL text
        QSet<qint64> equipments; // the transactions it started
        QHash<QByteArray, Handled> handled; // by X-Pedido, until the next transaction starts
        QList<QByteArray> handledOrder; // oldest first; at most MaxCachedReplies
        qsizetype cachedBytes = 0; // of `handled`
        bool newTransaction = false; // set by a request that starts one
        qint64 lastUsed = 0; // by the session clock
    };
    struct Failures
    {
        int count = 0;
        QDateTime until;
    };
    struct Logins
    {
        int count = 0;
        QDateTime since; // the window's start
    };
    // A table's rows as they came, read again row by row when the send
    // finishes: `rows` is a view of `body`, the request's body, kept for it.
    struct StagedTable
    {
        QString table;
        QStringList columns;
        QList<int> positions; // of each of the columns in the rows sent
        QByteArray body;
        QByteArray rows;
        qint64 rowCount = 0;

        // Hands each row, in `columns`' order, to `take`.
        template<typename Take>
        void forEachRow(Take &&take) const;
    };
    struct Staging
    {
        QVariant region;
        qint64 equipment = 0;
        qint64 transaction = 0;
        QList<StagedTable> tables;
        qint64 bytes = 0; // of the tables' bodies
        qint64 lastUsed = 0; // by the session clock
    };

    // StandInServer.cpp: a request read, recorded, answered.
    void handle(const QHttpServerRequest &request, QHttpServerResponder &responder, const QString &path);
    QByteArray readBody(const QHttpServerRequest &request, qsizetype cap) const;
    // Decodes the request's body into `record` (refused with 400 when it
    // cannot); gives back the body of a login or a coded request, whose
    // bytes (a send's rows) are read where they lie, else nothing.
    QByteArray readRequest(const QHttpServerRequest &request, TStandInRequest &record) const;
    // Recorded without the bytes a request carried.
    void keepRecord(TStandInRequest &record);
    // Whether replies waiting to be written leave room for `more` bytes of
    // the user's, within its share and in all.
    bool replyRoom(const QString &user, qint64 more) const;

    // StandInSessoes.cpp: the sessions, their reply caches, the logins.
    // The session of a token, its use noted; end() when none is open (or it expired).
    QHash<QByteArray, Session>::iterator sessionOf(const QByteArray &token);
    // Answers a copy of a request already handled (login: `session` null) with
    // the same fault or the reply already made; false when it is to be handled afresh.
    bool answerCopy(const QByteArray &id, const QByteArray &digest, Session *session, QHttpServerResponder &responder);
    // Keeps the reply for copies of its request; a transaction started lets the earlier one's go.
    void keepReply(Session &session, const QByteArray &id, int status, const QByteArray &reply);
    // The reply cache: what an entry costs, taking one in, letting one or all go.
    static qsizetype cost(const QByteArray &id, const Handled &handled);
    void cache(Session &session, const QByteArray &id, Handled handled);
    void forget(Session &session, const QByteArray &id);
    void forgetAll(Session &session);
    // Within the bounds per session and over all sessions.
    void trimCache(Session &session);
    void endSession(QHash<QByteArray, Session>::iterator session);
    // Ends the idlest sessions past the bounds, the user's first.
    void boundSessions(const QString &user, const QByteArray &made);
    void sweepSessions();
    // Throttled: status 429 and `wait`, the seconds until the next try.
    QByteArray handleLogin(const QByteArray &body, const QString &address, int &status, const TStandInFault &fault,
                           int &wait);
    bool throttled(const QStringList &keys, int &seconds) const;
    void recordFailure(const QStringList &keys);

    // StandInPedidos.cpp: the coded requests.
    Wire::Params handleCoded(Session &session, int code, const Wire::Params &params, const QByteArray &body);
    // 9000: the action's SQL text, handed to the session; asked for by an
    // equipment, the table it serves is recorded as served when its rows are.
    Wire::Params handOutSql(Session &session, const QString &action, const QVariant &equipment);
    // "Iniciar TRANSACAO 2.21": a send of the equipment started, within the user's bounds.
    Wire::Params startSend(Session &session, qint64 equipment, qint64 transaction);
    // `body` holds the bytes of the params' DATASET.
    Wire::Params stageTable(Session &session, const QString &action, const Wire::Params &params,
                            const QByteArray &body);
    static QString stagingKey(const Session &session, qint64 equipment);
    const QHash<QString, FbFieldType> &columnTypes(const QString &table);
    QStringList primaryKey(const QString &table);

    // StandInDownloads.cpp: a table's rows, the history, a blob.
    // Streams the reply of /consulta or /historico (after the fault's delay, a /consulta).
    void streamReply(Session &session, const QByteArray &token, const TStandInRequest &record,
                     const Wire::Params &params, const TStandInFault &fault, QHttpServerResponder &responder);
    // A table's rows served whole to the equipment its SQL request named are recorded as served to it.
    void streamQuery(Session &session, const QString &sql, const Wire::Params &params, QTcpSocket *socket,
                     bool dropMidway);
    // The rows of an SQL text of the server's own, the region and the
    // representative bound by the session; `dropMidway` drops the connection after part of the reply;
    // `counted` sends their number first (X-Linhas).
    // True when the whole reply was written.
    bool streamRows(Session &session, const QString &sql, const Wire::Params &params, QTcpSocket *socket,
                    bool dropMidway, bool counted);
    // The SQL of a catalogued history read; refuses an unknown kind or wrong parameters.
    QString historicoSql(const QString &kind, const Wire::Params &params);
    QByteArray handleBlob(const Session &session, const Wire::Params &params);
    void bindSession(FbStatement &statement, const Session &session, const QVariant &region) const;

    // StandInEnvio.cpp: a send applied.
    // What the check of one send keeps: its statements by text, and the
    // values of the send's rows by table and column.
    struct SendCheck
    {
        FbTransaction &read;
        const Session &session;
        const Staging &staging;
        QHash<QString, std::shared_ptr<FbStatement>> statements;
        QHash<QString, QSet<QString>> values;

        FbStatement &statement(const QString &sql);
        bool sent(const QString &table, const QString &column, const QVariant &value);
    };
    // Why a staged row may not be written, or empty: the row it replaces and
    // each of its links must be the sender's (checked on the state before
    // the send, and against the send's own rows).
    QString refusal(SendCheck &check, StagedTable &table, QVariantList &row);
    // Whether the row of `parent` whose `columns` hold `values` may be
    // written or hung off by the sender, as the company has it before the send.
    bool permittedRow(SendCheck &check, const QString &parent, const QString &alias, const QStringList &columns,
                      const QVariantList &values) const;
    // A client-made (negative) key another user or equipment stored first is
    // an edit when the company's row is the sender's to write and the
    // sender's equipment was served the table after the key was stored (a
    // key stored with no moment: whenever it was served); else it is a
    // clash: the answer naming it. A new key is recorded as this sender's.
    struct KeyOrigins
    {
        FbStatement &origin;
        FbStatement &record;
        FbStatement &served;
    };
    Wire::Params keyTaken(KeyOrigins &origins, SendCheck &check, const QString &table, const QString &column,
                          const QVariant &key);
    // Writes a staged table's rows, each checked first: the answer refusing
    // the first row refused, or empty.
    Wire::Params writeTable(SendCheck &check, KeyOrigins &origins, FbTransaction &write, StagedTable &table);
    // "OK", or the answer refusing the send.
    Wire::Params finish(Session &session, qint64 equipment, qint64 transaction);
    // Whether the user of the session finished this transaction of the equipment.
    bool finished(const Session &session, qint64 equipment, qint64 transaction);

    FbAttachment m_database;
    std::unique_ptr<QHttpServer> m_http;
    std::optional<QSslConfiguration> m_tls; // set: HTTPS only
    quint16 m_port = 0;
    QList<TStandInRequest> m_requests;
    bool m_recording = true;
    std::function<TStandInFault(const TStandInRequest &)> m_faults;
    std::optional<int> m_routeCount;
    QHash<QByteArray, Session> m_sessions; // by token
    qsizetype m_cachedBytes = 0; // of every session's cache
    QTimer *m_sweep = nullptr;
    QHash<QString, Staging> m_staging; // by user and equipment
    QHash<QString, Failures> m_failures; // failed logins, by login and by address
    QHash<QString, Logins> m_logins; // correct logins, by login
    LoginLimits m_loginLimits;
    qsizetype m_maxBodySize = DefaultMaxBodySize;
    qint64 m_sessionIdleMs = DefaultSessionIdleMs;
    SessionLimits m_sessionLimits;
    StagingLimits m_stagingLimits;
    QHash<QString, QString> m_actionSql; // by action
    ConnectionLimits m_limits;
    std::function<qint64()> m_sessionClock;
    std::function<qint64(const QString *user)> m_pendingBytes;
    QHash<QString, QHash<QString, FbFieldType>> m_columns; // table -> column -> type
    QHash<QString, QStringList> m_keys; // table -> primary key columns
    QList<std::shared_ptr<QHttpServerResponder>> m_silent;
    QHash<QByteArray, TStandInFault> m_loginFaults; // by X-Pedido: a resent login copy meets the same fault
};
