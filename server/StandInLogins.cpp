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

// The wait after `failures` failed logins, once `free` of them have passed.
qint64 throttleSeconds(int failures, int free)
{
    if (failures <= free)
        return 0;
    return std::min<qint64>(qint64(1) << std::min(failures - free - 1, 20), 300);
}

constexpr int FreeFailuresPerLogin = 2; // a mistyped password or two
constexpr int FreeFailuresPerAddress = 10; // several users may share one address
constexpr qint64 ForgetFailuresSeconds = 3600; // after the last wait imposed ended

} // namespace

TStandInLogins::TStandInLogins(FbAttachment &database)
    : m_database(database)
{
    verificationMs(); // measured before the first login waits for it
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
        [now](const auto &failures) { return failures.value().until.secsTo(now) >= ForgetFailuresSeconds; });
}

bool TStandInLogins::throttled(const QStringList &keys, int &seconds) const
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

void TStandInLogins::recordFailure(const QStringList &keys)
{
    const QDateTime now = Clock::now();
    for (const QString &key : keys) {
        Failures &failures = m_failures[key];
        ++failures.count;
        const int free = key.startsWith(u'@') ? FreeFailuresPerAddress : FreeFailuresPerLogin;
        failures.until = now.addSecs(throttleSeconds(failures.count, free));
    }
}

TStandInLogins::Outcome TStandInLogins::login(const QByteArray &body, const QString &address, bool refused)
{
    Outcome outcome;
    const QVariantMap login = Wire::decodeMap(body);
    // As logins are kept: the database ignores trailing blanks, the throttle must too.
    const QString user = login.value(u"usuario"_s).toString().trimmed().toUpper();
    // Per address, and per login from that address: wrong tries from one
    // address never lock the login out of another.
    const QStringList keys{ user + u'@' + address, u'@' + address };
    if (throttled(keys, outcome.wait)) {
        outcome.status = 429;
        outcome.reply
            = errorBody(u"Muitas tentativas de login sem sucesso: tente novamente em %1 s."_s.arg(outcome.wait));
        return outcome;
    }
    // Correct logins too, per user: each costs a verification and a session.
    const QDateTime now = Clock::now();
    const auto counted = m_logins.constFind(user);
    if (counted != m_logins.cend() && counted->since.secsTo(now) < m_limits.windowSeconds
        && counted->count >= m_limits.perUser) {
        outcome.wait = int(std::max<qint64>(1, m_limits.windowSeconds - counted->since.secsTo(now)));
        qWarning("Login recusado: %s com %d logins em %d s", qPrintable(user), counted->count, m_limits.windowSeconds);
        outcome.status = 429;
        outcome.reply
            = errorBody(u"Muitos logins do usuário em pouco tempo: tente novamente em %1 s."_s.arg(outcome.wait));
        return outcome;
    }
    const QString typed = login.value(u"senha"_s).toString();
    QVariant idUsuario;
    // A login the column cannot hold names no user: refused as any unknown one.
    constexpr qsizetype LoginLength = 250; // USUARIO.LOGIN
    const bool storable = Windows1252::unmappableIndex(user) < 0 && user.size() <= LoginLength;
    bool verified = false;
    if (!refused && !user.isEmpty() && storable) {
        FbTransaction transaction(m_database, { FbTransactionOptions::Isolation::ReadCommitted, true, true, 0, true });
        FbStatement query(transaction, u"SELECT ID_USUARIO, SENHA FROM USUARIO WHERE LOGIN = :LOGIN"_s);
        query.setString(u"LOGIN", user);
        query.open();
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
    }
    // An unknown login is answered as late as a verification would be, its
    // time telling nothing, but costs none: a flood of unknown logins takes
    // no turns from the other requests.
    if (!verified && !refused)
        outcome.delayMs = int(verificationMs());
    if (idUsuario.isNull()) {
        if (!refused) // a scripted refusal guessed nothing
            recordFailure(keys);
        qWarning("Login recusado: %s de %s", qPrintable(user), qPrintable(address));
        outcome.status = 403;
        outcome.reply = errorBody(u"Usuário ou senha incorretos."_s);
        return outcome;
    }
    for (const QString &key : keys)
        m_failures.remove(key);
    Logins &logins = m_logins[user];
    if (!logins.since.isValid() || logins.since.secsTo(Clock::now()) >= m_limits.windowSeconds)
        logins = Logins{ 0, Clock::now() };
    ++logins.count;
    outcome.user = this->user(user, idUsuario);
    return outcome;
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
