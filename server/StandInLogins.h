#pragma once

#include "server/FilaJusta.h"
#include "server/StandInSessoes.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class FbAttachment;

// Correct logins one user may make in a window of so many seconds: past it
// a login gets 429 until the window ends. Wrong tries are never refused,
// only answered later: past the free ones of an address and of a name from
// it, the first waits wrongWaitMs, each next one twice as long, at most
// maxWrongWaitMs; the wrong tries of an address, and of a name from it,
// are answered in line, one's wait after the one before, at most lineMs
// ahead. A correct password is answered as soon as it is verified.
struct TLoginLimits
{
    int perUser = 60;
    int windowSeconds = 60;
    int freePerName = 2; // a mistyped password or two
    int freePerAddress = 10; // several users may share one address
    int wrongWaitMs = 1000;
    int maxWrongWaitMs = 60000;
    int lineMs = 120000;
    int verifiers = 2; // passwords verified at a time, off the event loop
};

// The logins: a name and password checked against the company's users, the
// passwords verified off the event loop's thread, a few at a time, the
// addresses taking turns; wrong tries slowed, correct logins counted. Reads
// the users and their regions; opens no session (the caller does, for the
// user it gives).
class TStandInLogins
{
public:
    explicit TStandInLogins(FbAttachment &database);

    void setLimits(const TLoginLimits &limits);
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
        int delayMs = 0; // to be answered so much later
    };
    using Done = std::function<void(const Outcome &outcome)>;
    // `body`: the login's map; `refused`: refused by script, whatever the
    // password. `done` is called on this thread, at once or once the
    // password is verified.
    void login(const QByteArray &body, const QString &address, bool refused, Done done);
    // Logins whose password is being verified or waits for its turn.
    int verifying() const { return m_verifications.pending(); }
    // Names and addresses whose wrong tries are kept.
    qsizetype failuresKept() const { return m_failures.size(); }

private:
    struct Failures
    {
        int count = 0;
        QDateTime line; // when the latest wrong try it slowed is answered
    };
    struct Logins
    {
        int count = 0;
        QDateTime since; // the window's start
    };
    // A login waiting for, or in, its verification.
    struct Try
    {
        QString user;
        QString address;
        QStringList keys;
        QString typed;
        bool refused = false; // by script
        QList<std::pair<QVariant, QString>> stored; // ID_USUARIO and verifier of each user of the login
        Done done;
    };

    // Counts a wrong try under its keys: how long its answer waits.
    int recordFailure(const QStringList &keys);
    void conclude(const Try &login, const QVariant &userId);
    // The user's region and representative.
    TStandInUser user(const QString &login, const QVariant &userId);

    FbAttachment &m_database;
    QHash<QString, Failures> m_failures; // failed logins, by login and address and by address
    QHash<QString, Logins> m_logins; // correct logins, by login
    TLoginLimits m_limits;
    TFairQueue m_verifications; // by address
};
