#pragma once

#include "qn/security/QNSecurityControlModel.h"

#include <QObject>
#include <QString>

#include <memory>

// Holds who is logged in. The security framework builds on it later; for now
// it only answers the logged user.
class TQNSecurityControlManager : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The logged user, or none when nobody is logged in.
    const TUser *GetLoggedUser() const { return m_user.get(); }

    void SetLoggedUser(std::unique_ptr<TUser> user) { m_user = std::move(user); }

private:
    std::unique_ptr<TUser> m_user;
};

// The login of the user logged in at the manager; empty without a manager or user.
QString LoggedLogin(const TQNSecurityControlManager *manager);
