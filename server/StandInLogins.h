#pragma once

#include "server/StandInSessoes.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

class FbAttachment;

// Correct logins one user may make in a window of so many seconds: past it
// a login gets 429 until the window ends, as failed ones do.
struct TLoginLimits
{
    int perUser = 60;
    int windowSeconds = 60;
};

// The logins: a name and password checked against the company's users, and
// the throttles of wrong tries and of correct logins. Reads the users and
// their regions; opens no session (the caller does, for the user it gives).
class TStandInLogins
{
public:
    explicit TStandInLogins(FbAttachment &database);

    void setLimits(const TLoginLimits &limits) { m_limits = limits; }
    // Forgets failed and counted logins and the waits they imposed.
    void clear();
    // Forgets the counts of windows that ended, and failures long past.
    void sweep();

    // A login's outcome: the user when the password was right, else the
    // status (403, or 429 with `wait` seconds) and the reply's body.
    struct Outcome
    {
        std::optional<TStandInUser> user;
        int status = 200;
        int wait = 0;
        QByteArray reply;
        int delayMs = 0; // answered so much later (on a timer)
    };
    // `body`: the login's map; `refused`: refused by script, whatever the password.
    Outcome login(const QByteArray &body, const QString &address, bool refused);

private:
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

    bool throttled(const QStringList &keys, int &seconds) const;
    void recordFailure(const QStringList &keys);
    // The user's region and representative.
    TStandInUser user(const QString &login, const QVariant &userId);

    FbAttachment &m_database;
    QHash<QString, Failures> m_failures; // failed logins, by login and address and by address
    QHash<QString, Logins> m_logins; // correct logins, by login
    TLoginLimits m_limits;
};
