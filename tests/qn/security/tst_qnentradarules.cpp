/*
 * Checks the login rules without a dialog: CheckLogin gets the entries and a terminal as plain
 * values and answers with a message, the box to focus and, on success, the user. The Fixture
 * stores one user of each kind and gives the manager a clock that each row can set. The rows walk
 * through the refusals and the limits of an access time, then the company and branch check, and
 * last the way TerminalAddress derives an IPv4 address from an SSH connection text.
 */
#include "qn/security/QNEntradaRules.h"

#include "platform/core/PasswordVerifier.h"
#include "qn/security/QNMemSecurityData.h"
#include "qn/security/QNSecurityControlManager.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The refusal for a wrong time of day. On a wrong weekday the same text goes on with " neste dia
// da semana.", which the rows append.
const QString noAccess = u"Usuário não tem acesso ao Sistema a partir do Terminal ESTACAO1->10.0.0.5"_s;

// Users of every kind; MARIA may log in from 10.0.0.5 on Mondays from 08:00 to 12:00.
struct Fixture
{
    TQNMemSecurityData data;
    TQNSecurityControlManager manager;
    // The manager's clock. The callback captures this Fixture and reads the field at the moment of
    // the call, so a test may set it after construction; the Fixture must not be copied or moved.
    QDateTime now;

    Fixture()
    {
        manager.setSecurityData(&data);
        manager.setSystemName(u"VENDAS"_s);
        manager.setOnGetAccessDateTime([this](QDateTime &moment) { moment = now; });
        TSystem system;
        system.name = u"VENDAS"_s;
        data.SaveSystem(system);
        TTerminal terminal;
        terminal.addressIP = u"10.0.0.5"_s;
        data.SaveTerminal(terminal);
        TAccessTime manha;
        manha.Description = u"Manhã"_s;
        // Saving gives the timetable its Id, so it comes before the interval that refers to it.
        // Likewise the terminal and system are saved before they are copied into the rule.
        data.SaveAccessTime(manha);
        TAccessTimeInterval segunda;
        segunda.AccessTime = manha.Id;
        // Days count from 1 for Sunday here, so 2 is Monday. QDate::dayOfWeek counts Monday as 1,
        // one less.
        segunda.DayOfWeek = 2;
        segunda.StartTime = QTime(8, 0);
        segunda.EndTime = QTime(12, 0);
        data.SaveAccessTimeInterval(segunda);
        TSecurityAccessTime rule;
        rule.Terminal = terminal;
        rule.AccessTime = manha;
        rule.System = system;

        // Only MARIA has an access rule. The other four each carry one flag and no rule, so their
        // outcome comes from the flag.
        add(u"MARIA"_s, [&](TUser &u) { u.AccessTimeSystem = { rule }; });
        add(u"BLOQ"_s, [](TUser &u) { u.AccountBlocked = true; });
        add(u"DESAT"_s, [](TUser &u) { u.AccountDisabled = true; });
        add(u"ADMIN"_s, [](TUser &u) { u.IsAdmin = true; });
        add(u"LIVRE"_s, [](TUser &u) { u.AccessFree = true; });
    }

    // The setup runs last before the save, so it can override the login and password given here.
    // Everyone shares the password Senha1 unless it does.
    template<typename Setup>
    void add(const QString &login, Setup setup)
    {
        TUser user;
        user.Login = login;
        user.Password = PasswordVerifier::make(u"Senha1"_s);
        setup(user);
        data.SaveUser(user);
    }
};

} // namespace

class tst_QNEntradaRules : public QObject
{
    Q_OBJECT

private slots:
    void checks_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        // A Monday and the Tuesday after it, both at 10:00. The hour lies inside MARIA's interval,
        // so on Tuesday only the weekday can refuse her.
        const QDateTime monday(QDate(2024, 3, 18), QTime(10, 0));
        const QDateTime tuesday(QDate(2024, 3, 19), QTime(10, 0));
        const QString here = u"10.0.0.5"_s;
        QTest::newRow("in time") << u"MARIA"_s << u"Senha1"_s << monday << here << QString() << 0;
        QTest::newRow("unknown") << u"JOAO"_s << u"Senha1"_s << monday << here << u"Usuário não encontrado !"_s
                                 << int(TQNLoginResult::Usuario);
        QTest::newRow("blocked") << u"BLOQ"_s << u"Senha1"_s << monday << here
                                 << u"Conta do Usuário BLOQUEADA não possuí acesso ao Sistema !"_s
                                 << int(TQNLoginResult::Usuario);
        QTest::newRow("disabled") << u"DESAT"_s << u"Senha1"_s << monday << here
                                  << u"Conta do Usuário DESATIVADA não possuí acesso ao Sistema !"_s
                                  << int(TQNLoginResult::Usuario);
        QTest::newRow("wrong password") << u"MARIA"_s << u"Senha2"_s << monday << here << u"Senha Incorreta !"_s
                                        << int(TQNLoginResult::Senha);
        QTest::newRow("password not upper-cased")
            << u"MARIA"_s << u"SENHA1"_s << monday << here << u"Senha Incorreta !"_s << int(TQNLoginResult::Senha);
        // Both ends of the interval are included: 08:00 and 12:00 pass, while 07:59 and 12:01 are
        // refused.
        QTest::newRow("at the end") << u"MARIA"_s << u"Senha1"_s << QDateTime(monday.date(), QTime(12, 0)) << here
                                    << QString() << 0;
        QTest::newRow("at the start") << u"MARIA"_s << u"Senha1"_s << QDateTime(monday.date(), QTime(8, 0)) << here
                                      << QString() << 0;
        QTest::newRow("after the end") << u"MARIA"_s << u"Senha1"_s << QDateTime(monday.date(), QTime(12, 1)) << here
                                       << noAccess << int(TQNLoginResult::Senha);
        QTest::newRow("before the start") << u"MARIA"_s << u"Senha1"_s << QDateTime(monday.date(), QTime(7, 59)) << here
                                          << noAccess << int(TQNLoginResult::Senha);
        QTest::newRow("other weekday") << u"MARIA"_s << u"Senha1"_s << tuesday << here
                                       << noAccess + u" neste dia da semana."_s << int(TQNLoginResult::Senha);
        // From a terminal without a rule the text is the weekday one, even on a Monday at 10:00.
        // The shorter text is left for a matching terminal and day with the wrong hour.
        QTest::newRow("other terminal") << u"MARIA"_s << u"Senha1"_s << monday << u"10.0.0.6"_s
                                        << u"Usuário não tem acesso ao Sistema a partir do Terminal ESTACAO1->10.0.0.6 "
                                           u"neste dia da semana."_s
                                        << int(TQNLoginResult::Senha);
        // Tuesday and an unlisted terminal would each refuse MARIA; an administrator passes both.
        QTest::newRow("administrator anywhere")
            << u"ADMIN"_s << u"Senha1"_s << tuesday << u"10.0.0.6"_s << QString() << 0;
        // The address is what TerminalAddress returns when it finds no IPv4 address, so a user
        // free of access times can log in even from such a terminal.
        QTest::newRow("free of access times")
            << u"LIVRE"_s << u"Senha1"_s << tuesday << u"<unknow>"_s << QString() << 0;
    }
    void checks()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QDateTime, now);
        QFETCH(QString, address);
        QFETCH(QString, message);
        QFETCH(int, focus);
        Fixture f;
        f.now = now;
        const TQNLoginResult result
            = CheckLogin(f.manager, { false, {}, {}, login, password }, { address, u"ESTACAO1"_s });
        QCOMPARE(result.message, message);
        QCOMPARE(int(result.focus), focus);
        // A user is returned exactly when there is no message, so callers can test either one.
        QCOMPARE(result.user.has_value(), message.isEmpty());
        if (result.user)
            QCOMPARE(result.user->Login, login);
    }

    void companyAndBranchWhenShown_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("empresa");
        QTest::addColumn<QString>("filial");
        QTest::addColumn<bool>("refused");
        QTest::newRow("hidden") << false << QString() << QString() << false;
        QTest::newRow("both") << true << u"TAVIMOR"_s << u"MATRIZ"_s << false;
        QTest::newRow("no branch") << true << u"TAVIMOR"_s << QString() << true;
        QTest::newRow("no company") << true << QString() << u"MATRIZ"_s << true;
    }
    void companyAndBranchWhenShown()
    {
        QFETCH(bool, shown);
        QFETCH(QString, empresa);
        QFETCH(QString, filial);
        QFETCH(bool, refused);
        Fixture f;
        // ADMIN with the right password passes the other checks, so a refusal can come only from
        // company or branch. The clock stays unset because no access time applies to an
        // administrator.
        const TQNLoginResult result
            = CheckLogin(f.manager, { shown, empresa, filial, u"ADMIN"_s, u"Senha1"_s }, { u"10.0.0.5"_s, {} });
        QCOMPARE(result.message, refused ? u"A empresa e a Filial devem ser selecionadas !"_s : QString());
        QCOMPARE(result.focus, refused ? TQNLoginResult::Empresa : TQNLoginResult::None);
    }

    void terminalAddress_data()
    {
        QTest::addColumn<QString>("ssh");
        QTest::addColumn<QString>("address");
        QTest::newRow("ssh client") << u"192.168.0.7 51234 192.168.0.1 22"_s << u"192.168.0.7"_s;
        // An IPv4 client on an IPv6 socket arrives with the prefix ::ffff:, which has to go for
        // the address to match a stored terminal. A real IPv6 address has no such form and gives
        // <unknow>.
        QTest::newRow("mapped IPv4") << u"::ffff:192.168.0.8 51234 ::1 22"_s << u"192.168.0.8"_s;
        QTest::newRow("IPv6 client") << u"fe80::1 51234 fe80::2 22"_s << u"<unknow>"_s;
        // Without an SSH text the host name decides, and localhost resolves to 127.0.0.1.
        QTest::newRow("local") << QString() << u"127.0.0.1"_s;
    }
    void terminalAddress()
    {
        QFETCH(QString, ssh);
        QFETCH(QString, address);
        QCOMPARE(TerminalAddress(ssh, u"localhost"_s), address);
    }
};

// Starts without a GUI application, so the rules under test must stay free of widgets.
QTEST_GUILESS_MAIN(tst_QNEntradaRules)
#include "tst_qnentradarules.moc"
