#pragma once

#include "qn/security/QNSecurityData.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <map>
#include <utility>

class MemTable;

// A storage of the security framework kept in memory tables, one per kind of
// object plus the links between them (group members, grants, access rules)
// and the login and logout records. The reference for hosts writing their own
// over a database, and the storage of the tests and the demo. New objects get
// Ids 1, 2, 3... shared by all kinds.
class TQNMemSecurityData : public QObject, public IQNSecurityData
{
    Q_OBJECT

public:
    explicit TQNMemSecurityData(QObject *parent = nullptr);
    ~TQNMemSecurityData() override;

    // A table by name: USUARIO, PERFIL, GRUPO, GRUPO_USUARIO, SISTEMA,
    // RECURSO, ACAO, PERMISSAO, TERMINAL, HORARIO, INTERVALO, REGRA_ACESSO,
    // REGISTRO_ACESSO (TIPO "LOGIN" or "LOGOUT", SESSAO, LOGIN, SISTEMA,
    // VERSAO, DATA_HORA).
    MemTable &table(const QString &name) const;

    bool SaveUserAction(TUserAction &Action) override;
    bool SaveTerminal(TTerminal &Terminal) override;
    bool SaveResource(TResource &Resource) override;
    bool SaveSystem(TSystem &System) override;
    bool SaveGroup(TGroup &group) override;
    bool SaveUser(TUser &User) override;
    bool SaveProfile(TProfile &Profile) override;
    bool SaveAccessTime(TAccessTime &AccessTime) override;
    bool SaveAccessTimeInterval(TAccessTimeInterval &accessTimeInterval) override;
    void RegisterLogin(int sessionId, const TUser *User, const QString &systemName, const QString &systemVersion,
                       const QDateTime &accessDateTime) override;
    void RegisterLogout(int sessionId, const TUser *User, const QString &systemName, const QString &systemVersion,
                        const QDateTime &accessDateTime) override;
    bool DeleteUserAction(const TUserAction &Action) override;
    bool DeleteTerminal(const TTerminal &Terminal) override;
    bool DeleteResource(const TResource &Resource) override;
    bool DeleteSystem(const TSystem &System) override;
    bool DeleteGroup(const TGroup &group) override;
    bool DeleteUser(const TUser &User) override;
    bool DeleteProfile(const TProfile &Profile) override;
    bool DeleteAccessTime(const TAccessTime &AccessTime) override;
    bool DeleteAccessTimeInterval(const TAccessTimeInterval &accessTimeInterval) override;
    std::vector<TTerminal> GetTerminals() override;
    std::vector<TGroup> GetGroups() override;
    std::vector<TUser> GetGroupMembers(const TGroup &group) override;
    std::vector<TGroup> GetUserGroups(const TUser &User) override;
    std::vector<TUser> GetUsers() override;
    std::vector<TProfile> GetProfiles() override;
    std::vector<TSystem> GetSystems() override;
    std::vector<TAccessTime> GetAccessTimes() override;
    std::vector<TResource> GetSystemResources(const TSystem &System) override;
    std::vector<TResource> GetAssignedResources(const TSystem &System, const TSecurity &party) override;
    std::vector<TResource> GetAvailableResources(const TSystem &System, const TSecurity &party) override;
    std::optional<TResource> GetResourceByName(const TSystem &System, const QString &name) override;
    std::optional<TSystem> GetSystemByName(const QString &name) override;
    std::optional<TProfile> GetProfileById(int id) override;
    std::vector<TAccessTimeInterval> GetAccessTimeIntervals(const TAccessTime &AccessTime) override;
    std::vector<TSecurityAccessTime> GetUserAccessTimes(const TUser &User) override;
    std::vector<TUserAction> GetResourceActions(const TResource &Resource) override;
    std::vector<TUserAction> GetAvailableActions(const TResource &Resource, const TSecurity &party) override;
    std::vector<TUserAction> GetAssignedActions(const TSecurity &party, const TResource &Resource) override;
    std::optional<TUser> GetUserByLogin(const QString &login) override;

private:
    int assignId(int &id);
    // Writes the row of that Id, given one when new; a refused row leaves the
    // table and the Id as they were.
    void writeRow(MemTable &t, int &id, const QList<std::pair<QString, QVariant>> &values);
    void registerAccess(const QString &kind, int sessionId, const TUser *User, const QString &systemName,
                        const QString &systemVersion, const QDateTime &accessDateTime);
    void saveGrants(const TSecurity &party);
    std::vector<TUser> withProfiles(std::vector<TUser> users);
    std::vector<TResource> resourcesCounted(const TSystem &System, const TSecurity &party, bool assigned);

    std::map<QString, MemTable *> m_tables;
    int m_lastId = 0;
};
