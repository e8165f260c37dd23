/*
 * Holds the open sessions in a hash by token, each with its user, its last use and the requests it
 * has handled, and binds a user's own values to SQL statements. A session is made at login,
 * renewed by each use and ended by idleness, by request or to make room for a newer one. The total
 * of cached bytes must equal the sum of the sessions' own counts, so each path that drops a
 * session or a reply subtracts its bytes from it.
 */
#include "server/StandInSessoes.h"

#include "platform/data/FbStatement.h"
#include "server/EscopoRegiao.h"

#include <QRandomGenerator>

#include <utility>

using namespace Qt::StringLiterals;

// Sets only the parameters the statement names, so one call serves texts with any of the three or
// none. The region comes from the caller, not from the user.
void bindUser(FbStatement &statement, const TStandInUser &user, const QVariant &region)
{
    const QList<std::pair<QString, QVariant>> own{ { ParametroRegiao, region },
                                                   { ParametroRepresentante, user.representative },
                                                   { ParametroUsuario, user.userId } };
    for (const auto &[name, value] : own)
        if (statement.hasParam(name))
            statement.setValue(name, value);
}

TStandInSessions::TStandInSessions(const std::function<qint64()> &clock)
    : m_clock(clock)
{
}

QByteArray TStandInSessions::open(const TStandInUser &user)
{
    // Two 64-bit draws from the system's generator, in hexadecimal without padding: at most 32
    // digits, sometimes fewer.
    const QByteArray token = QByteArray::number(QRandomGenerator::system()->generate64(), 16)
        + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    Session session;
    static_cast<TStandInUser &>(session) = user;
    session.lastUsed = m_clock();
    m_sessions.insert(token, session);
    // After the insert, so that the new session counts towards the limits.
    bound(user.user, token);
    return token;
}

// The pointer leads into the hash: use it only until sessions are next added or removed.
TStandInSessions::Session *TStandInSessions::use(const QByteArray &token)
{
    const auto session = token.isEmpty() ? m_sessions.end() : m_sessions.find(token);
    if (session == m_sessions.end())
        return nullptr;
    const qint64 now = m_clock();
    // A session idle for exactly m_idleMs still lives; one millisecond more ends it.
    if (now - session->lastUsed > m_idleMs) {
        qWarning("Sessão expirada: %s", qPrintable(session->user));
        erase(session);
        return nullptr;
    }
    session->lastUsed = now;
    return &*session;
}

// Unlike use(), neither renews the session nor ends an expired one.
TStandInSessions::Session *TStandInSessions::find(const QByteArray &token)
{
    const auto session = token.isEmpty() ? m_sessions.end() : m_sessions.find(token);
    return session == m_sessions.end() ? nullptr : &*session;
}

void TStandInSessions::end(const QByteArray &token)
{
    if (const auto session = m_sessions.find(token); session != m_sessions.end())
        erase(session);
}

void TStandInSessions::erase(QHash<QByteArray, Session>::iterator session)
{
    // Before the erase, which leaves the iterator invalid.
    m_cachedBytes -= session->cachedBytes;
    m_sessions.erase(session);
}

void TStandInSessions::sweep()
{
    const qint64 now = m_clock();
    for (auto session = m_sessions.begin(); session != m_sessions.end();) {
        if (now - session->lastUsed > m_idleMs) {
            qWarning("Sessão expirada: %s", qPrintable(session->user));
            m_cachedBytes -= session->cachedBytes;
            session = m_sessions.erase(session);
        } else {
            ++session;
        }
    }
}

void TStandInSessions::bound(const QString &user, const QByteArray &made)
{
    // The idlest first: those of the user past his bound, then any past the
    // total; never the one just made.
    const auto endIdlest = [this, &made](const QString &of) {
        auto idlest = m_sessions.end();
        for (auto session = m_sessions.begin(); session != m_sessions.end(); ++session)
            if ((of.isEmpty() || session->user == of) && session.key() != made
                && (idlest == m_sessions.end() || session->lastUsed < idlest->lastUsed))
                idlest = session;
        if (idlest == m_sessions.end())
            return;
        qWarning("Sessão encerrada (a mais ociosa): %s", qPrintable(idlest->user));
        erase(idlest);
    };
    qsizetype own = 0;
    for (const Session &session : std::as_const(m_sessions))
        own += session.user == user;
    // With a limit of 3 and 4 sessions counted, one round ends one session.
    for (; own > m_limits.perUser; --own)
        endIdlest(user);
    while (m_sessions.size() > m_limits.total)
        endIdlest({});
}

// Worked out again when an entry is forgotten, so an entry must not be changed in place: a 36-byte
// id and a 64-byte digest cost 128 + 72 + 64 = 264. The id counts twice, as hash key and in the
// order list; the fault's text takes two bytes a character.
qsizetype TStandInSessions::cost(const QByteArray &id, const Kept &kept)
{
    constexpr qsizetype Overhead = 128; // the hash's and list's nodes, the strings' headers
    return Overhead + 2 * id.size() + kept.request.size() + kept.reply.size() + 2 * kept.fault.text.size();
}

// An id that comes back with another digest is no copy and gives null.
const TStandInSessions::Kept *TStandInSessions::kept(Session &session, const QByteArray &id,
                                                     const QByteArray &digest) const
{
    const auto found = session.handled.constFind(id);
    return found != session.handled.cend() && found->request == digest ? &*found : nullptr;
}

void TStandInSessions::keep(Session &session, const QByteArray &id, Kept kept)
{
    // An id kept again is neither counted nor listed twice, and becomes the latest.
    forget(session, id);
    // Measured before the move empties the entry.
    const qsizetype bytes = cost(id, kept);
    session.handled.insert(id, std::move(kept));
    session.handledOrder.append(id);
    session.cachedBytes += bytes;
    m_cachedBytes += bytes;
    trim(session);
}

void TStandInSessions::forget(Session &session, const QByteArray &id)
{
    const auto found = session.handled.constFind(id);
    if (found == session.handled.constEnd())
        return;
    const qsizetype bytes = cost(id, *found);
    session.cachedBytes -= bytes;
    m_cachedBytes -= bytes;
    session.handled.erase(found);
    // Last, because trim() passes a reference to this very list element as the id.
    session.handledOrder.removeOne(id);
}

void TStandInSessions::forgetAll(Session &session)
{
    m_cachedBytes -= session.cachedBytes;
    session.cachedBytes = 0;
    session.handled.clear();
    session.handledOrder.clear();
}

void TStandInSessions::trim(Session &session)
{
    while (!session.handledOrder.isEmpty()
           && (session.handledOrder.size() > MaxCachedReplies || session.cachedBytes > MaxCacheBytesPerSession))
        forget(session, session.handledOrder.first());
    // The largest is chosen anew after each reply dropped, so it may be another session than the
    // one being trimmed.
    while (m_cachedBytes > MaxCacheBytes) {
        Session *largest = nullptr;
        for (Session &other : m_sessions)
            if (!largest || other.cachedBytes > largest->cachedBytes)
                largest = &other;
        if (!largest || largest->handledOrder.isEmpty())
            break;
        forget(*largest, largest->handledOrder.first());
    }
}

void TStandInSessions::keepReply(Session &session, const QByteArray &id, int status, const QByteArray &reply)
{
    // The current entry is copied out first, since forgetAll() clears it with the others.
    if (session.newTransaction) {
        // The earlier transaction's replies expire with it; this one's stays.
        const Kept current = session.handled.value(id);
        forgetAll(session);
        if (!id.isEmpty())
            keep(session, id, current);
        session.newTransaction = false;
    }
    // Only an answer that completed: a request refused for want of room is handled afresh when it comes again.
    if (status == 503) {
        forget(session, id);
        return;
    }
    // The entry must already be there, as its digest and fault carry over; a larger reply leaves
    // it not marked done.
    if (!id.isEmpty() && session.handled.contains(id) && reply.size() <= MaxCachedReplySize) {
        // Changed as a copy and kept again so the byte counts follow: a 1000-byte reply takes an
        // entry from 264 to 1264.
        Kept kept = session.handled.value(id);
        kept.done = true;
        kept.status = status;
        kept.reply = reply;
        keep(session, id, std::move(kept));
    }
}
