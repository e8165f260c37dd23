#include "qn/security/QNSecurityControlManager.h"

QString LoggedLogin(const TQNSecurityControlManager *manager)
{
    const TUser *user = manager ? manager->GetLoggedUser() : nullptr;
    return user ? user->Login : QString();
}
