/*
 * Keeps the security framework's data in memory tables, some for objects and some for the links
 * between them. Saving goes through writeRow, which gives a new object its Id and writes its row;
 * links to other objects are then replaced or updated separately. Reading walks a table with
 * rows(), which turns matching rows into objects, and the richer getters add what lies in other
 * tables. A table has a single cursor that the methods share, so a walk must not move the table it
 * is walking.
 */
#include "qn/security/QNMemSecurityData.h"

#include "platform/Exception.h"
#include "platform/data/MemTable.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using Values = QList<std::pair<QString, QVariant>>;

struct TableDef
{
    QString name;
    QList<std::pair<QString, FieldType>> columns;
};

// The whole layout, built once. ID_ columns hold the ID of a row in another table, with nothing in
// the layout enforcing it, so the save and delete methods look after the links. Tables without an
// ID column (GRUPO_USUARIO, PERMISSAO, REGRA_ACESSO, REGISTRO_ACESSO) cannot go through write or
// removeId. TIPO in PERMISSAO and REGRA_ACESSO says which kind of party ID_PARTE means, with the
// letters of partyKind. Column names are repeated as strings further down and must change
// together.
const QList<TableDef> &tableDefs()
{
    using enum FieldType;
    static const QList<TableDef> defs = {
        { u"USUARIO"_s,
          { { u"ID"_s, Integer },
            { u"LOGIN"_s, String },
            { u"NOME"_s, String },
            { u"DESCRICAO"_s, String },
            { u"SENHA"_s, String },
            { u"EMAIL"_s, String },
            { u"ID_PERFIL"_s, Integer },
            { u"ALTERAR_SENHA"_s, Boolean },
            { u"PERMITE_ALTERAR_SENHA"_s, Boolean },
            { u"SENHA_NUNCA_EXPIRA"_s, Boolean },
            { u"DESATIVADA"_s, Boolean },
            { u"BLOQUEADA"_s, Boolean },
            { u"MULTIPLOS_LOGINS"_s, Boolean },
            { u"ACESSO_LIVRE"_s, Boolean },
            { u"ADMINISTRADOR"_s, Boolean } } },
        { u"PERFIL"_s, { { u"ID"_s, Integer }, { u"NOME"_s, String }, { u"DESCRICAO"_s, String } } },
        { u"GRUPO"_s, { { u"ID"_s, Integer }, { u"NOME"_s, String }, { u"DESCRICAO"_s, String } } },
        { u"GRUPO_USUARIO"_s, { { u"ID_GRUPO"_s, Integer }, { u"ID_USUARIO"_s, Integer } } },
        { u"SISTEMA"_s,
          { { u"ID"_s, Integer }, { u"NOME"_s, String }, { u"DESCRICAO"_s, String }, { u"VERSAO_MINIMA"_s, String } } },
        { u"RECURSO"_s,
          { { u"ID"_s, Integer }, { u"ID_SISTEMA"_s, Integer }, { u"NOME"_s, String }, { u"DESCRICAO"_s, String } } },
        { u"ACAO"_s,
          { { u"ID"_s, Integer },
            { u"ID_RECURSO"_s, Integer },
            { u"NOME"_s, String },
            { u"DESCRICAO"_s, String },
            { u"ATIVA"_s, Boolean },
            { u"CATEGORIA"_s, String },
            { u"VERSAO"_s, String } } },
        { u"PERMISSAO"_s, { { u"TIPO"_s, String }, { u"ID_PARTE"_s, Integer }, { u"ID_ACAO"_s, Integer } } },
        { u"TERMINAL"_s,
          { { u"ID"_s, Integer }, { u"NOME"_s, String }, { u"DESCRICAO"_s, String }, { u"ENDERECO_IP"_s, String } } },
        { u"HORARIO"_s, { { u"ID"_s, Integer }, { u"DESCRICAO"_s, String } } },
        { u"INTERVALO"_s,
          { { u"ID"_s, Integer },
            { u"ID_HORARIO"_s, Integer },
            { u"DIA_SEMANA"_s, Integer },
            { u"INICIO"_s, Time },
            { u"FIM"_s, Time } } },
        { u"REGRA_ACESSO"_s,
          { { u"TIPO"_s, String },
            { u"ID_PARTE"_s, Integer },
            { u"ID_TERMINAL"_s, Integer },
            { u"ID_HORARIO"_s, Integer },
            { u"ID_SISTEMA"_s, Integer } } },
        { u"REGISTRO_ACESSO"_s,
          { { u"TIPO"_s, String },
            { u"SESSAO"_s, Integer },
            { u"LOGIN"_s, String },
            { u"SISTEMA"_s, String },
            { u"VERSAO"_s, String },
            { u"DATA_HORA"_s, DateTime } } },
    };
    return defs;
}

// Like number and flag below, reads the table's current row: the caller has to place the cursor
// first.
QString text(MemTable &t, QStringView name)
{
    return t.fieldByName(name).asString();
}

int number(MemTable &t, QStringView name)
{
    return t.fieldByName(name).asInteger();
}

bool flag(MemTable &t, QStringView name)
{
    return t.fieldByName(name).asBoolean();
}

// A value refused (text the storage cannot hold) leaves the row as it was.
void set(MemTable &t, const Values &values)
{
    // The table must already be in append or edit state. Rethrowing after cancel lets writeRow
    // take back a new Id.
    try {
        for (const auto &[name, value] : values)
            t.fieldByName(name).setValue(value);
        t.post();
    } catch (...) {
        t.cancel();
        throw;
    }
}

// Adds a row without looking for an equal one, so callers that must not leave duplicates remove
// the old rows first.
void append(MemTable &t, const Values &values)
{
    t.append();
    set(t, values);
}

// Writes the row of that ID, appending it when there is none.
void write(MemTable &t, int id, const Values &values)
{
    if (t.locate(u"ID", id)) {
        t.edit();
    } else {
        t.append();
        t.fieldByName(u"ID").setValue(id);
    }
    set(t, values);
}

template<typename Predicate>
void removeWhere(MemTable &t, Predicate predicate)
{
    // Relies on deleteRecord leaving the cursor on the row after the deleted one. With rows 1, 2,
    // 3 and a match on 1 and 2, deleting 1 makes 2 current; a next() there would skip it.
    t.first();
    while (!t.eof()) {
        if (predicate(t))
            t.deleteRecord();
        else
            t.next();
    }
}

// The answer is true even when no row had that ID, so the Delete methods do not tell whether
// something was removed.
bool removeId(MemTable &t, int id)
{
    removeWhere(t, [id](MemTable &row) { return number(row, u"ID") == id; });
    return true;
}

// The rows for which predicate holds, each read by reader.
template<typename T, typename Reader, typename Predicate>
std::vector<T> rows(MemTable &t, Reader reader, Predicate predicate)
{
    // Walks t with its own cursor and leaves it at the end, so predicate and reader must not move
    // t, and a caller that needs a row of t afterwards has to locate it again.
    std::vector<T> result;
    for (t.first(); !t.eof(); t.next()) {
        if (predicate(t))
            result.push_back(reader(t));
    }
    return result;
}

const auto all = [](MemTable &) { return true; };

// Goes by the object's real type, not the declared one. What is neither a user nor a group counts
// as a profile.
QString partyKind(const TSecurity &party)
{
    if (dynamic_cast<const TUser *>(&party))
        return u"U"_s;
    if (dynamic_cast<const TGroup *>(&party))
        return u"G"_s;
    return u"P"_s;
}

// Reads only what needs no other table. Profile is added by withProfiles or GetUserByLogin; groups
// and access rules by GetUserByLogin alone.
TUser readUser(MemTable &t)
{
    TUser u;
    u.Id = number(t, u"ID");
    u.Login = text(t, u"LOGIN");
    u.Name = text(t, u"NOME");
    u.Description = text(t, u"DESCRICAO");
    u.Password = text(t, u"SENHA");
    u.Email = text(t, u"EMAIL");
    u.ChangePasswordNextLogin = flag(t, u"ALTERAR_SENHA");
    u.AllowChangePassword = flag(t, u"PERMITE_ALTERAR_SENHA");
    u.PasswordNeverExpire = flag(t, u"SENHA_NUNCA_EXPIRA");
    u.AccountDisabled = flag(t, u"DESATIVADA");
    u.AccountBlocked = flag(t, u"BLOQUEADA");
    u.AllowMultipleLogins = flag(t, u"MULTIPLOS_LOGINS");
    u.AccessFree = flag(t, u"ACESSO_LIVRE");
    u.IsAdmin = flag(t, u"ADMINISTRADOR");
    return u;
}

template<typename T>
T readParty(MemTable &t)
{
    T p;
    p.Id = number(t, u"ID");
    p.Name = text(t, u"NOME");
    p.Description = text(t, u"DESCRICAO");
    return p;
}

TSystem readSystem(MemTable &t)
{
    TSystem s;
    s.Id = number(t, u"ID");
    s.name = text(t, u"NOME");
    s.Description = text(t, u"DESCRICAO");
    s.MinSystemVersion = text(t, u"VERSAO_MINIMA");
    return s;
}

TTerminal readTerminal(MemTable &t)
{
    TTerminal terminal;
    terminal.Id = number(t, u"ID");
    terminal.Name = text(t, u"NOME");
    terminal.Description = text(t, u"DESCRICAO");
    terminal.addressIP = text(t, u"ENDERECO_IP");
    return terminal;
}

TAccessTimeInterval readInterval(MemTable &t)
{
    TAccessTimeInterval i;
    i.Id = number(t, u"ID");
    i.AccessTime = number(t, u"ID_HORARIO");
    i.DayOfWeek = number(t, u"DIA_SEMANA");
    i.StartTime = t.fieldByName(u"INICIO").value().toTime();
    i.EndTime = t.fieldByName(u"FIM").value().toTime();
    return i;
}

// Does not read the intervals; GetUserAccessTimes adds them.
TAccessTime readAccessTime(MemTable &t)
{
    TAccessTime a;
    a.Id = number(t, u"ID");
    a.Description = text(t, u"DESCRICAO");
    return a;
}

} // namespace

TQNMemSecurityData::TQNMemSecurityData(QObject *parent)
    : QObject(parent)
{
    // Columns are defined before createTable, and the table is opened last. As children of this
    // object the tables are deleted with it; m_tables serves to find them by name.
    for (const TableDef &def : tableDefs()) {
        auto *t = new MemTable(this);
        t->setObjectName(def.name);
        for (const auto &[column, type] : def.columns)
            t->fieldDefs().add(column, type);
        t->createTable();
        t->open();
        m_tables.emplace(def.name, t);
    }
}

TQNMemSecurityData::~TQNMemSecurityData() = default;

MemTable &TQNMemSecurityData::table(const QString &name) const
{
    const auto found = m_tables.find(name);
    if (found == m_tables.end())
        throw Exception(u"Tabela de segurança desconhecida: %1"_s.arg(name));
    return *found->second;
}

// Gives the caller's object its Id and stores the row as one step: if the write fails, the object
// gets its old Id back. The counter is not taken back. With m_lastId 7, a new object gets 8; when
// that write fails its Id is 0 again, and the next new object gets 9.
void TQNMemSecurityData::writeRow(MemTable &t, int &id, const Values &values)
{
    const int before = id;
    try {
        write(t, assignId(id), values);
    } catch (...) {
        id = before; // nothing was stored under the new Id
        throw;
    }
}

// An Id of 0 marks an object not yet stored. One counter serves all tables, and an Id brought by
// the caller pushes it up so that it is not given out later: with m_lastId 3, saving Id 10 makes
// it 10 and the next new object gets 11; saving Id 2 leaves it as it was.
int TQNMemSecurityData::assignId(int &id)
{
    if (id == 0)
        id = ++m_lastId;
    else
        m_lastId = std::max(m_lastId, id);
    return id;
}

// --- Saving

bool TQNMemSecurityData::SaveUserAction(TUserAction &Action)
{
    // The resource has to be saved first, since its Id is stored in the row. Only a non-zero Id is
    // asked for, not that the row exists; false means nothing was written.
    if (!Action.Resource || Action.Resource->Id == 0)
        return false;
    writeRow(table(u"ACAO"_s), Action.Id,
             { { u"ID_RECURSO"_s, Action.Resource->Id },
               { u"NOME"_s, Action.name },
               { u"DESCRICAO"_s, Action.Description },
               { u"ATIVA"_s, Action.active },
               { u"CATEGORIA"_s, Action.category },
               { u"VERSAO"_s, Action.version } });
    return true;
}

bool TQNMemSecurityData::SaveTerminal(TTerminal &Terminal)
{
    writeRow(table(u"TERMINAL"_s), Terminal.Id,
             { { u"NOME"_s, Terminal.Name },
               { u"DESCRICAO"_s, Terminal.Description },
               { u"ENDERECO_IP"_s, Terminal.addressIP } });
    return true;
}

bool TQNMemSecurityData::SaveResource(TResource &Resource)
{
    if (!Resource.System || Resource.System->Id == 0)
        return false;
    writeRow(table(u"RECURSO"_s), Resource.Id,
             { { u"ID_SISTEMA"_s, Resource.System->Id },
               { u"NOME"_s, Resource.Name },
               { u"DESCRICAO"_s, Resource.Description } });
    return true;
}

bool TQNMemSecurityData::SaveSystem(TSystem &System)
{
    writeRow(table(u"SISTEMA"_s), System.Id,
             { { u"NOME"_s, System.name },
               { u"DESCRICAO"_s, System.Description },
               { u"VERSAO_MINIMA"_s, System.MinSystemVersion } });
    return true;
}

bool TQNMemSecurityData::SaveGroup(TGroup &group)
{
    writeRow(table(u"GRUPO"_s), group.Id, { { u"NOME"_s, group.Name }, { u"DESCRICAO"_s, group.Description } });
    MemTable &members = table(u"GRUPO_USUARIO"_s);
    // The member list is replaced, not merged: stored 4 and 5 with Members 5 and 6 ends as 5 and
    // 6, and an empty list clears the group. It runs after writeRow, which gives a new group its
    // Id, and the members need Ids of their own already.
    removeWhere(members, [&](MemTable &row) { return number(row, u"ID_GRUPO") == group.Id; });
    for (const TUser &member : group.Members)
        append(members, { { u"ID_GRUPO"_s, group.Id }, { u"ID_USUARIO"_s, member.Id } });
    return true;
}

// Unlike memberships, grants are updated one by one: an action not in party.Actions keeps its
// grant. With 3 and 4 granted, a list of 4 marked deleted and 5 leaves 3 and 5. The party must
// have its Id already.
void TQNMemSecurityData::saveGrants(const TSecurity &party)
{
    MemTable &grants = table(u"PERMISSAO"_s);
    const QString kind = partyKind(party);
    for (const TUserAction &action : party.Actions) {
        // Removed even when the grant stays, so saving the same action twice leaves one row. The
        // kind is compared as well, because a user and a profile may carry the same Id.
        removeWhere(grants, [&](MemTable &row) {
            return text(row, u"TIPO") == kind && number(row, u"ID_PARTE") == party.Id
                && number(row, u"ID_ACAO") == action.Id;
        });
        if (!action.deleted)
            append(grants, { { u"TIPO"_s, kind }, { u"ID_PARTE"_s, party.Id }, { u"ID_ACAO"_s, action.Id } });
    }
}

bool TQNMemSecurityData::SaveUser(TUser &User)
{
    // User.Password is stored as it stands, and CheckLogin later hands it to
    // PasswordVerifier::verify as the verifier, so the typed password does not belong here.
    // Without a profile ID_PERFIL becomes null, which the readers take as no profile.
    writeRow(table(u"USUARIO"_s), User.Id,
             { { u"LOGIN"_s, User.Login },
               { u"NOME"_s, User.Name },
               { u"DESCRICAO"_s, User.Description },
               { u"SENHA"_s, User.Password },
               { u"EMAIL"_s, User.Email },
               { u"ID_PERFIL"_s, User.Profile ? QVariant(User.Profile->Id) : QVariant() },
               { u"ALTERAR_SENHA"_s, User.ChangePasswordNextLogin },
               { u"PERMITE_ALTERAR_SENHA"_s, User.AllowChangePassword },
               { u"SENHA_NUNCA_EXPIRA"_s, User.PasswordNeverExpire },
               { u"DESATIVADA"_s, User.AccountDisabled },
               { u"BLOQUEADA"_s, User.AccountBlocked },
               { u"MULTIPLOS_LOGINS"_s, User.AllowMultipleLogins },
               { u"ACESSO_LIVRE"_s, User.AccessFree },
               { u"ADMINISTRADOR"_s, User.IsAdmin } });
    MemTable &members = table(u"GRUPO_USUARIO"_s);
    // The same table as in SaveGroup, seen from the user: User.Groups must be the full list, as
    // groups left out are lost.
    removeWhere(members, [&](MemTable &row) { return number(row, u"ID_USUARIO") == User.Id; });
    for (const TGroup &group : User.Groups)
        append(members, { { u"ID_GRUPO"_s, group.Id }, { u"ID_USUARIO"_s, User.Id } });
    MemTable &rules = table(u"REGRA_ACESSO"_s);
    // Access rules are replaced as a whole too, so User.AccessTimeSystem has to hold the ones to
    // keep.
    removeWhere(rules,
                [&](MemTable &row) { return text(row, u"TIPO") == u"U" && number(row, u"ID_PARTE") == User.Id; });
    for (const TSecurityAccessTime &rule : User.AccessTimeSystem) {
        // A part the rule lacks is stored as 0. GetUserAccessTimes then finds no row for it and
        // leaves that part unset.
        append(rules,
               { { u"TIPO"_s, u"U"_s },
                 { u"ID_PARTE"_s, User.Id },
                 { u"ID_TERMINAL"_s, rule.Terminal ? rule.Terminal->Id : 0 },
                 { u"ID_HORARIO"_s, rule.AccessTime ? rule.AccessTime->Id : 0 },
                 { u"ID_SISTEMA"_s, rule.System ? rule.System->Id : 0 } });
    }
    saveGrants(User);
    return true;
}

bool TQNMemSecurityData::SaveProfile(TProfile &Profile)
{
    writeRow(table(u"PERFIL"_s), Profile.Id, { { u"NOME"_s, Profile.Name }, { u"DESCRICAO"_s, Profile.Description } });
    // Users of the profile get the change without being saved: GetAssignedActions reads the
    // profile's grants at each call, and none are copied to the user.
    saveGrants(Profile);
    return true;
}

bool TQNMemSecurityData::SaveAccessTime(TAccessTime &AccessTime)
{
    // Only the description is stored; intervals go through SaveAccessTimeInterval one at a time.
    writeRow(table(u"HORARIO"_s), AccessTime.Id, { { u"DESCRICAO"_s, AccessTime.Description } });
    return true;
}

bool TQNMemSecurityData::SaveAccessTimeInterval(TAccessTimeInterval &accessTimeInterval)
{
    // Here the parent is looked up in its table, so an interval cannot be saved for a time that
    // was never stored or has been deleted.
    if (!table(u"HORARIO"_s).locate(u"ID", accessTimeInterval.AccessTime))
        return false;
    writeRow(table(u"INTERVALO"_s), accessTimeInterval.Id,
             { { u"ID_HORARIO"_s, accessTimeInterval.AccessTime },
               { u"DIA_SEMANA"_s, accessTimeInterval.DayOfWeek },
               { u"INICIO"_s, accessTimeInterval.StartTime },
               { u"FIM"_s, accessTimeInterval.EndTime } });
    return true;
}

// --- Records

void TQNMemSecurityData::registerAccess(const QString &kind, int sessionId, const TUser *User,
                                        const QString &systemName, const QString &systemVersion,
                                        const QDateTime &accessDateTime)
{
    // Adds a row at each call and changes none. A null User leaves LOGIN null.
    append(table(u"REGISTRO_ACESSO"_s),
           { { u"TIPO"_s, kind },
             { u"SESSAO"_s, sessionId },
             { u"LOGIN"_s, User ? QVariant(User->Login) : QVariant() },
             { u"SISTEMA"_s, systemName },
             { u"VERSAO"_s, systemVersion },
             { u"DATA_HORA"_s, accessDateTime } });
}

void TQNMemSecurityData::RegisterLogin(int sessionId, const TUser *User, const QString &systemName,
                                       const QString &systemVersion, const QDateTime &accessDateTime)
{
    registerAccess(u"LOGIN"_s, sessionId, User, systemName, systemVersion, accessDateTime);
}

void TQNMemSecurityData::RegisterLogout(int sessionId, const TUser *User, const QString &systemName,
                                        const QString &systemVersion, const QDateTime &accessDateTime)
{
    registerAccess(u"LOGOUT"_s, sessionId, User, systemName, systemVersion, accessDateTime);
}

// --- Removal: the object and the links that name it

bool TQNMemSecurityData::DeleteUserAction(const TUserAction &Action)
{
    // Grants go for users, groups and profiles alike, since the kind is not compared.
    removeWhere(table(u"PERMISSAO"_s), [&](MemTable &row) { return number(row, u"ID_ACAO") == Action.Id; });
    return removeId(table(u"ACAO"_s), Action.Id);
}

bool TQNMemSecurityData::DeleteTerminal(const TTerminal &Terminal)
{
    removeWhere(table(u"REGRA_ACESSO"_s), [&](MemTable &row) { return number(row, u"ID_TERMINAL") == Terminal.Id; });
    return removeId(table(u"TERMINAL"_s), Terminal.Id);
}

bool TQNMemSecurityData::DeleteResource(const TResource &Resource)
{
    // The list is a copy made before the loop, so deleting rows of ACAO does not disturb it.
    for (const TUserAction &action : GetResourceActions(Resource))
        DeleteUserAction(action);
    return removeId(table(u"RECURSO"_s), Resource.Id);
}

bool TQNMemSecurityData::DeleteSystem(const TSystem &System)
{
    // Works down the levels: each resource takes its actions with it, and each action its grants.
    for (const TResource &resource : GetSystemResources(System))
        DeleteResource(resource);
    return removeId(table(u"SISTEMA"_s), System.Id);
}

bool TQNMemSecurityData::DeleteGroup(const TGroup &group)
{
    removeWhere(table(u"GRUPO_USUARIO"_s), [&](MemTable &row) { return number(row, u"ID_GRUPO") == group.Id; });
    return removeId(table(u"GRUPO"_s), group.Id);
}

bool TQNMemSecurityData::DeleteUser(const TUser &User)
{
    removeWhere(table(u"GRUPO_USUARIO"_s), [&](MemTable &row) { return number(row, u"ID_USUARIO") == User.Id; });
    // One test for two tables, as both name their party by TIPO and ID_PARTE. Comparing the kind
    // leaves the rows of a group or profile with the same Id alone.
    const auto own = [&](MemTable &row) { return text(row, u"TIPO") == u"U" && number(row, u"ID_PARTE") == User.Id; };
    removeWhere(table(u"PERMISSAO"_s), own);
    removeWhere(table(u"REGRA_ACESSO"_s), own);
    return removeId(table(u"USUARIO"_s), User.Id);
}

bool TQNMemSecurityData::DeleteProfile(const TProfile &Profile)
{
    removeWhere(table(u"PERMISSAO"_s),
                [&](MemTable &row) { return text(row, u"TIPO") == u"P" && number(row, u"ID_PARTE") == Profile.Id; });
    return removeId(table(u"PERFIL"_s), Profile.Id);
}

bool TQNMemSecurityData::DeleteAccessTime(const TAccessTime &AccessTime)
{
    removeWhere(table(u"INTERVALO"_s), [&](MemTable &row) { return number(row, u"ID_HORARIO") == AccessTime.Id; });
    removeWhere(table(u"REGRA_ACESSO"_s), [&](MemTable &row) { return number(row, u"ID_HORARIO") == AccessTime.Id; });
    return removeId(table(u"HORARIO"_s), AccessTime.Id);
}

bool TQNMemSecurityData::DeleteAccessTimeInterval(const TAccessTimeInterval &accessTimeInterval)
{
    return removeId(table(u"INTERVALO"_s), accessTimeInterval.Id);
}

// --- Reading

std::vector<TTerminal> TQNMemSecurityData::GetTerminals()
{
    return rows<TTerminal>(table(u"TERMINAL"_s), readTerminal, all);
}

std::vector<TGroup> TQNMemSecurityData::GetGroups()
{
    return rows<TGroup>(table(u"GRUPO"_s), readParty<TGroup>, all);
}

std::vector<TUser> TQNMemSecurityData::GetGroupMembers(const TGroup &group)
{
    // The ids are gathered first and the users picked in one walk, so the result follows the order
    // of USUARIO, does not repeat a user linked twice, and leaves out an id with no user row.
    QSet<int> ids;
    MemTable &members = table(u"GRUPO_USUARIO"_s);
    for (members.first(); !members.eof(); members.next()) {
        if (number(members, u"ID_GRUPO") == group.Id)
            ids.insert(number(members, u"ID_USUARIO"));
    }
    return withProfiles(
        rows<TUser>(table(u"USUARIO"_s), readUser, [&](MemTable &row) { return ids.contains(number(row, u"ID")); }));
}

std::vector<TGroup> TQNMemSecurityData::GetUserGroups(const TUser &User)
{
    QSet<int> ids;
    MemTable &members = table(u"GRUPO_USUARIO"_s);
    for (members.first(); !members.eof(); members.next()) {
        if (number(members, u"ID_USUARIO") == User.Id)
            ids.insert(number(members, u"ID_GRUPO"));
    }
    return rows<TGroup>(table(u"GRUPO"_s), readParty<TGroup>,
                        [&](MemTable &row) { return ids.contains(number(row, u"ID")); });
}

// With the profile each user has, so that an editor saving the user keeps it.
std::vector<TUser> TQNMemSecurityData::withProfiles(std::vector<TUser> users)
{
    // Runs after rows() has finished, because locate moves the cursor of USUARIO that the walk
    // uses. A null ID_PERFIL leaves Profile unset.
    MemTable &t = table(u"USUARIO"_s);
    for (TUser &user : users) {
        if (t.locate(u"ID", user.Id) && !t.fieldByName(u"ID_PERFIL").isNull())
            user.Profile = GetProfileById(number(t, u"ID_PERFIL"));
    }
    return users;
}

std::vector<TUser> TQNMemSecurityData::GetUsers()
{
    return withProfiles(rows<TUser>(table(u"USUARIO"_s), readUser, all));
}

std::vector<TProfile> TQNMemSecurityData::GetProfiles()
{
    return rows<TProfile>(table(u"PERFIL"_s), readParty<TProfile>, all);
}

std::vector<TSystem> TQNMemSecurityData::GetSystems()
{
    return rows<TSystem>(table(u"SISTEMA"_s), readSystem, all);
}

std::vector<TAccessTime> TQNMemSecurityData::GetAccessTimes()
{
    return rows<TAccessTime>(table(u"HORARIO"_s), readAccessTime, all);
}

std::vector<TResource> TQNMemSecurityData::GetSystemResources(const TSystem &System)
{
    // All resources in the result share this one copy, so they do not depend on the caller's
    // System staying alive.
    auto system = std::make_shared<TSystem>(System);
    return rows<TResource>(
        table(u"RECURSO"_s),
        [&](MemTable &t) {
            TResource r;
            r.Id = number(t, u"ID");
            r.Name = text(t, u"NOME");
            r.Description = text(t, u"DESCRICAO");
            r.System = system;
            return r;
        },
        [&](MemTable &t) { return number(t, u"ID_SISTEMA") == System.Id; });
}

// Each resource of the system is returned, even with a count of 0. Of 5 actions with 2 assigned,
// countActions is 2 when assigned is true and 3 when it is false; inherited actions count as
// assigned.
std::vector<TResource> TQNMemSecurityData::resourcesCounted(const TSystem &System, const TSecurity &party,
                                                            bool assigned)
{
    std::vector<TResource> resources = GetSystemResources(System);
    for (TResource &resource : resources) {
        resource.countActions
            = int(assigned ? GetAssignedActions(party, resource).size() : GetAvailableActions(resource, party).size());
    }
    return resources;
}

std::vector<TResource> TQNMemSecurityData::GetAssignedResources(const TSystem &System, const TSecurity &party)
{
    return resourcesCounted(System, party, true);
}

std::vector<TResource> TQNMemSecurityData::GetAvailableResources(const TSystem &System, const TSecurity &party)
{
    return resourcesCounted(System, party, false);
}

std::optional<TResource> TQNMemSecurityData::GetResourceByName(const TSystem &System, const QString &name)
{
    // The comparison is exact, upper and lower case included, and the first match is taken.
    for (TResource &resource : GetSystemResources(System)) {
        if (resource.Name == name)
            return std::move(resource);
    }
    return std::nullopt;
}

std::optional<TSystem> TQNMemSecurityData::GetSystemByName(const QString &name)
{
    MemTable &t = table(u"SISTEMA"_s);
    if (!t.locate(u"NOME", name))
        return std::nullopt;
    return readSystem(t);
}

std::optional<TProfile> TQNMemSecurityData::GetProfileById(int id)
{
    MemTable &t = table(u"PERFIL"_s);
    if (!t.locate(u"ID", id))
        return std::nullopt;
    return readParty<TProfile>(t);
}

std::vector<TAccessTimeInterval> TQNMemSecurityData::GetAccessTimeIntervals(const TAccessTime &AccessTime)
{
    return rows<TAccessTimeInterval>(table(u"INTERVALO"_s), readInterval,
                                     [&](MemTable &t) { return number(t, u"ID_HORARIO") == AccessTime.Id; });
}

std::vector<TSecurityAccessTime> TQNMemSecurityData::GetUserAccessTimes(const TUser &User)
{
    struct Link
    {
        int terminal, accessTime, system;
    };
    // The ids are read out before any is resolved, so the lookups below do not run inside the walk
    // over REGRA_ACESSO. A part whose row is not found stays unset, but its rule is still
    // returned.
    const std::vector<Link> links = rows<Link>(
        table(u"REGRA_ACESSO"_s),
        [](MemTable &t) {
            return Link{ number(t, u"ID_TERMINAL"), number(t, u"ID_HORARIO"), number(t, u"ID_SISTEMA") };
        },
        [&](MemTable &t) { return text(t, u"TIPO") == u"U" && number(t, u"ID_PARTE") == User.Id; });
    std::vector<TSecurityAccessTime> result;
    for (const Link &link : links) {
        TSecurityAccessTime rule;
        if (MemTable &t = table(u"TERMINAL"_s); t.locate(u"ID", link.terminal))
            rule.Terminal = readTerminal(t);
        if (MemTable &t = table(u"HORARIO"_s); t.locate(u"ID", link.accessTime)) {
            rule.AccessTime = readAccessTime(t);
            rule.AccessTime->Intervals = GetAccessTimeIntervals(*rule.AccessTime);
        }
        if (MemTable &t = table(u"SISTEMA"_s); t.locate(u"ID", link.system))
            rule.System = readSystem(t);
        result.push_back(std::move(rule));
    }
    return result;
}

std::vector<TUserAction> TQNMemSecurityData::GetResourceActions(const TResource &Resource)
{
    // Shared by the actions in the result, as the system is in GetSystemResources. Actions that
    // are not active are returned too, with the flag false.
    auto resource = std::make_shared<TResource>(Resource);
    return rows<TUserAction>(
        table(u"ACAO"_s),
        [&](MemTable &t) {
            TUserAction a;
            a.Id = number(t, u"ID");
            a.name = text(t, u"NOME");
            a.Description = text(t, u"DESCRICAO");
            a.active = flag(t, u"ATIVA");
            a.category = text(t, u"CATEGORIA");
            a.version = text(t, u"VERSAO");
            a.Resource = resource;
            return a;
        },
        [&](MemTable &t) { return number(t, u"ID_RECURSO") == Resource.Id; });
}

// For a user, the actions granted directly and those of the stored profile; for another party, its
// own alone. With own grants 3 and profile grants 3 and 5, the result is 3 as the user's own and 5
// with inheritanceOfProfile set. The order is that of ACAO.
std::vector<TUserAction> TQNMemSecurityData::GetAssignedActions(const TSecurity &party, const TResource &Resource)
{
    const auto granted = [this](const QString &kind, int partyId) {
        QSet<int> ids;
        MemTable &grants = table(u"PERMISSAO"_s);
        for (grants.first(); !grants.eof(); grants.next()) {
            if (text(grants, u"TIPO") == kind && number(grants, u"ID_PARTE") == partyId)
                ids.insert(number(grants, u"ID_ACAO"));
        }
        return ids;
    };
    const QSet<int> own = granted(partyKind(party), party.Id);
    QSet<int> fromProfile;
    if (const auto *user = dynamic_cast<const TUser *>(&party)) {
        // The profile comes from the stored row, not from user->Profile, so a change of profile
        // counts once the user is saved, and a user not stored inherits nothing.
        MemTable &users = table(u"USUARIO"_s);
        if (users.locate(u"ID", user->Id) && !users.fieldByName(u"ID_PERFIL").isNull())
            fromProfile = granted(u"P"_s, number(users, u"ID_PERFIL"));
    }
    std::vector<TUserAction> result;
    for (TUserAction &action : GetResourceActions(Resource)) {
        if (own.contains(action.Id) || fromProfile.contains(action.Id)) {
            action.inheritanceOfProfile = !own.contains(action.Id);
            result.push_back(std::move(action));
        }
    }
    return result;
}

std::vector<TUserAction> TQNMemSecurityData::GetAvailableActions(const TResource &Resource, const TSecurity &party)
{
    QSet<int> assigned;
    for (const TUserAction &action : GetAssignedActions(party, Resource))
        assigned.insert(action.Id);
    // What GetAssignedActions leaves over: with actions 3, 4 and 5, of which 3 is granted and 5
    // inherited, only 4. An inherited action is therefore not offered again.
    std::vector<TUserAction> result = GetResourceActions(Resource);
    std::erase_if(result, [&](const TUserAction &action) { return assigned.contains(action.Id); });
    return result;
}

// Fuller than GetUsers: groups and access rules come too, as CheckLogin searches the user it gets
// here for a rule of the terminal. The user's granted actions are not loaded.
std::optional<TUser> TQNMemSecurityData::GetUserByLogin(const QString &login)
{
    MemTable &users = table(u"USUARIO"_s);
    if (!users.locate(u"LOGIN", login))
        return std::nullopt;
    TUser user = readUser(users);
    // Read while the cursor is still on this user; the calls that follow work on other tables. A
    // null column gives an invalid QVariant, and Profile then stays unset.
    const QVariant profileId = users.fieldByName(u"ID_PERFIL").value();
    if (profileId.isValid())
        user.Profile = GetProfileById(profileId.toInt());
    user.Groups = GetUserGroups(user);
    user.AccessTimeSystem = GetUserAccessTimes(user);
    return user;
}
