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
        const QString porta = QString::number(j.companyServer().port());
        // The installation's equipment number.
        const QString ini = j.programFile(u"Tavimor-ZorirOdedoza.ini"_s);
        TIniFile(ini).WriteInteger(u"ID_EQUIPAMENTO"_s, u"ID_EQUIPAMENTO"_s, 77);
        j.whenOpens(u"FEntrada"_s, [](FormDriver &entrada) { entrada.click(u"btnOk"_s); });
        QVERIFY(j.start());
        QVERIFY(!j.menu().isLogged());

        j.whenOpens(u"FConfig"_s, [&porta](FormDriver &config) {
            config.type(u"edEnderecoIP"_s, u"127.0.0.1"_s);
            config.type(u"edPorta"_s, porta);
            config.click(u"btnOk"_s);
        });
        QVERIFY(j.trigger(u"btnConfiguracoes"_s));
        QCOMPARE(TIniFile(ini).ReadString(u"CONF. INTERNET"_s, u"ENDERECO_IP"_s, {}), u"127.0.0.1"_s);
        QCOMPARE(TIniFile(ini).ReadString(u"CONF. INTERNET"_s, u"PORTA"_s, {}), porta);

        // "Sincronismo": connect as the company's user, synchronise, leave.
        j.whenOpens(u"FSincronizacaoDados"_s, [&j](FormDriver &sincronismo) {
            j.whenOpens(u"FSincronizacaoDadosLogin"_s, [](FormDriver &login) {
                login.type(u"eUserName"_s, u"DEMO"_s);
                login.type(u"ePassword"_s, u"DEMO"_s);
                login.click(u"btnOk"_s);
            });
            sincronismo.click(u"bConectar"_s);
            sincronismo.click(u"btnSincronizar"_s);
            sincronismo.click(u"bSair"_s);
        });
        // The log-off that follows asks for the login again, now with the
        // region received.
        j.whenOpens(u"FEntrada"_s, [](FormDriver &entrada) {
            entrada.key(u"edRegiao"_s, Qt::Key_F5); // the list opens
            entrada.key(u"edRegiao"_s, Qt::Key_PageDown);
            entrada.key(u"edRegiao"_s, Qt::Key_F5);
            QCOMPARE(entrada.text(u"edRegiao"_s), u"10 - REGIÃO DEMONSTRAÇÃO"_s);
            entrada.type(u"edSenha"_s, u"DEMO"_s);
            entrada.click(u"btnOk"_s);
        });
        QVERIFY(j.trigger(u"actSincronismo"_s));
        QCOMPARE(j.messages.texts(), QStringList{ u"Sincronismo concluído!"_s });

        QVERIFY(j.menu().isLogged());
        QCOMPARE(j.mainWindow().text(u"painelStatus1"_s), u"REGIÃO DEMONSTRAÇÃO"_s);
        QCOMPARE(j.mainWindow().text(u"painelStatus3"_s), u"REGIÃO 10"_s);
        const QString clientes = u"SELECT COUNT(*) FROM CLIENTE"_s;
        QVERIFY(j.serverValue(clientes).toInt() > 0);
        QCOMPARE(j.clientValue(clientes), j.serverValue(clientes));
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J3FirstSync test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j3firstsync.moc"
