#pragma once

#include "qn/security/QNSecurityControlModel.h"

#include <QString>

#include <optional>

class TQNSecurityControlManager;

// The workstation a login comes from, as the access rules name it.
struct TQNTerminal
{
    QString address; // dotted IPv4, or "<unknow>"
    QString name;
};

// The terminal of this session: in a remote (SSH) session the client's
// address and, where it resolves, its host name (else the address), trimmed
// and upper-cased; in a local one the local host's IPv4 address and name.
TQNTerminal CurrentTerminal();
// The address part alone, from SSH_CONNECTION's value and the local host's
// name: the client's IPv4 address, "<unknow>" for another kind, or the
// local host's IPv4 address when there is no remote session.
QString TerminalAddress(const QString &sshConnection, const QString &localHostName);

// What the login dialog's user typed and chose.
struct TQNLoginAttempt
{
    bool companyShown = false;
    QString empresa;
    QString filial;
    QString login;
    QString password;
};

// The answer to a login: the user, or the message and the box to focus.
struct TQNLoginResult
{
    enum Focus { None, Empresa, Usuario, Senha };
    std::optional<TUser> user;
    QString message;
    Focus focus = None;
};

// The login dialog's checks: company and branch chosen, the user known and
// neither blocked nor disabled, the password (as typed) matching, and, unless
// the user is an administrator or free of access times, an access rule of the
// terminal for this weekday and time of day. The password is checked for an
// unknown login too, so that every refusal takes the same time. Storage
// errors reach the caller.
TQNLoginResult CheckLogin(TQNSecurityControlManager &manager, const TQNLoginAttempt &attempt,
                          const TQNTerminal &terminal);
