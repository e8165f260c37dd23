/*
 * Checks how the actions of a form are registered in the security storage and then enabled or held
 * back by the rights of the logged user. Form supplies a widget with its action group and
 * TQNActionForm, while Security joins a memory storage to a manager whose login and error
 * callbacks answer to the test. A typical test links the two and calls LoadActions to register the
 * actions, grants some of them, logs a user in and calls LoadActions again, because a new login's
 * rights are not seen before that. Results are read from the storage tables, the collected errors
 * and the QAction states.
 */
#include "qn/security/QNActionForm.h"

#include "platform/Exception.h"
#include "platform/data/MemTable.h"
#include "qn/security/QNMemSecurityData.h"
#include "qn/security/QNSecurityControlManager.h"

#include <QAction>
#include <QActionGroup>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// A form with an action group, as the standard form has.
struct Form
{
    // Declared first because the two members below take its address when they are initialized. It
    // owns both and deletes them.
    QWidget widget;
    QActionGroup *actionList = new QActionGroup(&widget);
    TQNActionForm *actionForm = new TQNActionForm(&widget);

    // The name becomes that of the stored resource, less a numeric suffix, and the window title
    // becomes its description.
    explicit Form(const QString &name)
    {
        widget.setObjectName(name);
        widget.setWindowTitle(u"Clientes"_s);
        // A QActionGroup is exclusive by default for checkable actions; here it serves as a plain
        // list.
        actionList->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    }
    // The caption is the name without its first three letters, "actAdd" giving "Add". An empty
    // category leaves the property unset, which is how a test gets an action without one.
    QAction *add(const QString &name, const QString &category)
    {
        auto *action = new QAction(name.mid(3), &widget);
        action->setObjectName(name);
        if (!category.isEmpty())
            action->setProperty("category", category);
        actionList->addAction(action);
        return action;
    }
};

// A storage and a manager wired together, with one system saved. The callbacks capture this, so an
// object must stay where it was built. The manager is declared after data, which it points to, and
// so is destroyed before it.
struct Security
{
    TQNMemSecurityData data;
    TQNSecurityControlManager manager;
    TSystem system;
    QStringList errors;
    // What the login dialog answers; empty, meaning no user, until login sets it.
    std::optional<TUser> nextLogin;

    Security()
    {
        manager.setSecurityData(&data);
        manager.setSystemName(u"VENDAS"_s);
        manager.setSystemVersion(u"1.0.0.9"_s);
        // Equal to the minimum version stored with the system below, so the version check stays
        // silent unless a test changes one side.
        manager.setMinSystemVersion(u"1.0.0.9"_s);
        // Errors are collected instead of shown, so a test can compare them and no dialog blocks
        // the run.
        manager.setShowError([this](const QString &text) { errors << text; });
        manager.setOnGetDatabaseSessionId([](int &id) { id = 1; });
        manager.setLoginDialog([this](TQNSecurityControlManager &) { return nextLogin; });
        system.name = u"VENDAS"_s;
        system.MinSystemVersion = u"1.0.0.9"_s;
        data.SaveSystem(system);
    }

    // Reads one column from the first record to the last, as text, so a boolean comes out as
    // "True". Comparing the list therefore checks the number and order of the records as well as
    // their values. The table's cursor is left at the end.
    QStringList rows(const QString &table, const QString &column)
    {
        QStringList values;
        MemTable &t = data.table(table);
        for (t.first(); !t.eof(); t.next())
            values << t.fieldByName(column).asString();
        return values;
    }

    // Dereferences the lookup, so the form must have registered itself first.
    TResource resource(const QString &name) { return *data.GetResourceByName(system, name); }

    // Saves the user and has the dialog return the record as read back from the storage. It may be
    // called while someone else is logged in; the new user takes over. A failed QVERIFY leaves
    // only this method, though the test still counts as failed.
    void login(TUser user)
    {
        data.SaveUser(user);
        nextLogin = data.GetUserByLogin(user.Login);
        QVERIFY(manager.ExecuteLogin());
    }
};

} // namespace

class tst_QNActionForm : public QObject
{
    Q_OBJECT

private slots:
    void withoutManagerRaises()
    {
        Form form(u"FCliente"_s);
        const QString message
            = u"Componente de Acesso ao Controle de Segurança ainda não foi definido no componente QNActionForm!"_s;
        // Both entry points must raise without a manager; the second is called inside a try block
        // to compare the message too.
        QVERIFY_THROWS_EXCEPTION(Exception, form.actionForm->LoadActions());
        try {
            form.actionForm->IsActionEnabled(u"actAdd"_s);
            QFAIL("no error");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), message);
        }
    }

    void registersTheFormOnce()
    {
        Security s;
        Form form(u"FCliente_1"_s);
        form.add(u"actAdd"_s, u"Cadastro"_s);
        form.add(u"actPrint"_s, u"Relatórios"_s);
        form.actionForm->setSecurityControlManager(&s.manager);
        form.actionForm->LoadActions();
        // Repeating the call on the same form must add no records, and neither may the twin below:
        // "FCliente_1" and "FCliente_2" both reduce to "FCliente".
        form.actionForm->LoadActions();
        Form twin(u"FCliente_2"_s); // the same resource
        twin.add(u"actAdd"_s, u"Cadastro"_s);
        twin.add(u"actPrint"_s, u"Relatórios"_s);
        twin.actionForm->setSecurityControlManager(&s.manager);
        twin.actionForm->LoadActions();
        QCOMPARE(s.rows(u"RECURSO"_s, u"NOME"_s), QStringList{ u"FCliente"_s });
        QCOMPARE(s.rows(u"RECURSO"_s, u"DESCRICAO"_s), QStringList{ u"Clientes"_s });
        QCOMPARE(s.rows(u"ACAO"_s, u"NOME"_s), (QStringList{ u"actAdd"_s, u"actPrint"_s }));
        QCOMPARE(s.rows(u"ACAO"_s, u"CATEGORIA"_s), (QStringList{ u"Cadastro"_s, u"Relatórios"_s }));
        // The version stored with an action is the manager's system version.
        QCOMPARE(s.rows(u"ACAO"_s, u"VERSAO"_s), (QStringList{ u"1.0.0.9"_s, u"1.0.0.9"_s }));
        QCOMPARE(s.rows(u"ACAO"_s, u"ATIVA"_s), (QStringList{ u"True"_s, u"True"_s }));
        QVERIFY(s.errors.isEmpty());
    }

    // The minimum versions compare number by number.
    void versionGate_data()
    {
        // program is the manager's minimum version and stored is the system's before LoadActions;
        // storedAfter is the system's afterwards.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("outdated");
        QTest::addColumn<QString>("storedAfter");
        QTest::newRow("newer minimum raises the stored one") << u"1.0.0.10"_s << u"1.0.0.9"_s << false << u"1.0.0.10"_s;
        QTest::newRow("older program stopped") << u"1.0.0.9"_s << u"1.0.0.10"_s << true << u"1.0.0.10"_s;
        QTest::newRow("1.10 after 1.9") << u"1.10"_s << u"1.9"_s << false << u"1.10"_s;
        QTest::newRow("equal") << u"1.0.0.9"_s << u"1.0.0.9"_s << false << u"1.0.0.9"_s;
    }
    void versionGate()
    {
        QFETCH(QString, program);
        QFETCH(QString, stored);
        QFETCH(bool, outdated);
        QFETCH(QString, storedAfter);
        Security s;
        s.system.MinSystemVersion = stored;
        // Saves over the version the constructor stored, before the form is loaded.
        s.data.SaveSystem(s.system);
        s.manager.setMinSystemVersion(program);
        Form form(u"FCliente"_s);
        form.add(u"actAdd"_s, u"Cadastro"_s);
        form.actionForm->setSecurityControlManager(&s.manager);
        form.actionForm->LoadActions();
        // An outdated program is reported once through the error callback; LoadActions doesn't
        // raise for it.
        QCOMPARE(s.errors,
                 outdated ? QStringList{ u"O seu sistema está desatualizado. Atualize para continuar!"_s }
                          : QStringList());
        QCOMPARE(s.data.GetSystemByName(u"VENDAS"_s)->MinSystemVersion, storedAfter);
        QCOMPARE(s.rows(u"ACAO"_s, u"NOME"_s), QStringList{ u"actAdd"_s }); // the steps after still run
    }

    void newActionWithoutCategoryStops()
    {
        Security s;
        Form form(u"FCliente"_s);
        form.add(u"actAdd"_s, u"Cadastro"_s);
        // The caption is changed so that the message can be seen to quote both the name and the
        // text.
        form.add(u"actEdit"_s, QString())->setText(u"Alterar"_s);
        form.add(u"actRemove"_s, u"Cadastro"_s);
        form.actionForm->setSecurityControlManager(&s.manager);
        try {
            form.actionForm->LoadActions();
            QFAIL("no error");
        } catch (const Exception &error) {
            QCOMPARE(error.message(), u"Informe a categoria para Ação actEdit -> Alterar"_s);
        }
        // Actions are handled in the order of the group: actAdd was stored before the exception
        // and stays, while actRemove was not reached.
        QCOMPARE(s.rows(u"ACAO"_s, u"NOME"_s), QStringList{ u"actAdd"_s });
    }

    // Stored actions that the form lacks are removed unless their version is newer than the
    // program's, and those it has are brought up to date.
    void storedActionsFollowTheForm()
    {
        Security s;
        TResource resource;
        // The same name as the form's, so LoadActions finds this resource with its actions.
        resource.Name = u"FCliente"_s;
        resource.System = std::make_shared<TSystem>(s.system);
        s.data.SaveResource(resource);
        const auto store = [&](const QString &name, const QString &version, bool active, const QString &category) {
            TUserAction action;
            action.name = name;
            action.version = version;
            action.active = active;
            action.category = category;
            action.Resource = std::make_shared<TResource>(resource);
            s.data.SaveUserAction(action);
        };
        store(u"actOld"_s, u"1.0.0.8"_s, true, u"Cadastro"_s);
        store(u"actSame"_s, u"1.0.0.9"_s, true, u"Cadastro"_s);
        store(u"actNewer"_s, u"1.0.0.10"_s, true, u"Cadastro"_s);
        store(u"actAdd"_s, u"1.0.0.1"_s, false, u"Antiga"_s);
        Form form(u"FCliente"_s);
        form.add(u"actAdd"_s, u"Cadastro"_s);
        form.actionForm->setSecurityControlManager(&s.manager);
        form.actionForm->LoadActions();
        QCOMPARE(s.rows(u"ACAO"_s, u"NOME"_s), (QStringList{ u"actNewer"_s, u"actAdd"_s }));
        QCOMPARE(s.rows(u"ACAO"_s, u"ATIVA"_s), (QStringList{ u"True"_s, u"True"_s }));
        QCOMPARE(s.rows(u"ACAO"_s, u"CATEGORIA"_s), (QStringList{ u"Cadastro"_s, u"Cadastro"_s }));
    }

    void rightsOfTheLoggedUser()
    {
        Security s;
        Form form(u"FCliente"_s);
        QAction *add = form.add(u"actAdd"_s, u"Cadastro"_s);
        QAction *remove = form.add(u"actRemove"_s, u"Cadastro"_s);
        QAction *print = form.add(u"actPrint"_s, u"Relatórios"_s);
        form.actionForm->setSecurityControlManager(&s.manager);
        form.actionForm->LoadActions(); // registers; nobody logged in
        QVERIFY(!form.actionForm->IsActionEnabled(u"actAdd"_s));

        // The actions come back in the order they were registered: 0 is actAdd, 1 actRemove and 2
        // actPrint. Number 1 is granted to nobody, so it is the one that must stay disabled.
        const std::vector<TUserAction> stored = s.data.GetResourceActions(s.resource(u"FCliente"_s));
        TProfile profile;
        profile.Name = u"Vendas"_s;
        profile.Actions = { stored.at(2) }; // actPrint
        s.data.SaveProfile(profile);
        TUser user;
        user.Login = u"MARIA"_s;
        user.Actions = { stored.at(0) }; // actAdd
        user.Profile = profile;
        s.login(user);
        QVERIFY(!form.actionForm->IsActionEnabled(u"actAdd"_s)); // until the next LoadActions

        form.actionForm->LoadActions();
        QVERIFY(form.actionForm->IsActionEnabled(u"actAdd"_s));
        QVERIFY(form.actionForm->IsActionEnabled(u"actPrint"_s));
        QVERIFY(!form.actionForm->IsActionEnabled(u"actRemove"_s));
        // The name has to match exactly; a trailing blank is enough to be refused.
        QVERIFY(!form.actionForm->IsActionEnabled(u"actAdd "_s));
        QVERIFY(add->isEnabled() && print->isEnabled());
        QVERIFY(!remove->isEnabled());
        remove->setEnabled(true); // as the form's rules do
        QVERIFY(!remove->isEnabled());
        // Both sources of rights are joined, the user's own first: actAdd comes from the user and
        // actPrint through the profile, which the flag tells apart.
        const auto assigned = s.data.GetAssignedActions(*s.manager.GetLoggedUser(), s.resource(u"FCliente"_s));
        QCOMPARE(assigned.size(), size_t(2));
        QVERIFY(!assigned.at(0).inheritanceOfProfile);
        QVERIFY(assigned.at(1).inheritanceOfProfile);

        TUser admin;
        admin.Login = u"ADMIN"_s;
        // No action is granted to this user; the flag alone gives the right to all three.
        admin.IsAdmin = true;
        s.login(admin);
        form.actionForm->LoadActions();
        QVERIFY(form.actionForm->IsActionEnabled(u"actRemove"_s));
        QVERIFY(remove->isEnabled()); // what the form's rules last asked for
        // Once the right is there, the form's rules switch the action directly again.
        remove->setEnabled(false);
        QVERIFY(!remove->isEnabled());

        // Unlike a login, a logout counts at once, without another LoadActions.
        s.manager.ExecuteLogoutInSilent();
        QVERIFY(!form.actionForm->IsActionEnabled(u"actAdd"_s));
    }

    // While held, an action follows the rules' last wish both ways; it gets
    // that back when the right comes.
    void heldActionKeepsTheRulesLastWish()
    {
        Security s;
        Form form(u"FCliente"_s);
        QAction *remove = form.add(u"actRemove"_s, u"Cadastro"_s);
        QAction *print = form.add(u"actPrint"_s, u"Relatórios"_s);
        form.actionForm->setSecurityControlManager(&s.manager);
        TUser user;
        user.Login = u"MARIA"_s;
        // Logged in before the first LoadActions, so that one call both registers the actions and
        // holds them back, as this user has no rights.
        s.login(user);
        form.actionForm->LoadActions();
        QVERIFY(!remove->isEnabled() && !print->isEnabled());

        remove->setEnabled(true); // the rules enable, then disable
        remove->setEnabled(false);
        print->setEnabled(false); // and disable, then enable
        print->setEnabled(true);
        QVERIFY(!remove->isEnabled() && !print->isEnabled());

        TUser admin;
        admin.Login = u"ADMIN"_s;
        admin.IsAdmin = true;
        s.login(admin);
        form.actionForm->LoadActions();
        // The last wish was false for actRemove and true for actPrint, and having the right
        // doesn't override it.
        QVERIFY(!remove->isEnabled());
        QVERIFY(print->isEnabled());
        remove->setEnabled(true);
        QVERIFY(remove->isEnabled());
        QCOMPARE(form.actionList->actions().size(), 2); // both back in the form's group

        TUser other;
        other.Login = u"JOAO"_s;
        s.login(other);
        form.actionForm->LoadActions(); // held again
        QVERIFY(!remove->isEnabled() && !print->isEnabled());
    }

    // A user who may not save starts no record; Cancelar is left to the
    // rules, so a record in edit can always be left.
    void withoutSaveNoRecordIsStarted_data()
    {
        // granted lists the actions given to the user; enabled lists those left enabled after the
        // rules have asked for all five.
        QTest::addColumn<QStringList>("granted");
        QTest::addColumn<QStringList>("enabled");
        const QStringList all{ u"actAdd"_s, u"actEditCliente"_s, u"actSave"_s, u"actCancel"_s, u"actPrint"_s };
        // actAdd and actEditCliente are granted but held back, because actSave is missing.
        // actCancel is enabled without being granted.
        QTest::newRow("no save") << QStringList{ u"actAdd"_s, u"actEditCliente"_s, u"actPrint"_s }
                                 << QStringList{ u"actCancel"_s, u"actPrint"_s };
        // With actSave granted, adding and editing work. actPrint drops out, since it follows its
        // own grant and has none here.
        QTest::newRow("save, no cancel") << QStringList{ u"actAdd"_s, u"actEditCliente"_s, u"actSave"_s }
                                         << QStringList{ u"actAdd"_s, u"actEditCliente"_s, u"actSave"_s,
                                                         u"actCancel"_s };
        QTest::newRow("all") << all << all;
    }

    void withoutSaveNoRecordIsStarted()
    {
        QFETCH(QStringList, granted);
        QFETCH(QStringList, enabled);
        Security s;
        Form form(u"FCliente"_s);
        QList<QAction *> actions;
        // The result is gathered in this order and compared as a list, so the expected names must
        // be in the same order.
        for (const QString &name : { u"actAdd"_s, u"actEditCliente"_s, u"actSave"_s, u"actCancel"_s, u"actPrint"_s })
            actions << form.add(name, u"Cadastro"_s);
        form.actionForm->setSecurityControlManager(&s.manager);
        // Registers the actions, so that there are stored ones to grant below.
        form.actionForm->LoadActions();
        TUser user;
        user.Login = u"MARIA"_s;
        for (const TUserAction &action : s.data.GetResourceActions(s.resource(u"FCliente"_s))) {
            if (granted.contains(action.name))
                user.Actions.push_back(action);
        }
        s.login(user);
        form.actionForm->LoadActions();
        // With everything asked for, an action still disabled can only be held back by the rights.
        for (QAction *action : std::as_const(actions))
            action->setEnabled(true); // the rules of a record being edited
        QStringList found;
        for (const QAction *action : std::as_const(actions)) {
            if (action->isEnabled())
                found << action->objectName();
        }
        QCOMPARE(found, enabled);
    }
};

// Creates the QApplication that the widgets of these tests need.
QTEST_MAIN(tst_QNActionForm)
#include "tst_qnactionform.moc"
