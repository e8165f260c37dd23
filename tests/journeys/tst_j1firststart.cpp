#include "Journey.h"
#include "client/shell/Menu.h"
#include "platform/ui/Application.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// J1: the program's first start on an empty folder.
class tst_J1FirstStart : public QObject
{
    Q_OBJECT

private slots:
    void firstStart()
    {
        Journey j;
        // Nobody can log in yet: the login says so and lets the window open.
        j.whenOpens(u"FEntrada"_s, [](FormDriver &entrada) {
            QCOMPARE(entrada.text(u"edRegiao"_s), QString());
            entrada.type(u"edSenha"_s, u"DEMO"_s);
            entrada.click(u"btnOk"_s);
        });
        // No equipment number yet: the settings are offered, and put off.
        j.whenOpens(u"FConfig"_s, [](FormDriver &config) { config.click(u"btnCancela"_s); });
        QVERIFY(j.start());
        QVERIFY(QFile::exists(j.programFile(u"BANCODADOS/TAVIMOR.GDB"_s)));
        QCOMPARE(j.clientValue(u"SELECT COUNT(*) FROM USUARIO"_s).toInt(), 0);
        QCOMPARE(
            j.messages.texts(),
            (QStringList{ u"Nenhum usuário foi encontrado, realize o sincronismo dos dados."_s,
                          u"Não existe Equipamento cadastrado. Cadastre uma equipamento para poder continuar."_s }));
        QVERIFY(j.menu().isVisible());
        QVERIFY(!j.menu().isLogged());

        // Screens that need a login refuse.
        j.messages.shown.clear();
        QVERIFY(j.trigger(u"actMensagens"_s));
        QCOMPARE(j.messages.texts(),
                 QStringList{ u"É necessário sincronizar e selecionar uma Região para ter acesso aos dados."_s });

        // The settings are reachable without a login: the system's, empty
        // where the file has nothing, and the database's, naming the file
        // just created.
        j.whenOpens(u"FConfig"_s, [](FormDriver &config) {
            QCOMPARE(config.text(u"edEnderecoIP"_s), QString());
            QCOMPARE(config.text(u"edPorta"_s), QString());
            QCOMPARE(config.text(u"edIDComp"_s), QString());
            config.click(u"btnCancela"_s);
        });
        QVERIFY(j.trigger(u"btnConfiguracoes"_s));
        j.whenOpens(u"FConfiguracoes"_s, [&j](FormDriver &banco) {
            QCOMPARE(QFileInfo(banco.text(u"edBaseDados"_s)), QFileInfo(j.programFile(u"BANCODADOS/TAVIMOR.GDB"_s)));
            banco.click(u"btnCancela"_s);
        });
        QVERIFY(j.trigger(u"btnConfiguracoesBancoDados"_s));
        QVERIFY(j.menu().isVisible());
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_J1FirstStart test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_j1firststart.moc"
