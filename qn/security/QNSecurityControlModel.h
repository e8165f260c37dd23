#pragma once

#include <QString>
#include <QTime>

#include <memory>
#include <optional>
#include <vector>

// The security model: who may use which part of which program, from where and
// when. Plain values: an object owns its lists and the objects in them, and
// copying an object copies all of it. Assign() is the narrower copy the
// framework uses between objects (what it leaves out is listed on each).

struct TUserAction;
struct TResource;
struct TSystem;
struct TSecurityAccessTime;
struct TAccessTimeInterval;

// The base of users, profiles and groups.
struct TSecurity
{
    TSecurity();
    TSecurity(const TSecurity &other);
    TSecurity &operator=(const TSecurity &other);
    TSecurity(TSecurity &&) noexcept;
    TSecurity &operator=(TSecurity &&) noexcept;
    virtual ~TSecurity();

    // A whole copy, and an empty object, of the same class as this one.
    virtual std::unique_ptr<TSecurity> clone() const;
    virtual std::unique_ptr<TSecurity> newEmpty() const;

    // Id, Name, Description, Actions and AccessTimeSystem.
    void Assign(const TSecurity &Security);

    // The interval of the rules for the terminal at addressIP on dayWeek (1 =
    // Sunday): the first interval of that weekday in the last rule that has
    // one. System is not compared.
    std::optional<TAccessTimeInterval> GetAccessTimeByTerminal(const TSystem &System, const QString &addressIP,
                                                               int dayWeek) const;

    std::vector<TUserAction> Actions;
    std::vector<TSecurityAccessTime> AccessTimeSystem;
    int Id = 0;
    QString Name;
    QString Description;
};

struct TProfile : TSecurity
{
    std::unique_ptr<TSecurity> clone() const override;
    std::unique_ptr<TSecurity> newEmpty() const override;
};

struct TGroup;

struct TUser : TSecurity
{
    TUser();
    TUser(const TUser &other);
    TUser &operator=(const TUser &other);
    TUser(TUser &&) noexcept;
    TUser &operator=(TUser &&) noexcept;
    ~TUser() override;
    std::unique_ptr<TSecurity> clone() const override;
    std::unique_ptr<TSecurity> newEmpty() const override;

    // Login, Password, the account flags, identity, Profile (identity,
    // actions, rules) and Groups (their identity and members); not the user's
    // own Actions and AccessTimeSystem, nor Initialized.
    void Assign(const TUser &User);
    // Adds group unless a group of its Id is there.
    void AddGroup(const TGroup &group);

    QString Login;
    QString Password; // the verifier (PasswordVerifier), never the password
    bool ChangePasswordNextLogin = false;
    bool AllowChangePassword = false;
    bool PasswordNeverExpire = false;
    bool AccountDisabled = false;
    bool AccountBlocked = false;
    bool AllowMultipleLogins = false;
    std::optional<TProfile> Profile;
    std::vector<TGroup> Groups;
    bool AccessFree = false;
    bool IsAdmin = false;
    bool Initialized = false;
    QString Email;
};

struct TGroup : TSecurity
{
    std::unique_ptr<TSecurity> clone() const override;
    std::unique_ptr<TSecurity> newEmpty() const override;

    // Identity and Members; not the group's Actions and AccessTimeSystem.
    void Assign(const TGroup &group);
    // Adds User unless a member of its Id is there.
    void AddUser(const TUser &User);

    std::vector<TUser> Members;
    bool Initialized = false;
};

struct TTerminal
{
    void Assign(const TTerminal &Terminal) { *this = Terminal; }

    int Id = 0;
    QString Name;
    QString Description;
    QString addressIP;
};

// A program that uses the framework.
struct TSystem
{
    TSystem();
    TSystem(const TSystem &other);
    TSystem &operator=(const TSystem &other);
    TSystem(TSystem &&) noexcept;
    TSystem &operator=(TSystem &&) noexcept;
    ~TSystem();

    // Identity and resources; not MinSystemVersion.
    void Assign(const TSystem &System);

    int Id = 0;
    QString name;
    QString Description;
    QString MinSystemVersion;
    std::vector<TResource> resources;
    bool Initialized = false;
};

// One action of a resource (a command of a form), as a right.
struct TUserAction
{
    // Identity, the flags and category, and a copy of Resource of its own;
    // not version.
    void Assign(const TUserAction &Action);

    int Id = 0;
    QString name;
    QString Description;
    std::shared_ptr<TResource> Resource; // shared with whoever gave it
    bool active = false;
    QString category;
    bool inheritanceOfProfile = false;
    bool deleted = false;
    bool modified = false;
    QString version;
};

// A form of a system.
struct TResource
{
    // Identity, a copy of System of its own and the actions; not countActions.
    void Assign(const TResource &Resource);

    const std::vector<TUserAction> &Actions() const { return m_actions; }
    // Also sets countActions to the list's length.
    void setActions(std::vector<TUserAction> actions);

    int Id = 0;
    QString Name;
    QString Description;
    std::shared_ptr<TSystem> System; // shared with whoever gave it
    bool Initialized = false;
    int countActions = 0;

private:
    std::vector<TUserAction> m_actions;
};

// One allowed period on one weekday.
struct TAccessTimeInterval
{
    // Id, DayOfWeek, StartTime and EndTime.
    void Assign(const TAccessTimeInterval &accessTimeInterval);

    int Id = 0;
    int DayOfWeek = 0; // 1 = Sunday ... 7 = Saturday
    QTime StartTime;
    QTime EndTime;
    int AccessTime = 0; // the Id of the timetable that lists it
};

// A named weekly timetable.
struct TAccessTime
{
    // Id, Description and the intervals; not Initialized.
    void Assign(const TAccessTime &AccessTime);

    std::vector<TAccessTimeInterval> Intervals;
    int Id = 0;
    QString Description;
    bool Initialized = false;
};

// An access rule of a party: from which terminal, when, into which system.
struct TSecurityAccessTime
{
    TSecurityAccessTime();
    TSecurityAccessTime(const TSecurityAccessTime &other);
    TSecurityAccessTime &operator=(const TSecurityAccessTime &other);
    TSecurityAccessTime(TSecurityAccessTime &&) noexcept;
    TSecurityAccessTime &operator=(TSecurityAccessTime &&) noexcept;
    ~TSecurityAccessTime();

    // The party as its own class filled by TSecurity::Assign, and copies of
    // Terminal, AccessTime and System.
    void Assign(const TSecurityAccessTime &securityAccessTime);

    std::unique_ptr<TSecurity> Security;
    std::optional<TTerminal> Terminal;
    std::optional<TAccessTime> AccessTime;
    std::optional<TSystem> System;
};
