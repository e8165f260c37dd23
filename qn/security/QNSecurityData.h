#pragma once

#include "qn/security/QNSecurityControlModel.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// The security framework's storage, implemented by the host program: the
// framework reads and writes users, rights and records only through it.
// Results are new values the caller keeps. Save operations give a new object
// (Id 0) its Id. A false answer means nothing was done.
class IQNSecurityData
{
public:
    virtual ~IQNSecurityData() = default;

    // Stored under its Resource, new or existing.
    virtual bool SaveUserAction(TUserAction &Action) = 0;
    virtual bool SaveTerminal(TTerminal &Terminal) = 0;
    // Stored under its System.
    virtual bool SaveResource(TResource &Resource) = 0;
    // With MinSystemVersion.
    virtual bool SaveSystem(TSystem &System) = 0;
    // Members is the whole new member list.
    virtual bool SaveGroup(TGroup &group) = 0;
    // Identity, Login, Password, flags, Email; Profile linked by Id; Groups and
    // AccessTimeSystem are the whole new lists; each action of Actions is
    // granted, or withdrawn when it carries deleted; other grants stay.
    virtual bool SaveUser(TUser &User) = 0;
    // Actions as for users.
    virtual bool SaveProfile(TProfile &Profile) = 0;
    virtual bool SaveAccessTime(TAccessTime &AccessTime) = 0;
    // Under the timetable whose Id is its AccessTime.
    virtual bool SaveAccessTimeInterval(TAccessTimeInterval &accessTimeInterval) = 0;

    // A login or logout; User is null for a logout with nobody logged in.
    virtual void RegisterLogin(int sessionId, const TUser *User, const QString &systemName,
                               const QString &systemVersion, const QDateTime &accessDateTime)
        = 0;
    virtual void RegisterLogout(int sessionId, const TUser *User, const QString &systemName,
                                const QString &systemVersion, const QDateTime &accessDateTime)
        = 0;

    virtual bool DeleteUserAction(const TUserAction &Action) = 0;
    virtual bool DeleteTerminal(const TTerminal &Terminal) = 0;
    virtual bool DeleteResource(const TResource &Resource) = 0;
    virtual bool DeleteSystem(const TSystem &System) = 0;
    virtual bool DeleteGroup(const TGroup &group) = 0;
    virtual bool DeleteUser(const TUser &User) = 0;
    virtual bool DeleteProfile(const TProfile &Profile) = 0;
    virtual bool DeleteAccessTime(const TAccessTime &AccessTime) = 0;
    virtual bool DeleteAccessTimeInterval(const TAccessTimeInterval &accessTimeInterval) = 0;

    virtual std::vector<TTerminal> GetTerminals() = 0;
    virtual std::vector<TGroup> GetGroups() = 0;
    // With AccountDisabled, AccountBlocked and Profile.
    virtual std::vector<TUser> GetGroupMembers(const TGroup &group) = 0;
    virtual std::vector<TGroup> GetUserGroups(const TUser &User) = 0;
    // With Profile: the user editor saves what it was given.
    virtual std::vector<TUser> GetUsers() = 0;
    virtual std::vector<TProfile> GetProfiles() = 0;
    virtual std::vector<TSystem> GetSystems() = 0;
    virtual std::vector<TAccessTime> GetAccessTimes() = 0;
    virtual std::vector<TResource> GetSystemResources(const TSystem &System) = 0;
    // Every resource of System, countActions = how many of its actions the
    // party has (assigned) or lacks (available).
    virtual std::vector<TResource> GetAssignedResources(const TSystem &System, const TSecurity &party) = 0;
    virtual std::vector<TResource> GetAvailableResources(const TSystem &System, const TSecurity &party) = 0;
    virtual std::optional<TResource> GetResourceByName(const TSystem &System, const QString &name) = 0;
    virtual std::optional<TSystem> GetSystemByName(const QString &name) = 0;
    virtual std::optional<TProfile> GetProfileById(int id) = 0;
    // Each naming the timetable in AccessTime.
    virtual std::vector<TAccessTimeInterval> GetAccessTimeIntervals(const TAccessTime &AccessTime) = 0;
    // Each with Terminal, AccessTime (and its intervals) and System.
    virtual std::vector<TSecurityAccessTime> GetUserAccessTimes(const TUser &User) = 0;
    // With name, Description, category, active and version.
    virtual std::vector<TUserAction> GetResourceActions(const TResource &Resource) = 0;
    virtual std::vector<TUserAction> GetAvailableActions(const TResource &Resource, const TSecurity &party) = 0;
    // For a user, those it has through its profile carry inheritanceOfProfile.
    virtual std::vector<TUserAction> GetAssignedActions(const TSecurity &party, const TResource &Resource) = 0;
    // With the verifier, the flags, the profile and the access rules.
    virtual std::optional<TUser> GetUserByLogin(const QString &login) = 0;
};
