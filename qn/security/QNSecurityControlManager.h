#pragma once

#include "platform/data/DataSet.h"
#include "qn/security/QNSecurityControlModel.h"

#include <QDateTime>
#include <QImage>
#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class IQNSecurityData;
class QWidget;

// The security framework as a host program uses it: given a storage
// (IQNSecurityData), the company and branch tables, the running program's
// name and version and its handlers, it runs the login, keeps the logged user,
// records logins and logouts and keeps the built-in administrator account.
//
// The login dialog and the administration window live in widget libraries:
// the host gives them with setLoginDialog and setSecurityManagerWindow
// (QNEntrada.h: TFQNEntrada::ExecuteLoginDialog), and the message shown for a
// missing setting with setShowError.
class TQNSecurityControlManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString SystemName READ systemName WRITE setSystemName)
    Q_PROPERTY(QString SystemVersion READ systemVersion WRITE setSystemVersion)
    Q_PROPERTY(QString MinSystemVersion READ minSystemVersion WRITE setMinSystemVersion)
    Q_PROPERTY(QString DefaultUserSystem READ defaultUserSystem WRITE setDefaultUserSystem)
    Q_PROPERTY(bool AllowSavePassword READ allowSavePassword WRITE setAllowSavePassword)

public:
    using Notify = std::function<void(QObject *sender)>;
    using AccessDateTimeQuery = std::function<void(QDateTime &accessDateTime)>;
    using SessionIdQuery = std::function<void(int &sessionId)>;
    using ShortCutConfigurationEvent = std::function<void(QObject *sender, bool &ClearLogin)>;
    using EmpresaFilialQuery = std::function<void(QObject *sender, int &idEmpresa, int &idFilial)>;
    // Runs the login dialog: the accepted user, or none when cancelled.
    using LoginDialog = std::function<std::optional<TUser>(TQNSecurityControlManager &manager)>;
    using SecurityManagerWindow = std::function<void(TQNSecurityControlManager &manager)>;
    using ErrorDisplay = std::function<void(const QString &message)>;
    // The user editor's page for the host's own settings: the handler fills
    // container and sets done to have the page shown.
    using ContainerOtherConfiguration = std::function<void(const TUser &AUser, QWidget *container, bool &done)>;
    // Before and after the user editor (sender) saves AUser.
    using UserSaveEvent = std::function<void(TUser &AUser, QObject *sender)>;

    explicit TQNSecurityControlManager(QObject *parent = nullptr);
    ~TQNSecurityControlManager() override;

    // --- Settings
    // The storage; not owned. One that is a QObject is dropped when destroyed.
    IQNSecurityData *SecurityData() const;
    void setSecurityData(IQNSecurityData *data);
    // The storage, or Exception "Componente de Acesso ao Banco de Dados ainda
    // não foi definido !" without one.
    IQNSecurityData &data() const;
    QObject *RibbonMenu() const { return m_ribbonMenu; }
    void setRibbonMenu(QObject *ribbon) { m_ribbonMenu = ribbon; }
    const QString &systemName() const { return m_systemName; }
    void setSystemName(const QString &name) { m_systemName = name; }
    const QString &systemVersion() const { return m_systemVersion; }
    void setSystemVersion(const QString &version) { m_systemVersion = version; }
    const QString &minSystemVersion() const { return m_minSystemVersion; }
    void setMinSystemVersion(const QString &version) { m_minSystemVersion = version; }
    DataSet *EmpresaTable() const { return m_empresaTable; }
    void setEmpresaTable(DataSet *table) { m_empresaTable = table; }
    DataSet *FilialTable() const { return m_filialTable; }
    void setFilialTable(DataSet *table) { m_filialTable = table; }
    // Key and name fields of the company and branch tables.
    const QString &fieldNameIdEmpresa() const { return m_fieldNameIdEmpresa; }
    void setFieldNameIdEmpresa(const QString &name) { m_fieldNameIdEmpresa = name; }
    const QString &fieldNameIdFilial() const { return m_fieldNameIdFilial; }
    void setFieldNameIdFilial(const QString &name) { m_fieldNameIdFilial = name; }
    const QString &fieldNameEmpresa() const { return m_fieldNameEmpresa; }
    void setFieldNameEmpresa(const QString &name) { m_fieldNameEmpresa = name; }
    const QString &fieldNameFilial() const { return m_fieldNameFilial; }
    void setFieldNameFilial(const QString &name) { m_fieldNameFilial = name; }
    // The built-in administrator's login; with DefaultPasswordSystem empty no
    // such account is made.
    const QString &defaultUserSystem() const { return m_defaultUserSystem; }
    void setDefaultUserSystem(const QString &login) { m_defaultUserSystem = login; }
    void setDefaultPasswordSystem(const QString &password) { m_defaultPasswordSystem = password; }
    QKeyCombination shortCutConfiguration() const { return m_shortCutConfiguration; }
    void setShortCutConfiguration(QKeyCombination keys) { m_shortCutConfiguration = keys; }
    const QImage &iconLogin() const { return m_iconLogin; }
    void setIconLogin(const QImage &icon) { m_iconLogin = icon; }
    bool allowSavePassword() const { return m_allowSavePassword; }
    void setAllowSavePassword(bool allow) { m_allowSavePassword = allow; }

    // --- Events
    const AccessDateTimeQuery &onGetAccessDateTime() const { return m_onGetAccessDateTime; }
    void setOnGetAccessDateTime(AccessDateTimeQuery handler) { m_onGetAccessDateTime = std::move(handler); }
    const SessionIdQuery &onGetDatabaseSessionId() const { return m_onGetDatabaseSessionId; }
    void setOnGetDatabaseSessionId(SessionIdQuery handler) { m_onGetDatabaseSessionId = std::move(handler); }
    const Notify &onBeforeLogin() const { return m_onBeforeLogin; }
    void setOnBeforeLogin(Notify handler) { m_onBeforeLogin = std::move(handler); }
    const Notify &onAfterLogin() const { return m_onAfterLogin; }
    void setOnAfterLogin(Notify handler) { m_onAfterLogin = std::move(handler); }
    const Notify &onBeforeLogout() const { return m_onBeforeLogout; }
    void setOnBeforeLogout(Notify handler) { m_onBeforeLogout = std::move(handler); }
    const Notify &onAfterLogout() const { return m_onAfterLogout; }
    void setOnAfterLogout(Notify handler) { m_onAfterLogout = std::move(handler); }
    const ShortCutConfigurationEvent &onShortCutConfiguration() const { return m_onShortCutConfiguration; }
    void setOnShortCutConfiguration(ShortCutConfigurationEvent handler)
    {
        m_onShortCutConfiguration = std::move(handler);
    }
    const EmpresaFilialQuery &onGetEmpresaFilial() const { return m_onGetEmpresaFilial; }
    void setOnGetEmpresaFilial(EmpresaFilialQuery handler) { m_onGetEmpresaFilial = std::move(handler); }

    const ContainerOtherConfiguration &onAddContainerOtherConfiguration() const
    {
        return m_onAddContainerOtherConfiguration;
    }
    void setOnAddContainerOtherConfiguration(ContainerOtherConfiguration handler)
    {
        m_onAddContainerOtherConfiguration = std::move(handler);
    }
    const UserSaveEvent &onBeforeSaveUser() const { return m_onBeforeSaveUser; }
    void setOnBeforeSaveUser(UserSaveEvent handler) { m_onBeforeSaveUser = std::move(handler); }
    const UserSaveEvent &onAfterSaveUser() const { return m_onAfterSaveUser; }
    void setOnAfterSaveUser(UserSaveEvent handler) { m_onAfterSaveUser = std::move(handler); }

    // --- Parts given by widget libraries
    void setLoginDialog(LoginDialog dialog) { m_loginDialog = std::move(dialog); }
    void setSecurityManagerWindow(SecurityManagerWindow window) { m_securityManagerWindow = std::move(window); }
    void setShowError(ErrorDisplay showError) { m_showError = std::move(showError); }

    // --- Operations
    // Makes or updates the built-in administrator, then runs the dialog and
    // records the login. False when cancelled or on any error after the
    // built-in account (nobody is logged in then); that account's errors
    // reach the caller.
    bool ExecuteLogin();
    // Records the logout and drops the logged user; errors reach the caller.
    bool ExecuteLogout();
    // Drops the logged user, no events, no record.
    bool ExecuteLogoutInSilent();
    // The logged user, or none; the manager keeps it.
    const TUser *GetLoggedUser() const { return m_user.get(); }
    bool isLogged() const { return bool(m_user); }
    bool isDefaultUserSystem() const;
    // The storage's system named SystemName.
    std::optional<TSystem> GetSystem() const;
    // The administration window, after the checks of its settings; false
    // (and the message shown) when one is missing or no window is given.
    bool ExecuteSecurityManager();
    // The message for the first missing setting of the administration
    // window; empty when none is missing.
    QString SecurityManagerRefusal() const;
    // Shows message as an error through the host's setShowError.
    void ShowError(const QString &message) const;
    // The local clock, or what OnGetAccessDateTime makes of it.
    QDateTime AccessDateTime() const;
    // The built-in administrator's step of ExecuteLogin.
    void EnsureDefaultUser();

private:
    int sessionId(const QString &missingHandlerMessage) const;

    IQNSecurityData *m_data = nullptr;
    QMetaObject::Connection m_dataGone;
    QPointer<QObject> m_ribbonMenu;
    QPointer<DataSet> m_empresaTable;
    QPointer<DataSet> m_filialTable;
    QString m_systemName;
    QString m_systemVersion;
    QString m_minSystemVersion;
    QString m_defaultUserSystem;
    QString m_defaultPasswordSystem;
    bool m_allowSavePassword = false;
    QString m_fieldNameIdEmpresa;
    QString m_fieldNameIdFilial;
    QString m_fieldNameEmpresa;
    QString m_fieldNameFilial;
    QKeyCombination m_shortCutConfiguration;
    QImage m_iconLogin;
    AccessDateTimeQuery m_onGetAccessDateTime;
    SessionIdQuery m_onGetDatabaseSessionId;
    Notify m_onBeforeLogin;
    Notify m_onAfterLogin;
    Notify m_onBeforeLogout;
    Notify m_onAfterLogout;
    ShortCutConfigurationEvent m_onShortCutConfiguration;
    EmpresaFilialQuery m_onGetEmpresaFilial;
    ContainerOtherConfiguration m_onAddContainerOtherConfiguration;
    UserSaveEvent m_onBeforeSaveUser;
    UserSaveEvent m_onAfterSaveUser;
    LoginDialog m_loginDialog;
    SecurityManagerWindow m_securityManagerWindow;
    ErrorDisplay m_showError;
    std::unique_ptr<TUser> m_user;
};

// The login of the user logged in at the manager; empty without a manager or user.
QString LoggedLogin(const TQNSecurityControlManager *manager);
