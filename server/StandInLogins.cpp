#include "server/StandInLogins.h"

#include "platform/core/Clock.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/core/Windows1252.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/middleware/Wire.h"
#include "server/RespostasServidor.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace StandIn;

namespace {

bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    unsigned char difference = a.size() == b.size() ? 0 : 1;
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// How long one verification takes, as making a verifier once measured it.
qint64 verificationMs()
{
    static const qint64 milliseconds = [] {
        QElapsedTimer timer;
        timer.start();
        PasswordVerifier::make(QString::number(QRandomGenerator::system()->generate64(), 36));
        return timer.elapsed();
    }();
    return milliseconds;
}

constexpr qint64 ForgetFailuresSeconds = 3600; // after the last wait imposed ended
constexpr qsizetype LoginLength = 250; // USUARIO.LOGIN

} // namespace

TStandInLogins::TStandInLogins(FbAttachment &database)
    : m_database(database)
    , m_verifications(TLoginLimits{}.verifiers, TLoginLimits{}.verifiers)
{
    verificationMs(); // measured before the first login waits for it
}

void TStandInLogins::setLimits(const TLoginLimits &limits)
{
    m_limits = limits;
    m_verifications.setLimits(limits.verifiers, limits.verifiers);
}

void TStandInLogins::clear()
{
    m_failures.clear();
    m_logins.clear();
}

void TStandInLogins::sweep()
{
    const QDateTime now = Clock::now();
    m_logins.removeIf([now, window = m_limits.windowSeconds](const auto &logins) {
        return logins.value().since.secsTo(now) >= window;
    });
    m_failures.removeIf(
        [now](const auto &failures) { return failures.value().line.secsTo(now) >= ForgetFailuresSeconds; });
}

int TStandInLogins::recordFailure(const QStringList &keys)
{
    const QDateTime now = Clock::now();
    QDateTime at = now;
    qint64 wait = 0;
    for (const QString &key : keys) {
        Failures &failures = m_failures[key];
        ++failures.count;
        const int free = key.startsWith(u'@') ? m_limits.freePerAddress : m_limits.freePerName;
        if (failures.count > free) {
            const int doublings = std::min(failures.count - free - 1, 20);
            wait = std::max(wait, std::min<qint64>(qint64(m_limits.wrongWaitMs) << doublings, m_limits.maxWrongWaitMs));
        }
        if (failures.line.isValid() && failures.line > at)
            at = failures.line;
    }
    // In line after the tries before it, never further than the line's reach.
    at = std::min(at.addMSecs(wait), now.addMSecs(m_limits.lineMs));
    for (const QString &key : keys)
        if (!m_failures[key].line.isValid() || m_failures[key].line < at)
            m_failures[key].line = at;
    return int(now.msecsTo(at));
}

void TStandInLogins::login(const QByteArray &body, const QString &address, bool refused, Done done)
{
    const QVariantMap login = Wire::decodeMap(body);
    // As logins are kept: the database ignores trailing blanks, the throttle must too.
    const QString user = login.value(u"usuario"_s).toString().trimmed().toUpper();
    // A login the column cannot hold names no user: refused as any unknown
    // one, and counted for its address alone.
    const bool storable = Windows1252::unmappableIndex(user) < 0 && user.size() <= LoginLength;
    // Per address, and per login from that address: wrong tries from one
    // address slow nobody's elsewhere.
    const QStringList keys
        = storable ? QStringList{ user + u'@' + address, u'@' + address } : QStringList{ u'@' + address };
    // Correct logins, per user: each costs a verification and a session.
    const QDateTime now = Clock::now();
    const auto counted = m_logins.constFind(user);
    if (counted != m_logins.cend() && counted->since.secsTo(now) < m_limits.windowSeconds
        && counted->count >= m_limits.perUser) {
        Outcome outcome;
        outcome.wait = int(std::max<qint64>(1, m_limits.windowSeconds - counted->since.secsTo(now)));
        qWarning("Login recusado: %s com %d logins em %d s", qPrintable(user), counted->count, m_limits.windowSeconds);
        outcome.status = 429;
        outcome.reply
            = errorBody(u"Muitos logins do usuário em pouco tempo: tente novamente em %1 s."_s.arg(outcome.wait));
        done(outcome);
        return;
    }
    auto attempt
        = std::make_shared<Try>(Try{ user, address, keys, login.value(u"senha"_s).toString(), refused, {}, done });
    if (refused) {
        conclude(*attempt, {});
        return;
    }
    if (!user.isEmpty() && storable) {
        FbTransaction transaction(m_database, { FbTransactionOptions::Isolation::ReadCommitted, true, true, 0, true });
        FbStatement query(transaction, u"SELECT ID_USUARIO, SENHA FROM USUARIO WHERE LOGIN = :LOGIN"_s);
        query.setString(u"LOGIN", user);
        query.open();
        while (query.fetch())
            attempt->stored += { query.value(0), query.isNull(1) ? QString() : query.getString(1) };
    }
    const bool verifier = std::any_of(attempt->stored.cbegin(), attempt->stored.cend(),
                                      [](const auto &stored) { return stored.second.startsWith(u"$argon2"); });
    if (!verifier) {
        // A password kept as it is by an older company database, or no user:
        // compared here; an unknown login is answered as late as a
        // verification would be, its time telling nothing, but costs none.
        QVariant id;
        for (const auto &[userId, stored] : std::as_const(attempt->stored))
            if (!stored.isEmpty() && id.isNull() && sameSecret(stored.toUtf8(), attempt->typed.toUtf8()))
                id = userId;
        conclude(*attempt, id);
        return;
    }
    // Verified off this thread, the addresses taking turns.
    m_verifications.run(address, [this, attempt]() -> std::function<void()> {
        QVariant id;
        for (const auto &[userId, stored] : std::as_const(attempt->stored)) {
            const bool right = stored.startsWith(u"$argon2") ? PasswordVerifier::verify(attempt->typed, stored)
                                                             : sameSecret(stored.toUtf8(), attempt->typed.toUtf8());
            if (!stored.isEmpty() && right && id.isNull())
                id = userId;
        }
        return [this, attempt, id] { conclude(*attempt, id); };
    });
}

void TStandInLogins::conclude(const Try &login, const QVariant &userId)
{
    Outcome outcome;
    if (userId.isNull()) {
        // A scripted refusal guessed nothing.
        const int wait = login.refused ? 0 : recordFailure(login.keys);
        // An unknown login is answered as late as a verification would be, its time telling nothing.
        const bool verified = std::any_of(login.stored.cbegin(), login.stored.cend(),
                                          [](const auto &stored) { return stored.second.startsWith(u"$argon2"); });
        outcome.delayMs = std::max(wait, verified || login.refused ? 0 : int(verificationMs()));
        qWarning("Login recusado: %s de %s", qPrintable(login.user.left(64)), qPrintable(login.address));
        outcome.status = 403;
        outcome.reply = errorBody(u"Usuário ou senha incorretos."_s);
        login.done(outcome);
        return;
    }
    // The name's count from this address forgotten, not the address's: a
    // holder of one account cannot clear the way to guess the others.
    m_failures.remove(login.keys.first());
    Logins &logins = m_logins[login.user];
    if (!logins.since.isValid() || logins.since.secsTo(Clock::now()) >= m_limits.windowSeconds)
        logins = Logins{ 0, Clock::now() };
    ++logins.count;
    outcome.user = user(login.user, userId);
    login.done(outcome);
}

TStandInUser TStandInLogins::user(const QString &login, const QVariant &userId)
{
    TStandInUser user{ login, userId, {}, {} };
    FbTransaction transaction(m_database);
    FbStatement query(transaction,
                      u"SELECT R.ID_REGIAO, P.ID_PESSOA FROM RDB$DATABASE "
                      u"LEFT JOIN SERVIDOR_USUARIO_REGIAO R ON R.ID_USUARIO = :U "
                      u"LEFT JOIN SERVIDOR_USUARIO_REPRESENTANTE P ON P.ID_USUARIO = :U"_s);
    query.setValue(u"U", userId);
    query.open();
    if (query.fetch()) {
        user.region = query.value(0);
        user.representative = query.value(1);
    }
    return user;
}
