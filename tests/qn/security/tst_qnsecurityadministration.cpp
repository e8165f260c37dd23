/*
 * Runs the security administration window over the in-memory storage: it focuses tree nodes, opens
 * editors, answers the questions and then checks both the tree and the storage. The Fixture fills
 * the storage first and then loads the window, and the tests reach nodes through helpers that
 * expand branches, since children are loaded on expansion. Editors are filled and read by box
 * name, so one test can cover many kinds of object. The last tests put the window into an MDI host
 * with a ribbon to check merged toolbars, host callbacks and closing.
 */
#include "SecuritySeed.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/ui/Bar.h"
#include "platform/ui/BarManager.h"
#include "qn/appframe/QNRibbon.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/security/QNMemSecurityData.h"
#include "qn/security/QNSecurityControlManager.h"
#include "qn/security/QNSecurityControlManagerForm.h"
#include "qn/security/QNSecurityEdit.h"
#include "qn/security/QNSecurityEditUser.h"
#include "support/MessageAnswers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Lets the kind travel through the test data tables, where addColumn and QFETCH need a registered
// type.
Q_DECLARE_METATYPE(TSecurityKind)

namespace {

constexpr int Yes = QNMessageDlg::mrYes;

// A storage whose removals of terminals are refused.
class RefusingData : public TQNMemSecurityData
{
public:
    // Refuses without removing anything, so the row is still in the storage and the window has to
    // leave its node in place.
    bool DeleteTerminal(const TTerminal &) override { return false; }
};

// The reference storage with a system, its resource of three actions, a
// terminal, a timetable with an interval, a profile granting actPrint, a
// group and two users (MARIA of the profile, in the group; JOAO alone).
struct Fixture
{
    // Takes ownership of the storage passed in, so callers hand over a fresh object, as
    // refusedDeleteLeavesTheTree does with its refusing one.
    explicit Fixture(TQNMemSecurityData *storage = new TQNMemSecurityData)
        : data(storage)
    {
        // Fills in the system and resource and returns the actions by name, so actPrint can be
        // looked up for the profile below.
        actions = SeedDemoSystem(*data, system, resource);
        TTerminal terminal{ 0, u"LOJA01"_s, u"Balcão"_s, u"10.0.0.1"_s };
        data->SaveTerminal(terminal);
        accessTime.Description = u"Comercial"_s;
        data->SaveAccessTime(accessTime);
        TAccessTimeInterval interval;
        interval.AccessTime = accessTime.Id;
        interval.DayOfWeek = 2;
        interval.StartTime = QTime(8, 0);
        interval.EndTime = QTime(18, 0);
        data->SaveAccessTimeInterval(interval);
        profile.Name = u"VENDAS"_s;
        profile.Description = u"Vendas"_s;
        profile.Actions = { actions[u"actPrint"_s] };
        data->SaveProfile(profile);
        // The actions are in the storage by now. Clearing them keeps the Fixture's copy, and the
        // one given to MARIA, free of a list that could hide what the storage really returns.
        profile.Actions.clear();
        // The profile has to be saved before MARIA refers to it, and MARIA before the group lists
        // her; each save supplies the Id that the next one needs.
        maria = user(u"MARIA"_s, &profile);
        joao = user(u"JOAO"_s, nullptr);
        group.Name = u"LOJA"_s;
        group.Description = u"Loja"_s;
        group.Members = { maria };
        data->SaveGroup(group);
        group.Members.clear();
        // The window comes last, since LoadObjects shows what the storage holds at that moment.
        manager.setSecurityData(data.get());
        window.Configure(manager);
        window.LoadObjects();
    }

    // The name is the login in lower case. Tree nodes show the name and lookups use the login, so
    // the tests look for a "maria" node but ask the storage for MARIA. A null profile leaves the
    // user without one.
    TUser user(const QString &login, const TProfile *userProfile)
    {
        TUser u;
        u.Name = login.toLower();
        u.Description = login;
        u.Login = login;
        u.Password = PasswordVerifier::make(u"Inicial#1"_s);
        if (userProfile)
            u.Profile = *userProfile;
        data->SaveUser(u);
        return u;
    }

    // The node under `under` whose text is `text`, its branch loaded.
    QTreeWidgetItem *node(QTreeWidgetItem *under, const QString &text)
    {
        // Expanding is what brings the children in, so it precedes the search. The parent must not
        // be null; a missing child gives null, so in nested calls the inner node has to exist.
        under->setExpanded(true);
        for (int i = 0; i < under->childCount(); ++i) {
            if (under->child(i)->text(0) == text)
                return under->child(i);
        }
        return nullptr;
    }

    QStringList texts(QTreeWidgetItem *under)
    {
        // Loads the branch as node() does. The order is the tree's own, so comparisons with this
        // list also check sorting.
        under->setExpanded(true);
        QStringList result;
        for (int i = 0; i < under->childCount(); ++i)
            result << under->child(i)->text(0);
        return result;
    }

    // Asks the storage and not the window, so it shows what was really saved. Actions that come
    // through the profile get a star: MARIA's list is { actPrint* }, JOAO's is empty. Sorting
    // makes the comparison independent of row order.
    QStringList assigned(const TSecurity &party)
    {
        QStringList names;
        for (const TUserAction &a : data->GetAssignedActions(party, resource))
            names << a.name + (a.inheritanceOfProfile ? u"*"_s : QString());
        names.sort();
        return names;
    }

    // The current node decides which toolbars show and what Edit, Remove and Add act on, so most
    // tests start here.
    void focus(QTreeWidgetItem *item) { window.userObjects->setCurrentItem(item); }

    // Declared first so that it is destroyed last: the manager keeps a plain pointer to the
    // storage, and the window works through the manager.
    std::unique_ptr<TQNMemSecurityData> data;
    TQNSecurityControlManager manager;
    TFSecurityControlManager window;
    TSystem system;
    TResource resource;
    TAccessTime accessTime;
    TProfile profile;
    TGroup group;
    TUser maria;
    TUser joao;
    QHash<QString, TUserAction> actions;
};

// Types a value into a box of the open frame, by name: text, list entry,
// time "hh:mm" or check box "1"/"0".
void type(QWidget &frame, const QString &box, const QString &value)
{
    // A failed check here leaves only this helper; the test is marked as failed but goes on in the
    // caller. A combo box text that is not in its list gives index -1 and clears the choice.
    QWidget *widget = frame.findChild<QWidget *>(box);
    QVERIFY2(widget, qPrintable(box));
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        edit->setText(value);
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        combo->setCurrentIndex(combo->findText(value));
    else if (auto *time = qobject_cast<QTimeEdit *>(widget))
        time->setTime(QTime::fromString(value, u"hh:mm"_s));
    else if (auto *check = qobject_cast<QCheckBox *>(widget))
        check->setChecked(value == u"1");
}

// The counterpart of type(): it returns the same text forms, so a value typed into one window can
// be compared directly with another. A missing box reads as empty text.
QString shown(QWidget &frame, const QString &box)
{
    QWidget *widget = frame.findChild<QWidget *>(box);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    if (auto *time = qobject_cast<QTimeEdit *>(widget))
        return time->time().toString(u"hh:mm"_s);
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        return check->isChecked() ? u"1"_s : u"0"_s;
    return {};
}

// Selects the action nodes of the named actions in an assignment tree,
// opening their resource first.
void selectActions(QTreeWidget &tree, const QStringList &names)
{
    // Drops an earlier selection, so the button pressed next moves only the named actions.
    tree.clearSelection();
    QTreeWidgetItem *system = tree.topLevelItem(0);
    QTreeWidgetItem *resource = system->child(0);
    resource->setExpanded(true);
    // The resource is fetched again after it was opened, so the loops work on the node the tree
    // holds now rather than on one from before the expansion.
    resource = tree.topLevelItem(0)->child(0);
    for (int c = 0; c < resource->childCount(); ++c) {
        for (int a = 0; a < resource->child(c)->childCount(); ++a) {
            QTreeWidgetItem *action = resource->child(c)->child(a);
            for (const QString &name : names) {
                // Nodes read "Edit - actEdit". Including the separator in the ending keeps a
                // longer name that merely ends in the same letters from matching.
                if (action->text(0).endsWith(u" - "_s + name))
                    action->setSelected(true);
            }
        }
    }
}

// Lists the actions under the first resource, category by category. It opens nothing itself, so it
// sees only nodes that are already loaded, and the tree must hold at least one system with a
// resource.
QStringList actionTexts(QTreeWidget &tree)
{
    QStringList texts;
    QTreeWidgetItem *resource = tree.topLevelItem(0)->child(0);
    for (int c = 0; c < resource->childCount(); ++c) {
        for (int a = 0; a < resource->child(c)->childCount(); ++a)
            texts << resource->child(c)->child(a)->text(0);
    }
    return texts;
}

// A main form: a ribbon with one tab of its own over an MDI area whose
// active child's toolbars it merges.
struct Host
{
    // The home tab exists and is active before the bar manager is attached and Loaded is called.
    // The MDI area joins after that, so merging starts from a ribbon that is already complete.
    Host()
        : ribbon(new TQNRibbon(&window))
        , bars(new BarManager(&window))
        , area(new QMdiArea(&window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(ribbon);
        layout->addWidget(area);
        home = ribbon->addTab(u"Início"_s);
        ribbon->setActiveTab(home);
        ribbon->setBarManager(bars);
        ribbon->Loaded();
        bars->setMdiArea(area);
        window.show();
    }

    // Captions of the active tab only, so a group on another tab does not count as shown.
    QStringList groups() const
    {
        QStringList captions;
        for (const RibbonGroup *group : ribbon->activeTab()->groups())
            captions << group->caption();
        return captions;
    }

    // Declared before the pointers because the constructor makes the ribbon, bars and area its
    // children; it also frees them.
    QWidget window;
    TQNRibbon *ribbon;
    BarManager *bars;
    QMdiArea *area;
    // Kept so that a test can check that this tab is active again after a merged child closes.
    RibbonTab *home = nullptr;
};

} // namespace

// Each test builds its own Fixture, so no rows, nodes or open editors carry over; the locale is
// the one setting they share.
class tst_QNSecurityAdministration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void topNodesAndChildren();
    void everyEditorSavesAndReloads_data();
    void everyEditorSavesAndReloads();
    void requiredBoxStopsTheSave_data();
    void requiredBoxStopsTheSave();
    void answeringNoKeepsTheFrameOpen();
    void cancelledAddRemovesTheNode();
    void removeAsksAndDeletes();
    void removingTheLastActionRemovesItsCategory();
    void refusedDeleteLeavesTheTree();
    void addActionUnderTheFocusedActionsCategory();
    void toolbarsFollowTheFocusedNode();
    void groupsOpenOnceAccessTimesEveryTime();

    void grantAndWithdrawActions_data();
    void grantAndWithdrawActions();
    void inheritedActionStaysAssigned();
    void groupMembershipBothWays();
    void passwordKeptAsVerifierOnly();
    void accessRulesAddedOnce();

    void ribbonMergeAndUnmerge();
    void hostPageAndToolbarsInTheUserEditor();
    void closingWhileEditingIsRefused();
};

void tst_QNSecurityAdministration::initTestCase()
{
    // Day names in the tree come from the default locale, and the interval row selects "Sábado".
    // The test framework calls this before the data functions, which use the locale as well.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void tst_QNSecurityAdministration::topNodesAndChildren()
{
    Fixture f;
    QStringList tops;
    // The top nodes have a fixed order that does not follow the alphabet, so the list is compared
    // unsorted.
    for (int i = 0; i < f.window.userObjects->topLevelItemCount(); ++i)
        tops << f.window.userObjects->topLevelItem(i)->text(0);
    QCOMPARE(tops,
             (QStringList{ u"Terminais"_s, u"Sistemas"_s, u"Horários"_s, u"Grupos"_s, u"Usuários"_s, u"Perfis"_s }));
    // After loading, the first node has the focus; cancelledAddRemovesTheNode depends on this.
    QCOMPARE(f.window.userObjects->currentItem(), f.window.rootTerminal);
    QCOMPARE(f.texts(f.window.rootTerminal), QStringList{ u"LOJA01"_s });
    QTreeWidgetItem *resource = f.node(f.node(f.window.rootSystem, u"DEMO"_s), u"FClientes - Clientes"_s);
    QVERIFY(resource);
    // Actions do not hang directly under their resource: a node per category comes in between,
    // made from the actions' own category texts.
    QCOMPARE(f.texts(resource), (QStringList{ u"Cadastro"_s, u"Relatórios"_s }));
    QCOMPARE(f.texts(resource->child(0)), (QStringList{ u"Add - actAdd"_s, u"Edit - actEdit"_s }));
    // The stored day 2 appears as dayName(1), Monday: the storage counts from Sunday as 1, Qt from
    // Monday as 1.
    QCOMPARE(f.texts(f.node(f.window.rootAccessTime, u"Comercial"_s)),
             QStringList{ QLocale().dayName(1) + u" 08:00 a 18:00"_s });
    // Membership shows from both sides: the group lists its users, and the user lists the groups.
    QCOMPARE(f.texts(f.node(f.window.rootGroup, u"LOJA"_s)), QStringList{ u"maria"_s });
    QCOMPARE(f.texts(f.node(f.window.rootUser, u"maria"_s)), QStringList{ u"LOJA"_s });
    QCOMPARE(f.texts(f.window.rootProfile), QStringList{ u"VENDAS"_s });
}

// One row per kind of object. The focus path is split at slashes, so node texts in it must not
// contain one, and the focused node fixes the parent: an action needs its resource, an interval
// its timetable.
void tst_QNSecurityAdministration::everyEditorSavesAndReloads_data()
{
    QTest::addColumn<TSecurityKind>("kind");
    QTest::addColumn<QString>("focus"); // the node focused before Add: top node/child
    QTest::addColumn<QStringList>("values"); // box=value
    QTest::addColumn<QString>("nodeText");

    QTest::newRow("terminal") << TSecurityKind::Terminal << u"Terminais"_s
                              << QStringList{ u"edName=CAIXA"_s, u"edDescription=Caixa da loja"_s,
                                              u"edEnderecoIP=10.0.0.9"_s }
                              << u"CAIXA"_s;
    QTest::newRow("system") << TSecurityKind::System << u"Sistemas"_s
                            << QStringList{ u"edName=VENDAS"_s, u"edDescription=Força de vendas"_s } << u"VENDAS"_s;
    QTest::newRow("resource") << TSecurityKind::Resource << u"Sistemas/DEMO"_s
                              << QStringList{ u"edName=FPedidos"_s, u"edDescription=Pedidos"_s }
                              << u"FPedidos - Pedidos"_s;
    // The category has to stay third in the values, because the test reads it from that position
    // to find the saved node.
    QTest::newRow("user action") << TSecurityKind::UserAction << u"Sistemas/DEMO/FClientes - Clientes"_s
                                 << QStringList{ u"edName=actExport"_s, u"edDescription=Exportar"_s,
                                                 u"edCategory=Relatórios"_s, u"chActive=1"_s }
                                 << u"Exportar - actExport"_s;
    QTest::newRow("access time") << TSecurityKind::AccessTime << u"Horários"_s
                                 << QStringList{ u"edDescription=Plantão"_s } << u"Plantão"_s;
    QTest::newRow("interval") << TSecurityKind::AccessTimeInterval << u"Horários/Comercial"_s
                              << QStringList{ u"edDayOfWeek=Sábado"_s, u"edStartInterval=09:00"_s,
                                              u"edEndInterval=13:30"_s }
                              << QLocale().dayName(6) + u" 09:00 a 13:30"_s;
    QTest::newRow("group") << TSecurityKind::Group << u"Grupos"_s
                           << QStringList{ u"edName=GERENCIA"_s, u"edDescription=Gerência"_s } << u"GERENCIA"_s;
    QTest::newRow("profile") << TSecurityKind::Profile << u"Perfis"_s
                             << QStringList{ u"edName=GERENTE"_s, u"edDescription=Gerentes"_s } << u"GERENTE"_s;
    // The profile VENDAS must exist in the Fixture, as the box can only select entries from its
    // list.
    QTest::newRow("user")
        << TSecurityKind::User << u"Usuários"_s
        << QStringList{ u"edName=ana"_s,           u"edDescription=Ana Souza"_s, u"edLogin=ana"_s,
                        u"edPassword=Segredo#9"_s, u"edEmail=ana@example.com"_s, u"edProfile=VENDAS"_s,
                        u"chIsAdmin=1"_s,          u"chAccountBlocked=1"_s }
        << u"ana"_s;
}

// Adds an object through its editor, then opens a new window over the same
// storage and edits the object again: the editor shows what was saved.
void tst_QNSecurityAdministration::everyEditorSavesAndReloads()
{
    QFETCH(TSecurityKind, kind);
    QFETCH(QString, focus);
    QFETCH(QStringList, values);
    QFETCH(QString, nodeText);
    Fixture f;
    // Follows the texts down from a top node and gives null as soon as one step is missing. The
    // window is a parameter because the same path is walked again in the second window.
    const auto path = [&f](TFSecurityControlManager &window, const QStringList &steps) {
        QTreeWidgetItem *item = nullptr;
        for (int i = 0; i < window.userObjects->topLevelItemCount(); ++i) {
            if (window.userObjects->topLevelItem(i)->text(0) == steps.first())
                item = window.userObjects->topLevelItem(i);
        }
        for (const QString &step : steps.mid(1))
            item = item ? f.node(item, step) : nullptr;
        return item;
    };
    QTreeWidgetItem *focused = path(f.window, focus.split(u'/'));
    QVERIFY(focused);
    f.focus(focused);
    f.window.Add(kind);
    QVERIFY(f.window.isEditing());
    QVERIFY(f.window.inserting());
    // The tree is locked while an editor is open, so the focus cannot leave the object being
    // edited.
    QVERIFY(!f.window.userObjects->isEnabled());
    QWidget &frame = *f.window.currentFrame();
    // Splits at the first equals sign only: "edPassword=Segredo#9" gives the box edPassword and
    // the value Segredo#9, and a value may itself contain "=".
    for (const QString &value : values)
        type(frame, value.section(u'=', 0, 0), value.section(u'=', 1));
    {
        // Supplies one Yes in advance for the save question. Comparing the texts also shows that
        // this question was the only message.
        MessageAnswers answers({ Yes });
        f.window.actSaveExecute();
        QCOMPARE(answers.texts(), QStringList{ QNSecurityEditRules::SaveQuestion(kind) });
    }
    QVERIFY(!f.window.isEditing());
    QVERIFY(f.window.userObjects->isEnabled());
    // The node added as a placeholder takes the saved object's text and stays current.
    QCOMPARE(f.window.userObjects->currentItem()->text(0), nodeText);

    // A second window has no memory of the first editor, so what it shows must have come from the
    // storage.
    TFSecurityControlManager again;
    again.Configure(f.manager);
    again.LoadObjects();
    QStringList steps = focus.split(u'/');
    // A saved action sits below its category, so the path gets one more step:
    // "edCategory=Relatórios" adds Relatórios after the resource.
    if (kind == TSecurityKind::UserAction)
        steps << values.at(2).section(u'=', 1);
    QTreeWidgetItem *saved = f.node(path(again, steps), nodeText);
    QVERIFY(saved);
    again.userObjects->setCurrentItem(saved);
    again.Edit();
    QVERIFY(again.currentFrame());
    for (const QString &value : values) {
        const QString box = value.section(u'=', 0, 0);
        // The password box opens empty even for a user who has one, since only a verifier is kept.
        const QString expected = box == u"edPassword" ? QString() : value.section(u'=', 1);
        QCOMPARE(shown(*again.currentFrame(), box), expected);
    }
}

// The terminal row empties its box explicitly. The user row does not mention the password at all,
// so that box keeps the empty state of a new user.
void tst_QNSecurityAdministration::requiredBoxStopsTheSave_data()
{
    QTest::addColumn<TSecurityKind>("kind");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    QTest::newRow("terminal without IP") << TSecurityKind::Terminal << u"Terminais"_s
                                         << QStringList{ u"edName=CAIXA"_s, u"edDescription=Caixa"_s,
                                                         u"edEnderecoIP="_s }
                                         << u"edEnderecoIP"_s << u"Informe o endereço IP do terminal."_s;
    QTest::newRow("new user without password")
        << TSecurityKind::User << u"Usuários"_s
        << QStringList{ u"edName=ana"_s, u"edDescription=Ana"_s, u"edLogin=ana"_s } << u"edPassword"_s
        << u"Informe a senha para o usuário."_s;
}

void tst_QNSecurityAdministration::requiredBoxStopsTheSave()
{
    QFETCH(TSecurityKind, kind);
    QFETCH(QString, focus);
    QFETCH(QStringList, values);
    QFETCH(QString, box);
    QFETCH(QString, message);
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // The invisible root has the top nodes as its children, so node() can look them up like other
    // nodes.
    f.focus(f.node(f.window.userObjects->invisibleRootItem(), focus));
    f.window.Add(kind);
    QWidget &frame = *f.window.currentFrame();
    for (const QString &value : values)
        type(frame, value.section(u'=', 0, 0), value.section(u'=', 1));
    // Taken after Add and before the save, so the comparison at the end shows whether the refused
    // save wrote a row.
    const size_t users = f.data->GetUsers().size();
    const size_t terminals = f.data->GetTerminals().size();
    ShownErrors errors;
    MessageAnswers answers({ Yes });
    // Triggers the action instead of calling actSaveExecute, so the error takes the route of a
    // real click and is shown to the user, where ShownErrors collects it.
    f.window.action(u"actSave"_s)->trigger();
    QCOMPARE(errors.messages, QStringList{ message });
    // The boxes are checked before the question is put, so the Yes prepared above is not used.
    QVERIFY(answers.shown.isEmpty());
    QCOMPARE(QApplication::focusWidget(), frame.findChild<QWidget *>(box));
    QVERIFY(f.window.isEditing());
    QCOMPARE(f.data->GetUsers().size(), users);
    QCOMPARE(f.data->GetTerminals().size(), terminals);
}

void tst_QNSecurityAdministration::answeringNoKeepsTheFrameOpen()
{
    Fixture f;
    f.focus(f.node(f.window.rootGroup, u"LOJA"_s));
    f.window.Edit();
    type(*f.window.currentFrame(), u"edName"_s, u"OUTRO"_s);
    MessageAnswers answers({ QNMessageDlg::mrNo });
    f.window.actSaveExecute();
    QCOMPARE(answers.texts(), QStringList{ u"Salvar o grupo ?"_s });
    QVERIFY(f.window.isEditing());
    // The new name stays in the open editor alone; the stored group is unchanged.
    QCOMPARE(f.data->GetGroups().front().Name, u"LOJA"_s);
}

void tst_QNSecurityAdministration::cancelledAddRemovesTheNode()
{
    Fixture f;
    f.window.Add(TSecurityKind::Terminal);
    // Add puts a placeholder node into the tree at once, before anything is stored. The terminals
    // node is already current after loading, so no focus call is needed.
    QCOMPARE(f.texts(f.window.rootTerminal), (QStringList{ u"LOJA01"_s, u"Novo terminal"_s }));
    f.window.actCancelExecute();
    QVERIFY(!f.window.isEditing());
    QCOMPARE(f.texts(f.window.rootTerminal), QStringList{ u"LOJA01"_s });
    // The focus returns to the parent, as the node that had it is gone.
    QCOMPARE(f.window.userObjects->currentItem(), f.window.rootTerminal);
    QVERIFY(f.window.userObjects->isEnabled());
}

void tst_QNSecurityAdministration::removeAsksAndDeletes()
{
    Fixture f;
    QTreeWidgetItem *joao = f.node(f.window.rootUser, u"joao"_s);
    f.focus(joao);
    {
        // No answer is prepared, and that must not count as a Yes: the user stays in the storage.
        // The scope ends these answers before the second set takes over.
        MessageAnswers no;
        f.window.Remove();
        // The question names both Id and name, so users with equal names can be told apart.
        QCOMPARE(no.texts(), QStringList{ u"Remover o usuário %1-joao ?"_s.arg(f.joao.Id) });
        QCOMPARE(f.data->GetUsers().size(), size_t(2));
    }
    MessageAnswers yes({ Yes });
    f.window.Remove();
    QCOMPARE(f.texts(f.window.rootUser), QStringList{ u"maria"_s });
    QCOMPARE(f.data->GetUsers().size(), size_t(1));
}

void tst_QNSecurityAdministration::removingTheLastActionRemovesItsCategory()
{
    Fixture f;
    QTreeWidgetItem *resource = f.node(f.node(f.window.rootSystem, u"DEMO"_s), u"FClientes - Clientes"_s);
    // actPrint is the only action in Relatórios, so its category would be left empty. Of three
    // actions two remain, both under Cadastro.
    f.focus(f.node(f.node(resource, u"Relatórios"_s), u"Print - actPrint"_s));
    MessageAnswers yes({ Yes });
    f.window.Remove();
    QCOMPARE(f.texts(resource), QStringList{ u"Cadastro"_s });
    QCOMPARE(f.data->GetResourceActions(f.resource).size(), size_t(2));
}

void tst_QNSecurityAdministration::refusedDeleteLeavesTheTree()
{
    // The Fixture's storage pointer is of the base type; the refusal works because DeleteTerminal
    // is virtual.
    Fixture f(new RefusingData);
    QTreeWidgetItem *terminal = f.node(f.window.rootTerminal, u"LOJA01"_s);
    f.focus(terminal);
    MessageAnswers yes({ Yes });
    f.window.Remove();
    // The question was asked and answered Yes, so the node remains because the storage refused and
    // not because the removal was never tried.
    QCOMPARE(yes.shown.size(), 1);
    QCOMPARE(f.texts(f.window.rootTerminal), QStringList{ u"LOJA01"_s });
    QCOMPARE(f.window.userObjects->currentItem(), terminal);
    // The node must still carry its object, or a later edit or removal would have nothing to work
    // on.
    QVERIFY(f.window.objectOf(terminal));
}

void tst_QNSecurityAdministration::addActionUnderTheFocusedActionsCategory()
{
    Fixture f;
    QTreeWidgetItem *resource = f.node(f.node(f.window.rootSystem, u"DEMO"_s), u"FClientes - Clientes"_s);
    QTreeWidgetItem *category = f.node(resource, u"Cadastro"_s);
    // The focus is on an action, not on the category. The new action takes its category from that
    // sibling and its resource from further up.
    f.focus(f.node(category, u"Edit - actEdit"_s));
    f.window.Add(TSecurityKind::UserAction);
    QTreeWidgetItem *added = f.window.currentItemNode();
    QCOMPARE(added->parent(), category);
    // std::get throws if the node holds another kind of object, so this line checks the kind as
    // well.
    const auto &action = std::get<TUserAction>(*f.window.objectOf(added));
    QCOMPARE(action.name, u"Nova ação do usuário"_s);
    QCOMPARE(action.Resource->Id, f.resource.Id);
}

void tst_QNSecurityAdministration::toolbarsFollowTheFocusedNode()
{
    Fixture f;
    f.focus(f.window.rootUser);
    // On the top node there is no user to change, so adding is enabled while removing and editing
    // are not.
    QCOMPARE(f.window.shownToolBars(), (QStringList{ u"toolBarUser"_s, u"toolBarClose"_s }));
    QVERIFY(f.window.action(u"actAddUser"_s)->isEnabled());
    QVERIFY(!f.window.action(u"actRemoveUser"_s)->isEnabled());
    QVERIFY(!f.window.action(u"actEditUser"_s)->isEnabled());
    f.focus(f.node(f.window.rootGroup, u"LOJA"_s));
    // A group node also offers the user toolbar. Once editing starts, the save toolbar takes the
    // place of the close toolbar, and Add is disabled until the edit ends.
    QCOMPARE(f.window.shownToolBars(), (QStringList{ u"toolBarGroup"_s, u"toolBarUser"_s, u"toolBarClose"_s }));
    f.window.Edit();
    QCOMPARE(f.window.shownToolBars(), (QStringList{ u"toolBarGroup"_s, u"toolBarUser"_s, u"toolBarSave"_s }));
    QVERIFY(!f.window.action(u"actAddGroup"_s)->isEnabled());
}

void tst_QNSecurityAdministration::groupsOpenOnceAccessTimesEveryTime()
{
    Fixture f;
    QTreeWidgetItem *group = f.node(f.window.rootGroup, u"LOJA"_s);
    QTreeWidgetItem *accessTime = f.node(f.window.rootAccessTime, u"Comercial"_s);
    // Both branches are opened before the storage changes, so what they show next tells whether
    // opening again reads again.
    group->setExpanded(true);
    accessTime->setExpanded(true);
    // Rows added to the storage behind the window's back show only where it reads again.
    TGroup stored = f.data->GetGroups().front();
    stored.Members = { f.maria, f.joao };
    f.data->SaveGroup(stored);
    TAccessTimeInterval interval;
    interval.AccessTime = f.accessTime.Id;
    interval.DayOfWeek = 3;
    f.data->SaveAccessTimeInterval(interval);
    // Closing first is needed: expanding a node that is already open changes nothing.
    for (QTreeWidgetItem *node : { group, accessTime }) {
        node->setExpanded(false);
        node->setExpanded(true);
    }
    // The group keeps its one loaded member although two are stored now. The timetable reads again
    // and shows both intervals.
    QCOMPARE(group->childCount(), 1);
    QCOMPARE(accessTime->childCount(), 2);
}

void tst_QNSecurityAdministration::grantAndWithdrawActions_data()
{
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("party");
    QTest::newRow("user") << u"Usuários"_s << u"joao"_s;
    QTest::newRow("profile") << u"Perfis"_s << u"VENDAS"_s;
}

void tst_QNSecurityAdministration::grantAndWithdrawActions()
{
    QFETCH(QString, top);
    QFETCH(QString, party);
    Fixture f;
    // The cast gives both branches the type TSecurity, so the reference binds to the Fixture's own
    // object without a copy.
    const TSecurity &stored = top == u"Perfis" ? static_cast<const TSecurity &>(f.profile) : f.joao;
    const QStringList before = f.assigned(stored);
    // Opens the editor and returns the resource panel of that frame. It is called again after a
    // save, as the panel belongs to the editor that was open before.
    const auto edit = [&] {
        f.focus(f.node(f.node(f.window.userObjects->invisibleRootItem(), top), party));
        f.window.Edit();
        return f.window.currentFrame()->findChild<TFQNResourcePanel *>();
    };
    TFQNResourcePanel *panel = edit();
    QVERIFY(panel);
    selectActions(*panel->treeResourceAvailable, { u"actAdd"_s, u"actEdit"_s });
    panel->btnAddResource->click();
    // Granting moves the action between the two trees; until the save this happens in the editor
    // only.
    QVERIFY(actionTexts(*panel->treeResourceAssigned).contains(u"Edit - actEdit"_s));
    QVERIFY(!actionTexts(*panel->treeResourceAvailable).contains(u"Edit - actEdit"_s));
    {
        MessageAnswers yes({ Yes });
        f.window.actSaveExecute();
    }
    // For the profile the stored actions go from { actPrint } to { actAdd, actEdit, actPrint };
    // for JOAO, who starts with none, to { actAdd, actEdit }.
    QStringList granted = before + QStringList{ u"actAdd"_s, u"actEdit"_s };
    granted.sort();
    QCOMPARE(f.assigned(stored), granted);

    panel = edit();
    selectActions(*panel->treeResourceAssigned, { u"actAdd"_s });
    panel->btnRemoveResource->click();
    {
        MessageAnswers yes({ Yes });
        f.window.actSaveExecute();
    }
    // Only the withdrawn action goes. The profile ends with { actEdit, actPrint }, JOAO with {
    // actEdit }.
    granted.removeOne(u"actAdd"_s);
    QCOMPARE(f.assigned(stored), granted);
}

void tst_QNSecurityAdministration::inheritedActionStaysAssigned()
{
    Fixture f;
    f.focus(f.node(f.window.rootUser, u"maria"_s));
    f.window.Edit();
    auto *panel = f.window.currentFrame()->findChild<TFQNResourcePanel *>();
    selectActions(*panel->treeResourceAssigned, { u"actPrint"_s });
    // Italics mark an action that comes from the profile, here VENDAS. It cannot be withdrawn from
    // the user, so the click below leaves the list as it was.
    QVERIFY(panel->treeResourceAssigned->selectedItems().constFirst()->font(0).italic());
    panel->btnRemoveResource->click();
    QCOMPARE(actionTexts(*panel->treeResourceAssigned), QStringList{ u"Print - actPrint"_s });
}

void tst_QNSecurityAdministration::groupMembershipBothWays()
{
    Fixture f;
    // The group takes JOAO in.
    f.focus(f.node(f.window.rootGroup, u"LOJA"_s));
    f.window.Edit();
    auto *groupFrame = qobject_cast<TFQNEditGroup *>(f.window.currentFrame());
    QVERIFY(groupFrame);
    // MARIA is already a member, so the list of other users offers JOAO first.
    groupFrame->treeAllUsers->topLevelItem(0)->setSelected(true);
    groupFrame->btnAdd->click();
    {
        MessageAnswers yes({ Yes });
        f.window.actSaveExecute();
    }
    QCOMPARE(f.data->GetUserGroups(f.joao).size(), size_t(1));
    // The group branch was loaded earlier and is not read again on opening, so the save itself has
    // to bring the new member into the tree.
    QCOMPARE(f.texts(f.node(f.window.rootGroup, u"LOJA"_s)), (QStringList{ u"maria"_s, u"joao"_s }));

    // MARIA leaves it from her own editor.
    f.focus(f.node(f.window.rootUser, u"maria"_s));
    f.window.Edit();
    auto *userFrame = qobject_cast<TFQNEditUser *>(f.window.currentFrame());
    QVERIFY(userFrame);
    QCOMPARE(userFrame->treeGroups->topLevelItemCount(), 1);
    userFrame->treeGroups->topLevelItem(0)->setSelected(true);
    userFrame->btnRemoveGroup->click();
    // Leaving puts the group back among those MARIA could join.
    QCOMPARE(userFrame->treeAllGroups->topLevelItemCount(), 1);
    {
        MessageAnswers yes({ Yes });
        f.window.actSaveExecute();
    }
    QVERIFY(f.data->GetUserGroups(f.maria).empty());
    QCOMPARE(f.data->GetUserByLogin(u"MARIA"_s)->Profile->Name, u"VENDAS"_s); // untouched, kept
    std::vector<TUser> members = f.data->GetGroupMembers(f.data->GetGroups().front());
    QCOMPARE(members.size(), size_t(1));
    QCOMPARE(members.front().Login, u"JOAO"_s);
    // The change was made in the user's editor, yet the group's branch has to follow; otherwise
    // tree and storage would disagree.
    QCOMPARE(f.texts(f.node(f.window.rootGroup, u"LOJA"_s)), QStringList{ u"joao"_s });
}

void tst_QNSecurityAdministration::passwordKeptAsVerifierOnly()
{
    Fixture f;
    const QString before = f.data->GetUserByLogin(u"JOAO"_s)->Password;
    // Opens JOAO's editor, types the password and saves. Empty text sends no keys and so leaves
    // the box untouched. The checks on the way confirm that the box starts empty and hides its
    // input.
    const auto save = [&](const QString &password) {
        f.focus(f.node(f.window.rootUser, u"joao"_s));
        f.window.Edit();
        auto *frame = qobject_cast<TFQNEditUser *>(f.window.currentFrame());
        QVERIFY(frame->edPassword->text().isEmpty());
        QCOMPARE(frame->edPassword->echoMode(), QLineEdit::Password);
        QTest::keyClicks(frame->edPassword, password);
        MessageAnswers yes({ Yes });
        f.window.actSaveExecute();
        QVERIFY(!f.window.isEditing());
    };
    save(QString());
    // An empty box means "leave the password alone", so the verifier must be the very same text
    // and not a new one for an empty password.
    QCOMPARE(f.data->GetUserByLogin(u"JOAO"_s)->Password, before);
    save(u"Nova#Senha1"_s);
    const QString verifier = f.data->GetUserByLogin(u"JOAO"_s)->Password;
    QVERIFY(verifier != before);
    // The stored text must not reveal the password, but it has to confirm it, and in its exact
    // case: the upper-case form is refused.
    QVERIFY(!verifier.contains(u"Nova#Senha1"_s));
    QVERIFY(PasswordVerifier::verify(u"Nova#Senha1"_s, verifier));
    QVERIFY(!PasswordVerifier::verify(u"NOVA#SENHA1"_s, verifier));
}

void tst_QNSecurityAdministration::accessRulesAddedOnce()
{
    Fixture f;
    f.focus(f.node(f.window.rootUser, u"joao"_s));
    f.window.Edit();
    auto *frame = qobject_cast<TFQNEditUser *>(f.window.currentFrame());
    // A rule needs a system, a terminal and a timetable. With none of them chosen the handler must
    // add no row.
    frame->btnAddSecuritySystemClick(); // nothing chosen yet
    QCOMPARE(frame->treeSecuritySystem->topLevelItemCount(), 0);
    for (QTreeWidget *list : { frame->treeSystem, frame->treeTerminal, frame->TreeAccessTime })
        list->setCurrentItem(list->topLevelItem(0));
    frame->btnAddSecuritySystemClick();
    // The same three choices a second time: the rule is already in the list, so it stays at one
    // row.
    frame->btnAddSecuritySystemClick();
    QCOMPARE(frame->treeSecuritySystem->topLevelItemCount(), 1);
    QTreeWidgetItem *row = frame->treeSecuritySystem->topLevelItem(0);
    QCOMPARE((QStringList{ row->text(0), row->text(1), row->text(2) }),
             (QStringList{ u"DEMO Demonstração"_s, u"LOJA01"_s, u"Comercial"_s }));
    MessageAnswers yes({ Yes });
    f.window.actSaveExecute();
    // Read back from the storage to show that saving the user also writes the rules, with the
    // terminal filled in and not just its Id.
    const std::vector<TSecurityAccessTime> rules = f.data->GetUserAccessTimes(f.joao);
    QCOMPARE(rules.size(), size_t(1));
    QCOMPARE(rules.front().Terminal->Name, u"LOJA01"_s);
}

void tst_QNSecurityAdministration::ribbonMergeAndUnmerge()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    TQNRibbon *ribbon = host.ribbon;
    BarManager *bars = host.bars;
    QMdiArea *area = host.area;
    RibbonTab *home = host.home;
    Fixture f;
    f.manager.setRibbonMenu(ribbon);
    TFSecurityControlManager *window = TFSecurityControlManager::Execute(f.manager);
    // A widget in an MDI area sits in a subwindow, the subwindow in the viewport and the viewport
    // in the area, hence three steps up.
    QCOMPARE(window->parentWidget()->parentWidget()->parentWidget(), area);
    QVERIFY(ribbon->mergeTab());
    QCOMPARE(ribbon->mergeTab()->caption(), u"Usuários"_s);
    QCOMPARE(ribbon->mergeContext().caption(), u"Segurança"_s);
    QCOMPARE(ribbon->activeTab(), ribbon->mergeTab());
    // A merged toolbar appears in the host as a copy named CopyOf plus its own name. A copy that
    // does not exist counts as not shown, like a hidden one.
    const auto copyShown = [&](const QString &name) {
        ui::Bar *bar = nullptr;
        for (ui::Bar *b : bars->bars()) {
            if (b->objectName() == u"CopyOf"_s + name)
                bar = b;
        }
        return bar && !bar->isHidden();
    };
    // The terminals node is current after loading, so its toolbar and the close toolbar are
    // visible in the host.
    QVERIFY(copyShown(u"toolBarTerminal"_s));
    QVERIFY(copyShown(u"toolBarClose"_s));
    QVERIFY(!copyShown(u"toolBarSave"_s));
    QVERIFY(!copyShown(u"toolBarUser"_s));
    window->Add(TSecurityKind::Terminal);
    // The copies follow their originals while merged: starting an edit swaps close for save in the
    // host too, and cancelling swaps them back.
    QVERIFY(copyShown(u"toolBarSave"_s));
    QVERIFY(!copyShown(u"toolBarClose"_s));
    window->actCancelExecute();
    QVERIFY(copyShown(u"toolBarClose"_s));

    window->action(u"actClose"_s)->trigger();
    // The subwindow is deleted from the event loop and not inside the trigger, so the test has to
    // wait for it.
    QTRY_VERIFY(area->subWindowList().isEmpty());
    QVERIFY(!ribbon->mergeTab());
    QCOMPARE(ribbon->activeTab(), home);
    // Unmerging must remove the copies and not merely hide them, or they would pile up with each
    // opening.
    for (const ui::Bar *b : bars->bars())
        QVERIFY(!b->objectName().startsWith(u"CopyOf"_s));
}

void tst_QNSecurityAdministration::hostPageAndToolbarsInTheUserEditor()
{
    Host host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    Fixture f;
    f.manager.setRibbonMenu(host.ribbon);
    // The save callbacks append here by reference, so the list has to live as long as the saves
    // below.
    QStringList events;
    // The host builds its page inside the given container and sets done to report it; the editor
    // then shows the extra tab.
    f.manager.setOnAddContainerOtherConfiguration([](const TUser &, QWidget *container, bool &done) {
        auto *page = new QWidget(container);
        auto *bar = new QToolBar(u"Opções"_s, page);
        bar->setObjectName(u"toolBarHost"_s);
        bar->addAction(u"Sincronizar"_s);
        done = true;
    });
    f.manager.setOnBeforeSaveUser([&](TUser &user, QObject *) { events << u"before "_s + user.Login; });
    f.manager.setOnAfterSaveUser([&](TUser &user, QObject *) { events << u"after "_s + user.Login; });
    TFSecurityControlManager *window = TFSecurityControlManager::Execute(f.manager);
    window->userObjects->setCurrentItem(f.node(window->rootUser, u"joao"_s));
    window->Edit();
    auto *frame = qobject_cast<TFQNEditUser *>(window->currentFrame());
    QVERIFY(frame->pageControl->isTabVisible(frame->pageControl->indexOf(frame->tabOthersConfig)));
    // The toolbar on the host's page turns up as a ribbon group under its window title. It goes
    // again when the save closes the editor.
    QVERIFY(host.groups().contains(u"Opções"_s));
    {
        MessageAnswers yes({ Yes });
        window->actSaveExecute();
    }
    // One callback runs before the save and one after it, each once, with the user being saved.
    QCOMPARE(events, (QStringList{ u"before JOAO"_s, u"after JOAO"_s }));
    QVERIFY(!host.groups().contains(u"Opções"_s));

    // A new user is edited without the ribbon.
    window->userObjects->setCurrentItem(window->rootUser);
    window->Add(TSecurityKind::User);
    QVERIFY(!host.groups().contains(u"Opções"_s));
    window->actCancelExecute();
}

void tst_QNSecurityAdministration::closingWhileEditingIsRefused()
{
    QMdiArea area;
    Fixture f;
    // Created on the heap because the subwindow takes it over and deletes it when it closes.
    auto *window = new TFSecurityControlManager;
    window->Configure(f.manager);
    window->LoadObjects();
    QMdiSubWindow *sub = area.addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    area.show();
    window->Add(TSecurityKind::Profile);
    {
        MessageAnswers answers;
        // close() returns false when the window declines. With an edit open it must warn and stay,
        // so the typed data is not lost.
        QVERIFY(!sub->close());
        QCOMPARE(answers.texts(), QStringList{ u"Grave ou cancele os dados antes de sair."_s });
        QCOMPARE(answers.shown.constFirst().kind, QNMessageDlg::mtWarning);
    }
    QCOMPARE(area.subWindowList().size(), 1);
    // Cancelling ends the edit, and the same close call succeeds.
    window->actCancelExecute();
    QVERIFY(sub->close());
}

QTEST_MAIN(tst_QNSecurityAdministration)
#include "tst_qnsecurityadministration.moc"
