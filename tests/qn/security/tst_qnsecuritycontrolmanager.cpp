#include "qn/security/QNSecurityControlManager.h"

#include <QTest>

class tst_QNSecurityControlManager : public QObject
{
    Q_OBJECT

private slots:
    void loggedUserAndLogin()
    {
        QCOMPARE(LoggedLogin(nullptr), QString());
        TQNSecurityControlManager manager;
        QCOMPARE(manager.GetLoggedUser(), nullptr);
        QCOMPARE(LoggedLogin(&manager), QString());
        auto user = std::make_unique<TUser>();
        user->Login = QStringLiteral("maria");
        const TUser *expected = user.get();
        manager.SetLoggedUser(std::move(user));
        QCOMPARE(manager.GetLoggedUser(), expected);
        QCOMPARE(manager.GetLoggedUser(), expected); // reading changes nothing
        QCOMPARE(LoggedLogin(&manager), QStringLiteral("maria"));
        manager.SetLoggedUser(nullptr);
        QCOMPARE(LoggedLogin(&manager), QString());
    }
};

QTEST_GUILESS_MAIN(tst_QNSecurityControlManager)
#include "tst_qnsecuritycontrolmanager.moc"
