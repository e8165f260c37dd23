#pragma once

#include "server/StandInRegistro.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class FbStatement;

// Who a login opened a session for, as the company knows him.
struct TStandInUser
{
    QString user; // the login, trimmed and upper-case
    QVariant userId; // ID_USUARIO
    QVariant region; // null: the whole company
    QVariant representative; // ID_PESSOA; null: none
};

// Binds the user's own values to the statement's parameters of the same
// names (region, representative, user), where it has them.
void bindUser(FbStatement &statement, const TStandInUser &user, const QVariant &region);

// What a request number got: its fault, and once answered its reply; a copy
// of the request (the same digest) meets the same.
struct TKeptReply
{
    TStandInFault fault;
    bool done = false;
    int status = 0;
    QByteArray reply;
    QByteArray request; // digest of the path and body
};

// The table whose rows an SQL text handed out serves, and to which of the session user's equipments.
struct TServe
{
    QString table;
    qint64 equipment = 0;
};

// One open session: its user, what it was handed and started; its reply
// cache and age are the sessions' own.
struct TStandInSession : TStandInUser
{
    QSet<QString> sqlHandedOut;
    QHash<QString, TServe> serves; // by SQL text
    QSet<qint64> equipments; // the sends it started
    bool newTransaction = false; // set by a request that starts one

private:
    friend class TStandInSessions;
    QHash<QByteArray, TKeptReply> handled; // by X-Pedido, until the next transaction starts
    QList<QByteArray> handledOrder; // oldest first
    qsizetype cachedBytes = 0; // of `handled`
    qint64 lastUsed = 0; // by the session clock
};

// How many sessions one user, and all, may hold: past either a login ends the idlest.
struct TSessionLimits
{
    int perUser = 32;
    int total = 1024;
};

// The open sessions by token: their ages and bounds, and the replies each
// keeps for copies of its requests. Touches no database and no connection.
class TStandInSessions
{
public:
    using Session = TStandInSession;
    using Kept = TKeptReply;

    // Replies a session keeps, the latest, at most so many and so many bytes;
    // over all sessions at most MaxCacheBytes, the largest sessions giving
    // up their oldest first. A reply past MaxCachedReplySize is not kept.
    static constexpr int MaxCachedReplies = 64;
    static constexpr qsizetype MaxCachedReplySize = 64 * 1024;
    static constexpr qsizetype MaxCacheBytesPerSession = 1024 * 1024;
    static constexpr qsizetype MaxCacheBytes = 16 * 1024 * 1024;
    static constexpr qint64 DefaultIdleMs = qint64(2) * 60 * 60 * 1000;

    // `clock`: the steady milliseconds sessions age by; it outlives this.
    explicit TStandInSessions(const std::function<qint64()> &clock);

    void setIdleMs(qint64 milliseconds) { m_idleMs = milliseconds; }
    void setLimits(const TSessionLimits &limits) { m_limits = limits; }

    // A new session of the user, the idlest past the bounds ended; its token.
    QByteArray open(const TStandInUser &user);
    // The session of a token, its use noted; null when none is open (or it expired and ended).
    Session *use(const QByteArray &token);
    // The session of a token as it is, its use not noted; null when none.
    Session *find(const QByteArray &token);
    void end(const QByteArray &token);
    // Ends the sessions idle past their time.
    void sweep();

    qsizetype count() const { return m_sessions.size(); }
    qsizetype cachedBytes() const { return m_cachedBytes; }

    // The reply cache of a session: what a request number got, when its digest matches.
    const Kept *kept(Session &session, const QByteArray &id, const QByteArray &digest) const;
    void keep(Session &session, const QByteArray &id, Kept kept);
    void forget(Session &session, const QByteArray &id);
    // The reply of a request number kept for its copies: only an answer that
    // completed (not a 503), and not past MaxCachedReplySize; a transaction
    // started lets the earlier one's go.
    void keepReply(Session &session, const QByteArray &id, int status, const QByteArray &reply);

private:
    static qsizetype cost(const QByteArray &id, const Kept &kept);
    void forgetAll(Session &session);
    void trim(Session &session);
    void erase(typename QHash<QByteArray, Session>::iterator session);
    void bound(const QString &user, const QByteArray &made);

    const std::function<qint64()> &m_clock;
    QHash<QByteArray, Session> m_sessions; // by token
    qsizetype m_cachedBytes = 0; // of every session's cache
    qint64 m_idleMs = DefaultIdleMs;
    TSessionLimits m_limits;
};
