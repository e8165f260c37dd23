/*
 * Drives the whole client inside the test process as a user would, finding widgets by object name
 * and typing or clicking into them. Dialogs are answered by steps queued beforehand with
 * whenOpens: an event filter notices a modal window being shown, and opened runs its step. After
 * an action, finished waits until the queue is empty and no modal window is left. A failure only
 * sets QTest's flag, so the code goes on after one and has to check for it. Meanwhile an observer
 * of prepared statements gathers full reads of growing tables, which the destructor reports.
 */
#include "Journey.h"

#include "client/app/Programa.h"
#include "client/backoffice/ComposicaoCarga.h"
#include "client/shell/Menu.h"
#include "platform/core/IniFile.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/update/QNUpdateServer.h"
#include "qn/utils/QNEnvironment.h"
#include "qn/utils/QNIconUtils.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"
#include "support/HttpStub.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Records the failure and returns to the caller, which must leave by itself. The position given is
// this line for all of them, so the message has to name the widget or dialog concerned.
void fail(const QString &message)
{
    QTest::qFail(qPrintable(message), __FILE__, __LINE__);
}

// Closes a window the journey cannot go on with, whatever its own close
// handling says, so that whoever opened it goes on.
void dismiss(QWidget &window)
{
    // done ends a dialog's exec with Rejected even where its closeEvent would refuse to close.
    if (auto *dialog = qobject_cast<QDialog *>(&window))
        dialog->done(QDialog::Rejected);
    else
        window.close();
}

// What a dialog says, for the failure that names it.
QString shownTexts(const QWidget &window)
{
    QStringList texts{ window.windowTitle() };
    for (const QLabel *label : window.findChildren<QLabel *>())
        texts << label->text();
    for (const QPlainTextEdit *edit : window.findChildren<QPlainTextEdit *>())
        texts << edit->toPlainText();
    // Labels without text, such as those holding an icon, would leave gaps: a title "A", an empty
    // label and a label "B" give "A | B".
    texts.removeAll(QString());
    return texts.join(u" | ");
}

// The client's tables whose rows grow with its customers: a statement that
// reads one of them whole reads more as the data grows.
const QSet<QString> &tabelasQueCrescem()
{
    // Names are compared exactly as the plan prints them, hence the upper case. A table left out
    // of this list is not checked.
    static const QSet<QString> tabelas = [] {
        const QStringList nomes
            = QStringLiteral(u"CLIENTE CONTATO CLIENTE_CONTATO ENDERECO ENDERECO_EMAIL TELEFONE CLIENTERESUMO "
                             u"CLIENTE_CONDICAO_PAGAMENTO CHEQUEDEVOLVIDO CONTASRECEBER NOTAFISCALSAIDA "
                             u"NOTAFISCALSAIDACOR COMISSAO_DOCUMENTO PESQUISA_CLIENTE ROTAPLANEJAMENTO ATENDIMENTO "
                             u"ATENDIMENTO_MOTIVO_NVENDA PEDIDO PEDIDO_ITEM PEDIDO_ITEM_DERIVACAO "
                             u"PEDIDO_ITEM_TABELA_PRECO_ITEM PEDIDO_HISTORICO PEDIDO_RESUMO PEDIDOEMAIL "
                             u"TABELA_PRECO_ITEM_CLIENTE ASSISTENCIA ASSISTENCIA_PRODUTO ANEXO COMPOSICAOCARGAPEDIDO "
                             u"MENSAGEM MENSAGEM_DESTINO")
                  .split(u' ');
        return QSet<QString>(nomes.cbegin(), nomes.cend());
    }();
    return tabelas;
}

// Makes a window active as a user's click on it does, and waits until it
// is: asked again while it is not, since an activation of another window,
// still on its way, may come after the first request. (QTest's own wait
// holds a dialog active as soon as the window under it is.) False when it
// closed or stayed inactive.
bool activate(QPointer<QWidget> window)
{
    // A window that is gone or hidden also ends the wait, since waiting longer would not help; the
    // return below then tells that case from success.
    Journey::waitUntil([&window] {
        if (!window || !window->isVisible() || window->isActiveWindow())
            return true;
        window->activateWindow();
        return false;
    });
    return window && window->isActiveWindow();
}

} // namespace

QWidget *FormDriver::widget(const QString &name) const
{
    // The search goes through all levels below the window. A null result has already been recorded
    // as a failure, so callers only need to skip their work.
    auto *found = m_window.findChild<QWidget *>(name);
    if (!found)
        fail(u"%1 has no widget %2"_s.arg(m_window.objectName(), name));
    return found;
}

QWidget *FormDriver::usable(const QString &name) const
{
    QWidget *found = widget(name);
    // Both tests take the parents into account: a field on a hidden page or in a disabled group
    // fails here, as a user could not reach it either.
    if (found && (!found->isVisible() || !found->isEnabled())) {
        fail(u"%1 of %2 is %3"_s.arg(name, m_window.objectName(), found->isVisible() ? u"disabled"_s : u"hidden"_s));
        return nullptr;
    }
    return found;
}

// The widget the keys go to: reached as by Tab, so the one left runs its
// exit check.
QWidget *FormDriver::focused(const QString &name) const
{
    QWidget *found = usable(name);
    // A widget that already has the focus is left alone, so several keys in a row, like those in
    // loginAfterSync, cause no focus change between them.
    if (found && !found->hasFocus())
        found->setFocus(Qt::TabFocusReason);
    return found;
}

QString FormDriver::text(const QString &name) const
{
    // Reading goes through widget and not usable, so the text of a hidden or disabled widget can
    // be checked too.
    QWidget *found = widget(name);
    if (auto *edit = qobject_cast<QLineEdit *>(found))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(found))
        return label->text();
    if (auto *button = qobject_cast<QAbstractButton *>(found))
        return button->text();
    if (auto *combo = qobject_cast<QComboBox *>(found))
        return combo->currentText();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(found))
        return memo->toPlainText();
    if (found)
        fail(u"%1 of %2 shows no text"_s.arg(name, m_window.objectName()));
    return QString();
}

void FormDriver::type(const QString &name, const QString &text)
{
    QWidget *found = focused(name);
    if (auto *edit = qobject_cast<QLineEdit *>(found)) {
        // With everything selected, the first key replaces the old content. An empty text sends no
        // key at all and so leaves the old content in place.
        edit->selectAll();
    } else if (auto *memo = qobject_cast<QPlainTextEdit *>(found)) {
        memo->selectAll();
    } else {
        if (found)
            fail(u"%1 of %2 takes no typing"_s.arg(name, m_window.objectName()));
        return;
    }
    // Keys go in one by one, so input masks, validators and key handlers of the field see them as
    // real typing.
    QTest::keyClicks(found, text);
}

void FormDriver::key(const QString &name, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (QWidget *found = focused(name))
        QTest::keyClick(found, key, modifiers);
}

void FormDriver::click(const QString &name)
{
    if (QWidget *found = usable(name))
        QTest::mouseClick(found, Qt::LeftButton);
}

void FormDriver::trigger(const QString &action)
{
    auto *found = m_window.findChild<QAction *>(action);
    // QAction::trigger does nothing on a disabled action, and without this test the journey would
    // go on as if it had run.
    if (!found || !found->isEnabled()) {
        fail(u"%1 of %2 is %3"_s.arg(action, m_window.objectName(), found ? u"disabled"_s : u"missing"_s));
        return;
    }
    found->trigger();
}

void FormDriver::choose(const QString &combo, const QString &text)
{
    auto *found = qobject_cast<QComboBox *>(widget(combo));
    if (!found) {
        fail(u"%1 of %2 is no combo box"_s.arg(combo, m_window.objectName()));
        return;
    }
    // The whole item text must match, including upper and lower case.
    const int item = found->findText(text);
    if (item < 0) {
        fail(u"%1 of %2 lacks %3"_s.arg(combo, m_window.objectName(), text));
        return;
    }
    // The focus moves first, so the field being left finishes its own handling before the choice
    // changes anything.
    found->setFocus();
    found->setCurrentIndex(item);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so handlers
    // tied to it need this signal sent by hand.
    emit found->activated(item);
}

Journey::Journey()
{
    // The environment is set here, before start builds the client, so that its program and
    // configuration folders are temporary ones belonging to this journey.
    qputenv(QNEnvironment::HomeVariable, QFile::encodeName(m_programFolder.path()));
    qputenv("TAVIMOR_PASSWORD_STORE", "file");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configFolder.path()));
    m_updateServer = std::make_unique<HttpStub>();
    m_updateServer->setReply(QNUpdateServer::VersionPath, HttpStub::Reply{ 200, TAVIMOR_VERSION, "text/html" });
    qputenv(QNUpdateServer::ServerVariable, m_updateServer->url().toString().toUtf8());
    // The filter sits on the application because the client creates its dialogs itself, and the
    // journey has no pointer to them before they show.
    qApp->installEventFilter(this);
    const QString pastaPrograma = m_programFolder.path();
    FbStatement::setPrepareObserver([this, pastaPrograma](const FbStatement &comando) {
        // The receive's emptying of a table it loads again reads it whole by design.
        static const QRegularExpression esvaziamento(
            u"^DELETE FROM \"\\w+\"( WHERE \"ID_SINCRONISMO\" IS NULL .*)?$"_s);
        // Three kinds of statement are passed over: the test's own queries, those on databases
        // outside the program folder, such as the company server's, and the emptying of a table.
        // These tests come first, so the plan is only fetched for what remains.
        if (m_lendoParaOTeste || !comando.transaction().attachment().params().database.startsWith(pastaPrograma)
            || esvaziamento.match(comando.sql()).hasMatch())
            return;
        // A plan line with Table "PEDIDO" and Full Scan yields PEDIDO, while one that reaches the
        // table through an index yields nothing. The match cannot cross a line break, so a scan is
        // never charged to the table on the line before it.
        static const QRegularExpression leituraInteira(u"Table \"(\\w+)\"[^\\n]*Full Scan"_s);
        QRegularExpressionMatchIterator leitura = leituraInteira.globalMatch(comando.plan(true));
        while (leitura.hasNext()) {
            const QString tabela = leitura.next().captured(1);
            // A statement that asks for every row of the table (a summary of
            // the whole portfolio), or for the rows whose parent is gone (the
            // opening's orphan check), reads them all by design.
            const QRegularExpression semCondicao(
                u"FROM\\s+\"?%1\"?(\\s+\\w+)?\\s*(\\)|$|UNION|ORDER|GROUP|WHERE NOT EXISTS)"_s.arg(tabela),
                QRegularExpression::CaseInsensitiveOption);
            // "SELECT COUNT(*) FROM PEDIDO" is let through, as nothing follows the table name;
            // "SELECT * FROM PEDIDO P WHERE SITUACAO = 'X'" is recorded if its plan scans the
            // table. simplified turns line breaks into single spaces, without which "WHERE NOT
            // EXISTS" could be missed.
            if (tabelasQueCrescem().contains(tabela) && !semCondicao.match(comando.sql().simplified()).hasMatch()) {
                const QMutexLocker trava(&m_leiturasInteirasTrava);
                m_leiturasInteiras.insert(u"%1 in: %2"_s.arg(tabela, comando.sql().simplified()));
            }
        }
    });
}

// Every statement the client prepared on the way reads a table that grows
// with the customers through an index, never whole.
Journey::~Journey()
{
    // Observer and filter both hold this object, so they are taken away before anything is torn
    // down. Statements prepared while the main window is destroyed are no longer recorded.
    FbStatement::setPrepareObserver({});
    qApp->removeEventFilter(this);
    if (QTest::currentTestFailed())
        qInfo().noquote() << "Messages shown:" << messages.texts().join(u" | ");
    m_menu.reset();
    // Whole reads are reported only when nothing else failed, so they do not hide the first cause.
    // Sorting keeps the list in the same order from run to run.
    if (!m_leiturasInteiras.isEmpty() && !QTest::currentTestFailed()) {
        QStringList leituras(m_leiturasInteiras.cbegin(), m_leiturasInteiras.cend());
        leituras.sort();
        fail(u"Whole tables read:\n"_s + leituras.join(u'\n'));
    }
}

Journey::Step Journey::customerContaining(const QString &part)
{
    // The step runs later, when the dialog opens, so it keeps its own copy of the text.
    return [part](FormDriver &consulta) {
        auto *opcoes = qobject_cast<QListWidget *>(consulta.widget(u"ListaOpcoes"_s));
        if (!opcoes) {
            fail(u"%1 has no list of options"_s.arg(consulta.window().objectName()));
            return;
        }
        opcoes->setCurrentRow(6); // "Contido na Razão Social"
        // The option is confirmed before typing, because type fails on a field that is still
        // hidden or disabled.
        consulta.key(u"ListaOpcoes"_s, Qt::Key_Return);
        consulta.type(u"edContido"_s, part);
        consulta.key(u"edContido"_s, Qt::Key_Tab);
        consulta.click(u"bSelecionar"_s);
    };
}

QString Journey::programFile(const QString &name) const
{
    return m_programFolder.filePath(name);
}

TStandInServer &Journey::companyServer()
{
    // The server is made on the first call, so a journey that never needs it does not pay for it.
    // It is filled before it listens, so no client can meet it half seeded, and later calls return
    // the same server with the data it has gathered.
    if (!m_companyServer) {
        m_companyServer = std::make_unique<TStandInServer>(m_serverFolder.filePath(u"empresa.fdb"_s));
        SemearEmpresaDemo(*m_companyServer, u"DEMO"_s, u"DEMO"_s);
        if (m_companyServer->listen() == 0)
            fail(u"The stand-in company server could not listen"_s);
    }
    return *m_companyServer;
}

QVariant Journey::serverValue(const QString &sql)
{
    FbTransaction reading(companyServer().database());
    return queryValue(reading, sql);
}

QVariant Journey::clientValue(const QString &sql)
{
    // Tells the prepare observer that this query is the test's, which may read a table whole. The
    // guard clears the flag even if the query throws. The main window must exist, so this works
    // only between start and quit.
    m_lendoParaOTeste = true;
    const auto fim = qScopeGuard([this] { m_lendoParaOTeste = false; });
    FbTransaction reading(m_menu->BancoLocal().SessaoInterbase());
    return queryValue(reading, sql);
}

void Journey::clientRun(const QString &sql)
{
    m_lendoParaOTeste = true;
    const auto fim = qScopeGuard([this] { m_lendoParaOTeste = false; });
    FbTransaction writing(m_menu->BancoLocal().SessaoInterbase());
    writing.executeImmediate(sql);
    // Without the commit the change would stay inside this transaction, where the client's own
    // transactions cannot see it.
    writing.commit();
}

// Dialogs that appear during the start, such as the login, need their steps queued before this
// call; firstSynchronisation does so for FEntrada.
bool Journey::start()
{
    Programa::Identificar();
    QNIconUtils::UseProgramIcons();
    m_menu = std::make_unique<TFMenu>();
    m_menu->BancoLocal().setGravacaoForcada(false); // a test database: no disk sync per commit
    m_menu->BancoLocal().PrepararConexao();
    m_menu->setVersaoSistema(QCoreApplication::applicationVersion());
    Programa::RegistrarTelas(*m_menu);
    Programa::PrepararJanela(*m_menu);
    // Once the splash has gone.
    m_menu->FormShow();
    // The start itself may decide to end the program, and then the window is not shown.
    if (!m_menu->Encerrando())
        m_menu->showMaximized();
    return finished(u"The start"_s);
}

void Journey::quit()
{
    // After this the calls that use the main window, such as trigger and clientValue, need another
    // start first.
    m_menu.reset();
}

FormDriver Journey::mainWindow() const
{
    return FormDriver(*m_menu);
}

void Journey::whenOpens(const QString &dialog, Step step)
{
    // Steps are found by dialog name and used once. Two for the same name are served in the order
    // queued, while steps for different names may run in either order.
    m_steps.append({ dialog, std::move(step) });
}

bool Journey::trigger(const QString &action)
{
    QAction *found = m_menu->acao(action);
    if (!found || !found->isEnabled()) {
        fail(u"The action %1 is %2"_s.arg(action, found ? u"disabled"_s : u"missing"_s));
        return false;
    }
    // The click on the ribbon makes the main window active.
    if (!QApplication::activeModalWidget() && !activate(m_menu.get())) {
        fail(u"The main window did not become active for %1"_s.arg(action));
        return false;
    }
    found->trigger();
    return finished(action);
}

void Journey::click(QWidget &control)
{
    // A real click would activate the window as well. Unlike trigger, this does not wait for
    // queued steps afterwards.
    if (!activate(control.window()))
        fail(u"%1 did not become active for a click on %2"_s.arg(control.window()->objectName(), control.objectName()));
    QTest::mouseClick(&control, Qt::LeftButton);
}

bool Journey::firstSynchronisation()
{
    // Written before start, so the number is already in the INI file when the client is built.
    TIniFile(programFile(u"Tavimor-ZorirOdedoza.ini"_s)).WriteInteger(u"ID_EQUIPAMENTO"_s, u"ID_EQUIPAMENTO"_s, 77);
    whenOpens(u"FEntrada"_s, [](FormDriver &entrada) { entrada.click(u"btnOk"_s); });
    if (!start())
        return false;
    // Asking for the port also creates the server and makes it listen, so it is ready before the
    // client learns its address.
    const QString porta = QString::number(companyServer().port());
    whenOpens(u"FConfig"_s, [porta](FormDriver &config) {
        config.type(u"edEnderecoIP"_s, u"127.0.0.1"_s);
        config.type(u"edPorta"_s, porta);
        config.click(u"btnOk"_s);
    });
    if (!trigger(u"btnConfiguracoes"_s))
        return false;
    // Connect as the company's user, synchronise, leave.
    whenOpens(u"FSincronizacaoDados"_s, [this](FormDriver &sincronismo) {
        whenOpens(u"FSincronizacaoDadosLogin"_s, [](FormDriver &login) {
            login.type(u"eUserName"_s, u"DEMO"_s);
            login.type(u"ePassword"_s, u"DEMO"_s);
            login.click(u"btnOk"_s);
        });
        sincronismo.click(u"bConectar"_s);
        sincronismo.click(u"btnSincronizar"_s);
        sincronismo.click(u"bSair"_s);
    });
    // Queued before the trigger, because trigger returns only when all dialogs have come and gone,
    // this login among them.
    loginAfterSync();
    return trigger(u"actSincronismo"_s);
}

// The optional step runs while the dialog is open and before it connects; an empty function is
// skipped. Unlike in firstSynchronisation, no step is queued for FSincronizacaoDadosLogin.
bool Journey::synchronise(const Step &before)
{
    whenOpens(u"FSincronizacaoDados"_s, [before](FormDriver &sincronismo) {
        if (before)
            before(sincronismo);
        sincronismo.click(u"bConectar"_s);
        sincronismo.click(u"btnSincronizar"_s);
        sincronismo.click(u"bSair"_s);
    });
    loginAfterSync();
    return trigger(u"actSincronismo"_s);
}

// The log-off after a synchronisation asks for the login again, now with
// the region received.
void Journey::loginAfterSync()
{
    whenOpens(u"FEntrada"_s, [](FormDriver &entrada) {
        entrada.key(u"edRegiao"_s, Qt::Key_F5); // the list opens
        entrada.key(u"edRegiao"_s, Qt::Key_PageDown);
        entrada.key(u"edRegiao"_s, Qt::Key_F5);
        // On a mismatch QCOMPARE leaves this step at once, before the password is typed; opened
        // then sees the failure and dismisses the dialog.
        QCOMPARE(entrada.text(u"edRegiao"_s), u"10 - REGIÃO DEMONSTRAÇÃO"_s);
        entrada.type(u"edSenha"_s, u"DEMO"_s);
        entrada.click(u"btnOk"_s);
    });
}

TFComposicaoCarga *Journey::composeLoad(QStringList *orders)
{
    // The inner query picks two orders that have items, and LIST joins them into one text: "101
    // 102" splits into two numbers. With no order at all LIST is null, which splits into one empty
    // text, so the size test below catches that too.
    const QStringList numeros = clientValue(u"SELECT LIST(NR_PEDIDO, ' ') FROM (SELECT FIRST 2 NR_PEDIDO FROM PEDIDO "
                                            "WHERE SITUACAO IN ('RECEBIDO', 'A PROGRAMAR', 'BLOQUEADO') AND "
                                            "CD_EMPRESA = 1 AND EXISTS (SELECT 1 FROM PEDIDO_ITEM I WHERE "
                                            "I.ID_PEDIDO = PEDIDO.ID_PEDIDO) ORDER BY NR_PEDIDO)"_s)
                                    .toString()
                                    .split(u' ');
    if (numeros.size() != 2) {
        fail(u"The demo has no two orders to load: %1"_s.arg(numeros.join(u' ')));
        return nullptr;
    }
    if (orders)
        *orders = numeros;
    if (!trigger(u"actFormacaoCarga"_s))
        return nullptr;
    QMdiSubWindow *janela = m_menu->mdiArea()->activeSubWindow();
    auto *tela = janela ? qobject_cast<TFComposicaoCarga *>(janela->widget()) : nullptr;
    // The cast rejects a different active window, and the wait gives the screen time to open its
    // data.
    if (!tela || !waitUntil([tela] { return tela->dados().TComposicaoCarga().isActive(); })) {
        fail(u"actFormacaoCarga opened no load composition"_s);
        return nullptr;
    }
    tela->actAdd->trigger();
    // The three steps share one dialog name and are served in turn: first order, second order,
    // then the cancel that ends the series of entry dialogs.
    for (const QString &numero : numeros)
        whenOpens(u"FComposicaoLan"_s, [numero](FormDriver &f) {
            f.type(u"edPedido"_s, numero);
            f.click(u"btnOk"_s);
        });
    whenOpens(u"FComposicaoLan"_s, [](FormDriver &f) { f.click(u"btnCancela"_s); });
    tela->actAdicionarPedido->trigger();
    // The action was triggered directly and not through Journey::trigger, so this count is what
    // shows that both orders went in.
    if (!waitUntil([tela] { return tela->dados().TComposicaoCargaPedido().recordCount() == 2; })) {
        fail(u"The load did not take its two orders"_s);
        return nullptr;
    }
    MessageAnswers sim({ QNMessageDlg::mrYes });
    tela->actSave->trigger();
    // Exactly one question may have been asked. A further message, such as a refusal of the data,
    // makes the lists differ, and a dataset still in edit mode means that nothing was stored.
    if (sim.texts() != QStringList{ u"Gravar os Dados ?"_s } || tela->dados().TComposicaoCarga().isEditing()) {
        fail(u"The load was not saved: %1"_s.arg(sim.texts().join(u'|')));
        return nullptr;
    }
    return tela;
}

QWidget *Journey::openCustomer(const QString &part)
{
    if (!trigger(u"actClientes"_s))
        return nullptr;
    QMdiSubWindow *janela = m_menu->mdiArea()->activeSubWindow();
    if (!janela) {
        fail(u"actClientes opened no window"_s);
        return nullptr;
    }
    FormDriver pessoa(*janela->widget());
    whenOpens(u"FClientesConsulta"_s, customerContaining(part));
    // No finished follows here: if the dialog does not open, its step stays queued and the next
    // finished reports it.
    pessoa.click(u"bCodCli"_s);
    return janela->widget();
}

void Journey::saveAndClose(FormDriver &registro)
{
    {
        // The answer is valid only within this block, so a question asked while closing is not
        // silently answered with yes.
        MessageAnswers gravar({ QNMessageDlg::mrYes });
        registro.trigger(u"actSave"_s);
        QCOMPARE(gravar.texts(), QStringList{ u"Gravar os Dados ?"_s });
    }
    registro.trigger(u"actClose"_s);
    QPointer<QWidget> janela(&registro.window());
    // The pointer turns null only when the window is destroyed, so one that is merely hidden still
    // counts as open.
    if (!waitUntil([&janela] { return !janela; }))
        fail(u"%1 stayed open"_s.arg(registro.window().objectName()));
}

bool Journey::waitUntil(const std::function<bool()> &condition)
{
    // Events are processed during the wait, so timers, dialogs and replies go on working. Objects
    // used by the condition may be deleted meanwhile, which is why several callers hold a
    // QPointer.
    return QTest::qWaitFor(condition, Timeout);
}

// Returns false once anything in the test has failed, so callers can hand the result straight on.
// After a failure it does not wait.
bool Journey::finished(const QString &what)
{
    // Dialogs run their own event loops: they have come and gone by now,
    // unless one opens later.
    const bool settled = QTest::currentTestFailed()
        || waitUntil([this] { return m_steps.isEmpty() && !QApplication::activeModalWidget(); });
    if (!m_steps.isEmpty()) {
        QStringList names;
        for (const auto &step : std::as_const(m_steps))
            names << step.first;
        if (!QTest::currentTestFailed())
            fail(u"%1: these dialogs did not open: %2"_s.arg(what, names.join(u", ")));
        // Steps left over must not answer a dialog of a later action.
        m_steps.clear();
    } else if (QWidget *open = settled ? nullptr : QApplication::activeModalWidget()) {
        fail(u"%1: %2 stayed open"_s.arg(what, open->objectName()));
    }
    return !QTest::currentTestFailed();
}

bool Journey::eventFilter(QObject *watched, QEvent *event)
{
    // A dialog shown a second time passes here again and needs another step. The zero timer fires
    // only after control is back in an event loop, and it is dropped if the window is destroyed
    // first.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        // Its step runs inside the dialog's own event loop.
        if (window->isWindow() && window->isModal())
            QTimer::singleShot(0, window, [this, window = QPointer<QWidget>(window)] { opened(window); });
    }
    return QObject::eventFilter(watched, event);
}

void Journey::opened(QPointer<QWidget> window)
{
    if (!window || !window->isVisible())
        return;
    // Once the test has failed, each new modal dialog is closed at once; otherwise its exec would
    // keep the test waiting for an answer.
    if (QTest::currentTestFailed()) {
        dismiss(*window);
        return;
    }
    const QString name = window->objectName();
    const auto step = std::find_if(m_steps.begin(), m_steps.end(), [&](const auto &s) { return s.first == name; });
    // A dialog without a queued step is a failure unless m_otherDialogs is set to take such
    // dialogs; a queued step goes before it.
    if (step == m_steps.end() && !m_otherDialogs) {
        fail(u"An unexpected dialog opened: %1 (%2)"_s.arg(name, shownTexts(*window)));
        dismiss(*window);
        return;
    }
    Step run = m_otherDialogs;
    if (step != m_steps.end()) {
        // The step is copied out and erased before it runs, because it may itself call whenOpens
        // and so change the list that the iterator points into.
        run = step->second;
        m_steps.erase(step);
    }
    // As the user finds it: active, its keys going to its focus.
    if (!activate(window)) {
        // The dialog may have closed and been deleted during the wait.
        if (!window)
            return;
        fail(u"%1 did not become active"_s.arg(name));
        dismiss(*window);
        return;
    }
    FormDriver dialog(*window);
    run(dialog);
    const auto closed = [&window] { return !window || !window->isVisible(); };
    // A step has to end by closing its dialog, for example with a click on its button. The check
    // goes through the QPointer, as closing may also delete the window.
    if (!QTest::currentTestFailed() && !waitUntil(closed))
        fail(u"%1 stayed open after its step (%2)"_s.arg(name, shownTexts(*window)));
    if (!closed())
        dismiss(*window);
}
