/*
 * Drives a real TFAtendimento form over a ScreenTestContext database and checks what the user
 * would see and what ends up committed. Each test run gets a fresh database from init(); abrir()
 * then builds the form with services that read and record into this object's members, so a test
 * sets those members first and inspects them afterwards. The screen is worked through its actions,
 * key and mouse events or dataset fields, while message boxes are answered by a handler that lives
 * as long as its block. Results are read from the widgets, from the form's datasets and, through
 * committed(), from what the database has kept. cleanup() ends pending edits and destroys the form
 * before the database it is built on.
 */
#include "AtendimentoFixture.h"
#include "EditoresAtendimentoTeste.h"
#include "support/DeclaredReadOnly.h"
#include "support/JanelaPrincipalTeste.h"
#include "support/MessageAnswers.h"
#include "support/ModelChecks.h"
#include "support/PaintCount.h"
#include "support/WindowManagerRun.h"

#include "client/sales/Atendimento.h"
#include "client/sales/AtendimentoAssistencia.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/AtendimentoPedido.h"
#include "client/sales/VisualizarPedido.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/QueryDataSet.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTemplateControl.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/archive/QNAttachments.h"
#include "qn/controls/edits/QNDBDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNClock.h"
#include "qn/utils/QNIconUtils.h"

#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace QNMessageDlg;
using namespace Qt::StringLiterals;

using Motivos = std::optional<QList<qint64>>;

namespace {

// The date in this text comes from the fixed clock in m_relogio, so the two must change together.
const QString semRota = u"Não existe planejamento de rota para a data de início deste atendimento 15/12/2026, "
                        "realize a atualização dos dados."_s;
// The list rebuilt after a save, no filter chosen.
const QString semFiltro = u"Selecione uma opção do filtro para visualizar os dados !"_s;
// First message of a save when the call has neither order nor reason. Tests that want the save to
// go on answer it with mrOk and put at least one id in m_motivos.
const QString pedeMotivo = u"O Atendimento não possui pedidos de venda. Informe o motivo não venda."_s;
// Expected as the very first message of a save, ahead of the question about reasons, when
// m_telefoneDesatualizado is set.
const QString telefoneDesatualizado
    = u"O TELEFONE do endereço do cliente está desatualizado. O telefone deve possuir no mínimo 10 digitos. "
      "Se o telefone não for mais utilizado, altere o status para INATIVO."_s;

} // namespace

// The call screen over a test database, its dialogs and editors replaced
// by steps of the test: a call added, checked, saved, cancelled or removed.
class tst_Atendimento : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_main; // the editing lock's manager
    // Made anew by init() and released last by cleanup(), because the form is constructed on its
    // context and works in its transaction.
    std::unique_ptr<ScreenTestContext> m_db;
    // A QPointer because the form can be destroyed by others: inside an MDI area its sub-window
    // owns it, and several tests delete it themselves. It turns null then, which is what lets
    // cleanup() run without a second delete.
    QPointer<TFAtendimento> m_form;
    // Audit lines in the order the form writes them, through the gravarLog service. Tests look for
    // a line's presence, its count or its absence.
    QStringList m_log;
    // What the reasons dialog will answer: no value means it was cancelled, an empty list means
    // accepted with nothing ticked, otherwise the chosen ids. The service reads it when the dialog
    // is asked for, so it may be set after abrir().
    Motivos m_motivos;
    // The save asks with no value, which offers every reason; the add button of the reasons tab
    // passes the call's own id, which leaves out the reasons it already has.
    QList<std::optional<qint64>> m_motivosPedidos; // the call each reasons dialog was given
    // The answer of the phone check for whichever customer is asked about. It is independent of
    // the TELEFONE rows, so a test that also wants a row corrected must insert one.
    bool m_telefoneDesatualizado = false;
    bool m_corrigirTelefones = false;
    // Names of the windows that Localiza_Form reports as open. A test makes an editor look open by
    // adding its name here, without creating that editor.
    QStringList m_formsAbertos;
    QStringList m_consultas; // the pickers opened
    // Copied into the form by abrir(), so a step must be assigned before the form is opened to
    // have any effect. When it holds no step at all the form receives a null pointer and its
    // editor buttons stay disabled.
    TEditoresAtendimentoTeste m_editores;
    // Holds the program's clock at 15/12/2026 10:00 for the life of the test object. The route of
    // the day, the start of a new call and the conclusion written by a save are compared with this
    // moment.
    QNClock::Fixed m_relogio{ QDateTime(QDate(2026, 12, 15), QTime(10, 0)) };

    // In `area` as its own child, or opened by `principal` as the main form opens it, or alone.
    TFAtendimento &abrir(QMdiArea *area = nullptr, JanelaPrincipalTeste *principal = nullptr)
    {
        // Region 7 is the one used by the routes of init() and by the customers that belong to the
        // region; customer -22 is put in region 8 to be outside it.
        m_db->context.setRegiaoLogada([] { return qint64(7); });
        TServicosAtendimento servicos;
        // Reappears as CD_EMPRESA among the defaults of a new order, checked in
        // cancelarEditorVoltaAoPonto.
        servicos.IdEmpresaLogado = 1;
        servicos.gravarLog = [this](const QString &linha) { m_log << linha; };
        // Read at the time of the question, so a test can add a name after the form is open and
        // see it take effect.
        servicos.Localiza_Form = [this](const QString &nome) { return m_formsAbertos.contains(nome); };
        // Records the request and picks a contact that belongs to the customer asked about: -21
        // gets -31, the pair made by outroCliente(), and other customers get -30, the contact
        // novoAtendimento() uses.
        servicos.ConsultarContato = [this](qint64 pessoa) {
            m_consultas << u"contatos de %1"_s.arg(pessoa);
            return TServicosAtendimento::TContatoEscolhido{ true, pessoa == -21 ? -31 : -30 };
        };
        // The picker is recorded and closed without a choice, so opening it leaves the customer as
        // it was.
        servicos.ConsultarCliente = [this]() -> std::optional<qint64> {
            m_consultas << u"clientes"_s;
            return std::nullopt;
        };
        // The customer's id is ignored: the flag alone decides, and the test states the case it
        // wants.
        servicos.ExisteTelefoneDesatualizado = [this](qint64) { return m_telefoneDesatualizado; };
        // Stands in for the phone dialog. It writes in the form's own transaction, so the
        // correction becomes permanent only if the save that follows commits; returning false
        // makes that save stop.
        servicos.CorrigirTelefones = [this](qint64 pessoa) {
            if (!m_corrigirTelefones)
                return false;
            // As the dialog does: the number corrected, its change mask marked, nothing committed.
            FbStatement corrigir(m_db->context.transaction(),
                                 u"UPDATE TELEFONE SET NUMERO = '1133334444', CAMPOS_ALTERADOS = 'SNN', "
                                 "ID_SINCRONISMO = -1 WHERE ID_ENDERECO IN (SELECT ID_ENDERECO FROM ENDERECO "
                                 "WHERE ID_PESSOA = :P)"_s);
            // The address subquery reaches the phones of this one customer, whatever the number of
            // addresses.
            corrigir.setInt64(u"P", pessoa);
            corrigir.execute();
            return true;
        };
        // Notes which call was passed before answering, so that a test can tell a request made by
        // the save from one made on the reasons tab.
        servicos.EscolherMotivos = [this](std::optional<qint64> atendimento) {
            m_motivosPedidos << atendimento;
            return m_motivos;
        };
        // The services are moved in, but their lambdas capture this object, so later changes to
        // the flags and lists still reach the form. The editors are a copy and do not follow later
        // changes to m_editores.
        m_form
            = new TFAtendimento(m_db->context, std::move(servicos),
                                m_editores.vazio() ? nullptr : std::make_unique<TEditoresAtendimentoTeste>(m_editores));
        ModelChecks::watch(*m_form);
        // Three ways to host the form. addSubWindow wraps it in a sub-window that becomes its
        // parent, which is why tests use parentWidget() to activate it or to compare it with the
        // active one; with neither host it is a top-level window owned by this test.
        if (area)
            area->addSubWindow(m_form)->show(); // its bars merged into the ribbon
        else if (principal)
            principal->abrir(m_form);
        else
            m_form->show();
        // A warning and not QVERIFY, because QVERIFY returns without a value and this function
        // must return a reference. The pointer is tested first, as a QPointer is null once its
        // form is gone.
        if (!m_form || !QTest::qWaitForWindowExposed(m_form))
            qWarning("the call screen was not exposed");
        return *m_form;
    }

    // A new call for customer -20 with its contact and modality, not saved.
    void novoAtendimento(TFAtendimento &form)
    {
        // The fields are set on the dataset, not typed in the widgets, so the steps that run on
        // leaving a field do not happen here. Tests that need their effect on the buttons call
        // EnableActions() afterwards. A failed check returns from this helper only, not from the
        // test that called it.
        form.actAdd->trigger();
        QCOMPARE(form.dados().TAtendimentoCadastro().state(), DataSetState::Insert);
        form.dados().TAtendimentoCadastro().fieldByName(u"ID_PESSOA").setValue(-20);
        form.dados().TAtendimentoCadastro().fieldByName(u"ID_CONTATO").setValue(-30);
        form.dados().TAtendimentoCadastro().fieldByName(u"TP_MODALIDADE_ATENDIMENTO").setAsString(u"TELEFONE"_s);
    }

    // Sees committed work only: while a call is still in its transaction a count of its rows gives
    // "0" here. A null column comes back as an empty string, which the cancelled row of
    // telefonesDesatualizados relies on.
    QString committed(const QString &sql) const { return m_db->committedValue(sql).toString(); }

    // The list of the region's calls (no filter) with call -10 on the record page.
    TFAtendimento &abrirAtendimento(QMdiArea *area = nullptr)
    {
        // The steps depend on their order: selecting fills the list and leaves its row current,
        // and turning to page 1 then shows that row's call. The fixture's single call in the
        // region is -10.
        TFAtendimento &form = abrir(area);
        // Answers the notice that no filter was chosen. It ends with this helper, so the caller's
        // own MessageAnswers does not list that text.
        MessageAnswers semFiltroEscolhido({ mrOk });
        form.actSelectData->trigger();
        form.pageControl->setCurrentIndex(1);
        return form;
    }

    // An impossible time typed into "Dh.Inicio" of a new call, and Tab.
    void dhInicioImpossivel()
    {
        // The form must be the active window before the click, since a widget of an inactive
        // window does not get the keyboard focus.
        TFAtendimento &form = abrir();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.actAdd->trigger();
        auto *inicio = form.findChild<TQNDBDateEdit *>(u"dbDhInicio"_s);
        QVERIFY(inicio);
        // Given no answers, as the refusal is a plain notice; its list must end with exactly one
        // text, which shows that no other field complained during the same Tab.
        MessageAnswers respostas;
        QTest::mouseClick(inicio, Qt::LeftButton);
        QTRY_VERIFY(inicio->hasFocus());
        // The click leaves the cursor wherever it fell. From position 0 the fourteen digits fill
        // the mask in order: 14122026259915 becomes 14/12/2026 25:99:15, with hour 25 and minute
        // 99 out of range.
        inicio->setCursorPosition(0);
        QTest::keyClicks(inicio, u"14122026259915"_s);
        QTest::keyClick(inicio, Qt::Key_Tab);
        // Lets a message or focus change that was queued by the Tab happen before the checks, so a
        // late second message would be caught.
        QCoreApplication::processEvents();
        QCOMPARE(respostas.texts(), QStringList{ u"'14/12/2026 25:99:15' não é uma data e hora válida."_s });
        QVERIFY(inicio->hasFocus());
        // The refused text stays out of the dataset: the field still has the start given to the
        // new call by the fixed clock.
        QCOMPARE(form.dados().TAtendimentoCadastro().fieldByName(u"DH_INICIO").asDateTime(),
                 QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    }

    // A user's double click on the first row: pressed, released, then the double click.
    static void duploClique(QTableView &grade, int coluna)
    {
        // visualRect() gives viewport coordinates, and an item view receives its mouse events on
        // the viewport, so both clicks go there and not to the table itself. The column has to be
        // visible, or its rectangle is empty.
        const QPoint centro = grade.visualRect(grade.model()->index(0, coluna)).center();
        QTest::mouseClick(grade.viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(grade.viewport(), Qt::LeftButton, {}, centro);
    }

    // Shows the items tab that holds the widget.
    static void mostrarAba(TFAtendimento &form, QWidget *widget)
    {
        // The page is found by ancestry, so the helper does not depend on the order of the tabs. A
        // widget that is in none of them leaves the current tab unchanged.
        for (int i = 0; i < form.pgItens->count(); ++i)
            if (form.pgItens->widget(i)->isAncestorOf(widget))
                form.pgItens->setCurrentIndex(i);
    }

    // Customer -21 of the region with its contact -31, beside call -10's -20.
    void outroCliente()
    {
        // The rows are inserted parents first: the customer and the contact must exist before the
        // row that links them. Region 7 makes this customer acceptable to the screen, unlike -22
        // in salvarNaFitaLogoAposDigitarOCliente.
        m_db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (-21, 'LOJA NOVA', 7)"_s);
        m_db->run(u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (-31, 'BETO')"_s);
        m_db->run(u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (-31, -21)"_s);
        // Tests that save call -10 set the region's minimum order value to zero beforehand, here
        // or in barraDeMotivosSoNoRegistro.
        m_db->run(u"UPDATE REGIAO SET VL_MINIMO_PEDIDO = 0"_s);
    }

    // What the record page shows of the customer and its contact.
    static QStringList clienteNaTela(TFAtendimento &form)
    {
        // The order is fixed and the expected lists follow it: customer code, customer name,
        // contact code, contact name.
        QStringList campos;
        for (const char *nome : { "dbCodCliente", "dbRAZAO_SOCIAL1", "dbContato", "dbContatoNome" })
            campos << form.findChild<QLineEdit *>(QString::fromLatin1(nome))->text();
        return campos;
    }

    // Call -10 in edit in the main form's frame, `codigo` typed into
    // "Cliente" by a user who does not leave it.
    TFAtendimento &clienteDigitado(JanelaPrincipalTeste &principal, const QString &codigo)
    {
        // Set before the form is opened, so that the form and any window opened later share the
        // same arrangement of the area.
        principal.emAbas();
        TFAtendimento &form = abrir(nullptr, &principal);
        // The main window is the top-level one, so it is the one activated; only then can a click
        // give "Cliente" the focus.
        principal.janela.activateWindow();
        if (!QTest::qWaitForWindowActive(&principal.janela))
            qWarning("the main window was not activated");
        {
            // The handler lives just for the selection. Once it is gone, messages raised during
            // the edit go to whatever handler the calling test installs.
            MessageAnswers semFiltroEscolhido({ mrOk });
            form.actSelectData->trigger();
        }
        form.pageControl->setCurrentIndex(1);
        // Editing starts before the typing, as a call being browsed takes none.
        form.actEdit->trigger();
        auto *cliente = form.findChild<QLineEdit *>(u"dbCodCliente"_s);
        QTest::mouseClick(cliente, Qt::LeftButton);
        if (!QTest::qWaitFor([cliente] { return cliente->hasFocus(); }))
            qWarning("Cliente took no focus");
        // Replaces the code already shown, -20: without the selection the new digits would be
        // added to it. The field is not left afterwards, so its customer step is still pending
        // when the form is returned.
        cliente->selectAll();
        QTest::keyClicks(cliente, codigo);
        return form;
    }

    // A window put in front of the call with the customer typed, then closed
    // as its user does: the call given back keeps "Cliente", its step to come.
    void janelaDevolvida()
    {
        // Read from the data row of whichever slot is running; both slots that call this helper
        // have a data function with this column.
        QFETCH(QString, janela);
        outroCliente();
        JanelaPrincipalTeste principal;
        // Becomes null when the window is destroyed, which is how the test knows the closing has
        // finished and not merely begun.
        QPointer<QWidget> frente;
        QAction *fechar = nullptr;
        // Remembers the window and the action that closes it, then opens it in the main form. The
        // view is closed by actClose, the two editors by actCancel.
        const auto naFrente = [&](TFStandardTemplateForm *tela, QAction *acao) {
            frente = tela;
            fechar = acao;
            principal.abrir(tela);
        };
        // These steps must be assigned before clienteDigitado(), because opening the form copies
        // them. They reach m_form only when run, by which time it is set.
        m_editores.visualizarPedido = [&](qint64 id) {
            TFAtendimentoPedido *tela = TFAtendimentoPedido::AbrirVisualizarPedido(m_db->context, m_form->dados(), id);
            naFrente(tela, tela->actClose);
        };
        // The editor is put in the main form before it loads the order, so its bars and its place
        // in the area exist when editing begins. The request editor below follows the same order.
        m_editores.editarPedido = [&](qint64 id) {
            auto *tela = new TFAtendimentoPedido(m_db->context, m_form->dados(), {});
            naFrente(tela, tela->actCancel);
            tela->EditarPedido(id);
        };
        m_editores.editarAssistencia = [&](qint64 id) {
            auto *tela = new TFAtendimentoAssistencia(m_db->context, m_form->dados(), {});
            naFrente(tela, tela->actCancel);
            tela->EditarAssistencia(id);
        };
        TFAtendimento &form = clienteDigitado(principal, u"-21"_s);
        auto *cliente = form.findChild<QLineEdit *>(u"dbCodCliente"_s);
        // Turns the row's name into the action under test; anything that is neither of the two
        // order names is taken as the request editor.
        QAction *abrirJanela = janela == u"order view" ? form.actVisualizarPedido
            : janela == u"order editor"                ? form.actEditarPedido
                                                       : form.actEditarAssistencia;
        // The bars follow the current items tab, so the tab of the matching grid has to be shown
        // for its button to be there to click.
        mostrarAba(form,
                   janela == u"request editor" ? static_cast<QWidget *>(form.QNcxGridDBTableView1)
                                               : form.QNcxGridDBPedido);
        // The real ribbon button is clicked instead of triggering the action, because the case
        // depends on a button that takes no focus: "Cliente" is still not left when the other
        // window opens.
        QToolButton *botao = principal.botao(abrirJanela);
        QVERIFY(botao);
        QTest::mouseClick(botao, Qt::LeftButton);
        QVERIFY(frente);
        // The new window must really be in front before it is closed; otherwise giving the
        // activation back would prove nothing.
        QTRY_COMPARE(principal.area->activeSubWindow(), frente->parentWidget());
        {
            // The editors' "Cancelar" asks, in a window of its own that takes
            // the activation and gives it back as the box does.
            QNMessageDlg::ScopedHandler caixa([](const MessageRequest &) {
                // The dialog is built inside the handler, so it exists for one question. The order
                // view may close without coming here at all.
                QDialog pergunta;
                // Polled every 10 ms, because activation arrives asynchronously. exec() returns
                // after the dialog has truly been the active window, which is the change of
                // activation this test is about.
                QTimer ativa;
                connect(&ativa, &QTimer::timeout, &pergunta, [&pergunta] {
                    if (QApplication::activeWindow() == &pergunta)
                        pergunta.accept();
                });
                ativa.start(10);
                pergunta.exec();
                // Yes to the editor's question, so that it closes and hands the front back.
                return int(mrYes);
            });
            QToolButton *sair = principal.botao(fechar);
            QVERIFY(sair);
            QTest::mouseClick(sair, Qt::LeftButton);
            // Waited for inside the block, while the handler is still installed: the window may be
            // destroyed some turns of the event loop after the click.
            QTRY_VERIFY(!frente);
        }
        QTRY_COMPARE(principal.area->activeSubWindow(), form.parentWidget());
        // Both the focus and the typed text must survive: -21 is still in the edit, and the empty
        // list of pickers below shows that regaining the focus did not count as leaving the field.
        QTRY_COMPARE(QApplication::focusWidget(), cliente);
        QCOMPARE(cliente->text(), u"-21"_s);
        QVERIFY(m_consultas.isEmpty()); // its step not run yet

        // Leaving it for "Contato" runs the customer's step: its name, its contact.
        MessageAnswers nenhuma;
        // A click on another field is what finally leaves "Cliente". The step then opens the
        // contact picker once, for -21, and its answer -31 fills the contact code and name.
        QTest::mouseClick(form.findChild<QLineEdit *>(u"dbContato"_s), Qt::LeftButton);
        QCOMPARE(m_consultas, QStringList{ u"contatos de -21"_s });
        QCOMPARE(clienteNaTela(form), (QStringList{ u"-21"_s, u"LOJA NOVA"_s, u"-31"_s, u"BETO"_s }));
        QCOMPARE(nenhuma.texts(), QStringList());
        // The edit is ended and the form deleted while `principal` is still alive, since the main
        // window is a local of this helper and the form sits inside it.
        form.dados().TAtendimentoCadastro().cancel();
        delete m_form.data();
    }

private slots:
    void initTestCase()
    {
        // Made once for the whole run, not per test. The manager is a child of this widget and
        // goes with it.
        m_main = std::make_unique<QWidget>();
        new TQNTransactionControlManager(m_main.get());
    }

    // Released after the last test, taking the manager with it.
    void cleanupTestCase() { m_main.reset(); }

    // Runs before each test and each data row. The same object serves them all, so whatever a test
    // may have changed is put back here.
    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        // The base rows, among them call -10 of customer -20 with contact -30, order -50 and
        // request -60, which many tests name directly.
        semearAtendimento(*m_db);
        // This route ended on 30/11, before the fixed date, and has the lower id: a form that took
        // just any route of the region could pick 1 where 2 is expected.
        m_db->run(u"INSERT INTO ROTA (ID_ROTA, DS_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA) "
                  "VALUES (1, 'ROTA PASSADA', 7, '2026-11-01', '2026-11-30 23:59')"_s);
        // Runs from 14/12 to 16/12 and so contains the fixed date 15/12. Tests that add a call
        // need it; semRotaDoDiaNaoAdiciona deletes it.
        m_db->run(u"INSERT INTO ROTA (ID_ROTA, DS_ROTA, ID_REGIAO, DT_INICIO_ROTA, DT_FINAL_ROTA) "
                  "VALUES (2, 'ROTA DO DIA', 7, '2026-12-14', '2026-12-16 23:59')"_s);
        m_log.clear();
        // Back to "dialog cancelled", so a test that expects a save without orders to succeed has
        // to choose its reasons explicitly.
        m_motivos.reset();
        m_motivosPedidos.clear();
        m_telefoneDesatualizado = m_corrigirTelefones = false;
        m_formsAbertos.clear();
        m_consultas.clear();
        // Emptied as well because steps of an earlier test may refer to variables local to that
        // test. Being empty, it also means no editors unless a test assigns some.
        m_editores = {};
    }

    // Runs after a failed check too, so it has to cope with a form left halfway through an edit or
    // already deleted by the test.
    void cleanup()
    {
        if (m_form) {
            // The call and the order are the two datasets a test can leave in edit. They are
            // cancelled first, so that destroying the form does not meet an unfinished record.
            for (DataSet *dados : { static_cast<DataSet *>(&m_form->dados().TAtendimentoCadastro()),
                                    static_cast<DataSet *>(&m_form->dados().TPedido()) })
                if (dados->isEditing())
                    dados->cancel();
            delete m_form.data();
        }
        // After the form, which is built on this context.
        m_db.reset();
    }

    // A new call takes the route planned for today, not any route of the region.
    void novoAtendimentoTomaARotaDoDia()
    {
        TFAtendimento &form = abrir();
        novoAtendimento(form);
        DataSet &a = form.dados().TAtendimentoCadastro();
        // Of the two routes in the region, the one whose period contains 15/12/2026.
        QCOMPARE(a.fieldByName(u"ID_ROTA").asLargeInt(), 2);
        QCOMPARE(a.fieldByName(u"ID_REGIAO").asLargeInt(), 7);
        QCOMPARE(a.fieldByName(u"DH_INICIO").asDateTime(), QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
        // Calls made here are numbered below zero; the received call in listaRotaECores has a
        // positive number.
        QVERIFY(a.fieldByName(u"ID_ATENDIMENTO").asLargeInt() < 0);
        QCOMPARE(m_log, QStringList{ u"Adicionou um atendimento."_s });
        QVERIFY(!form.pageControl->isTabVisible(0)); // the list is out of reach while adding
    }

    // "Dh.Inicio" shows the call's start with its time of day, as
    // "Dh.Conclusão" shows the save's, and takes the time typed in it.
    void dhInicioComHora()
    {
        // A call without orders needs a reason to be saved, and this test is about the dates.
        m_motivos = QList<qint64>{ 1 };
        TFAtendimento &form = abrir();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        novoAtendimento(form);
        auto *inicio = form.findChild<TQNDBDateEdit *>(u"dbDhInicio"_s);
        auto *conclusao = form.findChild<QLineEdit *>(u"dbDhConclusao"_s);
        QVERIFY(inicio && conclusao);
        QCOMPARE(inicio->text(), u"15/12/2026 10:00:00"_s);
        // All of it seen beside the button.
        const QMargins margens = inicio->textMargins();
        // The margins count the space kept free around the text, so text plus margins narrower
        // than the contents means that the nineteen characters are seen without scrolling.
        QVERIFY(inicio->fontMetrics().horizontalAdvance(inicio->text()) + margens.left() + margens.right()
                < inicio->contentsRect().width());
        inicio->setFocus();
        // Typing over the mask from its start: 14122026083015 gives 14/12/2026 08:30:15.
        inicio->setCursorPosition(0);
        QTest::keyClicks(inicio, u"14122026083015"_s);
        // Leaving the date is what carries the typed text into the dataset field checked next.
        form.findChild<QWidget *>(u"dbCodCliente"_s)->setFocus();
        DataSet &atendimento = form.dados().TAtendimentoCadastro();
        QCOMPARE(atendimento.fieldByName(u"DH_INICIO").asDateTime(), QDateTime(QDate(2026, 12, 14), QTime(8, 30, 15)));
        // mrOk for the notice about the reason, then mrYes for "Gravar os Dados ?".
        MessageAnswers gravar({ mrOk, mrYes });
        form.actSave->trigger();
        QVERIFY(!atendimento.isEditing());
        // The start keeps the typed moment, while the conclusion is the moment of the save, which
        // the fixed clock makes 10:00:00.
        QCOMPARE((QStringList{ inicio->text(), conclusao->text() }),
                 (QStringList{ u"14/12/2026 08:30:15"_s, u"15/12/2026 10:00:00"_s }));
        // The conclusion, beside it, is seen whole too.
        const QMargins margensConclusao = conclusao->textMargins();
        QVERIFY(conclusao->fontMetrics().horizontalAdvance(conclusao->text()) + margensConclusao.left()
                    + margensConclusao.right()
                < conclusao->contentsRect().width());
    }

    // An impossible "Dh.Inicio" left by "Cancelar" or the close box,
    // answered "Não": the question alone, though its box takes the focus
    // from the date; the date stays as typed, the focus back in it.
    void cancelarComDhInicioImpossivel_data()
    {
        // True leaves by closing the window, false by the cancel action; each way has its own
        // text, and that text must be the one message shown.
        QTest::addColumn<bool>("fechar");
        QTest::addColumn<QString>("pergunta");
        QTest::newRow("Cancelar")
            << false << u"Ao cancelar o atendimento, todos as alterações serão perdidas. Deseja continuar?"_s;
        QTest::newRow("close box") << true << u"Atendimento não pode ser finalizado em edição."_s;
    }

    void cancelarComDhInicioImpossivel()
    {
        QFETCH(bool, fechar);
        QFETCH(QString, pergunta);
        TFAtendimento &form = abrir();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.actAdd->trigger();
        auto *inicio = form.findChild<TQNDBDateEdit *>(u"dbDhInicio"_s);
        QVERIFY(inicio);
        // The impossible time is typed just as in dhInicioImpossivel(), but the field is not left
        // by the keyboard: it is the box that takes the focus away.
        QTest::mouseClick(inicio, Qt::LeftButton);
        QTRY_VERIFY(inicio->hasFocus());
        inicio->setCursorPosition(0);
        QTest::keyClicks(inicio, u"14122026259915"_s);
        // A box as the program shows it: a window of its own, which takes the focus.
        QStringList caixas;
        // Shows a real window and waits for it to be active, so the date loses the focus while the
        // question is open. It is not run modally, since becoming active is enough; it disappears
        // on return, and the answer is No.
        const QNMessageDlg::ScopedHandler respostas([&caixas](const QNMessageDlg::MessageRequest &pedido) {
            caixas << pedido.text;
            QDialog caixa;
            caixa.show();
            caixa.activateWindow();
            if (!QTest::qWaitForWindowActive(&caixa))
                qWarning("the box did not take the focus");
            QCoreApplication::processEvents();
            return int(QNMessageDlg::mrNo);
        });
        // close() returns false when the form refuses to close.
        if (fechar)
            QVERIFY(!form.close());
        else
            form.actCancel->trigger();
        // Gives a refusal of the date that was queued during the question its chance to appear, so
        // the comparison below would show a second text.
        QCoreApplication::processEvents();
        QCOMPARE(caixas, QStringList{ pergunta });
        QVERIFY(form.dados().TAtendimentoCadastro().isEditing());
        form.activateWindow(); // as the box gives the activation back
        QTRY_VERIFY(inicio->hasFocus());
        // Compared again because the return of the focus is a second moment at which the date
        // could speak.
        QCOMPARE(caixas, QStringList{ pergunta });
        QCOMPARE(inicio->text(), u"14/12/2026 25:99:15"_s);
        // Ends the edit while the date still shows an impossible text, leaving cleanup() nothing
        // to cancel.
        form.dados().TAtendimentoCadastro().cancel();
    }

    // An impossible time typed into "Dh.Inicio" and Tab: the date's own
    // refusal, once, the focus kept there; no other field speaks first.
    void dhInicioImpossivelRecusadoAoSair() { dhInicioImpossivel(); }

    // The same under a window manager, which activates the windows itself.
    void dhInicioImpossivelRecusadoAoSairSobGerenciador()
    {
        // Outside a window manager the slot hands itself to WindowManagerRun and returns; in the
        // run that follows, inside() is true and the body executes.
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        dhInicioImpossivel();
    }

    void semRotaDoDiaNaoAdiciona()
    {
        // The November route stays, so this also shows that a past route is not used in place of
        // the missing one.
        m_db->run(u"DELETE FROM ROTA WHERE ID_ROTA = 2"_s);
        TFAtendimento &form = abrir();
        MessageAnswers respostas;
        form.actAdd->trigger();
        QCOMPARE(respostas.texts(), QStringList{ semRota });
        // The refusal comes before a record is begun, so there is nothing to cancel.
        QVERIFY(!form.dados().TAtendimentoCadastro().isEditing());
    }

    // Customer, contact and modality are asked in that order.
    void salvarPedeOsObrigatorios_data()
    {
        // Each row empties one field of an otherwise complete call, so the expected message can
        // come from that field alone.
        QTest::addColumn<QString>("limpar");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("customer") << u"ID_PESSOA"_s << u"Cliente é obrigatório."_s;
        QTest::newRow("contact") << u"ID_CONTATO"_s << u"Contato do cliente é obrigatório."_s;
        QTest::newRow("modality") << u"TP_MODALIDADE_ATENDIMENTO"_s << u"Modalidade é obrigatório."_s;
    }

    void salvarPedeOsObrigatorios()
    {
        QFETCH(QString, limpar);
        QFETCH(QString, mensagem);
        TFAtendimento &form = abrir();
        novoAtendimento(form);
        // Cleared after the helper filled all three fields. Exactly one text is expected, so the
        // save must stop at the check and not go on to ask for a reason.
        form.dados().TAtendimentoCadastro().fieldByName(limpar).clear();
        MessageAnswers respostas;
        form.actSave->trigger();
        QCOMPARE(respostas.texts(), QStringList{ mensagem });
        QVERIFY(form.dados().TAtendimentoCadastro().isEditing());
    }

    // A modality chosen and not yet left (the ribbon takes no focus) counts in the save's checks.
    void salvarLevaAEscolhaAindaNoCampo()
    {
        // Needed so that the save gets past the reasons and reaches its final question, which
        // shows that the modality check was passed.
        m_motivos = QList<qint64>{ 1 };
        TFAtendimento &form = abrir();
        novoAtendimento(form);
        // Empties the value set by the helper, so the dataset has no modality until the save
        // collects the one in the box.
        form.dados().TAtendimentoCadastro().fieldByName(u"TP_MODALIDADE_ATENDIMENTO").clear();
        auto *modalidade = form.findChild<QComboBox *>(u"dbTP_MODALIDADE"_s);
        QVERIFY(modalidade);
        // Changes the box without moving the focus, so no step for leaving the field has stored
        // the choice yet.
        modalidade->setCurrentIndex(modalidade->findText(u"PRESENCIAL"_s));
        MessageAnswers respostas; // "Gravar os Dados ?" answered No: the call stays in edit
        form.actSave->trigger();
        QCOMPARE(respostas.texts(), (QStringList{ pedeMotivo, u"Gravar os Dados ?"_s }));
        QCOMPARE(form.dados().TAtendimentoCadastro().fieldByName(u"TP_MODALIDADE_ATENDIMENTO").asString(),
                 u"PRESENCIAL"_s);
    }

    // No order and no reason: the reasons dialog; without a reason the save is refused.
    void salvarSemPedidoPedeMotivo_data()
    {
        // `gravados` is both the number of reason rows expected in the database and the test's
        // sign of success: "0" means the save was refused and the call must still be in edit.
        QTest::addColumn<Motivos>("motivos");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("gravados");
        QTest::newRow("cancelled") << Motivos() << QStringList{ pedeMotivo } << u"0"_s;
        QTest::newRow("none ticked") << Motivos(QList<qint64>{}) << QStringList{ pedeMotivo, u"Selecione um motivo."_s }
                                     << u"0"_s;
        // Given as 2, 1, with a count of two expected. A save that succeeds also rebuilds the
        // list, which adds the notice about the filter as the third text.
        QTest::newRow("two reasons") << Motivos(QList<qint64>{ 2, 1 })
                                     << QStringList{ pedeMotivo, u"Gravar os Dados ?"_s, semFiltro } << u"2"_s;
    }

    void salvarSemPedidoPedeMotivo()
    {
        QFETCH(Motivos, motivos);
        m_motivos = motivos;
        TFAtendimento &form = abrir();
        novoAtendimento(form);
        const qint64 id = form.dados().TAtendimentoCadastro().fieldByName(u"ID_ATENDIMENTO").asLargeInt();
        // The first answer goes to the notice about the reason; the second goes to whatever comes
        // next: nothing when the dialog is cancelled, "Selecione um motivo." when none is ticked,
        // the save question otherwise.
        MessageAnswers respostas({ mrOk, mrYes });
        form.actSave->trigger();
        QTEST(respostas.texts(), "mensagens");
        QCOMPARE(m_motivosPedidos, QList<std::optional<qint64>>{ std::nullopt }); // every reason offered
        QFETCH(QString, gravados);
        // ID_SINCRONISMO -1 is the mark of rows made here, the same one that keeps a call
        // editable, so the count covers reasons written by this save.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ATENDIMENTO_MOTIVO_NVENDA WHERE ID_SINCRONISMO = -1 "
                           "AND ID_ATENDIMENTO = %1"_s.arg(id)),
                 gravados);
        // The reasons and the call must agree: with no reason written, the call itself must not be
        // in the database either.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ATENDIMENTO WHERE ID_ATENDIMENTO = %1"_s.arg(id)),
                 gravados == u"0" ? u"0"_s : u"1"_s);
        QCOMPARE(form.dados().TAtendimentoCadastro().isEditing(), gravados == u"0");
        if (gravados != u"0")
            QVERIFY(m_log.contains(u"Salvou atendimento."_s + QString::number(id)));
    }

    // No to "Gravar os Dados ?" writes nothing: the chosen reasons, the
    // conclusion time and the log line wait for a save that goes on.
    void naoAoGravarNaoEscreveNada()
    {
        // Reasons are chosen, so the only thing that stops the save is the answer No.
        m_motivos = QList<qint64>{ 2, 1 };
        TFAtendimento &form = abrir();
        novoAtendimento(form);
        const qint64 id = form.dados().TAtendimentoCadastro().fieldByName(u"ID_ATENDIMENTO").asLargeInt();
        // mrOk to go on to the reasons, mrNo to the question that follows them.
        MessageAnswers respostas({ mrOk, mrNo });
        form.actSave->trigger();
        QCOMPARE(respostas.texts(), (QStringList{ pedeMotivo, u"Gravar os Dados ?"_s }));
        QVERIFY(form.dados().TAtendimentoCadastro().isEditing());
        QVERIFY(form.dados().TAtendimentoCadastro().fieldByName(u"DH_CONCLUSAO").isNull());
        QVERIFY(m_log.filter(u"Salvou atendimento."_s).isEmpty());
        // Read in the form's own transaction and not through committed(), which would give 0 for
        // rows written but not yet committed and so hide what this test looks for.
        FbStatement motivos(m_db->context.transaction(),
                            u"SELECT COUNT(*) FROM ATENDIMENTO_MOTIVO_NVENDA WHERE ID_ATENDIMENTO = %1"_s.arg(id));
        motivos.open();
        QVERIFY(motivos.fetch());
        QCOMPARE(motivos.getInt64(0), 0);
        // The cursor is closed before the next save works in the same transaction.
        motivos.close();
        // Saved again: the reasons are asked again and written once.
        MessageAnswers sim({ mrOk, mrYes });
        // The second save must leave two reasons, not four, and one log line, which shows that
        // nothing from the refused attempt was kept.
        form.actSave->trigger();
        QVERIFY(!form.dados().TAtendimentoCadastro().isEditing());
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ATENDIMENTO_MOTIVO_NVENDA WHERE ID_ATENDIMENTO = %1"_s.arg(id)),
                 u"2"_s);
        QCOMPARE(m_log.count(u"Salvou atendimento."_s + QString::number(id)), 1);
    }

    // Outdated phones are asked for at save; the corrected ones are committed with the call.
    void telefonesDesatualizados_data()
    {
        // With the dialog cancelled the mask stays null in the database and is read as an empty
        // string; with it accepted, the mask written by the CorrigirTelefones service is committed
        // together with the call.
        QTest::addColumn<bool>("corrigir");
        QTest::addColumn<QString>("mascara");
        QTest::newRow("corrected") << true << u"SNN"_s;
        QTest::newRow("dialog cancelled") << false << QString();
    }

    void telefonesDesatualizados()
    {
        QFETCH(bool, corrigir);
        // The phone hangs on an address of customer -20, the path that the correction's subquery
        // follows. Its number has eight digits, under the ten the message asks for.
        m_db->run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, TP_STATUS) VALUES (-70, -20, 'ATIVO')"_s);
        m_db->run(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO, TP_STATUS) "
                  "VALUES (-71, -70, '33334444', 'ATIVO')"_s);
        m_telefoneDesatualizado = true;
        m_corrigirTelefones = corrigir;
        m_motivos = QList<qint64>{ 1 };
        TFAtendimento &form = abrir();
        novoAtendimento(form);
        // One answer for each step of a complete save: the phone notice, the notice about the
        // reason and the final question. When the phones are not corrected, just the first is
        // used.
        MessageAnswers respostas({ mrOk, mrOk, mrYes });
        form.actSave->trigger();
        QCOMPARE(respostas.texts().value(0), telefoneDesatualizado);
        QTEST(committed(u"SELECT CAMPOS_ALTERADOS FROM TELEFONE WHERE ID_TELEFONE = -71"_s), "mascara");
        // A refused correction stops the save and keeps the call in edit.
        QCOMPARE(form.dados().TAtendimentoCadastro().isEditing(), !corrigir);
    }

    // The order editor works under PONTO1: its cancel undoes only what it wrote.
    void cancelarEditorVoltaAoPonto()
    {
        // Counts down, so that the first order is -1 and the second -2; the ids tell at the end
        // which of them survived.
        int pedidos = 0;
        bool cancelar = false;
        // Plays the order editor: it adds and posts an order in the form's datasets, and on the
        // second run gives it up. It captures two locals by reference, so it is good only within
        // this test.
        m_editores.novoPedido = [this, &pedidos, &cancelar] {
            TFAtendimento &form = *m_form;
            form.dados().TPedido().close();
            form.dados().TPedido().open();
            form.dados().TPedido().append();
            // The new-order defaults.
            QCOMPARE(form.dados().TPedido().fieldByName(u"SITUACAO").asString(), u"DIGITADO"_s);
            QCOMPARE(form.dados().TPedido().fieldByName(u"BO_CLIENTE_RETIRAR_PRODUTO").asString(), u"N"_s);
            QCOMPARE(form.dados().TPedido().fieldByName(u"ID_PESSOA").asLargeInt(), -20);
            QCOMPARE(form.dados().TPedido().fieldByName(u"CD_EMPRESA").asLargeInt(), 1);
            // The order is tied to the call being edited, so that the save and the list of orders
            // find it.
            QCOMPARE(form.dados().TPedido().fieldByName(u"ID_ATENDIMENTO").value(),
                     form.dados().TAtendimentoCadastro().fieldByName(u"ID_ATENDIMENTO").value());
            form.dados().TPedido().fieldByName(u"ID_PEDIDO").setValue(--pedidos);
            form.dados().TPedido().fieldByName(u"ID_MODALIDADE_NEGOCIACAO").setValue(2);
            form.dados().TPedido().post();
            // The second run undoes its work: VoltarTransacao() goes back to the savepoint set for
            // the editor, not to the start of the call, and the scroll step after it is run so
            // that the form follows the rolled back data.
            if (cancelar) {
                form.dados().VoltarTransacao();
                form.dados().TAtendimentoCadastroAfterScroll();
            }
        };
        TFAtendimento &form = abrir();
        novoAtendimento(form);
        // Posted so that the row exists for the order to refer to, then put back in edit, because
        // orders are added to a call being edited.
        form.dados().TAtendimentoCadastro().post(); // the orders point at a stored call
        form.dados().TAtendimentoCadastro().edit();
        form.templateControl->EnableActions(); // as leaving the modality does
        QVERIFY(form.actAddPedido->isEnabled());
        MessageAnswers editor;
        // The first run keeps order -1; with the flag raised, the second one adds -2 and cancels
        // it.
        form.actAddPedido->trigger();
        cancelar = true;
        form.actAddPedido->trigger();
        QCOMPARE(editor.texts(), QStringList());
        QCOMPARE(form.dados().TConsultaPedido().recordCount(), 1);
        QCOMPARE(form.dados().TConsultaPedido().fieldByName(u"ID_PEDIDO").asLargeInt(), -1);
        // The line is written for both runs, including the one given up.
        QCOMPARE(m_log.count(u"Adicionou pedido."_s), 2);
        MessageAnswers respostas({ mrYes });
        form.actSave->trigger();
        QCOMPARE(respostas.texts(), (QStringList{ u"Gravar os Dados ?"_s, semFiltro })); // an order: no reason asked
        // LIST joins the ids it finds, so "-1" means that the kept order was committed and the
        // cancelled one left no row.
        QCOMPARE(committed(u"SELECT LIST(ID_PEDIDO) FROM PEDIDO WHERE ID_PEDIDO IN (-1, -2)"_s), u"-1"_s);
    }

    // A copy of an order asked for from a read-only view while a call is being
    // edited is committed alone: the call's cancel still undoes the call and its order.
    void copiaDuranteAtendimentoNaoGravaOAtendimento()
    {
        // Adds order -1 to the open call. It is the uncommitted work that the copy must not carry
        // into the database.
        m_editores.novoPedido = [this] {
            TFAtendimento &form = *m_form;
            form.dados().TPedido().close();
            form.dados().TPedido().open();
            form.dados().TPedido().append();
            form.dados().TPedido().fieldByName(u"ID_PEDIDO").setValue(-1);
            form.dados().TPedido().fieldByName(u"ID_MODALIDADE_NEGOCIACAO").setValue(1);
            form.dados().TPedido().post();
        };
        // An order with no link to the call, so what happens to the call cannot affect it.
        m_db->run(u"INSERT INTO PEDIDO (ID_PEDIDO, ID_PESSOA, CD_EMPRESA, ID_MODALIDADE_NEGOCIACAO, ID_SINCRONISMO) "
                  "VALUES (77, -20, 1, 1, 0)"_s);
        TFAtendimento &form = abrir();
        novoAtendimento(form);
        const qint64 id = form.dados().TAtendimentoCadastro().fieldByName(u"ID_ATENDIMENTO").asLargeInt();
        form.dados().TAtendimentoCadastro().post();
        form.dados().TAtendimentoCadastro().edit();
        form.templateControl->EnableActions();
        form.actAddPedido->trigger();

        // The view is built on the same context as the form, so the two work side by side on one
        // database while the call has changes pending.
        TFVisualizarPedido vista(m_db->context);
        vista.VisualizarPedido(77, 1);
        QVERIFY(vista.actEnviarPedido->isEnabled());
        MessageAnswers copia;
        vista.actEnviarPedido->trigger();
        QCOMPARE(copia.texts(), QStringList{ VisualizarPedidoRegras::Adicionado });
        // The copy's row is already permanent while order -1 is not: the copy was committed on its
        // own, without the call.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM PEDIDOEMAIL WHERE ID_PEDIDO = 77"_s), u"1"_s);
        QCOMPARE(committed(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO = -1"_s), u"0"_s);

        MessageAnswers respostas({ mrYes });
        form.actCancel->trigger();
        QCOMPARE(respostas.texts(),
                 QStringList{ u"Ao cancelar o atendimento, todos as alterações serão perdidas. Deseja continuar?"_s });
        // After the cancel, neither the call nor order -1 is in the database, while the copy asked
        // for in between remains.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ATENDIMENTO WHERE ID_ATENDIMENTO = %1"_s.arg(id)), u"0"_s);
        QCOMPARE(committed(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_PEDIDO = -1"_s), u"0"_s);
        QCOMPARE(committed(u"SELECT COUNT(*) FROM PEDIDOEMAIL WHERE ID_PEDIDO = 77"_s), u"1"_s);
    }

    // Without the editors their buttons stay disabled.
    void semEditoresBotoesDesabilitados()
    {
        // No step was assigned, so the form receives a null pointer instead of editors. The
        // contact button does not depend on them and stays usable, which shows that the buttons
        // are not disabled wholesale.
        TFAtendimento &form = abrir();
        novoAtendimento(form);
        form.templateControl->EnableActions();
        QVERIFY(!form.actAddPedido->isEnabled());
        QVERIFY(!form.actVisualizarPedido->isEnabled());
        QVERIFY(!form.actAdicionarAssistencia->isEnabled());
        QVERIFY(form.actAdicionarContato->isEnabled());
    }

    // Removing a call from the record page: everything in one commit, or
    // (a step refused) nothing, with the failure shown.
    void excluirAtendimento_data()
    {
        // True makes one of the removal's steps fail, to check that the steps done before it are
        // undone as well.
        QTest::addColumn<bool>("falha");
        QTest::newRow("removed") << false;
        QTest::newRow("a step fails") << true;
    }

    void excluirAtendimento()
    {
        QFETCH(bool, falha);
        if (falha) {
            // The exception must exist before the trigger that raises it. The trigger refuses
            // deletes in a table below the requests, so the failure comes in the middle of the
            // removal.
            m_db->run(u"CREATE EXCEPTION RECUSA 'recusado'"_s);
            m_db->run(u"CREATE TRIGGER RECUSA_EXCLUSAO FOR ASSISTENCIA_DTFABRICACAO BEFORE DELETE AS "
                      "BEGIN EXCEPTION RECUSA; END"_s);
        }
        TFAtendimento &form = abrir();
        // mrOk for the filter notice of the selection, mrYes for the removal question; that is why
        // the question is looked up at position 1 and the failure at position 2.
        MessageAnswers respostas({ mrOk, mrYes });
        form.actSelectData->trigger(); // no filter: every call of the region
        QCOMPARE(form.dados().TAtendimentoConsulta().recordCount(), 1);
        form.pageControl->setCurrentIndex(1);
        QCOMPARE(form.dados().TAtendimentoCadastro().fieldByName(u"ID_ATENDIMENTO").asLargeInt(), -10);
        QVERIFY(form.actRemove->isEnabled());
        form.actRemove->trigger();
        QCOMPARE(respostas.texts().value(1), u"Excluir os Dados ?"_s);
        // Nine row counts, joined in a fixed order. A failed removal must leave them as seeded, a
        // complete one must bring them to zero.
        QCOMPARE(contagemAtendimento(*m_db).join(u','), falha ? u"1,1,1,2,2,1,2,1,1"_s : u"0,0,0,0,0,0,0,0,0"_s);
        if (falha)
            QVERIFY(respostas.texts().value(2).startsWith(u"Não foi possível excluir as assistências"_s));
    }

    // A call as received from the server can be neither edited nor removed.
    void atendimentoRecebidoSoLeitura()
    {
        // The call keeps its negative number, so it is this mark, and not the sign of the id, that
        // makes it read-only.
        m_db->run(u"UPDATE ATENDIMENTO SET ID_SINCRONISMO = 0"_s);
        TFAtendimento &form = abrir();
        MessageAnswers respostas({ mrOk });
        form.actSelectData->trigger();
        form.pageControl->setCurrentIndex(1);
        QVERIFY(!form.actEdit->isEnabled());
        QVERIFY(!form.actRemove->isEnabled());
    }

    // Cancel and close refuse while an editor is open.
    void recusasComEditorAberto_data()
    {
        // The cancel names the editor that is open, whereas the close refuses with the same text
        // in both rows, the one for a call in edit.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("cancelar");
        QTest::addColumn<QString>("fechar");
        QTest::newRow("order editor") << u"FAtendimentoPedido"_s
                                      << u"Atendimento não pode ser finalizado com o Formulário Pedido em uso"_s
                                      << u"Atendimento não pode ser finalizado em edição."_s;
        QTest::newRow("request editor") << u"FAtendimentoAssistencia"_s
                                        << u"Atendimento não pode ser finalizado com o Formulário Assistência em uso"_s
                                        << u"Atendimento não pode ser finalizado em edição."_s;
    }

    void recusasComEditorAberto()
    {
        QFETCH(QString, form);
        TFAtendimento &tela = abrir();
        novoAtendimento(tela);
        // Only the name is registered; no editor window exists in this test.
        m_formsAbertos << form;
        MessageAnswers respostas;
        tela.actCancel->trigger();
        // Triggered after the cancel, so its text is the second in the list.
        QVERIFY(!tela.close());
        QTEST(respostas.texts().value(0), "cancelar");
        QTEST(respostas.texts().value(1), "fechar");
        QVERIFY(tela.dados().TAtendimentoCadastro().isEditing());
    }

    // The list: the route flag from the customer's planning, the call's id
    // and modality in their colours.
    void listaRotaECores_data()
    {
        // The two rows differ in origin, modality and planning, so both outcomes of the three
        // rules are covered: -10 is made here, in person and planned; 11 is received, by phone and
        // not planned.
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("roteiro");
        QTest::addColumn<QString>("rota");
        QTest::addColumn<QColor>("fundoId");
        QTest::addColumn<QColor>("fundoModalidade");
        QTest::newRow("made here, in person, planned")
            << qint64(-10) << u"3"_s << u"S"_s << QColor(248, 56, 56) << QColor(0, 176, 80);
        QTest::newRow("received, by phone, not planned")
            << qint64(11) << QString() << u"N"_s << QColor(45, 122, 87) << QColor(255, 255, 191);
    }

    void listaRotaECores()
    {
        QFETCH(qint64, id);
        // Plans customer -20 on route 2 with number 3, giving NR_ROTEIRO "3" and flag "S".
        // Customer 21 gets no such row, so its number is empty and its flag "N".
        m_db->run(u"INSERT INTO ROTAPLANEJAMENTO (ID_ROTA, ID_REGIAO, ID_PESSOA, NR_ROTEIRO) VALUES (2, 7, -20, 3)"_s);
        m_db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (21, 'LOJA', 7)"_s);
        m_db->run(u"INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_PESSOA, ID_REGIAO, TP_MODALIDADE_ATENDIMENTO, "
                  "ID_SINCRONISMO) VALUES (11, 21, 7, 'TELEFONE', 0)"_s);
        TFAtendimento &form = abrir();
        MessageAnswers respostas({ mrOk });
        form.actSelectData->trigger();
        // Makes the wanted row current, which matters below: the colours are asked for at the
        // model's current row.
        QVERIFY(form.dados().TAtendimentoConsulta().locate(u"ID_ATENDIMENTO"_s, id));
        QTEST(form.dados().TAtendimentoConsulta().fieldByName(u"NR_ROTEIRO").asString(), "roteiro");
        QTEST(form.dados().TAtendimentoConsulta().fieldByName(u"BO_ROTA").asString(), "rota");

        TQNcxGridDBTableView &grade = *form.GConsulta;
        DataSetModel &modelo = *grade.dataModel();
        QCOMPARE(modelo.headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), u"Atendimento na rota?"_s);
        QVERIFY(grade.itemDelegateForColumn(1)); // the route image
        // Calls the grid's cell drawing step directly, starting from the grid's font and no
        // colours. Whatever the result contains beyond that was set for this cell, and nothing has
        // to be read from the screen.
        const auto cores = [&](const char16_t *campo) {
            const int coluna = grade.Columns().indexOf(grade.columnByFieldName(QString::fromUtf16(campo)));
            TQNcxGridDBTableView::TCellColors c{ grade.font(), {}, {} };
            grade.customDrawCell(modelo.index(modelo.currentRow(), coluna), c);
            return c;
        };
        const TQNcxGridDBTableView::TCellColors doId = cores(u"ID_ATENDIMENTO");
        QTEST(doId.brush, "fundoId");
        QCOMPARE(doId.fontColor, QColor(Qt::white));
        QVERIFY(doId.font.bold());
        QTEST(cores(u"TP_MODALIDADE_ATENDIMENTO").brush, "fundoModalidade");
        // A column without a rule keeps the brush it started with, the invalid one, so its cells
        // are painted as usual.
        QVERIFY(!cores(u"RAZAO_SOCIAL").brush.isValid());
    }

    // A double click on a row of the list shows that call on the record page.
    void duploCliqueNaListaMostraOAtendimento()
    {
        TFAtendimento &form = abrir();
        MessageAnswers respostas({ mrOk });
        form.actSelectData->trigger();
        QTableView &grade = *form.GConsulta;
        // Column 2 lies beyond the route image of column 1.
        duploClique(grade, 2);
        QCOMPARE(form.pageControl->currentIndex(), 1);
        QCOMPARE(form.dados().TAtendimentoCadastro().fieldByName(u"ID_ATENDIMENTO").asLargeInt(), -10);
    }

    // A double click on an order or a request, or Enter on an order, opens
    // its read-only view, unless that editor is open.
    void gradesAbremAVisualizacao_data()
    {
        // `aberto` names the editor that looks open. The order grid is blocked by the order editor
        // but not by the request editor, so each kind of view depends on its own editor.
        QTest::addColumn<QString>("grade");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("aberto");
        QTest::addColumn<QStringList>("vistos");
        QTest::addColumn<QStringList>("mensagens");
        const QString pedidoEmUso
            = u"Não é possível iniciar uma nova transação pois o Formulário Pedido já esta em uso"_s;
        const QStringList pedido{ u"pedido -50"_s };
        const QStringList assistencia{ u"assistência -60"_s };
        const QString pedidos = u"QNcxGridDBPedido"_s;
        const QString assistencias = u"QNcxGridDBTableView1"_s;
        QTest::newRow("order, double click") << pedidos << false << QString() << pedido << QStringList();
        QTest::newRow("order, Enter") << pedidos << true << QString() << pedido << QStringList();
        QTest::newRow("order, request editor open")
            << pedidos << false << u"FAtendimentoAssistencia"_s << pedido << QStringList();
        QTest::newRow("order, double click, its editor open")
            << pedidos << false << u"FAtendimentoPedido"_s << QStringList() << QStringList{ pedidoEmUso };
        QTest::newRow("order, Enter, its editor open")
            << pedidos << true << u"FAtendimentoPedido"_s << QStringList() << QStringList{ pedidoEmUso };
        QTest::newRow("request, double click") << assistencias << false << QString() << assistencia << QStringList();
        QTest::newRow("request, its editor open")
            << assistencias << false << u"FAtendimentoAssistencia"_s << QStringList()
            << QStringList{
                   u"Não é possível iniciar uma nova transação pois o Formulário Assistência já esta em uso"_s
               };
    }

    void gradesAbremAVisualizacao()
    {
        QFETCH(QString, grade);
        QFETCH(bool, enter);
        QFETCH(QString, aberto);
        QStringList vistos;
        // Assigned before the form is opened, as opening copies them. They record the id passed,
        // which shows that the view is for the row acted on.
        m_editores.visualizarPedido = [&vistos](qint64 id) { vistos << u"pedido %1"_s.arg(id); };
        m_editores.visualizarAssistencia = [&vistos](qint64 id) { vistos << u"assistência %1"_s.arg(id); };
        TFAtendimento &form = abrirAtendimento();
        auto *tabela = form.findChild<TQNcxGridDBTableView *>(grade);
        QVERIFY(tabela);
        mostrarAba(form, tabela);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Added after the call is shown, so the name influences the opening of the view and not
        // the loading of the page.
        m_formsAbertos << aberto;
        MessageAnswers respostas;
        if (enter) {
            tabela->setFocus();
            QTest::keyClick(tabela, Qt::Key_Return);
        } else {
            // The last column is used because the first is the tick column.
            duploClique(*tabela, tabela->model()->columnCount() - 1);
        }
        QTEST(vistos, "vistos");
        QTEST(respostas.texts(), "mensagens");
        // Opening a view from the grid writes no audit line.
        QVERIFY(m_log.filter(u"Visualizou"_s).isEmpty());
    }

    // A file dropped on the attachments is attached, the call put into edit
    // where it can be, without an audit line.
    void soltarArquivoAnexa_data()
    {
        // The mark decides whether dropping can put the call into edit. The attachment is added in
        // both rows; only the state of the call differs.
        QTest::addColumn<int>("sincronismo");
        QTest::addColumn<bool>("emEdicao");
        QTest::newRow("made here") << -1 << true;
        QTest::newRow("received: not editable") << 0 << false;
    }

    void soltarArquivoAnexa()
    {
        QFETCH(int, sincronismo);
        m_db->run(u"UPDATE ATENDIMENTO SET ID_SINCRONISMO = %1"_s.arg(sincronismo));
        QTemporaryDir pasta;
        QFile arquivo(pasta.filePath(u"pedido.txt"_s));
        // The file needs some content, and the write count proves it was stored before the file is
        // closed and dropped.
        QVERIFY(arquivo.open(QIODevice::WriteOnly) && arquivo.write("medidas") > 0);
        arquivo.close();
        TFAtendimento &form = abrirAtendimento();
        // The attachments frame is created when its tab is shown, so it can be looked for only
        // after this.
        form.pgItens->setCurrentWidget(form.findChild<QWidget *>(u"tabAnexos"_s));
        auto *anexos = form.findChild<TFQNAttachments *>(u"Anexos"_s); // made as its tab shows
        QVERIFY(anexos && anexos->isVisible());
        // Drops the lines written while opening, so that the last check concerns the drop alone.
        m_log.clear();

        QMimeData arrastado;
        arrastado.setUrls({ QUrl::fromLocalFile(arquivo.fileName()) });
        // The enter event comes first and must be accepted, as in a real drag; a drop without it
        // has no target.
        QDragEnterEvent entrar(QPoint(10, 10), Qt::CopyAction, &arrastado, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(anexos, &entrar); // the frame becomes the drop target
        QVERIFY(entrar.isAccepted());
        QDropEvent soltar(QPointF(10, 10), Qt::CopyAction, &arrastado, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(anexos, &soltar);

        QTEST(form.dados().TAtendimentoCadastro().isEditing(), "emEdicao");
        // One attachment of the seeded call plus the dropped one.
        QCOMPARE(form.dados().TAnexo().recordCount(), 2);
        QVERIFY(form.dados().TAnexo().locate(u"NOME_ARQUIVO"_s, u"pedido.txt"_s));
        // The description ends with the customer's number: the fixed text "AnexoClienteID"
        // followed by -20.
        QCOMPARE(form.dados().TAnexo().fieldByName(u"DS_ANEXO").asString(), u"AnexoClienteID-20"_s);
        QCOMPARE(form.dados().TAnexo().fieldByName(u"ID_SINCRONISMO").asLargeInt(), -1);
        QVERIFY(!m_log.contains(u"Adicionou anexo."_s));
    }

    // A reason added from its tab is saved with the call by F9 pressed in the reasons' grid.
    void f9NaGradeDeMotivosGravaOMotivo()
    {
        m_motivos = QList<qint64>{ 2 };
        TFAtendimento &form = abrir();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        novoAtendimento(form);
        const qint64 id = form.dados().TAtendimentoCadastro().fieldByName(u"ID_ATENDIMENTO").asLargeInt();
        mostrarAba(form, form.GMotivo);
        QVERIFY(form.actAdicionarMotivo->isEnabled());
        form.actAdicionarMotivo->trigger();
        // Exactly one request, carrying this call's id: the reason comes from the tab, and the
        // save that follows has no need to ask again.
        QCOMPARE(m_motivosPedidos, QList<std::optional<qint64>>{ id }); // the call's reasons left out
        QCOMPARE(form.dados().TConsultaMotivoNVenda().recordCount(), 1);
        // The click selects a data cell, column 1, past the tick column, so the key is pressed
        // with the grid really in use.
        form.GMotivo->setFocus();
        QTest::mouseClick(form.GMotivo->viewport(), Qt::LeftButton, {},
                          form.GMotivo->visualRect(form.GMotivo->model()->index(0, 1)).center());
        // The save question comes first and the filter notice second. No notice about a missing
        // reason is expected, since the tab has already supplied one.
        MessageAnswers respostas({ mrYes, mrOk });
        QTest::keyClick(form.GMotivo, Qt::Key_F9);
        QCOMPARE(respostas.texts(), (QStringList{ u"Gravar os Dados ?"_s, semFiltro }));
        QVERIFY(!form.dados().TAtendimentoCadastro().isEditing());
        QCOMPARE(committed(u"SELECT LIST(ID_MOTIVO) FROM ATENDIMENTO_MOTIVO_NVENDA WHERE ID_SINCRONISMO = -1 "
                           "AND ID_ATENDIMENTO = %1"_s.arg(id)),
                 u"2"_s);
        // The list on the page still shows the reason after the save has reloaded it.
        QCOMPARE(form.dados().TConsultaMotivoNVenda().recordCount(), 1);
    }

    // The reasons' bar belongs to the record page: it goes with the list page,
    // as the order's does, once the call is saved.
    void barraDeMotivosSoNoRegistro()
    {
        JanelaPrincipalTeste principal;
        QMdiArea *area = principal.area;
        QVERIFY(QTest::qWaitForWindowExposed(&principal.janela));
        // Done before the form opens, since this test saves call -10 with its order.
        m_db->run(u"UPDATE REGIAO SET VL_MINIMO_PEDIDO = 0"_s);

        TFAtendimento &form = abrirAtendimento(area);
        // The bars are shown in the ribbon of the active sub-window, so the call must be the
        // active one before their visibility is checked.
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(form.parentWidget()));
        QVERIFY(form.IsToolBarVisible(form.barPedido));
        form.actEdit->trigger();
        // Moving to the reasons tab swaps the bars: the reasons' bar comes in and the orders' bar
        // goes.
        mostrarAba(form, form.GMotivo);
        QVERIFY(form.IsToolBarVisible(form.barMotivo));
        QVERIFY(!form.IsToolBarVisible(form.barPedido));
        MessageAnswers respostas({ mrYes, mrOk });
        form.actSave->trigger();
        QCOMPARE(respostas.texts(), (QStringList{ u"Gravar os Dados ?"_s, semFiltro }));
        QVERIFY(form.IsToolBarVisible(form.barMotivo)); // still on the reasons tab
        // On the list page neither item bar may remain and the selection bar takes their place,
        // even though the reasons tab was the last one shown.
        form.pageControl->setCurrentIndex(0);
        QVERIFY(!form.IsToolBarVisible(form.barMotivo));
        QVERIFY(!form.IsToolBarVisible(form.barPedido));
        QVERIFY(form.IsToolBarVisible(form.barSelecaoDados));
        // Coming back does not restore the reasons tab: the page opens on the orders, with their
        // bar.
        form.pageControl->setCurrentIndex(1); // the call again, on its orders
        QVERIFY(!form.IsToolBarVisible(form.barMotivo));
        QVERIFY(form.IsToolBarVisible(form.barPedido));
        // Deleted here because `principal`, which holds the area, is a local of this test.
        delete m_form.data();
    }

    // Every button of the screen's own bars shows a picture, none twice on a bar.
    void barrasComIcones()
    {
        // Installed before the form is built, so that its actions find the program's pictures.
        QNIconUtils::UseProgramIcons();
        TFAtendimento &form = abrir();
        for (ui::Bar *barra : { form.barSelecaoDados, form.barContato, form.barPedido, form.barAssistencia,
                                form.barMotivo, form.barAnexo }) {
            // One set per bar: the same picture may appear on two different bars, but not twice on
            // one.
            QSet<QString> nomes;
            for (QAction *acao : barra->actions()) {
                const QString onde = barra->objectName() + u'.' + acao->objectName();
                QVERIFY2(!acao->icon().isNull(), qPrintable(onde));
                // An icon can carry a name and still have nothing to draw, so a pixmap is asked
                // for as well.
                QVERIFY2(!acao->icon().pixmap(32).isNull(), qPrintable(onde));
                QVERIFY2(!nomes.contains(acao->icon().name()), qPrintable(onde + u" repeats a picture"_s));
                nomes.insert(acao->icon().name());
            }
        }
    }

    // Showing a call lays the record page out in one go: its items tabs are
    // painted once, not again at each step of a layout left to the event loop.
    void registroPintadoUmaVez()
    {
        TFAtendimento &form = abrir();
        MessageAnswers semFiltroEscolhido({ mrOk });
        form.actSelectData->trigger();
        // Several rounds, because handling one event can queue another. The paints left over from
        // opening and selecting must be finished before the counting starts.
        for (int passo = 0; passo < 5; ++passo)
            QCoreApplication::processEvents();
        // Placed after that settling and before the page change, so it counts the paints caused by
        // showing the call.
        const PaintCount pinturas(*form.pgItens);
        form.pageControl->setCurrentIndex(1);
        for (int passo = 0; passo < 5; ++passo)
            QCoreApplication::processEvents();
        // Confirms that the page really shows the call; an empty page painted once would prove
        // nothing.
        QCOMPARE(form.dados().TAtendimentoCadastro().fieldByName(u"ID_ATENDIMENTO").asLargeInt(), -10);
        QCOMPARE(pinturas.count(), 1);
    }

    // The three item grids of the call have their tick column, keyed by the
    // row's id. "Excluir" of the reasons removes the ticked ones (none ticked:
    // none); that of the orders and requests the current row. Nothing is committed.
    void gradesDeItensMarcadas_data()
    {
        // `marcar` lists the keys to tick, in order; `restantes` is what the grid must still hold.
        // Reasons 1 and 3 ticked leave 2, but orders -50 and -56 ticked leave -50 and -55, because
        // only the current row, the last one ticked, is removed.
        QTest::addColumn<QString>("grade");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QList<qint64>>("marcar");
        QTest::addColumn<QString>("restantes");
        const QString motivos = u"GMotivo"_s;
        const QString excluirMotivo = u"actExcluirMotivo"_s;
        const QString perguntaMotivo = u"Excluir o motivo selecionado?"_s;
        QTest::newRow("reasons: the ticked ones")
            << motivos << excluirMotivo << perguntaMotivo << u"ID_MOTIVO"_s << QList<qint64>{ 1, 3 } << u"2"_s;
        QTest::newRow("reasons: none ticked")
            << motivos << excluirMotivo << perguntaMotivo << u"ID_MOTIVO"_s << QList<qint64>{} << u"1,2,3"_s;
        QTest::newRow("orders: the current one (last ticked)")
            << u"QNcxGridDBPedido"_s << u"actExcluirPedido"_s << u"Excluir o Pedido selecionado?"_s << u"ID_PEDIDO"_s
            << QList<qint64>{ -50, -56 } << u"-50,-55"_s;
        QTest::newRow("requests: the current one (last ticked)")
            << u"QNcxGridDBTableView1"_s << u"actExcluiAssistencia"_s << u"Excluir a Assistência selecionada?"_s
            << u"ID_ASSISTENCIA"_s << QList<qint64>{ -60, -66 } << u"-60,-65"_s;
    }

    void gradesDeItensMarcadas()
    {
        QFETCH(QString, grade);
        QFETCH(QString, acao);
        QFETCH(QString, chave);
        QFETCH(QList<qint64>, marcar);
        // Three rows in each list: reasons 1-3, orders -50/-55/-56, requests -60/-65/-66.
        // The reasons' actions want a call without orders.
        const bool doMotivo = grade == u"GMotivo";
        // Child rows are deleted before the orders they belong to. The seeded call already has
        // reason 1, so adding 2 and 3 makes three; reason 3 must first be created in the list of
        // reasons.
        const QStringList semPedidoTresMotivos{
            u"DELETE FROM PEDIDO_ITEM_DERIVACAO"_s,
            u"DELETE FROM PEDIDO_ITEM"_s,
            u"DELETE FROM PEDIDO"_s,
            u"INSERT INTO MOTIVO_NAO_VENDA (ID_MOTIVO, DS_MOTIVO) VALUES (3, 'FECHADO')"_s,
            u"INSERT INTO ATENDIMENTO_MOTIVO_NVENDA (ID_MOTIVO, ID_ATENDIMENTO, ID_SINCRONISMO) VALUES (2, -10, -1)"_s,
            u"INSERT INTO ATENDIMENTO_MOTIVO_NVENDA (ID_MOTIVO, ID_ATENDIMENTO, ID_SINCRONISMO) VALUES (3, -10, -1)"_s,
        };
        // Two more rows for each list beside the seeded -50 and -60.
        const QStringList tresPedidosTresAssistencias{
            u"INSERT INTO PEDIDO (ID_PEDIDO, ID_ATENDIMENTO, ID_PESSOA) VALUES (-55, -10, -20)"_s,
            u"INSERT INTO PEDIDO (ID_PEDIDO, ID_ATENDIMENTO, ID_PESSOA) VALUES (-56, -10, -20)"_s,
            u"UPDATE ASSISTENCIA_PRODUTO SET MOTIVO = 'A'"_s, // request -60 listed once
            u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_ATENDIMENTO, ID_PESSOA) VALUES (-65, -10, -20)"_s,
            u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_ATENDIMENTO, ID_PESSOA) VALUES (-66, -10, -20)"_s,
        };
        // Run before the form is opened, so that the lists are loaded with their three rows.
        for (const QString &sql : doMotivo ? semPedidoTresMotivos : tresPedidosTresAssistencias)
            m_db->run(sql);
        TFAtendimento &form = abrirAtendimento();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.actEdit->trigger();
        auto *tabela = form.findChild<TQNcxGridDBTableView *>(grade);
        QVERIFY(tabela);
        mostrarAba(form, tabela);
        QVERIFY(tabela->columnSelectedRecord());
        // The tick column has to come first, in front of the data columns.
        QCOMPARE(tabela->Columns().first(), tabela->columnSelectedRecord());
        QCOMPARE(tabela->keyFieldNames(), chave);
        DataSet &lista = *tabela->dataSource()->dataSet();
        QCOMPARE(lista.recordCount(), 3);

        tabela->setFocus();
        // locate() makes the row current and Space ticks the current row. After the loop the last
        // id of the list is therefore also the current record, which is what the removal of orders
        // and requests acts on.
        for (const qint64 id : marcar) {
            QVERIFY(lista.locate(chave, id));
            QTest::keyClick(tabela, Qt::Key_Space);
        }
        QCOMPARE(tabela->GetSelectedCount(), int(marcar.size()));
        auto *excluir = form.findChild<TQNAction *>(acao);
        QVERIFY(excluir && excluir->isEnabled());
        MessageAnswers respostas({ mrYes });
        excluir->trigger();
        QFETCH(QString, pergunta);
        QCOMPARE(respostas.texts(), QStringList{ pergunta });

        QStringList ficaram;
        for (lista.first(); !lista.eof(); lista.next())
            ficaram << lista.fieldByName(chave).asString();
        // Sorted as text, so the comparison does not depend on the grid's own order.
        ficaram.sort();
        QTEST(ficaram.join(u','), "restantes");
        const QString tabelaBanco = doMotivo ? u"ATENDIMENTO_MOTIVO_NVENDA"_s
            : grade == u"QNcxGridDBPedido"   ? u"PEDIDO"_s
                                             : u"ASSISTENCIA"_s;
        // The database still has three rows: the removal belongs to the open edit and waits for
        // the call's save.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM %1 WHERE ID_ATENDIMENTO = -10"_s.arg(tabelaBanco)), u"3"_s);
    }

    // A new call, not yet saved, can take an order once its modality is
    // chosen and left; leaving it with none asks for it.
    void modalidadeDeixadaHabilitaPedido_data()
    {
        // With a modality the button is enabled and adds one order; without one the refusal is
        // shown and the button stays off.
        QTest::addColumn<QString>("modalidade");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<bool>("adicionar");
        QTest::newRow("chosen") << u"PRESENCIAL"_s << QStringList() << true;
        QTest::newRow("none") << QString() << QStringList{ u"Informe a MODALIDADE do atendimento!"_s } << false;
    }

    void modalidadeDeixadaHabilitaPedido()
    {
        QFETCH(QString, modalidade);
        int novos = 0;
        m_editores.novoPedido = [&novos] { ++novos; };
        TFAtendimento &form = abrir();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.actAdd->trigger();
        // Customer and contact are set but the modality is not, which is why novoAtendimento() is
        // not used here. With those two alone the order button must remain disabled.
        form.dados().TAtendimentoCadastro().fieldByName(u"ID_PESSOA").setValue(-20);
        form.dados().TAtendimentoCadastro().fieldByName(u"ID_CONTATO").setValue(-30);
        form.templateControl->EnableActions(); // as leaving the contact does
        QVERIFY(!form.actAddPedido->isEnabled());

        auto *caixa = form.findChild<QComboBox *>(u"dbTP_MODALIDADE"_s);
        auto *comentario = form.findChild<QWidget *>(u"dbMemoComentario"_s);
        QVERIFY(caixa && comentario);
        caixa->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(caixa->hasFocus());
        // With no modality in the row the box is entered and left untouched.
        if (!modalidade.isEmpty())
            caixa->setCurrentIndex(caixa->findText(modalidade));
        MessageAnswers respostas;
        // Moving on to the comment is what counts as leaving the modality.
        comentario->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents(); // a refusal is shown after the focus change
        QTEST(respostas.texts(), "mensagens");
        // Leaving the field posts nothing: the call is still a new record, and an order can be
        // added all the same.
        QCOMPARE(form.dados().TAtendimentoCadastro().state(), DataSetState::Insert);
        QTEST(form.actAddPedido->isEnabled(), "adicionar");
        // Triggering a disabled action does nothing, so the counter stays at 0 in the refused row.
        form.actAddPedido->trigger();
        QFETCH(bool, adicionar);
        QCOMPARE(novos, adicionar ? 1 : 0);
    }

    // "Cancelar" of a saved call put in edit shows that call again, whole:
    // its number, date, customer, contact and modality.
    void cancelarEdicaoMostraOAtendimentoGravado_data()
    {
        // Covers both origins, since a call saved in this run did not come through the list's
        // selection, and its cancel has to find it again all the same.
        QTest::addColumn<bool>("novo");
        QTest::newRow("call from the list") << false;
        QTest::newRow("call saved in this run") << true;
    }
    void cancelarEdicaoMostraOAtendimentoGravado()
    {
        QFETCH(bool, novo);
        TFAtendimento &form = novo ? abrir() : abrirAtendimento();
        if (novo) {
            // Set after the form was opened, which works because the service reads it when the
            // dialog is asked for.
            m_motivos = QList<qint64>{ 1 };
            novoAtendimento(form);
            MessageAnswers gravar({ mrOk, mrYes });
            form.actSave->trigger();
            QVERIFY(!form.dados().TAtendimentoCadastro().isEditing());
        }
        const qint64 id = form.dados().TAtendimentoCadastro().fieldByName(u"ID_ATENDIMENTO").asLargeInt();
        QVERIFY(id != 0);
        // Reads what the widget shows and not the dataset, because the point is that the page is
        // filled again. A missing widget gives a marker instead of a null pointer access.
        const auto texto = [&form](const char *nome) {
            auto *edit = form.findChild<QLineEdit *>(QString::fromLatin1(nome));
            return edit ? edit->text() : u"<none>"_s;
        };
        const QStringList antes{ texto("dbIdAtendimento"), texto("dbCodCliente"), texto("dbContato"),
                                 texto("dbRAZAO_SOCIAL1"), texto("dbContatoNome") };
        QVERIFY(!antes.first().isEmpty());
        form.actEdit->trigger();
        QVERIFY(form.dados().TAtendimentoCadastro().isEditing());
        // Gives the cancel something to undo.
        form.dados().TAtendimentoCadastro().fieldByName(u"COMENTARIO").setAsString(u"mudado"_s);
        MessageAnswers cancelar({ mrYes });
        form.actCancel->trigger();
        QVERIFY(!form.dados().TAtendimentoCadastro().isEditing());
        // The record page stays in front, whereas cancelling a new call returns to the list, as
        // cancelarNovoAtendimento checks.
        QCOMPARE(form.pageControl->currentIndex(), 1);
        QCOMPARE(form.dados().TAtendimentoCadastro().fieldByName(u"ID_ATENDIMENTO").asLargeInt(), id);
        QCOMPARE((QStringList{ texto("dbIdAtendimento"), texto("dbCodCliente"), texto("dbContato"),
                               texto("dbRAZAO_SOCIAL1"), texto("dbContatoNome") }),
                 antes);
        // The modality is checked for being filled, as the texts compared before come from line
        // edits only.
        auto *modalidade = form.findChild<QComboBox *>(u"dbTP_MODALIDADE"_s);
        QVERIFY(modalidade && !modalidade->currentText().isEmpty());
    }

    // The second new call of a run starts where the first did, not on the
    // modality the first one was left on: moving on says nothing about it.
    void segundoAtendimentoComecaComoOPrimeiro()
    {
        m_motivos = QList<qint64>{ 1 };
        TFAtendimento &form = abrir();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QString primeiro;
        // The first turn notes where a new call puts the focus and saves the call from the
        // modality; the second must start in the same place.
        for (int vez = 0; vez < 2; ++vez) {
            novoAtendimento(form);
            QTRY_VERIFY(QApplication::focusWidget());
            const QString foco = QApplication::focusWidget()->objectName();
            QVERIFY(foco != u"dbTP_MODALIDADE"_s);
            if (vez == 1)
                QCOMPARE(foco, primeiro);
            primeiro = foco;
            if (vez == 0) {
                // The save is made with the focus in the modality, the position that the next call
                // must not inherit.
                form.findChild<QWidget *>(u"dbTP_MODALIDADE"_s)->setFocus();
                MessageAnswers gravar({ mrOk, mrYes });
                form.actSave->trigger();
                QVERIFY(!form.dados().TAtendimentoCadastro().isEditing());
            }
        }
        // Installed after both turns, so it hears only what is said on moving to the contact. A
        // focus still held by the modality would make that move ask for it.
        MessageAnswers avisos;
        form.findChild<QWidget *>(u"dbContato"_s)->setFocus();
        QVERIFY(!avisos.texts().contains(u"Informe a MODALIDADE do atendimento!"_s));
    }

    // A character the database cannot keep in the comment is refused naming
    // the comment as the screen calls it, not its column.
    void comentarioForaDaPaginaDeCodigo()
    {
        TFAtendimento &form = abrir();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        novoAtendimento(form);
        auto *memo = form.findChild<QWidget *>(u"dbMemoComentario"_s);
        QVERIFY(memo);
        memo->setFocus();
        QTest::keyClicks(memo, u"visita "_s);
        // Sent as a hand-made key event carrying the text, since the character has no key of its
        // own to press.
        QKeyEvent coracao(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, u"\u2764"_s);
        QApplication::sendEvent(memo, &coracao);
        MessageAnswers respostas;
        // Leaving the comment hands its text to the dataset, and the refusal appears there.
        form.findChild<QWidget *>(u"dbContato"_s)->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(respostas.texts().size(), 1);
        // Only the beginning is compared: it is the part that has to name the field by its label,
        // "Comentário".
        QVERIFY2(respostas.texts().first().startsWith(u"O campo \"Comentário\" não aceita"_s),
                 qPrintable(respostas.texts().first()));
    }

    // Cancel after the question: the new call and what hangs on it are rolled back.
    void cancelarNovoAtendimento()
    {
        TFAtendimento &form = abrir();
        novoAtendimento(form);
        const qint64 id = form.dados().TAtendimentoCadastro().fieldByName(u"ID_ATENDIMENTO").asLargeInt();
        MessageAnswers respostas({ mrYes });
        form.actCancel->trigger();
        QCOMPARE(respostas.texts(),
                 QStringList{ u"Ao cancelar o atendimento, todos as alterações serão perdidas. Deseja continuar?"_s });
        QVERIFY(!form.dados().TAtendimentoCadastro().isEditing());
        // A cancelled new call has nothing left to show, so the form goes back to the list.
        QCOMPARE(form.pageControl->currentIndex(), 0);
        // Compared by its beginning, and as the last line: nothing may be logged after the cancel.
        QVERIFY(m_log.last().startsWith(u"Cancelou atendimento."_s));
        QCOMPARE(committed(u"SELECT COUNT(*) FROM ATENDIMENTO WHERE ID_ATENDIMENTO = %1"_s.arg(id)), u"0"_s);
    }

    // The order's view ("Fechar"), the order editor and the after-sales
    // editor ("Cancelar") in front of a call whose customer was typed.
    void janelaDevolvidaGuardaOFoco_data()
    {
        // The names are the keys that janelaDevolvida() uses to choose the action, the grid and
        // the window, so they must match the texts compared there.
        QTest::addColumn<QString>("janela");
        QTest::newRow("order view") << u"order view"_s;
        QTest::newRow("order editor") << u"order editor"_s;
        QTest::newRow("request editor") << u"request editor"_s;
    }

    void janelaDevolvidaGuardaOFoco() { janelaDevolvida(); }

    // Qt Test finds a slot's rows by the slot's name plus "_data", so this one needs its own
    // function even though the rows are shared.
    void janelaDevolvidaGuardaOFocoSobGerenciador_data() { janelaDevolvidaGuardaOFoco_data(); }

    void janelaDevolvidaGuardaOFocoSobGerenciador()
    {
        // The same hand-over as for the impossible date: the outer run returns here, the inner one
        // goes on to the helper.
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        janelaDevolvida();
    }

    // A customer typed and the ribbon's "Salvar" clicked at once: the
    // customer's step runs first (its contact picked), or refuses as it would.
    void salvarNaFitaLogoAposDigitarOCliente_data()
    {
        // `gravado` joins the call's customer, contact, region, modality and mark with the
        // customer of its order. In the accepted row both customers become -21, so the order
        // follows the call; in the refused row the database still has -20 and -30.
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("gravado");
        QTest::addColumn<QStringList>("tela");
        QTest::newRow("customer of the region")
            << u"-21"_s << QStringList{ u"Gravar os Dados ?"_s, semFiltro } << u"-21|-31|7|PRESENCIAL|-1|-21"_s
            << QStringList{ u"-21"_s, u"LOJA NOVA"_s, u"-31"_s, u"BETO"_s };
        // The screen keeps the code as typed, -22, beside the name and contact of the former
        // customer: the refusal changes nothing else.
        QTest::newRow("customer of another region")
            << u"-22"_s << QStringList{ u"O Cliente não pertence a região selecionada."_s }
            << u"-20|-30|7|PRESENCIAL|-1|-20"_s << QStringList{ u"-22"_s, u"MOVEIS / IRMAOS"_s, u"-30"_s, u"ANA"_s };
    }

    void salvarNaFitaLogoAposDigitarOCliente()
    {
        QFETCH(QString, codigo);
        outroCliente();
        // In region 8, while the session is in region 7.
        m_db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (-22, 'LONGE', 8)"_s);
        JanelaPrincipalTeste principal;
        TFAtendimento &form = clienteDigitado(principal, codigo);
        QToolButton *salvar = principal.botao(form.actSave);
        QVERIFY(salvar);
        // Answers for a save that goes through: the question, then the filter notice. In the
        // refused row the first one goes to the refusal.
        MessageAnswers respostas({ mrYes, mrOk });
        QTest::mouseClick(salvar, Qt::LeftButton);
        QTEST(respostas.texts(), "mensagens");
        // Call -10 has a single order, so the join gives one row.
        QTEST(committed(u"SELECT A.ID_PESSOA || '|' || A.ID_CONTATO || '|' || A.ID_REGIAO || '|' || "
                        "A.TP_MODALIDADE_ATENDIMENTO || '|' || A.ID_SINCRONISMO || '|' || P.ID_PESSOA "
                        "FROM ATENDIMENTO A JOIN PEDIDO P ON P.ID_ATENDIMENTO = A.ID_ATENDIMENTO "
                        "WHERE A.ID_ATENDIMENTO = -10"_s),
              "gravado");
        QTEST(clienteNaTela(form), "tela");
        if (form.dados().TAtendimentoCadastro().isEditing()) { // refused: the focus back in "Cliente"
            QCOMPARE(QApplication::focusWidget(), form.findChild<QLineEdit *>(u"dbCodCliente"_s));
            // Ended before the form is deleted; the accepted row has already left the edit by
            // saving.
            form.dados().TAtendimentoCadastro().cancel();
        }
        delete m_form.data();
    }

    // F5 opens the picker of the field that has the focus, and nothing elsewhere.
    void f5AbreAConsultaDoCampo_data()
    {
        // The contact picker is asked for the customer of the call, -20, while the customer picker
        // takes no number.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("consultas");
        QTest::newRow("Cliente") << u"dbCodCliente"_s << QStringList{ u"clientes"_s };
        QTest::newRow("Contato") << u"dbContato"_s << QStringList{ u"contatos de -20"_s };
        QTest::newRow("Comentário") << u"dbMemoComentario"_s << QStringList();
    }

    // The call is put in edit and the field given the focus first, since the key acts on the
    // focused field. The pickers change nothing here, so one comparison of m_consultas is enough.
    void f5AbreAConsultaDoCampo()
    {
        QFETCH(QString, campo);
        TFAtendimento &form = abrirAtendimento();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.actEdit->trigger();
        QWidget *edit = form.findChild<QWidget *>(campo);
        QVERIFY(edit);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        MessageAnswers nenhuma;
        QTest::keyClick(edit, Qt::Key_F5);
        QTEST(m_consultas, "consultas");
        QCOMPARE(nenhuma.texts(), QStringList());
        form.dados().TAtendimentoCadastro().cancel();
    }

    // The call's key, its region and route, and what is shown of the customer
    // take no typing, in a new call or one being edited: the form says so.
    void camposSomenteLeituraNaoAceitamDigitacao()
    {
        // FORMS_DIR is defined by the build and is joined to the path as a string literal. The
        // form's file is read as the statement of which fields are read-only, so the test has no
        // list of its own to maintain.
        const QString ui = QStringLiteral(FORMS_DIR "/sales/Atendimento.ui");
        QNIconUtils::UseProgramIcons(); // the program's style
        TFAtendimento &nova = abrir();
        nova.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&nova));
        // The focus starts on the list, so the choice of the record page's first field is the
        // form's own and not a leftover.
        nova.GConsulta->setFocus(); // where the list page leaves it
        novoAtendimento(nova);
        QCOMPARE(DeclaredReadOnly::typable(nova, ui), QStringList());
        // Guards the check above: if nothing were declared read-only, an empty result would mean
        // nothing.
        QVERIFY(DeclaredReadOnly::declared(ui).contains(u"dbIdAtendimento"_s));
        // The page's first focus goes to a field that takes typing.
        QWidget *foco = QApplication::focusWidget();
        QVERIFY(foco && nova.isAncestorOf(foco));
        QVERIFY2(!DeclaredReadOnly::declared(ui).contains(foco->objectName()), qPrintable(foco->objectName()));
        auto *chave = nova.findChild<QLineEdit *>(u"dbIdAtendimento"_s);
        // The key looks read-only (the window's colour behind its text), focused or not.
        const auto fundo = [chave] { return chave->grab().toImage().pixelColor(chave->width() / 2, 3); };
        const QColor janela = chave->palette().color(QPalette::Window);
        QCOMPARE(fundo(), janela);
        chave->setFocus();
        QCOMPARE(fundo(), janela);
        const QString antes = chave->text();
        // The key field has the focus and still takes no digit.
        QTest::keyClicks(chave, u"9"_s);
        QCOMPARE(chave->text(), antes);
        nova.dados().TAtendimentoCadastro().cancel();
        // abrir() overwrites m_form, and cleanup() deals with the form it points to then, so this
        // first one has to be finished here.
        delete m_form.data();

        TFAtendimento &editada = abrirAtendimento();
        // Browsed, no field takes typing, and each looks so.
        QCOMPARE(DeclaredReadOnly::notLookingReadOnly(*editada.findChild<QWidget *>(u"tabCadastro"_s)), QStringList());
        // The same check for a call already saved: putting it in edit opens the other fields and
        // leaves the declared ones closed.
        editada.actEdit->trigger();
        QVERIFY(editada.dados().TAtendimentoCadastro().isEditing());
        QCOMPARE(DeclaredReadOnly::typable(editada, ui), QStringList());
    }
};

// Supplies main() with an application object and runs the private slots. The class is declared in
// a .cpp, so its generated meta-object code has to be included at the end.
QTEST_MAIN(tst_Atendimento)
#include "tst_atendimento.moc"
