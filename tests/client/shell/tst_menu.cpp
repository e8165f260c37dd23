/*
 * Drives the program's main window through start-up, login, log-off, the ribbon, screens, filters
 * and settings, against a real Firebird database made in a temporary program folder. A test fills
 * a Dialogos with functions that play the user, keyed by dialog name, builds the menu with
 * novoMenu and calls FormShow, which connects and runs the login. What happened is then read from
 * the names of the dialogs shown, the message texts gathered in m_mensagens, the window and the
 * tables. The folder, its ini files and the database live as long as the test object, so the order
 * of the tests matters: the first needs an empty folder, and later ones log in with the user an
 * earlier one inserted.
 */
#include "DialogosMenu.h"
#include "client/shell/Config.h"
#include "client/shell/Configuracoes.h"
#include "client/shell/Entrada.h"
#include "client/shell/Menu.h"
#include "client/shell/MenuRegras.h"
#include "platform/core/Clock.h"
#include "platform/core/IniFile.h"
#include "platform/core/PasswordVerifier.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNEnter.h"
#include "qn/appframe/QNRibbon.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNComboBox.h"
#include "qn/controls/edits/QNFileEdit.h"
#include "qn/controls/edits/QNLookupEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/FilterPanelFixture.h"
#include "qn/search/designer/QNSearchDesigner.h"
#include "qn/search/filter/QNFilterData.h"
#include "qn/search/runtime/QNStoreFieldsLabelCDS.h"
#include "qn/utils/QNIconUtils.h"
#include "support/ClienteTestScreen.h"
#include "support/MessageAnswers.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Logs in with a password (the region as remembered, or the first).
std::function<int(QDialog &)> entrarCom(const QString &senha, bool salvar = false)
{
    // Captures by value, because the function is stored in Dialogos and runs long after entrarCom
    // has returned. The cast is unchecked, so it may only be registered under "FEntrada". A
    // refused password leaves the dialog's result at Rejected, which is then what the menu gets
    // back.
    return [=](QDialog &dialogo) {
        auto &entrada = static_cast<TFEntrada &>(dialogo);
        entrada.edSenha->setText(senha);
        entrada.chSenha->setChecked(salvar);
        entrada.btnOk->click();
        return entrada.result();
    };
}

// A screen that puts the focus on one of its fields while it is created, as
// the call screen does loading the filter used last.
class TFFocoAoCriar : public TFClienteTeste
{
public:
    using TFClienteTeste::TFClienteTeste;
    // The focus is taken after the base class has finished its own creation but still inside
    // FormCreate, so the screen holds the focus before the code that opened it has gone on to
    // activate its window.
    void FormCreate() override
    {
        TFClienteTeste::FormCreate();
        edFantasia->setFocus();
    }
};

// A file that cannot be opened gives the same empty array as an empty one, so a comparison proves
// the file exists only when the expected content is not empty, as with the version text and its
// line end.
QByteArray conteudo(const QString &caminho)
{
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots in the order they are declared. Moving one changes which rows,
// ini values and remembered login it finds, so look at what the tests above it leave behind before
// reordering.
class tst_Menu : public QObject
{
    Q_OBJECT

private:
    // Created with the test object and deleted with it after the last test, so the database made
    // by the first FormShow is the one the following menus open.
    QTemporaryDir m_programFolder;
    QTemporaryDir m_configFolder; // the saved password's file, outside the program folder
    QStringList m_mensagens;
    // Declared after m_mensagens, so it is destroyed first: the handler is taken away before the
    // list it writes to is gone.
    std::unique_ptr<QNMessageDlg::ScopedHandler> m_respostas;

    // Only joins the names; the file need not exist, which lets tests ask for it before the
    // program has written it.
    QString caminho(const QString &nome) const { return m_programFolder.filePath(nome); }

    // The menu's constructor has already run when the dialog executor is set, so whatever it does
    // or reports there goes past Dialogos. The executor looks up the answers when a dialog opens:
    // tests replace an entry in respostas between two logins of one menu. The Dialogos must
    // therefore outlive the menu, and is declared before it.
    std::unique_ptr<TFMenu> novoMenu(Dialogos &dialogos)
    {
        auto menu = std::make_unique<TFMenu>();
        // Without forced writes Firebird leaves its pages to the operating system's cache, so the
        // many small commits here do not wait for the disk. It is set before FormShow or
        // PrepararEntrada makes the connection.
        menu->BancoLocal().setGravacaoForcada(false);
        menu->setExecutarDialogo(dialogos.executor());
        return menu;
    }

    // Needs a connected menu, so it comes after FormShow. The retaining commit makes the change
    // visible to other transactions at once and keeps this one usable for the next call; it also
    // commits whatever else was pending in the session's default transaction.
    void executar(TFMenu &menu, const QString &sql)
    {
        FbTransaction &transacao = menu.BancoLocal().SessaoInterbase().defaultTransaction();
        transacao.executeImmediate(sql);
        transacao.commitRetaining();
    }

    // A main user whose password is "ABC" and region 12 - NORTE.
    void usuarioPrincipal(TFMenu &menu)
    {
        // Both tables are emptied first, so the fixed keys 5, 7 and 12 can be inserted again by
        // each test that calls this. The two regions belong to different companies, 1 and 3, so a
        // login in region 12 must yield company 3 and cannot pass with the other region's value.
        executar(menu, u"DELETE FROM USUARIO"_qs);
        executar(menu, u"DELETE FROM REGIAO"_qs);
        executar(menu, u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (7, 'SUL', 1)"_qs);
        executar(menu, u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (12, 'NORTE', 3)"_qs);
        // The key 5 is used again as the addressee in unreadMessagesAreAnnounced. The password is
        // in capitals because the login field turns what is typed into capitals: "abc" arrives as
        // "ABC".
        executar(menu,
                 u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA, BO_USUARIO_PRINCIPAL) "
                 "VALUES (5, 'REP', 'Representante', 'ABC', 'S')"_qs);
    }

private slots:
    // Runs once before the other tests. The environment has to be in place before the first TFMenu
    // is made, since the menu already works with its program folder while it is being constructed.
    void initTestCase()
    {
        QVERIFY(m_programFolder.isValid());
        qputenv("TAVIMOR_HOME", QFile::encodeName(m_programFolder.path()));
        // With the store set to "file" the remembered password is written below XDG_CONFIG_HOME.
        // That is a second temporary folder, which lets passwordLoginAndStatusBar search the whole
        // program folder for the password and expect not to find it.
        qputenv("TAVIMOR_PASSWORD_STORE", "file");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configFolder.path()));
        // Answers OK to each message without showing a box, so no test stops to wait for a user. A
        // test that needs another answer puts its own handler over this one for a while.
        m_respostas = std::make_unique<QNMessageDlg::ScopedHandler>([this](const QNMessageDlg::MessageRequest &r) {
            m_mensagens << r.text;
            return int(QNMessageDlg::mrOk);
        });
    }

    // Runs before every test function and before every row of a data-driven one, so a test starts
    // with no messages from its predecessor. Messages from its own set-up steps still have to be
    // cleared by the test.
    void init() { m_mensagens.clear(); }

    // Has to be the first test, as it expects the program folder empty: FormShow creates the
    // database, the Firebird configuration and the translation file. With no user in the new
    // database the login closes with OK but logs nobody in.
    void firstStartLogsInNobody()
    {
        Dialogos dialogos;
        dialogos.respostas[u"FEntrada"_qs] = entrarCom(u"qualquer"_qs);
        dialogos.respostas[u"FConfig"_qs] = [](QDialog &) { return int(QDialog::Rejected); };
        auto menu = novoMenu(dialogos);
        menu->show();
        QCOMPARE(menu->centralWidget(), menu->mdiArea());
        // Three dots mean a version of four parts, such as 1.2.3.4.
        QCOMPARE(menu->versaoSistema().count(QLatin1Char('.')), 3);

        menu->FormShow();
        QVERIFY(QFile::exists(caminho(u"BANCODADOS/TAVIMOR.GDB"_qs)));
        QVERIFY(QFile::exists(caminho(u"firebird.conf"_qs)));
        QVERIFY(QFile::exists(caminho(u"Traducao.ini"_qs)));
        // The login closes with OK, so the equipment check follows.
        QCOMPARE(dialogos.mostrados, (QStringList{ u"FEntrada"_qs, u"FConfig"_qs }));
        // The order is part of the check: the missing user is reported by the login, the missing
        // equipment by the check that follows it.
        QCOMPARE(
            m_mensagens,
            (QStringList{ u"Nenhum usuário foi encontrado, realize o sincronismo dos dados."_qs,
                          u"Não existe Equipamento cadastrado. Cadastre uma equipamento para poder continuar."_qs }));
        QVERIFY(!menu->isLogged());
        QVERIFY(menu->isVisible());

        // The backstage settings and the synchronisation entry work before any login.
        menu->acao(u"btnConfiguracoes"_qs)->trigger();
        QCOMPARE(dialogos.mostrados.last(), u"FConfig"_qs);
        QVERIFY(menu->acao(u"btnConfiguracoesBancoDados"_qs)->isEnabled());
        m_mensagens.clear();
        // Qt ignores a trigger on an action that was explicitly disabled. Enabling it by hand lets
        // the call reach the menu's own test for a login, which must refuse with its message.
        menu->acao(u"actClientes"_qs)->setEnabled(true);
        menu->acao(u"actClientes"_qs)->trigger();
        QCOMPARE(m_mensagens, QStringList{ MenuRegras::MensagemNaoLogado() });
    }

    // TAVIMOR_HOME naming a folder that does not exist: one message naming
    // the setting, and the program ends without writing anything; the folder
    // made as it says, the program starts there.
    void settingNamingAMissingFolder()
    {
        QTemporaryDir pai;
        const QString pasta = pai.filePath(u"TavimorNovo"_qs);
        qputenv("TAVIMOR_HOME", QFile::encodeName(pasta));
        // Puts the shared program folder back however the test ends, including the early return of
        // a failed check. Otherwise the later tests would look for their database in a folder
        // deleted together with pai.
        const auto volta = qScopeGuard([this] { qputenv("TAVIMOR_HOME", QFile::encodeName(m_programFolder.path())); });
        Dialogos dialogos;
        {
            // The inner block destroys this menu before the folder is created, so the second one
            // is a fresh start and not a retry by the same window.
            auto menu = novoMenu(dialogos);
            menu->FormShow();
            QVERIFY(menu->Encerrando());
        }
        QCOMPARE(
            m_mensagens,
            QStringList{ u"A pasta \"%1\" indicada na variável de ambiente TAVIMOR_HOME não "
                         u"existe. Crie essa pasta, ou corrija ou remova a variável TAVIMOR_HOME "
                         u"(sem ela o programa usa a própria pasta), e abra o programa novamente."_qs.arg(pasta) });
        QVERIFY(dialogos.mostrados.isEmpty());
        QVERIFY(!QFileInfo::exists(pasta));

        m_mensagens.clear();
        QVERIFY(QDir().mkdir(pasta));
        auto menu = novoMenu(dialogos);
        // FormShow is not called this time: the constructor alone accepts the folder and writes
        // the translation file into it.
        QVERIFY(!menu->Encerrando());
        QVERIFY(m_mensagens.isEmpty());
        QVERIFY(QFile::exists(pasta + u"/Traducao.ini"_qs));
    }

    // The search catalogue writes on the main connection and commits; its
    // editor opens as a tab of the window area, its bars in the ribbon.
    // The older set opens on empty tables as empty datasets; with rows, the
    // company moves its regions, representatives and counter row along.
    void olderSetDatasetsOpenEmptyAndFollowTheCompany()
    {
        Dialogos dialogos;
        dialogos.respostas[u"FEntrada"_qs] = entrarCom(u"qualquer"_qs);
        dialogos.respostas[u"FConfig"_qs] = [](QDialog &) { return int(QDialog::Rejected); };
        auto menu = novoMenu(dialogos);
        menu->FormShow();
        m_mensagens.clear();
        // The five datasets belong to the menu's data module. They are opened once on empty
        // tables, where the count must be 0, then closed so that the rows inserted below are read
        // by a new opening.
        const QList<QueryDataSet *> conjuntos
            = { &menu->dados().TTBEmpresas(), &menu->dados().TTBFiliais(), &menu->dados().TTBRegioes(),
                &menu->dados().TTBReprese(), &menu->dados().TTBComp_Pluvan() };
        for (QueryDataSet *conjunto : conjuntos) {
            conjunto->open();
            QCOMPARE(conjunto->recordCount(), 0);
        }
        for (QueryDataSet *conjunto : conjuntos)
            conjunto->close();

        // Two companies with one region and one representative each: company 1 has region 5 and
        // representative 9, company 2 has region 6 and representative 8. The differing numbers
        // show which company a dataset stands on.
        for (const QString &sql : { u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC) VALUES (1, 'Empresa Um')"_qs,
                                    u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC) VALUES (2, 'Empresa Dois')"_qs,
                                    u"INSERT INTO TBREGIOES (CODEMP, CODREG, DESCRICAO) VALUES (1, 5, 'NORTE')"_qs,
                                    u"INSERT INTO TBREGIOES (CODEMP, CODREG, DESCRICAO) VALUES (2, 6, 'SUL')"_qs,
                                    u"INSERT INTO TBREPRESE (CODEMP, CODREP, RAZSOC) VALUES (1, 9, 'Rep Um')"_qs,
                                    u"INSERT INTO TBREPRESE (CODEMP, CODREP, RAZSOC) VALUES (2, 8, 'Rep Dois')"_qs,
                                    u"INSERT INTO TBCOMP_PLUVAN (IDCOMP, DESCRICAO) VALUES (3, 'Contador')"_qs })
            executar(*menu, sql);
        QCOMPARE(menu->frxDBTBEmpresas.Nome, u"TTBEmpresas"_qs);
        QCOMPARE(menu->frxDBTBFiliais.Nome, u"TTBFiliais"_qs);
        // Abrir opens the dataset behind the report's data source and returns it, so the same
        // object as in the data module is expected. The test itself opens none of the other
        // datasets again after closing them.
        QCOMPARE(menu->frxDBTBEmpresas.Abrir(), &menu->dados().TTBEmpresas());
        QCOMPARE(menu->dados().TTBEmpresas().fieldByName(u"RAZSOC").asString(), u"Empresa Um"_qs);
        QCOMPARE(menu->dados().TTBRegioes().recordCount(), 2);
        QCOMPARE(menu->dados().TTBReprese().fieldByName(u"CODREP").asInteger(), 9);
        QCOMPARE(menu->dados().TTBComp_Pluvan().fieldByName(u"IDCOMP").asInteger(), 3);
        // Moving from company 1 to company 2 takes the current representative from 9 to 8 without
        // a call on that dataset. The regions counted above are 2, one of each company.
        menu->dados().TTBEmpresas().next();
        QCOMPARE(menu->dados().TTBReprese().fieldByName(u"CODREP").asInteger(), 8);
        QVERIFY(menu->frxDBTBFiliais.Abrir()->isActive());
        QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join(u'|')));
        QVERIFY(!menu->boAlterouPedidos && !menu->boAlterouAssistencias);
    }

    void searchCatalogueOnTheMainConnection()
    {
        Dialogos dialogos;
        dialogos.respostas[u"FEntrada"_qs] = entrarCom(u"qualquer"_qs);
        dialogos.respostas[u"FConfig"_qs] = [](QDialog &) { return int(QDialog::Rejected); };
        auto menu = novoMenu(dialogos);
        menu->show();
        menu->FormShow();
        m_mensagens.clear();
        // The return value is the new search's key. The last argument lists its fields, and the
        // single name given here becomes the one row counted in RPCONSULTACAMPOS.
        const int id = menu->GerenciadorConsultas->AddNewSearch(
            u"Clientes"_qs, u"Todos os clientes"_qs, sdtSearchData, u"ADM"_qs, QString(),
            u"object SearchDlg1: TQNSearchDialogEX\nend"_qs, { u"NOME"_qs });
        QVERIFY(id > 0);
        QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join(u'|')));
        {
            // A second transaction on the same session sees committed rows only, so finding the
            // field's row shows that AddNewSearch committed by itself. The block ends this
            // transaction before the editor is opened.
            FbTransaction outra(menu->BancoLocal().SessaoInterbase());
            FbStatement contagem(
                outra, u"SELECT COUNT(*) FROM RPCONSULTACAMPOS WHERE ID_CONSULTA = "_qs + QString::number(id));
            contagem.open();
            QVERIFY(contagem.fetch());
            QCOMPARE(contagem.value(0).toInt(), 1);
        }
        // Execute returns the editor's widget, which must be the very widget inside the one window
        // of the area. A merged tab in the ribbon shows that its bars were taken over.
        QWidget *editor = menu->GerenciadorConsultas->Execute();
        QCOMPARE(menu->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(menu->mdiArea()->subWindowList().constFirst()->widget(), editor);
        QVERIFY(menu->barraBotoes->mergeTab());
        editor->close();
    }

    void ribbonTabsAndStatusBar()
    {
        Dialogos dialogos;
        // No FormShow here: tabs, status bar and transaction control exist once the menu is
        // constructed, without a connection or a login. The region panel therefore still holds its
        // bare label, which a login in region 12 turns into "REGIÃO 12".
        auto menu = novoMenu(dialogos);
        QStringList abas;
        for (const RibbonTab *aba : menu->barraBotoes->tabs())
            abas << aba->caption();
        QCOMPARE(abas,
                 (QStringList{ u"Utilitários"_qs, u"Comercial"_qs, u"Consultas"_qs, u"Relatórios"_qs, u"Suporte"_qs }));
        QCOMPARE(menu->barraBotoes->activeTab()->caption(), u"Comercial"_qs);
        QCOMPARE(menu->painelStatus(2)->text(), u"REGIÃO"_qs);
        QVERIFY(menu->findChild<TQNTransactionControlManager *>(u"GerenciadorTransacoes"_qs));
        QCOMPARE(menu->ControleTransacao->Caption(), u"Menu principal"_qs);
        QCOMPARE(menu->GerenciadorTransacoes->Sessions().size(), 1);
    }

    // The caption follows this machine's address: a caption holding a longer
    // address that merely contains it is replaced too.
    void captionTakesTheWholeAddress()
    {
        // EnderecoIP picks the address out of all those the machine's name resolves to. It returns
        // an empty text when there is no IPv4 one, and then there is nothing to compare.
        const QString endereco = TFMenu::EnderecoIP(QHostInfo::fromName(QHostInfo::localHostName()).addresses());
        if (endereco.isEmpty())
            QSKIP("this machine's name has no IPv4 address");
        Dialogos dialogos;
        auto menu = novoMenu(dialogos);
        // Adding a 5 to the machine's address gives a longer one that begins with the right text.
        // A check that only asked whether the caption contains the address would find it up to
        // date and leave the 5 there.
        menu->setWindowTitle(u"Tavimor - Zorir Odedoza (%1)"_qs.arg(endereco + u'5'));
        menu->Timer2Timer();
        // Polls while the event loop runs, so the caption may also change some time after
        // Timer2Timer has returned.
        QTRY_COMPARE(menu->windowTitle(), u"Tavimor - Zorir Odedoza (%1)"_qs.arg(endereco));
    }

    void enterMovesFromTheMainFormsClasses()
    {
        Dialogos dialogos;
        auto menu = novoMenu(dialogos);
        const auto *enter = menu->findChild<TQNEnter *>(u"EnterTab"_qs);
        QVERIFY(enter);
        const QStringList classes = enter->ClassList();
        // The exact count catches a class added or removed by mistake; a deliberate change to the
        // list has to change this number too. The names below pin down both sides, such as
        // TQNDBNumber in the list and TQNDBEdit outside it.
        QCOMPARE(classes.size(), 37);
        for (const char *nome : { "TEdit", "TQNEdit", "TQNDBNumber", "TQNDBComboBoxEdit", "TcxDBExtLookupComboBox" })
            QVERIFY2(classes.contains(QLatin1String(nome)), nome);
        for (const char *nome : { "TQNDBEdit", "TQNLookupEdit", "TQNDBLookupComboBox", "TwwDBEdit" })
            QVERIFY2(!classes.contains(QLatin1String(nome)), nome);
        QVERIFY(!enter->AutoSkip());
        QVERIFY(enter->KeyBoardArrows());
    }

    void passwordLoginAndStatusBar()
    {
        Dialogos dialogos;
        {
            // This first menu only brings the database into being and fills it. It is destroyed at
            // the end of the block, so the login under test starts with the user and the regions
            // already there.
            auto menu = novoMenu(dialogos);
            menu->FormShow(); // nobody yet: the login says so
            usuarioPrincipal(*menu);
        }
        // An equipment number in the ini file satisfies the check after the login, which would
        // otherwise open FConfig. This file and the one the login is read from below differ only
        // by a hyphen in their names, and are two separate files.
        TIniFile(caminho(u"Tavimor-ZorirOdedoza.ini"_qs)).WriteInteger(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs, 4);
        m_mensagens.clear();

        int tentativas = 0;
        // Plays one dialog with two tries. "ABD" must be refused and leave the dialog open, so the
        // result is not Accepted and the function goes on. The second try uses key presses instead
        // of setText, as only typing shows the change to capitals: "abc" becomes "ABC".
        dialogos.respostas[u"FEntrada"_qs] = [&](QDialog &dialogo) {
            auto &entrada = static_cast<TFEntrada &>(dialogo);
            entrada.selecionarRegiao(u"12 - NORTE"_qs);
            entrada.edSenha->setText(u"ABD"_qs);
            entrada.btnOk->click();
            ++tentativas;
            if (entrada.result() == QDialog::Accepted)
                return int(QDialog::Accepted);
            entrada.edSenha->clear();
            QTest::keyClicks(entrada.edSenha, u"abc"_qs); // typed in capitals
            entrada.chSenha->setChecked(true);
            entrada.btnOk->click();
            return entrada.result();
        };
        auto menu = novoMenu(dialogos);
        menu->FormShow();
        // Counts the dialogs shown, not the passwords tried: the second try took place in the same
        // dialog, so 1 is expected.
        QCOMPARE(tentativas, 1);
        QCOMPARE(m_mensagens, QStringList{ u"Senha Incorreta !"_qs });
        QVERIFY(menu->isLogged());
        QCOMPARE(menu->GetIdRegiaoLogado(), 12.0);
        QCOMPARE(menu->GetIdEmpresaLogado(), 3.0);
        QCOMPARE(menu->SenhaLogin(), u"ABC"_qs); // for the company server's login, in memory only
        QCOMPARE(menu->painelStatus(0)->text(), u"NORTE"_qs);
        QCOMPARE(menu->painelStatus(1)->text(), u"Versão "_qs + menu->versaoSistema());
        QCOMPARE(menu->painelStatus(2)->text(), u"REGIÃO 12"_qs);
        // The version file holds the version in Latin-1 followed by a Windows line end, and
        // nothing more.
        QCOMPARE(conteudo(caminho(u"versaoEmUso.txt"_qs)), menu->versaoSistema().toLatin1() + "\r\n");

        const TIniFile login(caminho(u"TavimorZorirOdedoza.ini"_qs));
        QCOMPARE(login.ReadString(u"LOGIN"_qs, u"REGIAO"_qs, {}), u"12 - NORTE"_qs);
        // The default "?" would come back if the key were absent. An empty result therefore means
        // the key is in the file without a password, although "Salvar senha" was ticked.
        QCOMPARE(login.ReadString(u"LOGIN"_qs, u"SENHA"_qs, u"?"_qs), QString());
        QDirIterator arquivos(m_programFolder.path(), QDir::Files, QDirIterator::Subdirectories);
        while (arquivos.hasNext()) {
            const QString arquivo = arquivos.next();
            // The database is left out because its user table holds the password itself. Every
            // other file in the program folder and below it must be free of the text.
            if (!arquivo.endsWith(u".GDB"))
                QVERIFY2(!conteudo(arquivo).contains("ABC"), qPrintable(arquivo));
        }

        // The next start fills the remembered region and password.
        QString senhaLembrada, regiaoLembrada;
        // Reads the two fields before pressing Ok, so they hold what the dialog filled in by
        // itself. The answer registered for the first login is replaced; the menu already running
        // uses the new one.
        dialogos.respostas[u"FEntrada"_qs] = [&](QDialog &dialogo) {
            auto &entrada = static_cast<TFEntrada &>(dialogo);
            senhaLembrada = entrada.edSenha->text();
            regiaoLembrada = entrada.textoRegiao();
            entrada.btnOk->click();
            return entrada.result();
        };
        // Logs off and runs the next login within the same call, so both remembered values are set
        // when it returns.
        menu->btnLogoffClick();
        QCOMPARE(senhaLembrada, u"ABC"_qs);
        QCOMPARE(regiaoLembrada, u"12 - NORTE"_qs);
        QVERIFY(menu->isLogged());

        // The master access code logs in, but is not the user's password for the company server.
        qputenv("TAVIMOR_ACCESS_CODE", "4821");
        dialogos.respostas[u"FEntrada"_qs] = entrarCom(u"4821"_qs);
        menu->btnLogoffClick();
        // Removed before the checks, because a failed check returns from the test and would leave
        // the code in the environment of the tests that follow.
        qunsetenv("TAVIMOR_ACCESS_CODE");
        QVERIFY(menu->isLogged());
        QCOMPARE(menu->SenhaLogin(), QString());
    }

    // Made while the splash shows: the connection and the login dialog, which
    // the show sequence then uses as it is, and frees.
    // The login's region field and its list are in the dialog's own font,
    // and the list drops down as tall as its regions (at least one row).
    void regionListInTheDialogsFontAndSizedToItsRows()
    {
        Dialogos dialogos;
        QList<int> linhas;
        // Records how many rows the list would drop down for each login shown. The login is then
        // cancelled, yet the connection stays open, so the test can still change the region table
        // afterwards.
        dialogos.respostas[u"FEntrada"_qs] = [&](QDialog &dialogo) {
            auto &entrada = static_cast<TFEntrada &>(dialogo);
            // On failure QCOMPARE executes a plain return, which does not compile in a function
            // returning int. The small void function around it, called on the spot, gives it a
            // place to return from.
            [&] { QCOMPARE(entrada.edRegiao->font(), entrada.font()); }();
            linhas << entrada.edRegiao->dropDownCount();
            return int(QDialog::Rejected);
        };
        {
            auto menu = novoMenu(dialogos);
            menu->FormShow();
            // Takes effect at the next login: the list is filled from the table when the dialog is
            // made, so each change to the regions is followed by a new menu.
            executar(*menu, u"DELETE FROM REGIAO"_qs);
        }
        {
            auto menu = novoMenu(dialogos);
            menu->FormShow();
            usuarioPrincipal(*menu); // regions 7 - SUL and 12 - NORTE
        }
        auto menu = novoMenu(dialogos);
        menu->FormShow();
        // Three logins give three numbers. The first depends on the regions left by earlier tests
        // and is skipped by mid(1). The second had no region and gets the minimum of 1, the third
        // had two regions and gets 2.
        QCOMPARE(linhas.mid(1), (QList<int>{ 1, 2 }));
    }

    void preparedLoginFollowsTheSplash()
    {
        Dialogos dialogos;
        // Set while the dialog is open and only compared afterwards, never followed: the dialog is
        // freed by the time FormShow returns. The window flags are copied inside the answer for
        // the same reason.
        const TFEntrada *mostrada = nullptr;
        Qt::WindowFlags bordas;
        dialogos.respostas[u"FEntrada"_qs] = [&](QDialog &dialogo) {
            mostrada = static_cast<TFEntrada *>(&dialogo);
            bordas = dialogo.windowFlags();
            return entrarCom(u"ABC"_qs)(dialogo);
        };
        auto menu = novoMenu(dialogos);
        m_mensagens.clear();
        // Connects and builds the login as a child of the menu without showing it or giving a
        // message. The user "ABC" it will log in was inserted by the test before this one.
        menu->PrepararEntrada();
        QVERIFY(menu->BancoLocal().SessaoInterbase().isAttached());
        const auto *preparada = menu->findChild<TFEntrada *>();
        QVERIFY(preparada);
        QVERIFY(dialogos.mostrados.isEmpty());
        QVERIFY(m_mensagens.isEmpty());

        menu->FormShow();
        // The same address proves that FormShow used the prepared dialog instead of making a
        // second one. The search by type further down then finds none, so the dialog was also
        // freed.
        QCOMPARE(mostrada, preparada);
        // A dialog's border without an owner: no minimise or maximise box.
        QVERIFY(!(bordas & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(bordas.testFlags(Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint));
        QVERIFY(!menu->findChild<TFEntrada *>());
        QVERIFY(menu->isLogged());
        QVERIFY(!menu->Encerrando());
    }

    // The password field's text the user did not type (the remembered
    // password, the one just refused) is replaced by what is typed after a
    // click in it, not typed onto: the right password is taken at once.
    void typedPasswordReplacesTheOneNotTyped_data()
    {
        QTest::addColumn<QString>("lembrada"); // "Salvar senha" at the last login
        QTest::addColumn<QStringList>("digitadas"); // each typed after a click in the field, then "Ok"
        QTest::addColumn<QStringList>("textos"); // the field's text at each "Ok"
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("remembered") << u"ABC"_qs << QStringList{ u"abc"_qs } << QStringList{ u"ABC"_qs }
                                    << QStringList();
        // The remembered password no longer matches the one in the database. Typing must replace
        // it and give "ABC"; typed onto the old text it would be "XYZWABC" and be refused.
        QTest::newRow("remembered, since changed")
            << u"XYZW"_qs << QStringList{ u"abc"_qs } << QStringList{ u"ABC"_qs } << QStringList();
        // An empty first column means that nothing is remembered. "ABD" is refused and stays in
        // the field, and the second text must take its place: "ABC", not "ABDABC".
        QTest::newRow("after a refusal") << QString() << QStringList{ u"abd"_qs, u"abc"_qs }
                                         << QStringList{ u"ABD"_qs, u"ABC"_qs }
                                         << QStringList{ u"Senha Incorreta !"_qs };
    }

    void typedPasswordReplacesTheOneNotTyped()
    {
        QFETCH(QString, lembrada);
        QFETCH(QStringList, digitadas);
        Dialogos dialogos;
        {
            auto menu = novoMenu(dialogos);
            menu->FormShow();
            usuarioPrincipal(*menu);
        }
        TIniFile(caminho(u"Tavimor-ZorirOdedoza.ini"_qs)).WriteInteger(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs, 4);
        // Writes the remembered login directly, so no successful login with that password is
        // needed; "XYZW" would never get through one. The last argument says whether to save it,
        // which is false for the row without a password.
        EntradaRegras::GravarLogin(u"12 - NORTE"_qs, lembrada, !lembrada.isEmpty());
        m_mensagens.clear();

        QStringList textos;
        dialogos.respostas[u"FEntrada"_qs] = [&](QDialog &dialogo) {
            auto &entrada = static_cast<TFEntrada &>(dialogo);
            entrada.show();
            // A field gains the focus from a click only in an active window. If the window never
            // becomes active the login is given up, textos stays empty and the comparison after
            // FormShow fails.
            if (!QTest::qWaitForWindowActive(&entrada))
                return int(QDialog::Rejected);
            for (const QString &senha : std::as_const(digitadas)) {
                QTest::mouseClick(entrada.edSenha, Qt::LeftButton);
                // Key presses sent to a field without the focus would not show what a user gets,
                // so the loop stops and the missing entry in textos makes the test fail.
                if (!entrada.edSenha->hasFocus())
                    break;
                QTest::keyClicks(entrada.edSenha, senha);
                // Taken before Ok is clicked, so it is the text the login is about to check. After
                // an accepted password the loop ends and the remaining texts are not typed.
                textos << entrada.edSenha->text();
                QTest::mouseClick(entrada.btnOk, Qt::LeftButton);
                if (entrada.result() == QDialog::Accepted)
                    break;
            }
            return entrada.result();
        };
        auto menu = novoMenu(dialogos);
        menu->PrepararEntrada(); // as while the splash shows
        menu->FormShow();
        // Compares with the column of that name in the current data row.
        QTEST(textos, "textos");
        QTEST(m_mensagens, "mensagens");
        QVERIFY(menu->isLogged());
        QCOMPARE(menu->SenhaLogin(), u"ABC"_qs);
    }

    // The password is checked against a company server's verifier (a slow
    // hash) off the window's thread: the dialog keeps painting under the
    // hourglass, and "Ok" clicked again or Enter during the check run
    // nothing: the password is taken, or refused with its message, once.
    void loginChecksTheVerifierWithoutFreezing_data()
    {
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("logado");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("right") << u"abc"_qs << true << QStringList();
        QTest::newRow("wrong") << u"abd"_qs << false << QStringList{ u"Senha Incorreta !"_qs };
    }

    void loginChecksTheVerifierWithoutFreezing()
    {
        QFETCH(QString, senha);
        QFETCH(bool, logado);
        Dialogos dialogos;
        {
            auto menu = novoMenu(dialogos);
            menu->FormShow();
            usuarioPrincipal(*menu);
            // Replaces the plain password with a verifier made from "ABC" in capitals, the form in
            // which the field hands over what is typed. With this value the login takes the slow
            // path.
            executar(*menu, u"UPDATE USUARIO SET SENHA = '%1'"_qs.arg(PasswordVerifier::make(u"ABC"_qs)));
        }
        TIniFile(caminho(u"Tavimor-ZorirOdedoza.ini"_qs)).WriteInteger(u"ID_EQUIPAMENTO"_qs, u"ID_EQUIPAMENTO"_qs, 4);
        m_mensagens.clear();

        // A click where the user clicks: at the button's place in the window.
        const auto clicar = [](QPushButton *botao) {
            QWidget *janela = botao->window();
            QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, {}, botao->mapTo(janela, botao->rect().center()));
        };
        bool ampulheta = false;
        dialogos.respostas[u"FEntrada"_qs] = [&](QDialog &dialogo) {
            auto &entrada = static_cast<TFEntrada &>(dialogo);
            entrada.show();
            if (!QTest::qWaitForWindowExposed(&entrada))
                return int(QDialog::Rejected);
            entrada.selecionarRegiao(u"12 - NORTE"_qs);
            entrada.edSenha->setFocus();
            QTest::keyClicks(entrada.edSenha, senha);
            // Runs once the window's thread turns its event loop: during the check.
            QTimer::singleShot(0, &entrada, [&] {
                // There is no override cursor outside the check, so the pointer may be null and
                // the flag then stays false. It becomes true only if this runs while the check is
                // in progress.
                const QCursor *cursor = QGuiApplication::overrideCursor();
                ampulheta = cursor && cursor->shape() == Qt::WaitCursor;
                // Both try to start a second check during the first. If one succeeded, the wrong
                // password would be refused twice and m_mensagens would hold two texts instead of
                // the one in the data row.
                clicar(entrada.btnOk);
                QTest::keyClick(entrada.windowHandle(), Qt::Key_Return);
            });
            clicar(entrada.btnOk);
            // Read straight after the click, so the button's handler must not return before the
            // check has finished, although the event loop runs meanwhile.
            return entrada.result();
        };
        auto menu = novoMenu(dialogos);
        menu->FormShow();
        QVERIFY(ampulheta);
        // The hourglass has to be gone again after both outcomes, the accepted password and the
        // refused one.
        QVERIFY(!QGuiApplication::overrideCursor());
        QTEST(m_mensagens, "mensagens");
        QCOMPARE(menu->isLogged(), logado);
        // The menu keeps the password as entered, in capitals, not the verifier from the table;
        // after a refusal it keeps none.
        QCOMPARE(menu->SenhaLogin(), logado ? u"ABC"_qs : QString());
    }

    void standardFormOpensFromTheMenu()
    {
        Dialogos dialogos;
        dialogos.respostas[u"FEntrada"_qs] = entrarCom(u"ABC"_qs);
        auto menu = novoMenu(dialogos);
        menu->show();
        menu->FormShow();
        QVERIFY(menu->isLogged());
        // Ties an action's name to a function that makes its screen. The function is not called
        // until the action is triggered, with the menu's context and the parent for the new
        // widget.
        menu->RegistrarTela(u"actClientes"_qs, [](const TScreenContext &context, QWidget *parent) {
            return new TFClienteTeste(context, parent);
        });
        // This function must not run in the test: the trigger further down is refused first, which
        // is why the area still counts one window.
        menu->RegistrarTela(u"actAtendimento"_qs, [](const TScreenContext &, QWidget *) { return new QWidget; });
        m_mensagens.clear();
        menu->acao(u"actClientes"_qs)->trigger();
        // Lets work that the opening left in the event queue run before the messages are checked,
        // the second call taking up what the first one may have queued.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY2(m_mensagens.isEmpty(), qPrintable(m_mensagens.join(u'|')));
        auto *cliente = menu->findChild<TFClienteTeste *>();
        QVERIFY(cliente);
        QCOMPARE(cliente->objectName(), u"FClienteTeste"_qs);
        QVERIFY(menu->mdiArea()->subWindowList().size() == 1);
        QVERIFY(menu->barraBotoes->mergeTab());

        // Starting a new record opens the screen's transaction, so the register counts as in use.
        // The cancel at the end closes that insertion before the menu is destroyed.
        cliente->actAdd->trigger();
        QVERIFY(cliente->TransactionControl->InTransaction());
        // The register is open under its own name: the service call is refused.
        cliente->setObjectName(u"FPessoa"_qs);
        menu->acao(u"actAtendimento"_qs)->trigger();
        QCOMPARE(m_mensagens, QStringList{ MenuRegras::MensagemEmUso() });
        QCOMPARE(menu->mdiArea()->subWindowList().size(), 1);
        cliente->actCancel->trigger();
    }

    // A screen that takes the focus while it is created is still the area's
    // active window, its bars the ribbon's active tab.
    void screenFocusedWhileCreatedIsActive()
    {
        Dialogos dialogos;
        dialogos.respostas[u"FEntrada"_qs] = entrarCom(u"ABC"_qs);
        auto menu = novoMenu(dialogos);
        menu->show();
        // Has to come before the screen is opened: a field in a window that is not active does not
        // really receive the focus, and the case under test would not arise.
        QVERIFY(QTest::qWaitForWindowActive(menu.get()));
        menu->FormShow();
        QVERIFY(menu->isLogged());
        menu->RegistrarTela(u"actClientes"_qs, [](const TScreenContext &context, QWidget *parent) {
            return new TFFocoAoCriar(context, parent);
        });
        menu->acao(u"actClientes"_qs)->trigger();
        // Looked up without running the event loop first, so the screen must be created and
        // activated within the trigger itself.
        auto *tela = menu->findChild<TFFocoAoCriar *>();
        QVERIFY(tela);
        QVERIFY(menu->mdiArea()->activeSubWindow());
        QCOMPARE(menu->mdiArea()->activeSubWindow()->widget(), tela);
        QVERIFY(menu->barraBotoes->mergeTab());
        QCOMPARE(menu->barraBotoes->activeTab(), menu->barraBotoes->mergeTab());
    }

    void unreadMessagesAreAnnounced()
    {
        Dialogos dialogos;
        dialogos.respostas[u"FEntrada"_qs] = entrarCom(u"ABC"_qs);
        auto menu = novoMenu(dialogos);
        menu->FormShow();
        // Rows from elsewhere would change the number in the notice. Of the three inserted below,
        // 1 and 2 are unread ('N') and 3 is read ('S'), so the text must say 2.
        executar(*menu, u"DELETE FROM MENSAGEM_DESTINO"_qs);
        for (int id : { 1, 2 })
            executar(*menu,
                     u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_DESTINATARIO, BO_LIDA) "
                     "VALUES (%1, 5, 'N')"_qs.arg(id));
        executar(*menu,
                 u"INSERT INTO MENSAGEM_DESTINO (ID_MENSAGEMDESTINO, ID_DESTINATARIO, BO_LIDA) "
                 "VALUES (3, 5, 'S')"_qs);
        m_mensagens.clear();
        // No messages screen yet: the notice alone, and the log-off goes on.
        menu->btnLogoffClick();
        QCOMPARE(m_mensagens, QStringList{ u"Você possui 2 mensagem(ns) não lida(s) na sua caixa de entrada."_qs });

        int abertas = 0;
        // With a screen registered for the messages, the same log-off now opens it after the
        // notice. The counter tells a second opening from a window that was left open.
        menu->RegistrarTela(u"actMensagens"_qs, [&abertas](const TScreenContext &, QWidget *) {
            ++abertas;
            return new QWidget;
        });
        menu->btnLogoffClick();
        QCOMPARE(abertas, 1);
        // The function above gives its widget no name, so the name searched for here has to come
        // from the menu.
        QVERIFY(TFMenu::Localiza_Form(u"fmensagem"_qs));
        menu->btnLogoffClick(); // the log-off closed it: opened again
        QCOMPARE(abertas, 2);
        // Leaves no unread message behind, so later logins of this user are not announced.
        executar(*menu, u"DELETE FROM MENSAGEM_DESTINO"_qs);
    }

    void connectionFailureShowsTheSettings()
    {
        TIniFile ini(caminho(u"Tavimor-ZorirOdedoza.ini"_qs));
        // Nothing can be created under /proc, not even by an administrator, so the connection
        // fails instead of a new database being made at that path.
        ini.WriteString(u"BANCODADOS"_qs, u"BANCO DADOS"_qs, u"/proc/nao/existe/TAVIMOR.GDB"_qs);
        Dialogos dialogos;
        // Plays the user who corrects the path in the settings. FormShow then connects with the
        // new path and goes on to the login in the same call.
        dialogos.respostas[u"FConfiguracoes"_qs] = [this](QDialog &dialogo) {
            auto &configuracoes = static_cast<TFConfiguracoes &>(dialogo);
            configuracoes.edBaseDados->setText(caminho(u"BANCODADOS/TAVIMOR.GDB"_qs));
            configuracoes.btnOk->click();
            return configuracoes.result();
        };
        dialogos.respostas[u"FEntrada"_qs] = entrarCom(u"ABC"_qs);
        auto menu = novoMenu(dialogos);
        menu->FormShow();
        QCOMPARE(dialogos.mostrados.first(), u"FConfiguracoes"_qs);
        QVERIFY(menu->BancoLocal().SessaoInterbase().isAttached());
        QVERIFY(menu->isLogged());
        // The same TIniFile object returns what the settings dialog wrote meanwhile, so the
        // corrected path was saved and not just used for this run.
        QCOMPARE(ini.ReadString(u"BANCODADOS"_qs, u"BANCO DADOS"_qs, {}), caminho(u"BANCODADOS/TAVIMOR.GDB"_qs));

        // Cancelled: the program ends without a login. What was prepared
        // while the splash showed failed without a word and changes nothing.
        ini.WriteString(u"BANCODADOS"_qs, u"BANCO DADOS"_qs, u"/proc/nao/existe/TAVIMOR.GDB"_qs);
        // Has no answers registered, and the settings dialog that opens then counts as cancelled.
        Dialogos cancela;
        auto outro = novoMenu(cancela);
        m_mensagens.clear();
        outro->PrepararEntrada();
        // Unlike FormShow, PrepararEntrada does not ask for settings when the connection fails: it
        // leaves no dialog behind and the window's own start sequence meets the failure again.
        QVERIFY(!outro->BancoLocal().SessaoInterbase().isAttached());
        QVERIFY(!outro->findChild<TFEntrada *>());
        QVERIFY(m_mensagens.isEmpty());
        outro->show();
        outro->FormShow();
        QCOMPARE(cancela.mostrados, QStringList{ u"FConfiguracoes"_qs });
        QVERIFY(outro->Encerrando());
        // The window may be closed from the event loop after FormShow has returned, so this waits
        // for it.
        QTRY_VERIFY(!outro->isVisible());
        // The tests that follow connect through this ini file, so the working path has to be put
        // back.
        ini.WriteString(u"BANCODADOS"_qs, u"BANCO DADOS"_qs, caminho(u"BANCODADOS/TAVIMOR.GDB"_qs));
    }

    void newKeysFromTheClock_data()
    {
        QTest::addColumn<QDateTime>("momento");
        QTest::addColumn<double>("id");
        // The key is the date and time written as digits, year of two figures first, and made
        // negative. The milliseconds are not padded: 250101, 000000 and 7 give -2501010000007.
        QTest::newRow("new year") << QDateTime(QDate(2025, 1, 1), QTime(0, 0, 0, 7)) << -2501010000007.0;
        // Two figures of milliseconds make the number one digit longer than above: 240305, 140709
        // and 45 give -24030514070945. Up to 15 digits still fit a double exactly.
        QTest::newRow("afternoon") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 45)) << -24030514070945.0;
    }

    void newKeysFromTheClock()
    {
        QFETCH(QDateTime, momento);
        Dialogos dialogos;
        auto menu = novoMenu(dialogos);
        // The clock stands still while this object lives, so both calls below see the same moment.
        const Clock::Fixed relogio(momento);
        QTEST(menu->GerarNovoId(), "id");
        // The other key is simply the milliseconds since midnight: 7 in the first row, and
        // 50829045 for 14:07:09.045 in the second.
        QCOMPARE(menu->GenerateNewId(), momento.time().msecsSinceStartOfDay());
    }

    // The main form shows the application's errors while it lives; then they
    // go back where they went before.
    void errorsAreShownCleaned()
    {
        // The code 335544665 is Firebird's violation of a primary or unique key. The menu turns
        // the whole text into the short message that the record is already registered, without the
        // statement.
        const Exception erro(u"ISC ERROR CODE:335544665\n\nISC ERROR MESSAGE:\nviolation of "
                             "PRIMARY or UNIQUE KEY\n\nSTATEMENT:\nINSERT"_qs);
        // Must exist before the menu is made: it receives the application's errors first, the menu
        // takes them over while it lives, and its destruction gives them back. The last error
        // therefore arrives here in its full, raw text.
        ShownErrors anteriores;
        {
            Dialogos dialogos;
            auto menu = novoMenu(dialogos);
            m_mensagens.clear();
            ApplicationErrors::show(erro);
            QCOMPARE(m_mensagens, QStringList{ QNMessageDlg::RegistroJaCadastrado() });
            QVERIFY(anteriores.messages.isEmpty());
        }
        ApplicationErrors::show(erro);
        QCOMPARE(m_mensagens.size(), 1);
        QCOMPARE(anteriores.messages, QStringList{ erro.message() });
    }

    // The main form talks to the user through its context: the application's
    // errors and what the dialogs it opens say (the settings).
    void messagesGoThroughTheContext()
    {
        Dialogos dialogos;
        dialogos.respostas[u"FConfig"_qs] = [](QDialog &dialogo) {
            auto &config = static_cast<TFConfig &>(dialogo);
            // An empty equipment number makes Ok refuse and leave the dialog open, so the function
            // returns Rejected itself. The refusal's message is what the test is after.
            config.edIDComp->setText(QString());
            config.btnOk->click(); // refused: no equipment number
            return int(QDialog::Rejected);
        };
        auto menu = novoMenu(dialogos);
        QStringList contexto;
        // From here on the menu's messages go to this function and no longer to the handler set in
        // initTestCase. The empty m_mensagens at the end shows that nothing took the old way.
        menu->context().setMessages([&](const QNMessageDlg::MessageRequest &pedido) {
            contexto << pedido.text;
            return int(QNMessageDlg::mrOk);
        });
        m_mensagens.clear();
        ApplicationErrors::show(Exception(u"Falhou"_qs));
        menu->btnConfiguracoesClick();
        QCOMPARE(contexto,
                 (QStringList{ u"Falhou"_qs,
                               u"O campo \"Nº Equipamento\" deve ser um número inteiro entre 1 e 2147483647."_qs }));
        QCOMPARE(m_mensagens, QStringList());
    }

    void captionDictionaryBesideTheFilterStore()
    {
        Dialogos dialogos;
        auto menu = novoMenu(dialogos);
        menu->FormShow();
        executar(*menu, u"DELETE FROM RPDICFIELDS"_qs);
        auto *dicionario = menu->findChild<TQNStoreFieldsLabelCDS *>(u"DadosLabelsCampos"_qs);
        QCOMPARE(dicionario, menu->DadosLabelsCampos);
        // The filter store refers to the same caption dictionary that a search by component name
        // finds, so screens reaching it either way share one set of captions.
        QCOMPARE(menu->FiltroBancoDados->storeFieldsLabelData(), dicionario);

        // "Ler Campos" over a screen's dataset commits through the filter
        // store's transaction: another connection sees the rows.
        QueryDataSet regioes;
        regioes.setTransaction(&menu->context().transaction());
        regioes.setSql(u"SELECT ID_REGIAO, DS_REGIAO FROM REGIAO"_qs);
        regioes.open();
        // The query has two fields, ID_REGIAO and DS_REGIAO, and each adds one caption to the
        // table emptied above.
        QCOMPARE(dicionario->ReadFields({ &regioes }), 2);
        // Opens a connection of its own with the menu's parameters. It can see nothing that is
        // still uncommitted, so a row found here was really committed.
        FbAttachment outra;
        outra.attach(menu->BancoLocal().SessaoInterbase().params());
        FbTransaction leitura(outra);
        FbStatement consulta(leitura, u"SELECT COUNT(*) FROM RPDICFIELDS WHERE FIELDNAME = 'DS_REGIAO'"_qs);
        consulta.open();
        QVERIFY(consulta.fetch());
        QCOMPARE(consulta.value(0).toInt(), 1);
    }

    void savedFiltersGoThroughTheMainFormsStore()
    {
        Dialogos dialogos;
        auto menu = novoMenu(dialogos);
        menu->FormShow();
        executar(*menu, u"DELETE FROM RPFILTRO"_qs);
        // The screens find the store on the main form by its component name.
        auto *store = menu->findChild<TQNFilterData *>(u"FiltroBancoDados"_qs);
        QCOMPARE(store, menu->FiltroBancoDados);
        QCOMPARE(store->systemOwner(), u"Tavimor-ZorirOdedoza"_qs);
        QVERIFY(store->userIsAdmin());
        QVERIFY(!store->userName().isEmpty());

        // A screen has work pending in the transaction the screens share.
        FbTransaction &compartilhada = menu->context().transaction();
        // Left uncommitted on purpose. If saving a filter used this transaction its commit would
        // take the row along, and if removing one rolled it back the row would be lost; region 99
        // is looked for after both steps.
        compartilhada.executeImmediate(
            u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA) VALUES (99, 'PENDENTE', 1)"_qs);

        auto tabela = serviceCallTable();
        // The name is that of a second copy of a screen. The filter is stored for "FAtendimento",
        // without the "_2", so all copies of the screen share their filters. The table is held by
        // tabela, which is declared first and so outlives the form.
        FilterPanelForm tela(tabela.get(), u"FAtendimento_2"_qs);
        TQNDBFilterPanel &painel = *tela.panel;
        painel.setFilterData(menu->FiltroBancoDados);
        painel.InitializeFilter();
        painel.CreateNewFilter();
        painel.AddNewFieldOnFilter(u"RAZAO_SOCIAL"_qs, ltLogicalEqual);
        painel.SaveNewFilter(u"POR RAZÃO SOCIAL"_qs);

        FbAttachment outra;
        outra.attach(menu->BancoLocal().SessaoInterbase().params());
        // Starts a new transaction for each query, so it sees what was committed up to that
        // moment. Without a row it returns an invalid QVariant, which reads as 0 or an empty text.
        auto gravado = [&outra](const QString &sql) {
            FbTransaction leitura(outra);
            FbStatement consulta(leitura, sql);
            consulta.open();
            return consulta.fetch() ? consulta.value(0) : QVariant();
        };
        // In SQL a NULL in one part makes the whole joined text NULL, so this one comparison also
        // shows that all six columns were filled.
        QCOMPARE(gravado(u"SELECT NOMEFILTRO || '|' || FORMULARIO_ORIGEM || '|' || COMPONENTE_FILTRO || '|' || "
                         "SISTEMA || '|' || BO_PUBLICO || '|' || INCLUIU_USUARIO FROM RPFILTRO"_qs)
                     .toString(),
                 u"POR RAZÃO SOCIAL|FAtendimento|dbFilter|Tavimor-ZorirOdedoza|S|"_qs + store->userName());
        QCOMPARE(painel.GetFilterNameSelected(), u"POR RAZÃO SOCIAL"_qs);
        // The screen's pending row was neither committed by the save...
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM REGIAO WHERE ID_REGIAO = 99"_qs).toInt(), 0);

        // ...nor rolled back by a removal.
        QNMessageDlg::ScopedHandler sim([this](const QNMessageDlg::MessageRequest &r) {
            m_mensagens << r.text;
            return int(QNMessageDlg::mrYes);
        });
        // Entry 3 of the menu is the removal, as its question shows. The deletion is committed at
        // once, since the other connection no longer finds the filter.
        painel.SaveFilterMenuClick(3);
        QCOMPARE(m_mensagens.last(), u"Remover o Filtro de Dados ?"_qs);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM RPFILTRO WHERE NOMEFILTRO IS NOT NULL"_qs).toInt(), 0);
        QCOMPARE(painel.comboListFilters()->count(), 0);
        // The pending row is committed only now. That the other connection then finds it shows the
        // removal left the shared transaction alone.
        compartilhada.commitRetaining();
        QCOMPARE(gravado(u"SELECT DS_REGIAO FROM REGIAO WHERE ID_REGIAO = 99"_qs).toString(), u"PENDENTE"_qs);
        // Takes the extra region out again, so it does not turn up in a later login's list.
        executar(*menu, u"DELETE FROM REGIAO WHERE ID_REGIAO = 99"_qs);
    }

    // Each entry of the ribbon shows a full-colour picture of its own; the
    // style greys it while the entry is disabled.
    void ribbonEntriesHaveColourIconsOfTheirOwn()
    {
        QNIconUtils::UseProgramIcons();
        Dialogos dialogos;
        auto menu = novoMenu(dialogos);
        QStringList nomes{ u"btnConfiguracoes"_qs, u"btnConfiguracoesBancoDados"_qs, u"btnManutencaoBancoDados"_qs,
                           u"btnRestaurarBancoDados"_qs, u"btnLogoff"_qs };
        // The five entries above are not in the list of the menu rules; the rest come from it, so
        // a new entry there is tested without a change here.
        for (const MenuRegras::TEntradaMenu &entrada : MenuRegras::Entradas())
            nomes << entrada.Acao;
        // The most saturated pixel: 0 for a grey picture.
        const auto saturacao = [](const QImage &imagem) {
            int maior = 0;
            for (int y = 0; y < imagem.height(); ++y)
                for (int x = 0; x < imagem.width(); ++x)
                    if (const QColor cor = imagem.pixelColor(x, y); cor.alpha() > 128)
                        maior = qMax(maior, cor.hsvSaturation());
            return maior;
        };
        // Maps the bytes of a picture to the entry that showed it first, so a repeat can be
        // reported with both names.
        QHash<QByteArray, QString> donos;
        for (const QString &nome : std::as_const(nomes)) {
            const QAction *acao = menu->acao(nome);
            QVERIFY2(acao, qPrintable(nome));
            const QIcon icone = acao->icon();
            QVERIFY2(!icone.isNull(), qPrintable(nome));
            // One fixed format and size makes the bytes of two icons comparable. The size is
            // checked as well, because QIcon may return a smaller pixmap than the one asked for.
            const QImage normal = icone.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(normal.size(), QSize(32, 32));
            QVERIFY2(saturacao(normal) > 100, qPrintable(nome + u" is grey"_qs));
            const QImage desabilitado = icone.pixmap(32, QIcon::Disabled).toImage();
            QVERIFY2(saturacao(desabilitado.convertToFormat(QImage::Format_ARGB32)) < 60,
                     qPrintable(nome + u" is not greyed when disabled"_qs));
            // Copies the pixels, so the key stays valid after the image is gone. A row takes 32
            // times 4 bytes with no padding, 4096 bytes in all, so equal pictures give equal keys.
            const QByteArray bits(reinterpret_cast<const char *>(normal.constBits()), normal.sizeInBytes());
            QVERIFY2(!donos.contains(bits), qPrintable(nome + u" shares the icon of "_qs + donos.value(bits)));
            donos.insert(bits, nome);
        }
    }

    void exceptionInAnySlotIsShown()
    {
        Dialogos dialogos;
        auto menu = novoMenu(dialogos);
        // The menu as context cancels the call if it is destroyed first. The exception leaves the
        // slot inside the event loop that the next line runs, and has to be caught there and
        // passed to the menu. Its text carries no known error code, so the user gets the general
        // refusal message without the database's own words.
        QTimer::singleShot(0, menu.get(),
                           [] { throw Exception(u"ISC ERROR MESSAGE:\nfalha no slot\n\nSTATEMENT:\nSELECT"_qs); });
        QTRY_COMPARE(m_mensagens, QStringList{ u"O banco de dados recusou a operação."_qs });
    }
};

// Written out instead of using QTEST_MAIN, because the tests need the program's own Application
// class, the one whose event loop deals with exceptions from slots. It is created before the test
// object and so destroyed after it.
int main(int argc, char *argv[])
{
    Application app(argc, argv);
    tst_Menu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_menu.moc"
