/*
 * Runs a host program's login and logout against a replaceable storage, and opens the
 * administration window once its settings are present. m_user is the shared state: it is set only
 * after the dialog accepts someone, and being null means nobody is logged in. Login and logout
 * both take a session id from the host, stamp the record with AccessDateTime() and write it
 * through data(), which throws without a storage. The storage and the session handler must
 * therefore be set before either is called.
 */
#include "qn/security/QNSecurityControlManager.h"

#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/data/DataSet.h"
#include "qn/security/QNSecurityData.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcSecurity, "tavimor.security")

void fire(const TQNSecurityControlManager::Notify &event, QObject *sender)
{
    // Calling an empty std::function throws, so events the host did not set are skipped.
    if (event)
        event(sender);
}

} // namespace

TQNSecurityControlManager::TQNSecurityControlManager(QObject *parent)
    : QObject(parent)
{
}

TQNSecurityControlManager::~TQNSecurityControlManager() = default;

IQNSecurityData *TQNSecurityControlManager::SecurityData() const
{
    return m_data;
}

void TQNSecurityControlManager::setSecurityData(IQNSecurityData *data)
{
    // The previous storage must stop being watched first; otherwise its later destruction would
    // clear the pointer to the new one.
    disconnect(m_dataGone);
    m_data = data;
    // The storage interface does not promise a QObject, so this is asked at run time. For one that
    // is not, no destruction is noticed, and the host must call setSecurityData(nullptr) before
    // deleting it.
    if (auto *object = dynamic_cast<QObject *>(data))
        m_dataGone = connect(object, &QObject::destroyed, this, [this] { m_data = nullptr; });
}

IQNSecurityData &TQNSecurityControlManager::data() const
{
    if (!m_data)
        throw Exception(u"Componente de Acesso ao Banco de Dados ainda não foi definido !"_s);
    return *m_data;
}

bool TQNSecurityControlManager::isDefaultUserSystem() const
{
    return m_user && m_user->Login == m_defaultUserSystem;
}

std::optional<TSystem> TQNSecurityControlManager::GetSystem() const
{
    return data().GetSystemByName(m_systemName);
}

QDateTime TQNSecurityControlManager::AccessDateTime() const
{
    // The handler receives the local time already filled in and may change it, for example to a
    // server's time. If it leaves the value alone, the local time stands.
    QDateTime moment = Clock::now();
    if (m_onGetAccessDateTime)
        m_onGetAccessDateTime(moment);
    return moment;
}

void TQNSecurityControlManager::EnsureDefaultUser()
{
    // A built-in account with an empty password would open the program to anyone.
    if (m_defaultUserSystem.isEmpty() || m_defaultPasswordSystem.isEmpty())
        return;
    std::optional<TUser> user = data().GetUserByLogin(m_defaultUserSystem);
    // The rights and flags are set only when the account is first created; an existing account
    // keeps those it was stored with.
    if (!user) {
        user.emplace();
        user->Description = u"Usuário do sistema"_s;
        user->Name = m_defaultUserSystem;
        user->Login = m_defaultUserSystem;
        user->AllowMultipleLogins = true;
        user->AllowChangePassword = true;
        user->PasswordNeverExpire = true;
        user->AccessFree = true;
        user->IsAdmin = true;
    }
    // Done for an existing account too, so every login attempt sets this account back to the
    // configured password. What is stored is the verifier made from it, not the setting itself.
    user->Password = PasswordVerifier::make(m_defaultPasswordSystem);
    data().SaveUser(*user);
}

// The caller supplies the message, so that the error names the operation that needed the handler.
// A handler that does not assign the id leaves it at 0.
int TQNSecurityControlManager::sessionId(const QString &missingHandlerMessage) const
{
    if (!m_onGetDatabaseSessionId)
        throw Exception(missingHandlerMessage);
    int id = 0;
    m_onGetDatabaseSessionId(id);
    return id;
}

bool TQNSecurityControlManager::ExecuteLogin()
{
    EnsureDefaultUser();
    try {
        fire(m_onBeforeLogin, this);
        // Drops any earlier user before the dialog runs, so a cancelled login ends with nobody
        // logged in, even if someone was before.
        m_user.reset();
        if (!m_loginDialog)
            throw Exception(u"Nenhuma tela de login foi definida no controle de segurança."_s);
        std::optional<TUser> accepted = m_loginDialog(*this);
        if (!accepted)
            return false;
        // Set before the login is recorded, because RegisterLogin() takes this pointer and the
        // after-login handler can then read GetLoggedUser(). The catch block undoes it if a later
        // step throws.
        m_user = std::make_unique<TUser>(std::move(*accepted));
        const int id = sessionId(u"Para executar o Login será necessário configurar o evento OnGetDatabaseSessionId "
                                 "para retornar o ID. único da Sessão no banco de dados. "_s);
        data().RegisterLogin(id, m_user.get(), m_systemName, m_systemVersion, AccessDateTime());
        fire(m_onAfterLogin, this);
        return true;
    } catch (const std::exception &error) {
        // A login that could not be recorded leaves nobody logged in.
        qCWarning(lcSecurity) << "Login interrompido:" << error.what();
        m_user.reset();
        return false;
    }
}

bool TQNSecurityControlManager::ExecuteLogout()
{
    fire(m_onBeforeLogout, this);
    const int id = sessionId(u"Para executar o Logout será necessário configurar o evento OnGetDatabaseSessionId "
                             "para retornar o ID. único da Sessão no banco de dados. "_s);
    data().RegisterLogout(id, m_user.get(), m_systemName, m_systemVersion, AccessDateTime());
    // The user is dropped only after the logout is recorded. If the session id or the record
    // fails, the exception leaves the user logged in and the after-logout event does not fire;
    // when it does fire, GetLoggedUser() is already null.
    m_user.reset();
    fire(m_onAfterLogout, this);
    return true;
}

bool TQNSecurityControlManager::ExecuteLogoutInSilent()
{
    m_user.reset();
    return true;
}

QString TQNSecurityControlManager::SecurityManagerRefusal() const
{
    if (!m_data)
        return u"Componente de Acesso ao Banco de Dados ainda não foi definido !"_s;
    // The menu and both tables are held by QPointer, so one that was destroyed after being set is
    // reported as missing too.
    if (!m_ribbonMenu)
        return u"Componente de Acesso ao Menu do Sistema (Ribbon) ainda não foi definido !"_s;
    if (!m_empresaTable)
        return u"Tabela de Empresas não foi definida !"_s;
    if (!m_filialTable)
        return u"Tabela de Filiais não foi definida !"_s;
    return {};
}

bool TQNSecurityControlManager::ExecuteSecurityManager()
{
    const QString refusal = SecurityManagerRefusal();
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return false;
    }
    // Unlike a missing setting, a missing window function returns false without showing a message.
    if (!m_securityManagerWindow)
        return false;
    m_securityManagerWindow(*this);
    return true;
}

void TQNSecurityControlManager::ShowError(const QString &message) const
{
    // Without a display from the host, the message goes to the log, so it is not lost in a program
    // without widgets.
    if (m_showError)
        m_showError(message);
    else
        qCWarning(lcSecurity).noquote() << message;
}

QString LoggedLogin(const TQNSecurityControlManager *manager)
{
    const TUser *user = manager ? manager->GetLoggedUser() : nullptr;
    // Returns a copy of the login, which stays valid after a logout destroys the user.
    return user ? user->Login : QString();
}
