/*
 * Runs the first synchronisation once, then checks its result in the settings file, the messages,
 * the main window and the two databases.
 */
#include "Journey.h"
#include "client/shell/Menu.h"
#include "platform/core/IniFile.h"
#include "platform/ui/Application.h"
#include "server/StandInServer.h"

#include <QTest>

using namespace Qt::StringLiterals;

// J3: a fresh client pointed at the company server, synchronised, logged in
// with the region it received.
class tst_J3FirstSync : public QObject
{
    Q_OBJECT

private slots:
    void firstSynchronisation()
    {
        Journey j;
        QVERIFY(j.firstSynchronisation());
        // The installation's settings, as the settings dialog wrote them.
        const QString ini = j.programFile(u"Tavimor-ZorirOdedoza.ini"_s);
        QCOMPARE(TIniFile(ini).ReadString(u"CONF. INTERNET"_s, u"ENDERECO_IP"_s, {}), u"127.0.0.1"_s);
        QCOMPARE(TIniFile(ini).ReadString(u"CONF. INTERNET"_s, u"PORTA"_s, {}),
                 QString::number(j.companyServer().port()));
        // The whole list is compared, so one extra message, such as a warning before the closing
        // one, fails the test.
        QCOMPARE(j.messages.texts(), QStringList{ u"Sincronismo concluído!"_s });

        QVERIFY(j.menu().isLogged());
        QCOMPARE(j.mainWindow().text(u"painelStatus1"_s), u"REGIÃO DEMONSTRAÇÃO"_s);
        QCOMPARE(j.mainWindow().text(u"painelStatus3"_s), u"REGIÃO 10"_s);
        const QString clientes = u"SELECT COUNT(*) FROM CLIENTE"_s;
        // Guards the next comparison: with no customers on either side, 0 would equal 0 and prove
        // nothing.
        QVERIFY(j.serverValue(clientes).toInt() > 0);
        QCOMPARE(j.clientValue(clientes), j.serverValue(clientes));
    }
};

int main(int argc, char *argv[])
{
    // Built before the test runs because Qt widgets need an application object; qExec's result
    // becomes the exit code, nonzero on failure.
    Application app(argc, argv);
    tst_J3FirstSync test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j3firstsync.moc"
