/*
 * Copies the values of the security model in two ways. The copy constructors, assignments and
 * clone() take over a whole object, while Assign() goes field by field and leaves some fields out.
 * The Assign methods call one another through assignList and assignedCopy, so a system brings its
 * resources, a resource its actions and an action its resource. The lists are filled from
 * default-made elements, so a field that Assign leaves out has its default value there. The shared
 * links between actions, resources and systems must not form a ring, because Assign follows them
 * to their end.
 */
#include "qn/security/QNSecurityControlModel.h"

#include <algorithm>

namespace {

// Empties `to` and appends a copy (by Assign) of each element of `from`.
template<typename T>
void assignList(std::vector<T> &to, const std::vector<T> &from)
{
    // Built apart from `to`, so both names may mean the same list, and an exception in Assign
    // leaves `to` as it was.
    std::vector<T> copies(from.size());
    for (size_t i = 0; i < from.size(); ++i)
        copies[i].Assign(from[i]);
    to = std::move(copies);
}

// A new object of its own, filled by Assign; none for none.
template<typename T>
std::shared_ptr<T> assignedCopy(const std::shared_ptr<T> &from)
{
    if (!from)
        return nullptr;
    auto copy = std::make_shared<T>();
    copy->Assign(*from);
    return copy;
}

// The same for a value held in place: an empty optional gives an empty one, so the target loses
// what it had.
template<typename T>
std::optional<T> assignedCopy(const std::optional<T> &from)
{
    if (!from)
        return std::nullopt;
    T copy;
    copy.Assign(*from);
    return copy;
}

} // namespace

// TSecurity

TSecurity::TSecurity() = default;
// The special members are defined here because the class holds lists of types that are only
// declared where it is defined; copying or destroying a vector needs its element type complete.
TSecurity::TSecurity(const TSecurity &other) = default;
TSecurity &TSecurity::operator=(const TSecurity &other) = default;
TSecurity::TSecurity(TSecurity &&) noexcept = default;
TSecurity &TSecurity::operator=(TSecurity &&) noexcept = default;
TSecurity::~TSecurity() = default;

// The derived classes override this with their own type, so a copy made through a TSecurity
// pointer keeps a user's Login or a group's Members.
std::unique_ptr<TSecurity> TSecurity::clone() const
{
    return std::make_unique<TSecurity>(*this);
}

std::unique_ptr<TSecurity> TSecurity::newEmpty() const
{
    return std::make_unique<TSecurity>();
}

void TSecurity::Assign(const TSecurity &Security)
{
    Id = Security.Id;
    Name = Security.Name;
    Description = Security.Description;
    assignList(Actions, Security.Actions);
    assignList(AccessTimeSystem, Security.AccessTimeSystem);
}

std::optional<TAccessTimeInterval> TSecurity::GetAccessTimeByTerminal(const TSystem &, const QString &addressIP,
                                                                      int dayWeek) const
{
    std::optional<TAccessTimeInterval> result;
    // The loop does not stop at a match, so a later rule replaces an earlier one. With two rules
    // for the terminal, Monday (2) 08:00-12:00 and then Monday 13:00-18:00, the answer is
    // 13:00-18:00; if the second has no Monday, 08:00-12:00 stands.
    for (const TSecurityAccessTime &rule : AccessTimeSystem) {
        // A rule without a terminal or a timetable matches nothing.
        if (!rule.Terminal || rule.Terminal->addressIP != addressIP || !rule.AccessTime)
            continue;
        const auto &intervals = rule.AccessTime->Intervals;
        const auto found = std::find_if(intervals.begin(), intervals.end(),
                                        [dayWeek](const TAccessTimeInterval &i) { return i.DayOfWeek == dayWeek; });
        if (found != intervals.end())
            result = *found;
    }
    return result;
}

std::unique_ptr<TSecurity> TProfile::clone() const
{
    return std::make_unique<TProfile>(*this);
}

std::unique_ptr<TSecurity> TProfile::newEmpty() const
{
    return std::make_unique<TProfile>();
}

// TUser

TUser::TUser() = default;
TUser::TUser(const TUser &other) = default;
TUser &TUser::operator=(const TUser &other) = default;
TUser::TUser(TUser &&) noexcept = default;
TUser &TUser::operator=(TUser &&) noexcept = default;
TUser::~TUser() = default;

std::unique_ptr<TSecurity> TUser::clone() const
{
    return std::make_unique<TUser>(*this);
}

std::unique_ptr<TSecurity> TUser::newEmpty() const
{
    return std::make_unique<TUser>();
}

void TUser::Assign(const TUser &User)
{
    Login = User.Login;
    Password = User.Password;
    ChangePasswordNextLogin = User.ChangePasswordNextLogin;
    AllowChangePassword = User.AllowChangePassword;
    PasswordNeverExpire = User.PasswordNeverExpire;
    AccountDisabled = User.AccountDisabled;
    AccountBlocked = User.AccountBlocked;
    AllowMultipleLogins = User.AllowMultipleLogins;
    Email = User.Email;
    Id = User.Id;
    Name = User.Name;
    Description = User.Description;
    // A user without a profile leaves the target's Profile as it is; the other fields here are
    // overwritten even by empty values.
    if (User.Profile) {
        TProfile profile;
        profile.TSecurity::Assign(*User.Profile);
        Profile = std::move(profile);
    }
    assignList(Groups, User.Groups);
    IsAdmin = User.IsAdmin;
    AccessFree = User.AccessFree;
}

// Only the Id is compared, so of two new groups, both with Id 0, the second is not added.
void TUser::AddGroup(const TGroup &group)
{
    if (std::none_of(Groups.begin(), Groups.end(), [&group](const TGroup &g) { return g.Id == group.Id; }))
        Groups.push_back(group);
}

// TGroup

std::unique_ptr<TSecurity> TGroup::clone() const
{
    return std::make_unique<TGroup>(*this);
}

std::unique_ptr<TSecurity> TGroup::newEmpty() const
{
    return std::make_unique<TGroup>();
}

void TGroup::Assign(const TGroup &group)
{
    Id = group.Id;
    Name = group.Name;
    Description = group.Description;
    // Goes through TUser::Assign, so a member brings its profile and groups, but its own Actions
    // and AccessTimeSystem stay empty.
    assignList(Members, group.Members);
}

void TGroup::AddUser(const TUser &User)
{
    if (std::none_of(Members.begin(), Members.end(), [&User](const TUser &u) { return u.Id == User.Id; }))
        Members.push_back(User);
}

// TSystem

TSystem::TSystem() = default;
TSystem::TSystem(const TSystem &other) = default;
TSystem &TSystem::operator=(const TSystem &other) = default;
TSystem::TSystem(TSystem &&) noexcept = default;
TSystem &TSystem::operator=(TSystem &&) noexcept = default;
TSystem::~TSystem() = default;

void TSystem::Assign(const TSystem &System)
{
    Id = System.Id;
    name = System.name;
    Description = System.Description;
    assignList(resources, System.resources);
}

// TUserAction, TResource

void TUserAction::Assign(const TUserAction &Action)
{
    Id = Action.Id;
    name = Action.name;
    Description = Action.Description;
    // Plain copying would share the resource; here the action gets its own, and later changes to
    // one are not seen in the other.
    Resource = assignedCopy(Action.Resource);
    active = Action.active;
    category = Action.category;
    inheritanceOfProfile = Action.inheritanceOfProfile;
    deleted = Action.deleted;
    modified = Action.modified;
}

void TResource::Assign(const TResource &Resource)
{
    Id = Resource.Id;
    Name = Resource.Name;
    Description = Resource.Description;
    System = assignedCopy(Resource.System);
    // Sets the list directly and not by setActions, so countActions keeps its value: a target that
    // counted 5 still says 5 after taking over 3 actions.
    assignList(m_actions, Resource.m_actions);
}

void TResource::setActions(std::vector<TUserAction> actions)
{
    m_actions = std::move(actions);
    // Counted from m_actions, since the parameter has been moved from by now.
    countActions = int(m_actions.size());
}

// Access times

void TAccessTimeInterval::Assign(const TAccessTimeInterval &accessTimeInterval)
{
    Id = accessTimeInterval.Id;
    DayOfWeek = accessTimeInterval.DayOfWeek;
    StartTime = accessTimeInterval.StartTime;
    EndTime = accessTimeInterval.EndTime;
}

void TAccessTime::Assign(const TAccessTime &AccessTime)
{
    Id = AccessTime.Id;
    Description = AccessTime.Description;
    // The copied intervals have AccessTime 0, because TAccessTimeInterval::Assign does not take it
    // over.
    assignList(Intervals, AccessTime.Intervals);
}

TSecurityAccessTime::TSecurityAccessTime() = default;

// Security is a unique_ptr, which has no copy, so it is cloned as its own class; the other members
// copy as values.
TSecurityAccessTime::TSecurityAccessTime(const TSecurityAccessTime &other)
    : Security(other.Security ? other.Security->clone() : nullptr)
    , Terminal(other.Terminal)
    , AccessTime(other.AccessTime)
    , System(other.System)
{
}

TSecurityAccessTime &TSecurityAccessTime::operator=(const TSecurityAccessTime &other)
{
    // The temporary is an rvalue, so this calls the move assignment and not this operator again.
    // The copy is complete before anything here changes.
    if (this != &other)
        *this = TSecurityAccessTime(other);
    return *this;
}

TSecurityAccessTime::TSecurityAccessTime(TSecurityAccessTime &&) noexcept = default;
TSecurityAccessTime &TSecurityAccessTime::operator=(TSecurityAccessTime &&) noexcept = default;
TSecurityAccessTime::~TSecurityAccessTime() = default;

void TSecurityAccessTime::Assign(const TSecurityAccessTime &securityAccessTime)
{
    if (securityAccessTime.Security) {
        Security = securityAccessTime.Security->newEmpty();
        // Fills only the TSecurity part: a party that is a TUser stays a TUser, but with an empty
        // Login and no Groups.
        Security->TSecurity::Assign(*securityAccessTime.Security);
    }
    Terminal = assignedCopy(securityAccessTime.Terminal);
    AccessTime = assignedCopy(securityAccessTime.AccessTime);
    System = assignedCopy(securityAccessTime.System);
}
