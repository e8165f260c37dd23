#include "client/app/MenuSincronismo.h"
#include "client/shell/Config.h"
#include "client/shell/Entrada.h"
#include "client/shell/Menu.h"
#include "client/sync/MensagemErro.h"
#include "client/sync/SincronizacaoDadosLogin.h"
#include "platform/core/IniFile.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/ui/Application.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/update/QNUpdateServer.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/HttpStub.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    // Read by the handler at the moment of the question, so a test can change it midway; init()
    // sets it back to No.
    int m_resposta = QNMessageDlg::mrNo; // to a question
    // Searched when a dialog opens, so entries may be added or replaced after the menu is built.
    // The three names handled directly in novoMenu() come first.
    QHash<QString, std::function<int(QDialog &)>> m_outrosDialogos; // by name

    // The dialogs of the main form and of the window, answered by name; the
    // synchronisation window is driven by `sincronismo`.
    std::unique_ptr<TFMenu> novoMenu(std::function<int(QDialog &)> sincronismo)
    {
        auto menu = std::make_unique<TFMenu>();
        menu->BancoLocal().setGravacaoForcada(false);
        // `sincronismo` is copied, as the menu keeps this lambda after novoMenu() returns.
        // Whatever it captured by reference must outlive the menu.
        menu->setExecutarDialogo([this, sincronismo](QDialog &dialogo) {
            m_dialogos << dialogo.objectName();
            if (dialogo.objectName() == u"FEntrada") {
                auto &entrada = static_cast<TFEntrada &>(dialogo);
                entrada.edSenha->setText(u"DEMO"_s);
                entrada.btnOk->click();
                return entrada.result();
            }
            // Gives the user and password the server was seeded with. The window asks for them on
            // the first connection; the second run of the first test does without this dialog.
            if (dialogo.objectName() == u"FSincronizacaoDadosLogin") {
                auto &login = static_cast<TFSincronizacaoDadosLogin &>(dialogo);
                login.eUserName->setText(u"DEMO"_s);
                login.ePassword->setText(u"DEMO"_s);
                login.accept();
                return login.result();
            }
            if (dialogo.objectName() == u"FSincronizacaoDados")
                return sincronismo(dialogo);
            if (const auto outro = m_outrosDialogos.constFind(dialogo.objectName()); outro != m_outrosDialogos.cend())
                return (*outro)(dialogo);
            // A dialog without an answer is closed at once instead of blocking the run, and its
            // name is already in m_dialogos.
            return int(QDialog::Rejected);
        });
        MenuSincronismo::Registrar(*menu);
        return menu;
    }

    // Writes straight to the file, even under a running menu, as an edit by hand would. With 0 the
    // synchronisation window does not open.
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
            return r.buttons.testFlag(QNMessageDlg::mbYes) ? m_resposta : int(QNMessageDlg::mrOk);
        });

        m_servidor = std::make_unique<TStandInServer>(m_serverFolder.filePath(u"empresa.fdb"_s));
        // Seeded before the server listens, so no client meets a half-filled company. The port is
        // written to the settings only after listen(), which is what makes it known.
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
        // These lambdas hold references to local variables of the ended test. m_tipos is not
        // emptied here, so a test can rely only on its last entries.
        m_outrosDialogos.clear();
        m_resposta = QNMessageDlg::mrNo;
    }

    // Runs first: the client's database is created by it.
    void freshClientSynchronisesAndLogsIn()
    {
        equipamento(77);
        bool principalFechada = false;
        // The answer is handed over before the menu exists, so it refers to this variable, which
        // is filled in right after novoMenu() and before FormShow() can open a dialog.
        TFMenu *principal = nullptr;
        auto menu = novoMenu([&](QDialog &dialogo) {
            auto &janela = static_cast<TFSincronizacaoDados &>(dialogo);
            principalFechada = !principal->BancoLocal().SessaoInterbase().isAttached();
            janela.bConectar->click();
            // Without a connection the window is simply left, and the comparisons after the run
            // report it.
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
        // Given 7 bytes beforehand, so that a size of 0 after the run means a change; a log that
        // was empty anyway would prove nothing.
        QFile log(m_programFolder.filePath(u"log.txt"_s));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("antes\r\n");
        log.close();
        // Taken just before the run, so that +1 means exactly one request made by this run,
        // whatever came before.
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
        // FSincronizacaoDadosLogin is not in the list: the second connection does not ask for the
        // server login again.
        QCOMPARE(m_dialogos, (QStringList{ u"FSincronizacaoDados"_s, u"FEntrada"_s }));
        QVERIFY(menu->isLogged());
        QCOMPARE(menu->painelStatus(0)->text(), u"REGIÃO DEMONSTRAÇÃO"_s);
        QVERIFY(menu->ExisteRotaHoje());
    }

    void withoutEquipmentNothingOpens()
    {
        equipamento(0);
        auto menu = novoMenu([](QDialog &) { return int(QDialog::Accepted); });
        // Logs in from the database that the first test filled.
        menu->FormShow();
        m_mensagens.clear();
        m_dialogos.clear();
        menu->acao(u"actSincronismo"_s)->trigger();
        QVERIFY(!m_dialogos.contains(u"FSincronizacaoDados"_s));
        // value(0) gives an empty string on an empty list, so a missing message fails the
        // comparison instead of stopping the program.
        QCOMPARE(m_mensagens.value(0), u"Não existe equipamento cadastrado"_s);
        // The log-off follows, on the connection that stayed open.
        QCOMPARE(m_dialogos.value(0), u"FEntrada"_s);
        QVERIFY(menu->isLogged());
        equipamento(77);
    }

    // A call waits on a database synchronised under 77 when the settings
    // file says 78: the run is refused, and its advice is followed through
    // "Configurações". Confirming 78 there asks to recreate the database,
    // counting the call; 77 set back asks nothing, and the next run sends the
    // call with nothing recreated. Once it went, confirming 78 recreates the
    // database. Runs last: the database is recreated.
    void equipmentNumberSetBackSendsTheWaitingWork()
    {
        equipamento(77);
        QString erroMostrado;
        // The refusal comes in this dialog and not in a message box, which is why m_mensagens is
        // expected to stay empty while this text is compared.
        m_outrosDialogos[u"FMensagemErro"_s] = [&](QDialog &dialogo) {
            erroMostrado = static_cast<TFMensagemErro &>(dialogo).mmo1->toPlainText();
            return int(QDialog::Accepted);
        };
        auto menu = novoMenu([](QDialog &dialogo) {
            auto &janela = static_cast<TFSincronizacaoDados &>(dialogo);
            janela.bConectar->click();
            if (janela.Conectado())
                janela.btnSincronizar->click();
            janela.bSair->click();
            return int(QDialog::Accepted);
        });
        menu->FormShow();
        QVERIFY(menu->isLogged());
        const auto valor = [&menu](const QString &sql) {
            FbTransaction leitura(menu->BancoLocal().SessaoInterbase());
            FbStatement consulta(leitura, sql);
            consulta.open();
            return consulta.fetch() ? consulta.value(0) : QVariant();
        };
        {
            // The block ends this transaction before the synchronisation closes the main
            // connection.
            FbTransaction escrita(menu->BancoLocal().SessaoInterbase());
            // Borrows an existing customer of region 10, so ID_PESSOA is a real one; with no such
            // customer nothing would be inserted. The id -777 is looked up later on both sides,
            // and this row is the 1 that the question counts as waiting.
            FbStatement(escrita,
                        u"INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_PESSOA, ID_REGIAO, ID_SINCRONISMO) "
                        u"SELECT FIRST 1 -777, ID_PESSOA, 10, -1 FROM CLIENTE WHERE ID_REGIAO = 10"_s)
                .execute();
            escrita.commit();
        }
        // Reads the server's own database in a new transaction each time, so it sees what the
        // server has committed by then: 0 after the refusal, 1 after the call went. COUNT always
        // gives a row, so fetch() is not checked.
        const auto naEmpresa = [this] {
            FbTransaction leitura(m_servidor->database());
            FbStatement consulta(leitura, u"SELECT COUNT(*) FROM ATENDIMENTO WHERE ID_ATENDIMENTO = -777"_s);
            consulta.open();
            consulta.fetch();
            return consulta.getInt64(0);
        };
        const QString ini = m_programFolder.filePath(u"Tavimor-ZorirOdedoza.ini"_s);
        // Opens the file anew on each call, so it shows what is on disk after the settings dialog
        // wrote it.
        const auto noArquivo
            = [&ini] { return TIniFile(ini).ReadInteger(u"ID_EQUIPAMENTO"_s, u"ID_EQUIPAMENTO"_s, 0); };

        // The file edited by hand: refused, nothing sent.
        equipamento(78);
        m_mensagens.clear();
        menu->acao(u"actSincronismo"_s)->trigger();
        QCOMPARE(m_mensagens, QStringList());
        QCOMPARE(erroMostrado,
                 u"Este banco de dados foi sincronizado com o equipamento nº 77, e as configurações indicam o "
                 u"equipamento nº 78. Nada foi enviado.\nPara enviar os dados que aguardam envio, volte o \"Nº "
                 u"Equipamento\" para 77 em \"Configurações\" e sincronize. Só depois confirme ali o nº 78, o que "
                 u"recria o banco de dados (todos os dados não sincronizados serão perdidos)."_s);
        QCOMPARE(naEmpresa(), 0);

        // 78 confirmed: the question, counting the call; "Não" keeps all. Then 77.
        const QString pergunta = u"O ID do Equipamento foi alterado, para continuar é preciso recriar o banco de "
                                 u"dados, \ntodos os dados não sincronizados serão perdidos.\n\n%1\n\nDeseja "
                                 u"continuar?."_s;
        bool aberto = false;
        QString mostrado;
        // Two clicks on OK in one visit. The first confirms the 78 read from the file; the
        // question gets No, so the result is not yet Accepted and `aberto` becomes true. Then 77
        // replaces the number and the second click closes the dialog.
        m_outrosDialogos[u"FConfig"_s] = [&](QDialog &dialogo) {
            auto &config = static_cast<TFConfig &>(dialogo);
            mostrado = config.edIDComp->text();
            QTest::mouseClick(config.btnOk, Qt::LeftButton);
            aberto = config.result() != QDialog::Accepted;
            // Without the selection the digits would be typed next to the 78 instead of replacing
            // it.
            config.edIDComp->selectAll();
            QTest::keyClicks(config.edIDComp, u"77"_s);
            QTest::mouseClick(config.btnOk, Qt::LeftButton);
            return config.result();
        };
        m_mensagens.clear();
        menu->acao(u"btnConfiguracoes"_s)->trigger();
        QCOMPARE(mostrado, u"78"_s);
        QVERIFY(aberto);
        // One question for two clicks: going back to 77 asked nothing.
        QCOMPARE(m_mensagens, QStringList{ pergunta.arg(u"1 registro aguarda envio ao servidor e será perdido."_s) });
        QCOMPARE(noArquivo(), 77);

        // The call goes, and the database is the one it was.
        m_mensagens.clear();
        // Only the error dialog writes to this string, so the old refusal would otherwise still be
        // there.
        erroMostrado.clear();
        menu->acao(u"actSincronismo"_s)->trigger();
        QCOMPARE(erroMostrado, QString());
        QCOMPARE(m_mensagens, QStringList{ u"Sincronismo concluído!"_s });
        QCOMPARE(naEmpresa(), 1);
        QVERIFY(menu->isLogged());
        // The call is still in the client's database after being sent, and so are the users: a
        // recreated one would have lost the call's row.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM ATENDIMENTO WHERE ID_ATENDIMENTO = -777"_s).toLongLong(), 1);
        QVERIFY(valor(u"SELECT COUNT(*) FROM USUARIO"_s).toLongLong() > 0);

        // Then 78, confirmed: nothing waits, and "Sim" recreates the database.
        m_outrosDialogos[u"FConfig"_s] = [&](QDialog &dialogo) {
            auto &config = static_cast<TFConfig &>(dialogo);
            config.edIDComp->selectAll();
            QTest::keyClicks(config.edIDComp, u"78"_s);
            QTest::mouseClick(config.btnOk, Qt::LeftButton);
            return config.result();
        };
        m_resposta = QNMessageDlg::mrYes;
        m_mensagens.clear();
        menu->acao(u"btnConfiguracoes"_s)->trigger();
        QCOMPARE(m_mensagens,
                 (QStringList{ pergunta.arg(u"Nenhum registro aguarda envio ao servidor."_s),
                               u"Banco de Dados Recriado com Sucesso !\nO programa será encerrado; abra-o novamente "
                               u"para continuar."_s }));
        QCOMPARE(noArquivo(), 78);
        // The new database has no users, against the count above 0 checked before. valor() can
        // read it because the menu's connection is open again.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM USUARIO"_s).toLongLong(), 0);
    }
};

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_MenuSincronismo test;
    // The tests run in the order they are declared, which the shared database relies on.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menusincronismo.moc"
