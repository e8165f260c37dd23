/*
 * Pins down what Assign does to the security model types, one field at a time, and how access
 * times are looked up by terminal. Each row of the copy table carries a closure that builds a
 * source and a target, assigns one to the other and reports whether the field followed, next to
 * the answer expected. Rows that expect false matter as much as the others: they fix which fields
 * an assignment leaves alone. The remaining tests check that copies do not share objects, which
 * rule wins for an address and weekday, and that lists refuse a second entry for the same object.
 */
#include "qn/security/QNSecurityControlModel.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// One line of the copy table: copies a source into a target whose field held
// something else, and answers whether the field followed the source.
using CopyCheck = std::function<bool()>;
// The test table keeps its cells by metatype, so the closure type has to be declared as one before
// addColumn and QFETCH can handle it.
Q_DECLARE_METATYPE(CopyCheck)

namespace {

// Builds the check for a plain field. T is named by the caller rather than deduced, because a
// pointer to an inherited member has the base class in its type and the check must run the Assign
// of T itself. The two values must differ or the row proves nothing: with source 1 and target 2, a
// copied field ends at 1 and answers true, a skipped one stays at 2 and answers false.
template<typename T, typename Field, typename V>
CopyCheck field(Field member, V source, V target)
{
    // Captures by value, since the closure runs in the test slot after the locals of the data slot
    // are gone.
    return [=] {
        T from;
        T to;
        from.*member = source;
        to.*member = target;
        to.Assign(from);
        return to.*member == source;
    };
}

TUserAction action(const QString &name, const QString &version = {})
{
    TUserAction a;
    a.name = name;
    a.version = version;
    return a;
}

// Builds a rule for one terminal address. The terminal and the access time are given values first
// because the lines after them write through those members; the system and the security party are
// left as constructed.
TSecurityAccessTime rule(const QString &address, std::vector<TAccessTimeInterval> intervals)
{
    TSecurityAccessTime r;
    r.Terminal = TTerminal();
    r.Terminal->addressIP = address;
    r.AccessTime = TAccessTime();
    r.AccessTime->Intervals = std::move(intervals);
    return r;
}

// The hours are the same for every interval made here, so tests tell intervals apart by id and
// weekday alone.
TAccessTimeInterval interval(int id, int day)
{
    TAccessTimeInterval i;
    i.Id = id;
    i.DayOfWeek = day;
    i.StartTime = QTime(8, 0);
    i.EndTime = QTime(12, 0);
    return i;
}

// A list field: the source has one element, the target two.
template<typename T, typename Field, typename E>
CopyCheck list(Field member, E element)
{
    // Builds both objects on each call, so running a check leaves nothing behind for another row.
    return [=] {
        T from;
        T to;
        (from.*member).push_back(element);
        (to.*member).push_back(element);
        (to.*member).push_back(element);
        to.Assign(from);
        // Size one means the list was replaced. An untouched list would still hold two elements
        // and an appended one three, and both answer false. Only sizes are compared, so the
        // element type needs no equality operator.
        return (to.*member).size() == 1;
    };
}

} // namespace

// Qt Test runs each private slot as a test and uses a slot ending in _data as the table for the
// slot of the same name.
class tst_QNSecurityControlModel : public QObject
{
    Q_OBJECT

private slots:
    // A true row fails when Assign stops copying its field, a false row when Assign starts to. A
    // change to what an Assign copies therefore has to be matched here.
    void assignCopies_data()
    {
        QTest::addColumn<CopyCheck>("check");
        QTest::addColumn<bool>("copied");
        const QString a = u"A"_s, b = u"B"_s;
        const TUserAction act = action(u"actX"_s);
        const TSecurityAccessTime accessRule = rule(u"10.0.0.1"_s, {});

        QTest::newRow("TSecurity Id") << field<TSecurity>(&TSecurity::Id, 1, 2) << true;
        QTest::newRow("TSecurity Name") << field<TSecurity>(&TSecurity::Name, a, b) << true;
        QTest::newRow("TSecurity Description") << field<TSecurity>(&TSecurity::Description, a, b) << true;
        // Called on TSecurity, Assign replaces both the actions and the access rules. The rows for
        // TUser and TGroup expect the opposite for the same two lists.
        QTest::newRow("TSecurity Actions") << list<TSecurity>(&TSecurity::Actions, act) << true;
        QTest::newRow("TSecurity AccessTimeSystem")
            << list<TSecurity>(&TSecurity::AccessTimeSystem, accessRule) << true;

        QTest::newRow("TUser Login") << field<TUser>(&TUser::Login, a, b) << true;
        QTest::newRow("TUser Password") << field<TUser>(&TUser::Password, a, b) << true;
        QTest::newRow("TUser ChangePasswordNextLogin")
            << field<TUser>(&TUser::ChangePasswordNextLogin, true, false) << true;
        QTest::newRow("TUser AllowChangePassword") << field<TUser>(&TUser::AllowChangePassword, true, false) << true;
        QTest::newRow("TUser PasswordNeverExpire") << field<TUser>(&TUser::PasswordNeverExpire, true, false) << true;
        QTest::newRow("TUser AccountDisabled") << field<TUser>(&TUser::AccountDisabled, true, false) << true;
        QTest::newRow("TUser AccountBlocked") << field<TUser>(&TUser::AccountBlocked, true, false) << true;
        QTest::newRow("TUser AllowMultipleLogins") << field<TUser>(&TUser::AllowMultipleLogins, true, false) << true;
        QTest::newRow("TUser Email") << field<TUser>(&TUser::Email, a, b) << true;
        QTest::newRow("TUser Id") << field<TUser>(&TUser::Id, 1, 2) << true;
        QTest::newRow("TUser Name") << field<TUser>(&TUser::Name, a, b) << true;
        QTest::newRow("TUser Description") << field<TUser>(&TUser::Description, a, b) << true;
        QTest::newRow("TUser IsAdmin") << field<TUser>(&TUser::IsAdmin, true, false) << true;
        QTest::newRow("TUser AccessFree") << field<TUser>(&TUser::AccessFree, true, false) << true;
        // From here three members of a user are expected to keep the target's value: the
        // initialized flag, its own actions and its own access rules.
        QTest::newRow("TUser Initialized") << field<TUser>(&TUser::Initialized, true, false) << false;
        QTest::newRow("TUser Actions") << list<TUser>(&TUser::Actions, act) << false;
        QTest::newRow("TUser AccessTimeSystem") << list<TUser>(&TUser::AccessTimeSystem, accessRule) << false;
        TGroup group;
        group.Id = 5;
        QTest::newRow("TUser Groups") << list<TUser>(&TUser::Groups, group) << true;
        // The target starts without a profile, so Assign has to create one. The profile's single
        // action must come along, although the user's own actions do not.
        QTest::newRow("TUser Profile") << CopyCheck([] {
            TUser from, to;
            from.Profile = TProfile();
            from.Profile->Id = 7;
            from.Profile->Actions.push_back(action(u"actP"_s));
            to.Assign(from);
            return to.Profile && to.Profile->Id == 7 && to.Profile->Actions.size() == 1;
        }) << true;

        QTest::newRow("TGroup Id") << field<TGroup>(&TGroup::Id, 1, 2) << true;
        QTest::newRow("TGroup Name") << field<TGroup>(&TGroup::Name, a, b) << true;
        QTest::newRow("TGroup Description") << field<TGroup>(&TGroup::Description, a, b) << true;
        // Members are replaced by the source's, while the group's actions, access rules and
        // initialized flag below stay as they were in the target.
        QTest::newRow("TGroup Members") << list<TGroup>(&TGroup::Members, TUser()) << true;
        QTest::newRow("TGroup Actions") << list<TGroup>(&TGroup::Actions, act) << false;
        QTest::newRow("TGroup AccessTimeSystem") << list<TGroup>(&TGroup::AccessTimeSystem, accessRule) << false;
        QTest::newRow("TGroup Initialized") << field<TGroup>(&TGroup::Initialized, true, false) << false;

        QTest::newRow("TUserAction Id") << field<TUserAction>(&TUserAction::Id, 1, 2) << true;
        QTest::newRow("TUserAction name") << field<TUserAction>(&TUserAction::name, a, b) << true;
        QTest::newRow("TUserAction Description") << field<TUserAction>(&TUserAction::Description, a, b) << true;
        QTest::newRow("TUserAction active") << field<TUserAction>(&TUserAction::active, true, false) << true;
        QTest::newRow("TUserAction category") << field<TUserAction>(&TUserAction::category, a, b) << true;
        QTest::newRow("TUserAction inheritanceOfProfile")
            << field<TUserAction>(&TUserAction::inheritanceOfProfile, true, false) << true;
        QTest::newRow("TUserAction deleted") << field<TUserAction>(&TUserAction::deleted, true, false) << true;
        QTest::newRow("TUserAction modified") << field<TUserAction>(&TUserAction::modified, true, false) << true;
        // The version is the one plain field of an action in this table that stays with the
        // target.
        QTest::newRow("TUserAction version") << field<TUserAction>(&TUserAction::version, a, b) << false;
        // Comparing the two pointers tells a copy from sharing: assigning the shared_ptr itself
        // would make them equal and fail the row, even with the right name.
        QTest::newRow("TUserAction Resource, a copy of its own") << CopyCheck([] {
            TUserAction from, to;
            from.Resource = std::make_shared<TResource>();
            from.Resource->Name = u"FCliente"_s;
            to.Assign(from);
            return to.Resource && to.Resource != from.Resource && to.Resource->Name == u"FCliente";
        }) << true;

        QTest::newRow("TTerminal Id") << field<TTerminal>(&TTerminal::Id, 1, 2) << true;
        QTest::newRow("TTerminal Name") << field<TTerminal>(&TTerminal::Name, a, b) << true;
        QTest::newRow("TTerminal Description") << field<TTerminal>(&TTerminal::Description, a, b) << true;
        QTest::newRow("TTerminal addressIP") << field<TTerminal>(&TTerminal::addressIP, a, b) << true;

        QTest::newRow("TSystem Id") << field<TSystem>(&TSystem::Id, 1, 2) << true;
        QTest::newRow("TSystem name") << field<TSystem>(&TSystem::name, a, b) << true;
        QTest::newRow("TSystem Description") << field<TSystem>(&TSystem::Description, a, b) << true;
        QTest::newRow("TSystem MinSystemVersion") << field<TSystem>(&TSystem::MinSystemVersion, a, b) << false;
        QTest::newRow("TSystem Initialized") << field<TSystem>(&TSystem::Initialized, true, false) << false;
        QTest::newRow("TSystem resources") << list<TSystem>(&TSystem::resources, TResource()) << true;

        QTest::newRow("TResource Id") << field<TResource>(&TResource::Id, 1, 2) << true;
        QTest::newRow("TResource Name") << field<TResource>(&TResource::Name, a, b) << true;
        QTest::newRow("TResource Description") << field<TResource>(&TResource::Description, a, b) << true;
        // The stored count is not carried over, which the row on the resource's actions below
        // shows together with the list.
        QTest::newRow("TResource countActions") << field<TResource>(&TResource::countActions, 1, 2) << false;
        QTest::newRow("TResource Initialized") << field<TResource>(&TResource::Initialized, true, false) << false;
        // The source gets two actions and the target a count of 9. After Assign the target has the
        // two actions and still says 9, so the count cannot be taken for the list's size after an
        // assignment.
        QTest::newRow("TResource Actions, count kept") << CopyCheck([] {
            TResource from, to;
            from.setActions({ action(u"a"_s), action(u"b"_s) });
            to.countActions = 9;
            to.Assign(from);
            return to.Actions().size() == 2 && to.countActions == 9;
        }) << true;
        // The system is a new object filled by the same rule as the TSystem rows: its name
        // arrives, while "1.0" as minimum version does not and the copy's stays empty.
        QTest::newRow("TResource System, a copy of its own") << CopyCheck([] {
            TResource from, to;
            from.System = std::make_shared<TSystem>();
            from.System->name = u"VENDAS"_s;
            from.System->MinSystemVersion = u"1.0"_s;
            to.Assign(from);
            return to.System && to.System != from.System && to.System->name == u"VENDAS"
                && to.System->MinSystemVersion.isEmpty();
        }) << true;

        QTest::newRow("TAccessTime Id") << field<TAccessTime>(&TAccessTime::Id, 1, 2) << true;
        QTest::newRow("TAccessTime Description") << field<TAccessTime>(&TAccessTime::Description, a, b) << true;
        QTest::newRow("TAccessTime Initialized") << field<TAccessTime>(&TAccessTime::Initialized, true, false) << false;
        QTest::newRow("TAccessTime Intervals") << list<TAccessTime>(&TAccessTime::Intervals, interval(1, 2)) << true;

        QTest::newRow("TAccessTimeInterval Id") << field<TAccessTimeInterval>(&TAccessTimeInterval::Id, 1, 2) << true;
        QTest::newRow("TAccessTimeInterval DayOfWeek")
            << field<TAccessTimeInterval>(&TAccessTimeInterval::DayOfWeek, 1, 2) << true;
        QTest::newRow("TAccessTimeInterval StartTime")
            << field<TAccessTimeInterval>(&TAccessTimeInterval::StartTime, QTime(8, 0), QTime(9, 0)) << true;
        QTest::newRow("TAccessTimeInterval EndTime")
            << field<TAccessTimeInterval>(&TAccessTimeInterval::EndTime, QTime(8, 0), QTime(9, 0)) << true;
        // An interval's AccessTime number stays with the target, so a copied interval does not
        // take over the source's.
        QTest::newRow("TAccessTimeInterval AccessTime")
            << field<TAccessTimeInterval>(&TAccessTimeInterval::AccessTime, 1, 2) << false;

        // The target has no party at first, so Assign must create one of the source's own class.
        // The cast gives null for another class and fails the row. The name is carried over but
        // the login stays empty, so less is copied here than by the Assign of TUser.
        QTest::newRow("TSecurityAccessTime Security, its identity in its own class") << CopyCheck([] {
            TSecurityAccessTime from, to;
            auto party = std::make_unique<TUser>();
            party->Name = u"Maria"_s;
            party->Login = u"MARIA"_s;
            from.Security = std::move(party);
            to.Assign(from);
            const auto *copy = dynamic_cast<const TUser *>(to.Security.get());
            return copy && copy != from.Security.get() && copy->Name == u"Maria" && copy->Login.isEmpty();
        }) << true;
        // The system is set by hand because the helper leaves it out. Interval id 3 shows that the
        // access time came with its intervals.
        QTest::newRow("TSecurityAccessTime Terminal, AccessTime, System") << CopyCheck([] {
            TSecurityAccessTime from = rule(u"10.0.0.1"_s, { interval(3, 2) }), to;
            from.System = TSystem();
            from.System->name = u"VENDAS"_s;
            to.Assign(from);
            return to.Terminal->addressIP == u"10.0.0.1" && to.AccessTime->Intervals.at(0).Id == 3
                && to.System->name == u"VENDAS";
        }) << true;
    }
    void assignCopies()
    {
        QFETCH(CopyCheck, check);
        QFETCH(bool, copied);
        // The closure does its work here, not while the table is built.
        QCOMPARE(check(), copied);
    }

    // Copies made by Assign are separate: the copy's lists, resource and
    // system outlive the source and changing one leaves the other alone.
    void copiesAreSeparate()
    {
        // Held by pointer so that the source can be destroyed before the copy is read.
        auto source = std::make_unique<TUserAction>();
        source->Resource = std::make_shared<TResource>();
        source->Resource->System = std::make_shared<TSystem>();
        source->Resource->System->name = u"VENDAS"_s;
        TUserAction copy;
        copy.Assign(*source);
        // Keeps the source's resource alive past the reset, so that the change made through the
        // copy can be checked against it.
        const std::shared_ptr<TResource> sourceResource = source->Resource;
        source.reset();
        QCOMPARE(copy.Resource->System->name, u"VENDAS"_s);
        copy.Resource->System->name = u"OUTRO"_s;
        QCOMPARE(sourceResource->System->name, u"VENDAS"_s);

        // This local hides the helper function of the same name for the rest of the slot.
        TSecurityAccessTime rule;
        rule.Security = std::make_unique<TGroup>();
        // Unlike Assign, the copy constructor is used here. The party must be a second object, yet
        // still a TGroup and not cut down to its base.
        TSecurityAccessTime whole = rule; // a plain copy keeps the class and all of it
        QVERIFY(dynamic_cast<TGroup *>(whole.Security.get()));
        QVERIFY(whole.Security.get() != rule.Security.get());
    }

    void accessTimeByTerminal_data()
    {
        QTest::addColumn<std::vector<TSecurityAccessTime>>("rules");
        QTest::addColumn<int>("expectedId"); // 0: none
        QTest::newRow("no rules") << std::vector<TSecurityAccessTime>() << 0;
        QTest::newRow("other terminal") << std::vector{ rule(u"10.0.0.2"_s, { interval(1, 2) }) } << 0;
        QTest::newRow("other weekday") << std::vector{ rule(u"10.0.0.1"_s, { interval(1, 3) }) } << 0;
        QTest::newRow("match") << std::vector{ rule(u"10.0.0.1"_s, { interval(1, 3), interval(2, 2) }) } << 2;
        // Both rules match, and the interval of the second, id 2, is the answer.
        QTest::newRow("later rule wins") << std::vector{ rule(u"10.0.0.1"_s, { interval(1, 2) }),
                                                         rule(u"10.0.0.1"_s, { interval(2, 2) }) }
                                         << 2;
        // The second rule fits the terminal but has only weekday 4, so it does not undo the
        // earlier match and id 1 remains.
        QTest::newRow("later rule without the day")
            << std::vector{ rule(u"10.0.0.1"_s, { interval(1, 2) }), rule(u"10.0.0.1"_s, { interval(2, 4) }) } << 1;
        // Inside one rule the order is the other way round: the first interval of the day wins,
        // not the last.
        QTest::newRow("first interval of the day")
            << std::vector{ rule(u"10.0.0.1"_s, { interval(1, 2), interval(2, 2) }) } << 1;
        // One trailing blank in the rule's address is enough to miss, so addresses are not trimmed
        // before they are compared.
        QTest::newRow("address exact") << std::vector{ rule(u"10.0.0.1 "_s, { interval(1, 2) }) } << 0;
    }
    void accessTimeByTerminal()
    {
        QFETCH(std::vector<TSecurityAccessTime>, rules);
        QFETCH(int, expectedId);
        TUser user;
        user.AccessTimeSystem = rules;
        // The rules name no system and a default one is passed, so address and weekday are all
        // that varies.
        const auto found = user.GetAccessTimeByTerminal(TSystem(), u"10.0.0.1"_s, 2);
        // A missing result reads as 0, so the intervals in the table need ids other than 0.
        QCOMPARE(found ? found->Id : 0, expectedId);
    }

    void listsByIdAndCount()
    {
        TUser maria;
        maria.Id = 1;
        TGroup vendas;
        vendas.Id = 10;
        // Adding the same user twice must leave one member, and the same holds for the group on
        // the user's side below.
        vendas.AddUser(maria);
        vendas.AddUser(maria);
        QCOMPARE(vendas.Members.size(), size_t(1));
        maria.AddGroup(vendas);
        maria.AddGroup(vendas);
        QCOMPARE(maria.Groups.size(), size_t(1));

        TResource resource;
        // Setting the actions through the setter also sets the count, here to 3, in contrast to
        // Assign.
        resource.setActions({ action(u"a"_s), action(u"b"_s), action(u"c"_s) });
        QCOMPARE(resource.countActions, 3);
    }
};

// Runs without a GUI application. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(tst_QNSecurityControlModel)
#include "tst_qnsecuritycontrolmodel.moc"
