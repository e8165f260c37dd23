#include "server/StandInServer.h"

#include "platform/core/Clock.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/core/Windows1252.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "server/RespostasServidor.h"

#include <QHttpServerResponder>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace StandIn;

// The sessions: their reply caches, their bounds and ages, and the logins that open them.

namespace {

bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// A verifier no password is known to match, checked for a login no user has.
const QString &unknownVerifier()
{
    static const QString verifier
        = PasswordVerifier::make(QString::number(QRandomGenerator::system()->generate64(), 36));
    return verifier;
}

// The wait after `failures` failed logins, once `free` of them have passed.
qint64 throttleSeconds(int failures, int free)
{
    if (failures <= free)
        return 0;
    return std::min<qint64>(qint64(1) << std::min(failures - free - 1, 20), 300);
}

constexpr int FreeFailuresPerLogin = 2; // a mistyped password or two
constexpr int FreeFailuresPerAddress = 10; // several users may share one address

} // namespace

qsizetype TStandInServer::cost(const QByteArray &id, const Handled &handled)
{
    constexpr qsizetype Overhead = 128; // the hash's and list's nodes, the strings' headers
    return Overhead + 2 * id.size() + handled.request.size() + handled.reply.size() + 2 * handled.fault.text.size();
}

void TStandInServer::cache(Session &session, const QByteArray &id, Handled handled)
{
    forget(session, id);
    const qsizetype bytes = cost(id, handled);
    session.handled.insert(id, std::move(handled));
    session.handledOrder.append(id);
    session.cachedBytes += bytes;
    m_cachedBytes += bytes;
    trimCache(session);
}

void TStandInServer::forget(Session &session, const QByteArray &id)
{
    const auto found = session.handled.constFind(id);
    if (found == session.handled.constEnd())
        return;
    const qsizetype bytes = cost(id, *found);
    session.cachedBytes -= bytes;
    m_cachedBytes -= bytes;
    session.handled.erase(found);
    session.handledOrder.removeOne(id);
}

void TStandInServer::forgetAll(Session &session)
{
    m_cachedBytes -= session.cachedBytes;
    session.cachedBytes = 0;
    session.handled.clear();
    session.handledOrder.clear();
}

void TStandInServer::trimCache(Session &session)
{
    while (!session.handledOrder.isEmpty()
           && (session.handledOrder.size() > MaxCachedReplies || session.cachedBytes > MaxCacheBytesPerSession))
        forget(session, session.handledOrder.first());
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

QHash<QByteArray, TStandInServer::Session>::iterator TStandInServer::sessionOf(const QByteArray &token)
{
    auto session = token.isEmpty() ? m_sessions.end() : m_sessions.find(token);
    if (session == m_sessions.end())
        return session;
    const qint64 now = m_sessionClock();
    if (now - session->lastUsed > m_sessionIdleMs) {
        qWarning("Sessão expirada: %s", qPrintable(session->user));
        endSession(session);
        return m_sessions.end();
    }
    session->lastUsed = now;
    return session;
}

bool TStandInServer::answerCopy(const QByteArray &id, const QByteArray &digest, Session *session,
                                QHttpServerResponder &responder)
{
    if (id.isEmpty())
        return false;
    const TStandInFault *earlier = nullptr;
    Handled *cached = nullptr;
    if (!session && m_loginFaults.contains(id)) {
        earlier = &m_loginFaults[id];
    } else if (session && session->handled.contains(id) && session->handled[id].request == digest) {
        cached = &session->handled[id];
        earlier = &cached->fault;
    }
    if (!earlier)
        return false;
    // A copy resent by the client's HTTP layer: the same fault, or the reply already made.
    if (earlier->kind == TStandInFault::DropBefore || earlier->kind == TStandInFault::DropAfter)
        responder.socket()->abort();
    else if (earlier->kind == TStandInFault::NoReply)
        m_silent.append(std::make_shared<QHttpServerResponder>(std::move(responder)));
    else if (cached && cached->done)
        sendReply(responder, cached->status, cached->reply);
    if ((cached && cached->done) || earlier->kind != TStandInFault::None)
        return true;
    forget(*session, id); // never answered, or its reply not kept: handled afresh
    return false;
}

void TStandInServer::keepReply(Session &session, const QByteArray &id, int status, const QByteArray &reply)
{
    if (session.newTransaction) {
        // The earlier transaction's replies expire with it; this one's stays.
        const Handled current = session.handled.value(id);
        forgetAll(session);
        if (!id.isEmpty())
            cache(session, id, current);
        session.newTransaction = false;
    }
    // Only an answer that completed: a request refused for want of room is handled afresh when it comes again.
    if (status == 503) {
        forget(session, id);
        return;
    }
    if (!id.isEmpty() && session.handled.contains(id) && reply.size() <= MaxCachedReplySize) {
        Handled handled = session.handled.value(id);
        handled.done = true;
        handled.status = status;
        handled.reply = reply;
        cache(session, id, std::move(handled));
    }
}

void TStandInServer::endSession(QHash<QByteArray, Session>::iterator session)
{
    m_cachedBytes -= session->cachedBytes;
    m_sessions.erase(session);
}

void TStandInServer::sweepSessions()
{
    const qint64 now = m_sessionClock();
    for (auto staging = m_staging.begin(); staging != m_staging.end();) {
        if (now - staging->lastUsed > m_stagingLimits.idleMs) {
            qWarning("Envio em andamento expirado: %s", qPrintable(QString(staging.key()).replace(u'\n', u' ')));
            staging = m_staging.erase(staging);
        } else {
            ++staging;
        }
    }
    m_logins.removeIf([now = Clock::now(), window = m_loginLimits.windowSeconds](const auto &logins) {
        return logins.value().since.secsTo(now) >= window;
    });
    for (auto session = m_sessions.begin(); session != m_sessions.end();) {
        if (now - session->lastUsed > m_sessionIdleMs) {
            qWarning("Sessão expirada: %s", qPrintable(session->user));
            m_cachedBytes -= session->cachedBytes;
            session = m_sessions.erase(session);
        } else {
            ++session;
        }
    }
}

void TStandInServer::boundSessions(const QString &user, const QByteArray &made)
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
        endSession(idlest);
    };
    qsizetype own = 0;
    for (const Session &session : std::as_const(m_sessions))
        own += session.user == user;
    for (; own > m_sessionLimits.perUser; --own)
        endIdlest(user);
    while (m_sessions.size() > m_sessionLimits.total)
        endIdlest({});
}

void TStandInServer::setSessionSweepMs(int milliseconds)
{
    m_sweep->start(milliseconds);
}

bool TStandInServer::throttled(const QStringList &keys, int &seconds) const
{
    const QDateTime now = Clock::now();
    seconds = 0;
    for (const QString &key : keys) {
        const auto found = m_failures.find(key);
        if (found != m_failures.end() && found->until > now)
            seconds = std::max(seconds, int((now.msecsTo(found->until) + 999) / 1000));
    }
    return seconds > 0;
}

void TStandInServer::recordFailure(const QStringList &keys)
{
    const QDateTime now = Clock::now();
    for (const QString &key : keys) {
        Failures &failures = m_failures[key];
        ++failures.count;
        const int free = key.startsWith(u'@') ? FreeFailuresPerAddress : FreeFailuresPerLogin;
        failures.until = now.addSecs(throttleSeconds(failures.count, free));
    }
}

QByteArray TStandInServer::handleLogin(const QByteArray &body, const QString &address, int &status,
                                       const TStandInFault &fault, int &wait)
{
    const QVariantMap login = Wire::decodeMap(body);
    // As logins are kept: the database ignores trailing blanks, the throttle must too.
    const QString user = login.value(u"usuario"_s).toString().trimmed().toUpper();
    const QStringList keys{ user, u'@' + address };
    if (throttled(keys, wait)) {
        status = 429;
        return errorBody(u"Muitas tentativas de login sem sucesso: tente novamente em %1 s."_s.arg(wait));
    }
    // Correct logins too, per user: each costs a verification and a session.
    const QDateTime now = Clock::now();
    const auto counted = m_logins.constFind(user);
    if (counted != m_logins.cend() && counted->since.secsTo(now) < m_loginLimits.windowSeconds
        && counted->count >= m_loginLimits.perUser) {
        wait = int(std::max<qint64>(1, m_loginLimits.windowSeconds - counted->since.secsTo(now)));
        qWarning("Login recusado: %s com %d logins em %d s", qPrintable(user), counted->count,
                 m_loginLimits.windowSeconds);
        status = 429;
        return errorBody(u"Muitos logins do usuário em pouco tempo: tente novamente em %1 s."_s.arg(wait));
    }
    const QString typed = login.value(u"senha"_s).toString();
    QVariant idUsuario;
    // A login the column cannot hold names no user: refused as any unknown one.
    const bool storable = Windows1252::unmappableIndex(user) < 0;
    if (!storable)
        PasswordVerifier::verify(typed, unknownVerifier());
    if (fault.kind != TStandInFault::RefuseLogin && !user.isEmpty() && storable) {
        FbTransaction transaction(m_database, { FbTransactionOptions::Isolation::ReadCommitted, true, true, 0, true });
        FbStatement query(transaction, u"SELECT ID_USUARIO, SENHA FROM USUARIO WHERE LOGIN = :LOGIN"_s);
        query.setString(u"LOGIN", user);
        query.open();
        bool verified = false;
        while (query.fetch()) {
            // A verifier, or a password kept as it is by an older company database.
            const QString stored = query.isNull(1) ? QString() : query.getString(1);
            const bool argon = stored.startsWith(u"$argon2");
            verified = verified || argon;
            const bool right
                = argon ? PasswordVerifier::verify(typed, stored) : sameSecret(stored.toUtf8(), typed.toUtf8());
            if (!stored.isEmpty() && right && idUsuario.isNull())
                idUsuario = query.value(0);
        }
        // An unknown login costs what a known one does: its time tells nothing.
        if (!verified)
            PasswordVerifier::verify(typed, unknownVerifier());
    }
    if (idUsuario.isNull()) {
        if (fault.kind != TStandInFault::RefuseLogin) // a scripted refusal guessed nothing
            recordFailure(keys);
        qWarning("Login recusado: %s de %s", qPrintable(user), qPrintable(address));
        status = 403;
        return errorBody(u"Usuário ou senha incorretos."_s);
    }
    for (const QString &key : keys)
        m_failures.remove(key);
    Logins &logins = m_logins[user];
    if (!logins.since.isValid() || logins.since.secsTo(Clock::now()) >= m_loginLimits.windowSeconds)
        logins = Logins{ 0, Clock::now() };
    ++logins.count;
    QVariant region, representative;
    {
        FbTransaction transaction(m_database);
        FbStatement query(transaction,
                          u"SELECT R.ID_REGIAO, P.ID_PESSOA FROM RDB$DATABASE "
                          u"LEFT JOIN SERVIDOR_USUARIO_REGIAO R ON R.ID_USUARIO = :U "
                          u"LEFT JOIN SERVIDOR_USUARIO_REPRESENTANTE P ON P.ID_USUARIO = :U"_s);
        query.setValue(u"U", idUsuario);
        query.open();
        if (query.fetch()) {
            region = query.value(0);
            representative = query.value(1);
        }
    }
    QByteArray token = QByteArray::number(QRandomGenerator::system()->generate64(), 16)
        + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    Session session;
    session.user = user;
    session.userId = idUsuario;
    session.region = region;
    session.representative = representative;
    session.lastUsed = m_sessionClock();
    m_sessions.insert(token, session);
    boundSessions(user, token);
    return Wire::encodeMap({ { u"token"_s, QString::fromLatin1(token) } });
}

void TStandInServer::setUserRegion(qint64 user, qint64 region)
{
    run(u"UPDATE OR INSERT INTO SERVIDOR_USUARIO_REGIAO (ID_USUARIO, ID_REGIAO) VALUES (?, ?) MATCHING (ID_USUARIO)"_s,
        { user, region });
}

void TStandInServer::setUserRepresentative(qint64 user, qint64 person)
{
    run(u"UPDATE OR INSERT INTO SERVIDOR_USUARIO_REPRESENTANTE (ID_USUARIO, ID_PESSOA) VALUES (?, ?) "
        u"MATCHING (ID_USUARIO)"_s,
        { user, person });
}
