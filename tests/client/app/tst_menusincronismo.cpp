#include "client/app/MenuSincronismo.h"
#include "client/shell/Entrada.h"
#include "client/shell/Menu.h"
#include "client/sync/SincronizacaoDadosLogin.h"
#include "platform/core/IniFile.h"
#include "platform/ui/Application.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/update/QNUpdateServer.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/HttpStub.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The ribbon's "Sincronismo" on a fresh client against the stand-in server
// with its demo company: the window over the main form's services, the main
// connection closed while it is open, the log-off after it.
class tst_MenuSincronismo : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_programFolder;
    QTemporaryDir m_configFolder; // the saved password's file, outside the program folder
    QTemporaryDir m_serverFolder;
    std::unique_ptr<TStandInServer> m_servidor;
    std::unique_ptr<HttpStub> m_atualizacoes; // the update server: the running version, nothing newer
    std::unique_ptr<QNMessageDlg::ScopedHandler> m_respostas;
    QStringList m_mensagens;
    QList<QNMessageDlg::TMsgDlgType> m_tipos; // of m_mensagens
    QStringList m_dialogos;

    // The dialogs of the main form and of the window, answered by name; the
    // synchronisation window is driven by `sincronismo`.
    std::unique_ptr<TFMenu> novoMenu(std::function<int(QDialog &)> sincronismo)
    {
        auto menu = std::make_unique<TFMenu>();
        menu->BancoLocal().setGravacaoForcada(false);
        menu->setExecutarDialogo([this, sincronismo](QDialog &dialogo) {
            m_dialogos << dialogo.objectName();
            if (dialogo.objectName() == u"FEntrada") {
                auto &entrada = static_cast<TFEntrada &>(dialogo);
                entrada.edSenha->setText(u"DEMO"_s);
                entrada.btnOk->click();
                return entrada.result();
            }
            if (dialogo.objectName() == u"FSincronizacaoDadosLogin") {
                auto &login = static_cast<TFSincronizacaoDadosLogin &>(dialogo);
                login.eUserName->setText(u"DEMO"_s);
                login.ePassword->setText(u"DEMO"_s);
                login.accept();
                return login.result();
            }
            if (dialogo.objectName() == u"FSincronizacaoDados")
                return sincronismo(dialogo);
            return int(QDialog::Rejected);
        });
        MenuSincronismo::Registrar(*menu);
        return menu;
    }

    void equipamento(int id)
    {
        TIniFile(m_programFolder.filePath(u"Tavimor-ZorirOdedoza.ini"_s))
            .WriteInteger(u"ID_EQUIPAMENTO"_s, u"ID_EQUIPAMENTO"_s, id);
    }

private slots:
    void initTestCase()
    {
        qputenv("TAVIMOR_HOME", QFile::encodeName(m_programFolder.path()));
        qputenv("TAVIMOR_PASSWORD_STORE", "file");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configFolder.path()));
        m_atualizacoes = std::make_unique<HttpStub>();
        m_atualizacoes->setReply(QNUpdateServer::VersionPath, HttpStub::Reply{ 200, TAVIMOR_VERSION, "text/html" });
        qputenv(QNUpdateServer::ServerVariable, m_atualizacoes->url().toString().toUtf8());
        m_respostas = std::make_unique<QNMessageDlg::ScopedHandler>([this](const QNMessageDlg::MessageRequest &r) {
            m_mensagens << r.text;
            m_tipos << r.kind;
            return int(QNMessageDlg::mrOk);
        });

        m_servidor = std::make_unique<TStandInServer>(m_serverFolder.filePath(u"empresa.fdb"_s));
        SemearEmpresaDemo(*m_servidor, u"DEMO"_s, u"DEMO"_s);
        QVERIFY(m_servidor->listen() != 0);
        TIniFile ini(m_programFolder.filePath(u"Tavimor-ZorirOdedoza.ini"_s));
        ini.WriteString(u"CONF. INTERNET"_s, u"ENDERECO_IP"_s, u"127.0.0.1"_s);
        ini.WriteInteger(u"CONF. INTERNET"_s, u"PORTA"_s, m_servidor->port());
    }

    void init()
    {
        m_mensagens.clear();
        m_dialogos.clear();
    }

    // Runs first: the client's database is created by it.
    void freshClientSynchronisesAndLogsIn()
    {
        equipamento(77);
        bool principalFechada = false;
        TFMenu *principal = nullptr;
        auto menu = novoMenu([&](QDialog &dialogo) {
            auto &janela = static_cast<TFSincronizacaoDados &>(dialogo);
            principalFechada = !principal->BancoLocal().SessaoInterbase().isAttached();
            janela.bConectar->click();
            if (janela.Conectado())
                janela.btnSincronizar->click();
            janela.bSair->click();
            return int(QDialog::Accepted);
        });
        principal = menu.get();
        menu->FormShow();
        QCOMPARE(m_mensagens, QStringList{ u"Nenhum usuário foi encontrado, realize o sincronismo dos dados."_s });
        QVERIFY(!menu->isLogged());
        QVERIFY(menu->acao(u"actSincronismo"_s)->isEnabled());

        m_mensagens.clear();
        m_dialogos.clear();
        QFile log(m_programFolder.filePath(u"log.txt"_s));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("antes\r\n");
        log.close();
        const qsizetype consultasVersao = m_atualizacoes->requests().size();
        menu->acao(u"actSincronismo"_s)->trigger();

        // The window worked on its own connection; the run ended, the log was
        // emptied and the version asked; then the log-off logged in.
        QVERIFY(principalFechada);
        QCOMPARE(m_dialogos,
                 (QStringList{ u"FSincronizacaoDados"_s, u"FSincronizacaoDadosLogin"_s, u"FEntrada"_s }));
        QCOMPARE(m_mensagens, QStringList{ u"Sincronismo concluído!"_s });
        QCOMPARE(m_tipos.constLast(), QNMessageDlg::mtInformation);
        QCOMPARE(QFileInfo(log.fileName()).size(), 0);
        QCOMPARE(m_atualizacoes->requests().size(), consultasVersao + 1);
        QVERIFY(menu->BancoLocal().SessaoInterbase().isAttached());
        QVERIFY(menu->isLogged());
        QCOMPARE(menu->GetIdRegiaoLogado(), 10.0);
        QCOMPARE(menu->painelStatus(0)->text(), u"REGIÃO DEMONSTRAÇÃO"_s);
        QCOMPARE(menu->painelStatus(2)->text(), u"REGIÃO 10"_s);
        QVERIFY(menu->ExisteRotaHoje());

        // Logged in, the menu's queries are open: they are let go before the
        // window takes the file and serve again after it.
        m_mensagens.clear();
        m_dialogos.clear();
        menu->acao(u"actSincronismo"_s)->trigger();
        QCOMPARE(m_mensagens, QStringList{ u"Sincronismo concluído!"_s });
        QCOMPARE(m_dialogos, (QStringList{ u"FSincronizacaoDados"_s, u"FEntrada"_s }));
        QVERIFY(menu->isLogged());
        QCOMPARE(menu->painelStatus(0)->text(), u"REGIÃO DEMONSTRAÇÃO"_s);
        QVERIFY(menu->ExisteRotaHoje());
    }

    void withoutEquipmentNothingOpens()
    {
        equipamento(0);
        auto menu = novoMenu([](QDialog &) { return int(QDialog::Accepted); });
        menu->FormShow();
        m_mensagens.clear();
        m_dialogos.clear();
        menu->acao(u"actSincronismo"_s)->trigger();
        QVERIFY(!m_dialogos.contains(u"FSincronizacaoDados"_s));
        QCOMPARE(m_mensagens.value(0), u"Não existe equipamento cadastrado"_s);
        // The log-off follows, on the connection that stayed open.
        QCOMPARE(m_dialogos.value(0), u"FEntrada"_s);
        QVERIFY(menu->isLogged());
        equipamento(77);
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_MenuSincronismo test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menusincronismo.moc"
