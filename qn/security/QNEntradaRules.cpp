/*
 * Decides whether a login is accepted and from which terminal it comes, with no dialog of its own.
 * CurrentTerminal describes the session from the environment and host lookups; CheckLogin takes
 * that description with the typed entries and the manager's storage, and returns either the user
 * or a message with the box to focus. Its checks go in a fixed order, and the first that fails
 * gives the answer.
 */
#include "qn/security/QNEntradaRules.h"

#include "platform/core/PasswordVerifier.h"
#include "qn/security/QNSecurityControlManager.h"
#include "qn/security/QNSecurityData.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

// A verifier no typed password matches, checked in place of an unknown
// user's so that the answer takes as long.
const QString &unknownUserVerifier()
{
    static const QString verifier
        = PasswordVerifier::make(QString::number(QRandomGenerator::system()->generate64(), 36));
    return verifier;
}

QString ipv4(const QHostAddress &address)
{
    // An IPv4 address mapped into IPv6 gives its IPv4 form; other IPv6 addresses, and text that is
    // no address, give "<unknow>".
    bool ok = false;
    const quint32 value = address.toIPv4Address(&ok);
    return ok ? QHostAddress(value).toString() : u"<unknow>"_s;
}

QString sshClient(const QString &sshConnection)
{
    // SSH_CONNECTION holds client address, client port, server address and server port, parted by
    // spaces; the result is empty in a local session.
    return sshConnection.section(u' ', 0, 0, QString::SectionSkipEmpty);
}

TQNLoginResult refused(const QString &message, TQNLoginResult::Focus focus)
{
    return { std::nullopt, message, focus };
}

} // namespace

QString TerminalAddress(const QString &sshConnection, const QString &localHostName)
{
    const QString client = sshClient(sshConnection);
    if (!client.isEmpty())
        return ipv4(QHostAddress(client));
    const QHostInfo local = QHostInfo::fromName(localHostName);
    for (const QHostAddress &address : local.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return u"<unknow>"_s;
}

TQNTerminal CurrentTerminal()
{
    const QString ssh = qEnvironmentVariable("SSH_CONNECTION");
    const QString local = QHostInfo::localHostName();
    TQNTerminal terminal;
    terminal.address = TerminalAddress(ssh, local);
    if (sshClient(ssh).isEmpty()) {
        terminal.name = local;
    } else {
        // Given an address, fromName looks up the name behind it and blocks meanwhile.
        const QHostInfo client = QHostInfo::fromName(sshClient(ssh));
        const QString name = client.error() == QHostInfo::NoError ? client.hostName() : terminal.address;
        terminal.name = name.trimmed().toUpper();
    }
    return terminal;
}

TQNLoginResult CheckLogin(TQNSecurityControlManager &manager, const TQNLoginAttempt &attempt,
                          const TQNTerminal &terminal)
{
    if (attempt.companyShown && (attempt.empresa.isEmpty() || attempt.filial.isEmpty()))
        return refused(u"A empresa e a Filial devem ser selecionadas !"_s, TQNLoginResult::Empresa);

    IQNSecurityData &data = manager.data();
    const QString &stranger = unknownUserVerifier(); // made before the lookup, so no answer waits for it
    std::optional<TUser> user = data.GetUserByLogin(attempt.login);
    // Checked before any refusal about the user, though the result is used only further down, so
    // that blocked and disabled accounts go through it too.
    const bool passwordMatches = PasswordVerifier::verify(attempt.password, user ? user->Password : stranger);
    if (!user)
        return refused(u"Usuário não encontrado !"_s, TQNLoginResult::Usuario);
    if (user->AccountBlocked)
        return refused(u"Conta do Usuário BLOQUEADA não possuí acesso ao Sistema !"_s, TQNLoginResult::Usuario);
    if (user->AccountDisabled)
        return refused(u"Conta do Usuário DESATIVADA não possuí acesso ao Sistema !"_s, TQNLoginResult::Usuario);
    if (!passwordMatches)
        return refused(u"Senha Incorreta !"_s, TQNLoginResult::Senha);

    if (!user->IsAdmin && !user->AccessFree) {
        const TSystem system = data.GetSystemByName(manager.systemName()).value_or(TSystem());
        // Read once, so that weekday and time of day belong to the same moment.
        const QDateTime moment = manager.AccessDateTime();
        // Turns Qt's days into 1 = Sunday to 7 = Saturday: Sunday is 7 % 7 + 1 = 1, Monday 1 % 7 +
        // 1 = 2.
        const int dayWeek = moment.date().dayOfWeek() % 7 + 1; // Qt: 1 = Monday ... 7 = Sunday
        const QString noAccess
            = u"Usuário não tem acesso ao Sistema a partir do Terminal "_s + terminal.name + u"->"_s + terminal.address;
        const std::optional<TAccessTimeInterval> interval
            = user->GetAccessTimeByTerminal(system, terminal.address, dayWeek);
        if (!interval)
            return refused(noAccess + u" neste dia da semana."_s, TQNLoginResult::Senha);
        // Both ends are allowed: with 08:00 to 12:00, 12:00:00 passes and 12:00:01 does not. An
        // interval has to start and end on the same day.
        if (moment.time() < interval->StartTime || moment.time() > interval->EndTime)
            return refused(noAccess, TQNLoginResult::Senha);
    }
    return { std::move(user), QString(), TQNLoginResult::None };
}
