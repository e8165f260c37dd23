/*
 * Checks the rules behind the security editing forms, and the two trees that grant or withdraw a
 * resource's actions, without opening a window. The first half is made of tables: which box must
 * be filled next, how ids and intervals read, the removal question, and which toolbars and actions
 * fit a tree node. The second half builds a Fixture with in-memory data for each test, loads a
 * TResourceAssignment for a user or profile, moves nodes between the available and assigned trees,
 * and saves the resulting actions. The outcome is then read from the trees or back from the data,
 * where inherited actions are told apart from own ones.
 */
#include "SecuritySeed.h"
#include "qn/security/QNMemSecurityData.h"
#include "qn/security/QNResourceAssignment.h"
#include "qn/security/QNSecurityEditRules.h"

#include <QLocale>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace QNSecurityEditRules;

// Both enumerations are used as table columns, which need them as metatypes.
Q_DECLARE_METATYPE(TSecurityKind)
Q_DECLARE_METATYPE(TSecurityNode)

namespace {

// A system with one resource of three actions in two categories, a profile
// granted "actPrint" and a user of that profile granted "actAdd".
struct Fixture
{
    // The order matters. Seeding comes first because action() looks up the ids it yields, and the
    // profile is saved before the user takes its copy of it.
    Fixture()
    {
        for (const TUserAction &action : SeedDemoSystem(data, system, resource))
            actions[action.name] = action.Id;
        profile.Name = u"VENDAS"_s;
        profile.Actions = { action(u"actPrint"_s) };
        data.SaveProfile(profile);
        user.Name = u"Maria"_s;
        user.Login = u"maria"_s;
        user.Profile = profile;
        user.Actions = { action(u"actAdd"_s) };
        data.SaveUser(user);
        // The grants now live in the data. Clearing both lists makes the tests start from parties
        // that carry no pending actions, so what a later save writes comes from the assignment
        // alone.
        user.Actions.clear();
        profile.Actions.clear();
    }

    // Must follow the seeding: a name not in the table gets id 0, which in a node does not name a
    // single action.
    TUserAction action(const QString &name)
    {
        TUserAction a;
        a.Id = actions.value(name);
        a.name = name;
        return a;
    }

    // Reads the grants back from the data, not from the party's own list. Inherited actions get a
    // star and the names are sorted, so the fixture's user gives "actAdd" and "actPrint*" whatever
    // order the data returns.
    QStringList assigned(const TSecurity &party)
    {
        QStringList names;
        for (const TUserAction &a : data.GetAssignedActions(party, resource))
            names << a.name + (a.inheritanceOfProfile ? u"*"_s : QString());
        names.sort();
        return names;
    }

    // Moves the named actions of the resource from a tree, then saves the party.
    template<typename Party>
    void moveAndSave(Party &party, TResourceAssignment::Tree from, const QStringList &names)
    {
        // Each call starts from what is stored, so a second call sees the first one's saved
        // result.
        TResourceAssignment assignment(data, party);
        assignment.Load();
        QList<TResourceAssignment::Node> nodes;
        // A node with no category and an action id stands for that one action.
        for (const QString &name : names)
            nodes << TResourceAssignment::Node{ resource.Id, std::nullopt, actions.value(name) };
        assignment.Move(from, nodes);
        // The moves change only the assignment. The party has to take over its actions before the
        // save, or nothing of them reaches the data.
        party.Actions = assignment.Actions();
        // The party's type picks the save call at compile time. A failing QVERIFY returns from
        // this helper only, so the calling test runs on, already marked as failed.
        if constexpr (std::is_same_v<Party, TUser>)
            QVERIFY(data.SaveUser(party));
        else
            QVERIFY(data.SaveProfile(party));
    }

    TQNMemSecurityData data;
    TSystem system;
    TResource resource;
    TProfile profile;
    TUser user;
    // Action ids by name, filled by the constructor from the seeded actions.
    QHash<QString, int> actions;
};

// Keeps the order of the list, unlike Fixture::assigned, so comparisons through it also check the
// order.
QStringList names(const std::vector<TUserAction> &actions)
{
    QStringList result;
    for (const TUserAction &a : actions)
        result << a.name;
    return result;
}

} // namespace

// Tests that need data build their own Fixture, so grants made in one do not reach the next.
class tst_QNSecurityEditRules : public QObject
{
    Q_OBJECT

private slots:
    void firstEmptyBox_data();
    void firstEmptyBox();
    void parseId_data();
    void parseId();
    void intervalText();
    void removeQuestion_data();
    void removeQuestion();
    void toolbarsForNode_data();
    void toolbarsForNode();
    void disabledWhileEditing();

    void assignmentShowsEveryResourceOnBothSides();
    void grantAndWithdraw_data();
    void grantAndWithdraw();
    void inheritedActionsStayAssigned();
    void movingACategoryMovesItsActions();
    void movedOutAndBackIsAGrantAgain();
    void nothingExpandedSavesNoActions();
};

// Each row lists the boxes already filled and the first one expected to be reported. An empty box
// name means that nothing is missing.
void tst_QNSecurityEditRules::firstEmptyBox_data()
{
    QTest::addColumn<TSecurityKind>("kind");
    QTest::addColumn<QStringList>("filled");
    QTest::addColumn<bool>("hasVerifier");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    QTest::newRow("terminal without IP") << TSecurityKind::Terminal << QStringList{ u"edName"_s, u"edDescription"_s }
                                         << true << u"edEnderecoIP"_s << u"Informe o endereço IP do terminal."_s;
    // With every box blank the name is reported, while the row above, with name and description
    // filled, gets as far as the IP address.
    QTest::newRow("terminal: name first")
        << TSecurityKind::Terminal << QStringList{} << true << u"edName"_s << u"Informe o nome do terminal."_s;
    QTest::newRow("action without category")
        << TSecurityKind::UserAction << QStringList{ u"edName"_s, u"edDescription"_s } << true << u"edCategory"_s
        << u"Informe a categoria da ação do usuario."_s;
    // An interval asks for its weekday straight away, even with all boxes blank.
    QTest::newRow("interval without day")
        << TSecurityKind::AccessTimeInterval << QStringList{} << true << u"edDayOfWeek"_s
        << u"Informe o dia da semana para o intervalo do horário de acesso."_s;
    QTest::newRow("group without description") << TSecurityKind::Group << QStringList{ u"edName"_s } << true
                                               << u"edDescription"_s << u"Informe a descrição do grupo."_s;
    // The same three boxes are filled here and in the next row. Only the verifier differs: without
    // one the password is demanded, with one the blank password box is accepted.
    QTest::newRow("new user without password")
        << TSecurityKind::User << QStringList{ u"edName"_s, u"edDescription"_s, u"edLogin"_s } << false
        << u"edPassword"_s << u"Informe a senha para o usuário."_s;
    QTest::newRow("stored user, password kept")
        << TSecurityKind::User << QStringList{ u"edName"_s, u"edDescription"_s, u"edLogin"_s } << true << QString()
        << QString();
    QTest::newRow("profile complete") << TSecurityKind::Profile << QStringList{ u"edName"_s, u"edDescription"_s }
                                      << true << QString() << QString();
}

void tst_QNSecurityEditRules::firstEmptyBox()
{
    QFETCH(TSecurityKind, kind);
    QFETCH(QStringList, filled);
    QFETCH(bool, hasVerifier);
    QFETCH(QString, box);
    QFETCH(QString, message);
    // Blanks count as empty.
    const auto text = [&](const QString &name) { return filled.contains(name) ? u"x"_s : u"  "_s; };
    // The texts come through a callback, so the rule can be tested without any form.
    const std::optional<TRequiredBox> missing = FirstEmpty(kind, text, hasVerifier);
    QCOMPARE(missing ? missing->box : QString(), box);
    QCOMPARE(missing ? missing->message : QString(), message);
}

// The whole text has to be a number once the blanks around it are dropped: "12a" gives 0, not 12.
// The result 0 therefore covers both empty and unreadable input.
void tst_QNSecurityEditRules::parseId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("id");
    QTest::newRow("number") << u"42"_s << 42;
    QTest::newRow("blanks around") << u" 7 "_s << 7;
    QTest::newRow("not a number") << u"12a"_s << 0;
    QTest::newRow("empty") << QString() << 0;
}

void tst_QNSecurityEditRules::parseId()
{
    QFETCH(QString, text);
    QFETCH(int, id);
    QCOMPARE(ParseId(text), id);
}

// The model counts weekdays from Sunday as 1, QLocale from Monday as 1. Day 1 therefore reads as
// dayName(7), Sunday, and day 7 as dayName(6), Saturday.
void tst_QNSecurityEditRules::intervalText()
{
    // Sets the default for the whole process, so the tests that run after this one keep the
    // Brazilian locale too.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TAccessTimeInterval interval;
    interval.DayOfWeek = 1;
    interval.StartTime = QTime(8, 0);
    interval.EndTime = QTime(18, 30);
    QCOMPARE(IntervalText(interval), QLocale().dayName(7) + u" 08:00 a 18:30"_s);
    interval.DayOfWeek = 7;
    QCOMPARE(IntervalText(interval), QLocale().dayName(6) + u" 08:00 a 18:30"_s);
    QCOMPARE(WeekDays().size(), 7);
}

// The question joins the kind's own wording with id and name: 5 and LOJA become "5-LOJA".
void tst_QNSecurityEditRules::removeQuestion_data()
{
    QTest::addColumn<TSecurityKind>("kind");
    QTest::addColumn<QString>("question");
    QTest::newRow("terminal") << TSecurityKind::Terminal << u"Remover o terminal de acesso 5-LOJA ?"_s;
    QTest::newRow("group") << TSecurityKind::Group << u"Remover o grupo de usuários 5-LOJA ?"_s;
    QTest::newRow("interval") << TSecurityKind::AccessTimeInterval
                              << u"Remover o intervalo do horário de acesso 5-LOJA ?"_s;
}

void tst_QNSecurityEditRules::removeQuestion()
{
    QFETCH(TSecurityKind, kind);
    QFETCH(QString, question);
    QCOMPARE(RemoveQuestion(kind, 5, u"LOJA"_s), question);
}

// Each row gives the toolbars shown for a node and, among their actions, those to be switched off.
void tst_QNSecurityEditRules::toolbarsForNode_data()
{
    QTest::addColumn<TSecurityNode>("node");
    QTest::addColumn<QStringList>("toolbars");
    QTest::addColumn<QStringList>("disabled");
    QTest::newRow("Usuários") << TSecurityNode::RootUser << QStringList{ u"toolBarUser"_s }
                              << QStringList{ u"actRemoveUser"_s, u"actEditUser"_s };
    QTest::newRow("Horários") << TSecurityNode::RootAccessTime << QStringList{ u"toolBarAccessTime"_s }
                              << QStringList{ u"actRemoveAccessTime"_s, u"actEditAccessTime"_s,
                                              u"actAddAccessTimeInterval"_s, u"actRemoveAccessTimeInterval"_s,
                                              u"actEditAccessTimeInterval"_s };
    // The node is a system, so the resource toolbar is shown with removing and editing a resource
    // switched off; adding one is not in the disabled list.
    QTest::newRow("a system") << TSecurityNode::System << QStringList{ u"toolBarSystem"_s, u"toolBarResource"_s }
                              << QStringList{ u"actRemoveResource"_s, u"actEditResource"_s };
    QTest::newRow("a group") << TSecurityNode::Group << QStringList{ u"toolBarGroup"_s, u"toolBarUser"_s }
                             << QStringList{ u"actRemoveUser"_s, u"actEditUser"_s };
    // The reverse of the access time root above: with an interval selected, the actions on the
    // access time itself are off and those on intervals are not listed.
    QTest::newRow("an interval") << TSecurityNode::AccessTimeInterval << QStringList{ u"toolBarAccessTime"_s }
                                 << QStringList{ u"actAddAccessTime"_s, u"actRemoveAccessTime"_s,
                                                 u"actEditAccessTime"_s };
    // No toolbar belongs to a category, so there is nothing to disable either.
    QTest::newRow("a category") << TSecurityNode::Category << QStringList{} << QStringList{};
}

void tst_QNSecurityEditRules::toolbarsForNode()
{
    QFETCH(TSecurityNode, node);
    QFETCH(QStringList, toolbars);
    QFETCH(QStringList, disabled);
    const TSecurityToolbars fit = ToolbarsFor(node);
    // Lists are compared as they stand, so the order of toolbars and actions is part of the
    // result.
    QCOMPARE(fit.toolbars, toolbars);
    QCOMPARE(fit.disabled, disabled);
}

void tst_QNSecurityEditRules::disabledWhileEditing()
{
    // Editing an access time leaves adding and removing intervals alone.
    const QStringList editing = DisabledWhileEditing(TSecurityKind::AccessTime);
    QVERIFY(editing.contains(u"actEditAccessTimeInterval"_s));
    QVERIFY(!editing.contains(u"actAddAccessTimeInterval"_s));
    // Adding an access time does block adding intervals, which is where the two lists differ.
    QVERIFY(DisabledWhileAdding(TSecurityKind::AccessTime).contains(u"actAddAccessTimeInterval"_s));
    // For groups both modes disable the same actions, in the same order.
    QCOMPARE(DisabledWhileEditing(TSecurityKind::Group), DisabledWhileAdding(TSecurityKind::Group));
}

void tst_QNSecurityEditRules::assignmentShowsEveryResourceOnBothSides()
{
    Fixture f;
    TResourceAssignment assignment(f.data, f.user);
    assignment.Load();
    // Both trees hold the system and its resource after Load, so either side can show where an
    // action might go.
    for (auto tree : { TResourceAssignment::Available, TResourceAssignment::Assigned }) {
        QCOMPARE(assignment.systems(tree).size(), size_t(1));
        QCOMPARE(assignment.systems(tree).front().resources.size(), size_t(1));
    }
    // Assigned: actAdd of its own and actPrint through the profile.
    QCOMPARE(assignment.find(TResourceAssignment::Assigned, f.resource.Id)->resource.countActions, 2);
    // The resource has three actions: two are assigned, which leaves actEdit as the one available.
    // These counts are right before anything is expanded.
    QCOMPARE(assignment.find(TResourceAssignment::Available, f.resource.Id)->resource.countActions, 1);
    // The actions behind the categories are read after expanding the resource: actAdd brings
    // "Cadastro" and actPrint "Relatórios".
    assignment.Expand(TResourceAssignment::Assigned, f.resource.Id);
    const auto &resource = *assignment.find(TResourceAssignment::Assigned, f.resource.Id);
    QCOMPARE(resource.categories(), (QStringList{ u"Cadastro"_s, u"Relatórios"_s }));
}

void tst_QNSecurityEditRules::grantAndWithdraw_data()
{
    QTest::addColumn<bool>("user");
    QTest::newRow("user") << true;
    QTest::newRow("profile") << false;
}

// Grants one action and withdraws it again, once for a user and once for a profile. For the
// profile the stored names go from actPrint to actEdit and actPrint, then back to actPrint.
void tst_QNSecurityEditRules::grantAndWithdraw()
{
    QFETCH(bool, user);
    Fixture f;
    const auto run = [&](TResourceAssignment::Tree from, const QStringList &moved) {
        if (user)
            f.moveAndSave(f.user, from, moved);
        else
            f.moveAndSave(f.profile, from, moved);
    };
    // Asks the data each time, so it shows what was saved and not what the assignment object
    // holds.
    const auto assigned = [&] { return user ? f.assigned(f.user) : f.assigned(f.profile); };
    const QStringList before = assigned();
    run(TResourceAssignment::Available, { u"actEdit"_s });
    QVERIFY(assigned().contains(u"actEdit"_s));
    QCOMPARE(assigned().size(), before.size() + 1);
    run(TResourceAssignment::Assigned, { u"actEdit"_s });
    QCOMPARE(assigned(), before);
}

void tst_QNSecurityEditRules::inheritedActionsStayAssigned()
{
    Fixture f;
    TResourceAssignment assignment(f.data, f.user);
    assignment.Load();
    // No category and action id 0 name the resource as a whole.
    assignment.Move(TResourceAssignment::Assigned, { { f.resource.Id, std::nullopt, 0 } });
    // The whole resource was asked for: its own action leaves, the profile's stays.
    assignment.Expand(TResourceAssignment::Assigned, f.resource.Id);
    QCOMPARE(names(assignment.find(TResourceAssignment::Assigned, f.resource.Id)->actions),
             QStringList{ u"actPrint"_s });
    f.user.Actions = assignment.Actions();
    QVERIFY(f.data.SaveUser(f.user));
    // The star shows that what is left after saving comes from the profile; the user's own actAdd
    // is gone.
    QCOMPARE(f.assigned(f.user), QStringList{ u"actPrint*"_s });
}

void tst_QNSecurityEditRules::movingACategoryMovesItsActions()
{
    Fixture f;
    TResourceAssignment assignment(f.data, f.profile);
    assignment.Load();
    // A category with action id 0 moves all of its available actions, here actAdd and actEdit.
    assignment.Move(TResourceAssignment::Available, { { f.resource.Id, u"Cadastro"_s, 0 } });
    // The action already assigned stays in front and the moved ones follow it.
    QCOMPARE(names(assignment.find(TResourceAssignment::Assigned, f.resource.Id)->actions),
             (QStringList{ u"actPrint"_s, u"actAdd"_s, u"actEdit"_s }));
    QVERIFY(assignment.find(TResourceAssignment::Available, f.resource.Id)->actions.empty());
    // Moved actions are marked as modified; actPrint was there before and stays unmarked.
    for (const TUserAction &action : assignment.find(TResourceAssignment::Assigned, f.resource.Id)->actions)
        QCOMPARE(action.modified, action.name != u"actPrint");
}

void tst_QNSecurityEditRules::movedOutAndBackIsAGrantAgain()
{
    Fixture f;
    TResourceAssignment assignment(f.data, f.profile);
    assignment.Load();
    // The node names the action by id and no tree, so the same one serves for both directions.
    const TResourceAssignment::Node print{ f.resource.Id, std::nullopt, f.actions.value(u"actPrint"_s) };
    assignment.Move(TResourceAssignment::Assigned, { print });
    assignment.Move(TResourceAssignment::Available, { print });
    f.profile.Actions = assignment.Actions();
    // The two moves leave a pending entry for actPrint. It must be saved as a grant, not as the
    // withdrawal that the first move asked for.
    QVERIFY(f.data.SaveProfile(f.profile));
    QCOMPARE(f.assigned(f.profile), QStringList{ u"actPrint"_s });
}

void tst_QNSecurityEditRules::nothingExpandedSavesNoActions()
{
    Fixture f;
    TResourceAssignment assignment(f.data, f.profile);
    assignment.Load();
    // The profile does hold actPrint in the data, yet the list is empty after Load alone.
    // Actions() is thus not to be read as the full set of grants.
    QVERIFY(assignment.Actions().empty());
}

QTEST_GUILESS_MAIN(tst_QNSecurityEditRules)
#include "tst_qnsecurityeditrules.moc"
