/*
 * Drives the security control manager through login, logout, built-in administrator setup and the
 * administration window, using an in-memory storage instead of a database. All tests except the
 * storage lifetime one build their own Fixture, so no users, records or events carry over between
 * them. The fixture's handlers supply the user, session id and clock that the manager asks for,
 * which makes its access records predictable enough to compare as literal text. Results are then
 * read from the manager's logged state, the storage contents and the recorded events.
 */
#include "qn/security/QNSecurityControlManager.h"

#include "platform/Exception.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/data/MemTable.h"
#include "qn/security/QNMemSecurityData.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A manager over a fresh reference storage whose dialog logs in `login`, or
// cancels when it is empty; it counts the events it hears.
struct Fixture
{
    // Declared before the manager so that it is destroyed after it: the manager holds a pointer to
    // this storage.
    TQNMemSecurityData data;
    TQNSecurityControlManager manager;
    QString login;
    int dialogs = 0;
    QStringList events;

    // The handlers capture this, so a Fixture has to stay where it was built; copying or moving it
    // would leave them pointing at the old object.
    Fixture()
    {
        manager.setSecurityData(&data);
        manager.setSystemName(u"VENDAS"_s);
        manager.setSystemVersion(u"1.0.0.9"_s);
        // Reads login at the moment of the call, so a test can change the field between two logins
        // to switch user or cancel.
        manager.setLoginDialog([this](TQNSecurityControlManager &) -> std::optional<TUser> {
            ++dialogs;
            return login.isEmpty() ? std::nullopt : data.GetUserByLogin(login);
        });
        // The fixed session id and moment reappear in the expected records as "42" and "15/03
        // 09:30".
        manager.setOnGetDatabaseSessionId([](int &id) { id = 42; });
        manager.setOnGetAccessDateTime([](QDateTime &moment) { moment = QDateTime(QDate(2024, 3, 15), QTime(9, 30)); });
        manager.setOnBeforeLogin([this](QObject *) { events << u"beforeLogin"_s; });
        manager.setOnAfterLogin([this](QObject *) { events << u"afterLogin"_s; });
        manager.setOnBeforeLogout([this](QObject *) { events << u"beforeLogout"_s; });
        manager.setOnAfterLogout([this](QObject *) { events << u"afterLogout"_s; });
    }

    TUser addUser(const QString &userLogin)
    {
        TUser user;
        user.Login = userLogin;
        user.Name = userLogin;
        user.Password = PasswordVerifier::make(u"senha"_s);
        data.SaveUser(user);
        // This is the local object, not one read back, so a test can compare it with what the
        // storage holds.
        return user;
    }

    // The access records as "TIPO SESSAO LOGIN SISTEMA VERSAO dd/MM hh:mm".
    QStringList records()
    {
        QStringList lines;
        // A reference to the storage's own table: the loop moves its cursor and leaves it at the
        // end. Starting from first() lets the method be called repeatedly.
        MemTable &t = data.table(u"REGISTRO_ACESSO"_s);
        for (t.first(); !t.eof(); t.next()) {
            QStringList line;
            for (const QString &name : { u"TIPO"_s, u"SESSAO"_s, u"LOGIN"_s, u"SISTEMA"_s, u"VERSAO"_s })
                line << t.fieldByName(name).asString();
            line << t.fieldByName(u"DATA_HORA").asDateTime().toString(u"dd/MM hh:mm"_s);
            lines << line.join(u' ');
        }
        return lines;
    }
};

} // namespace

class tst_QNSecurityControlManager : public QObject
{
    Q_OBJECT

private slots:
    void loginAndLogoutRecorded()
    {
        Fixture f;
        f.addUser(u"MARIA"_s);
        f.login = u"MARIA"_s;
        QVERIFY(!f.manager.isLogged());
        QVERIFY(f.manager.ExecuteLogin());
        QVERIFY(f.manager.isLogged());
        QCOMPARE(LoggedLogin(&f.manager), u"MARIA"_s);
        QVERIFY(!f.manager.isDefaultUserSystem());
        // The login, system and version come from the fixture, as do the session id and time, in
        // the column order that records() joins.
        QCOMPARE(f.records(), QStringList{ u"LOGIN 42 MARIA VENDAS 1.0.0.9 15/03 09:30"_s });
        QVERIFY(f.manager.ExecuteLogout());
        QVERIFY(!f.manager.isLogged());
        QCOMPARE(LoggedLogin(&f.manager), QString());
        // The logout record still carries MARIA although LoggedLogin is already empty, so the
        // manager has to take the login before it forgets the user.
        QCOMPARE(f.records().last(), u"LOGOUT 42 MARIA VENDAS 1.0.0.9 15/03 09:30"_s);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(f.events, (QStringList{ u"beforeLogin"_s, u"afterLogin"_s, u"beforeLogout"_s, u"afterLogout"_s }));
        QCOMPARE(LoggedLogin(nullptr), QString());
    }

    void loginThatFailsLeavesNobodyLogged_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("sessionHandler");
        // Each row breaks one thing: here the dialog returns nobody while the session handler
        // stays; in the next, the dialog returns MARIA but no handler can give a session id.
        QTest::newRow("cancelled") << true << true;
        QTest::newRow("no session handler") << false << false;
    }
    void loginThatFailsLeavesNobodyLogged()
    {
        QFETCH(bool, cancel);
        QFETCH(bool, sessionHandler);
        Fixture f;
        f.addUser(u"MARIA"_s);
        f.login = u"MARIA"_s;
        // A first login succeeds so that the failing one has a user to drop; starting logged out
        // would not show that.
        QVERIFY(f.manager.ExecuteLogin());
        f.login = cancel ? QString() : u"MARIA"_s;
        if (!sessionHandler)
            f.manager.setOnGetDatabaseSessionId({});
        QVERIFY(!f.manager.ExecuteLogin());
        QVERIFY(!f.manager.isLogged());
        // The single afterLogin and the single record both belong to the first login; the failed
        // attempt must add neither.
        QCOMPARE(f.events.count(u"afterLogin"_s), 1);
        QCOMPARE(f.records().size(), 1);
    }

    void logoutWithoutSessionHandlerRaises()
    {
        Fixture f;
        f.manager.setOnGetDatabaseSessionId({});
        QVERIFY_THROWS_EXCEPTION(Exception, f.manager.ExecuteLogout());
        // The macro above checks only the exception type, so a second call is needed to read the
        // message.
        try {
            f.manager.ExecuteLogout();
        } catch (const Exception &error) {
            QVERIFY(error.message().startsWith(u"Para executar o Logout será necessário configurar o evento"));
        }
        // With the handler still absent and nobody logged in, the silent variant returns true and
        // writes no record.
        QVERIFY(f.manager.ExecuteLogoutInSilent());
        QVERIFY(f.records().isEmpty());
    }

    // The built-in administrator exists only with both a login and a password
    // set, and takes the password at every login.
    void builtInAdministrator_data()
    {
        QTest::addColumn<QString>("defaultUser");
        QTest::addColumn<QString>("defaultPassword");
        QTest::addColumn<bool>("made");
        QTest::newRow("both") << u"ADMIN"_s << u"Forte#2024"_s << true;
        QTest::newRow("no login") << QString() << u"Forte#2024"_s << false;
        QTest::newRow("no password") << u"ADMIN"_s << QString() << false;
    }
    void builtInAdministrator()
    {
        QFETCH(QString, defaultUser);
        QFETCH(QString, defaultPassword);
        QFETCH(bool, made);
        Fixture f;
        f.manager.setDefaultUserSystem(defaultUser);
        f.manager.setDefaultPasswordSystem(defaultPassword);
        QVERIFY(!f.manager.ExecuteLogin()); // the dialog is cancelled
        // The dialog is reached in every row, and in the "both" row the administrator is stored
        // even though the login is then cancelled.
        QCOMPARE(f.dialogs, 1);
        QCOMPARE(f.data.GetUsers().size(), size_t(made ? 1 : 0));
        if (!made)
            return;
        TUser admin = *f.data.GetUserByLogin(u"ADMIN"_s);
        QCOMPARE(admin.Name, u"ADMIN"_s);
        QCOMPARE(admin.Description, u"Usuário do sistema"_s);
        QVERIFY(admin.AllowMultipleLogins && admin.AllowChangePassword && admin.PasswordNeverExpire);
        QVERIFY(admin.AccessFree && admin.IsAdmin);
        QVERIFY(!admin.ChangePasswordNextLogin && !admin.AccountDisabled && !admin.AccountBlocked);
        QVERIFY(PasswordVerifier::verify(u"Forte#2024"_s, admin.Password));
        // Same letters in another case, to show that the password check is case-sensitive.
        QVERIFY(!PasswordVerifier::verify(u"FORTE#2024"_s, admin.Password));

        // Known: only the verifier changes.
        admin.Email = u"admin@empresa.com.br"_s;
        // Creation leaves this flag false, so finding it true after the next login shows that the
        // stored user was updated, not rebuilt.
        admin.AccountDisabled = true;
        f.data.SaveUser(admin);
        f.manager.setDefaultPasswordSystem(u"Outra#2025"_s);
        f.login = u"ADMIN"_s;
        QVERIFY(f.manager.ExecuteLogin());
        QVERIFY(f.manager.isDefaultUserSystem());
        const TUser again = *f.data.GetUserByLogin(u"ADMIN"_s);
        QCOMPARE(f.data.GetUsers().size(), size_t(1));
        QCOMPARE(again.Email, u"admin@empresa.com.br"_s);
        QVERIFY(again.AccountDisabled);
        QVERIFY(PasswordVerifier::verify(u"Outra#2025"_s, again.Password));
        QVERIFY(!PasswordVerifier::verify(u"Forte#2024"_s, again.Password));
    }

    void verifiersOfTheSamePasswordDiffer()
    {
        Fixture f;
        const TUser ana = f.addUser(u"ANA"_s);
        const TUser bia = f.addUser(u"BIA"_s);
        // Both users have the password "senha", so a password has to be checked with verify() and
        // not by comparing two stored values.
        QVERIFY(ana.Password != bia.Password);
        QCOMPARE(f.data.GetUserByLogin(u"ANA"_s)->Password, ana.Password); // stored as made
    }

    void administrationWindowChecks_data()
    {
        QTest::addColumn<int>("missing"); // 0 storage, 1 ribbon, 2 companies, 3 branches, 4 none
        QTest::addColumn<QString>("message");
        QTest::newRow("storage") << 0 << u"Componente de Acesso ao Banco de Dados ainda não foi definido !"_s;
        QTest::newRow("ribbon") << 1 << u"Componente de Acesso ao Menu do Sistema (Ribbon) ainda não foi definido !"_s;
        QTest::newRow("companies") << 2 << u"Tabela de Empresas não foi definida !"_s;
        QTest::newRow("branches") << 3 << u"Tabela de Filiais não foi definida !"_s;
        QTest::newRow("none") << 4 << QString();
    }
    void administrationWindowChecks()
    {
        QFETCH(int, missing);
        QFETCH(QString, message);
        Fixture f;
        QObject ribbon;
        MemTable empresas, filiais;
        // Overrides the storage set by the fixture; each row leaves out at most one of the four
        // parts.
        f.manager.setSecurityData(missing == 0 ? nullptr : &f.data);
        f.manager.setRibbonMenu(missing == 1 ? nullptr : &ribbon);
        f.manager.setEmpresaTable(missing == 2 ? nullptr : &empresas);
        f.manager.setFilialTable(missing == 3 ? nullptr : &filiais);
        QStringList shown;
        int windows = 0;
        f.manager.setShowError([&](const QString &text) { shown << text; });
        f.manager.setSecurityManagerWindow([&](TQNSecurityControlManager &) { ++windows; });
        // An empty message marks the row where nothing is missing: it expects true, no error and
        // one window, while the others expect false, exactly one message and no window.
        QCOMPARE(f.manager.ExecuteSecurityManager(), message.isEmpty());
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{ message });
        QCOMPARE(windows, message.isEmpty() ? 1 : 0);
    }

    void storageDroppedWhenDestroyed()
    {
        TQNSecurityControlManager manager;
        {
            TQNMemSecurityData data;
            manager.setSecurityData(&data);
            QCOMPARE(manager.SecurityData(), &data);
        }
        // The manager outlives the storage here: the pointer getter then gives null, while data()
        // raises.
        QCOMPARE(manager.SecurityData(), nullptr);
        QVERIFY_THROWS_EXCEPTION(Exception, manager.data());
    }
};

// Runs without a GUI application, which works because the dialog and window are plain callbacks.
// The moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_QNSecurityControlManager)
#include "tst_qnsecuritycontrolmanager.moc"
