/*
 * Drives the order form and its item dialog through actions, exit handlers and simulated input
 * against a seeded database, then compares the messages shown, the datasets and the committed
 * rows. Before each test a fresh database is seeded and the recorders are cleared; after it the
 * form is destroyed before the database it works on. The form receives a set of callbacks in place
 * of its modal windows, and these write to members the tests read back. A test therefore queues
 * item lines, or installs its own item script, before it triggers the add or edit action. The
 * clock is fixed, so order numbers and date limits come out the same on each run.
 */
#include "PedidosAntigosFixture.h"
#include "support/DeclaredReadOnly.h"
#include "support/JanelaPrincipalTeste.h"
#include "support/MessageAnswers.h"
#include "support/ModelChecks.h"

#include "client/sales/Pedidos.h"
#include "client/sales/PedidosPro.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/Bar.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNClock.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace QNMessageDlg;
using namespace Qt::StringLiterals;

namespace {

// One line the item dialog takes: reference, quantity, colour rows.
struct TLinhaDigitada
{
    qint64 referencia = 0;
    double quantidade = 0;
    // Pairs of colour code and quantity. The dialog accepts the line when they add up to
    // quantidade: 2 with {3, 2} passes, 5 with {3, 4} is refused. An empty list skips the colour
    // step altogether.
    QList<std::pair<int, double>> cores;
};

} // namespace

// The older order form on a small older table set; the item dialog is
// driven through its own handlers in place of a modal loop.
class tst_Pedidos : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_main; // the editing lock's manager
    // Rebuilt for each test. The form is constructed on its context, so the form has to be gone
    // before this is reset.
    std::unique_ptr<ScreenTestContext> m_db;
    // A QPointer, because some tests delete the form themselves and one closes it from its own
    // button; cleanup then finds null and does not delete twice.
    QPointer<TFPedidos> m_form;
    // 15 December 2026 at 10:00 for the whole run. The proposed order number and the overdue
    // test's idea of today both rest on it.
    QNClock::Fixed m_relogio{ QDateTime(QDate(2026, 12, 15), QTime(10, 0)) };
    QList<TLinhaDigitada> m_linhas; // the lines the item dialog enters, one per show
    // One entry per debt warning: customer code, sum of overdue instalments, sum of returned
    // cheques.
    QList<std::tuple<qint64, double, double>> m_dividas;
    // Counts the form's notices that orders changed; a save or a removal is expected to add
    // exactly one.
    int m_alterou = 0;
    QStringList m_digitaveisNoItem; // the item dialog's read-only controls that took typing
    // While set, it takes over the whole showing of the item dialog and m_linhas is ignored. The
    // tests' scripts capture their locals by reference, so one must not outlive the test that set
    // it.
    std::function<int(TFPedidosPro &)> m_executarItem; // in place of the lines above
    QStringList m_impressa; // the printout's first page, as "Imprimir" shows it

    // Builds the callbacks handed to each form. They capture this and record into the members
    // above, so a test sees what would have been shown without a window waiting for a user.
    TServicosPedidos servicos()
    {
        TServicosPedidos s;
        s.ClientesDivida = [this](qint64 codCli, double dup, double cheq, QWidget *) {
            m_dividas.append({ codCli, dup, cheq });
        };
        s.AlterouPedidos = [this] { ++m_alterou; };
        s.VisualizarImpressao
            = [this](const report::ReportDocument &documento) { m_impressa = documento.pageTexts(0); };
        // Called once for each showing of the item dialog, and its return value stands for the
        // modal result. Adding repeats the showing after an accepted line, so one queued line
        // means two calls: the first stores it, the second finds the queue empty and cancels.
        s.ExecutarProdutos = [this](TFPedidosPro &dialogo) {
            if (m_executarItem)
                return m_executarItem(dialogo);
            if (m_linhas.isEmpty()) {
                dialogo.bCancelaClick(); // an empty reference ends the run
                return dialogo.result();
            }
            // Taken before anything is entered, and added to the list rather than replacing it, so
            // findings from several showings stay together.
            m_digitaveisNoItem << DeclaredReadOnly::typable(dialogo, QStringLiteral(FORMS_DIR "/sales/PedidosPro.ui"));
            const TLinhaDigitada linha = m_linhas.takeFirst();
            dialogo.findChild<TQNEdit *>(u"edCodRef"_s)->setText(QString::number(linha.referencia));
            // Setting the text from code does not move the focus, so the exit handler is called by
            // hand. It comes before the quantity, in the order a user fills the dialog.
            dialogo.edCodRefExit();
            // Written to the line's field, not typed into the editor; dbQuantExit then does the
            // work that leaving the editor would do.
            m_form->dados().Linhas().fieldByName(u"QUANT").setAsFloat(linha.quantidade);
            dialogo.dbQuantExit();
            // The line has to be stored before colour rows are appended to it. If GravarProduto
            // refuses, no colour is added and the OK below still gets to give its own answer.
            if (!linha.cores.isEmpty() && dialogo.GravarProduto()) {
                for (const auto &[cor, quant] : linha.cores) {
                    m_form->dados().Cores().append();
                    m_form->dados().Cores().fieldByName(u"COR").setAsInteger(cor);
                    m_form->dados().Cores().fieldByName(u"QUANT").setAsFloat(quant);
                    m_form->dados().Cores().post();
                }
            }
            dialogo.BOkClick();
            if (dialogo.result() != QDialog::Accepted)
                dialogo.bCancelaClick(); // refused: the representative gives up the line
            return dialogo.result();
        };
        return s;
    }

    // Opens the form as a window of its own, with no main window or ribbon around it. It has no
    // parent, so cleanup deletes it through m_form.
    TFPedidos &abrir()
    {
        m_form = new TFPedidos(m_db->context, contextoPedidosAntigos(), servicos());
        ModelChecks::watch(*m_form);
        m_form->show();
        // Only a warning, because QVERIFY expands to a bare return, which a function returning a
        // reference cannot contain.
        if (!QTest::qWaitForWindowExposed(m_form))
            qWarning("the order form was not exposed");
        return *m_form;
    }

    // Enters an order number as a user leaving the field would. The effect depends on the order's
    // state: when browsing it loads that order, while inserting it assigns the number or refuses
    // one already in use.
    void digitarPedido(TFPedidos &form, const QString &numero)
    {
        form.findChild<TQNEdit *>(u"edPedido"_s)->setText(numero);
        form.edPedidoExit();
    }

    // Fills the header fields the save insists on. The order must already be in insert or edit
    // state. The customer goes first because its exit step brings in values of its own, such as
    // charge type 1, which the tests rely on.
    void preencherCabecalho(TFPedidos &form)
    {
        DataSet &pedido = form.dados().Pedido();
        pedido.fieldByName(u"CODCLI").setAsInteger(100);
        form.dbCodCliExit();
        pedido.fieldByName(u"CODTNS").setAsInteger(5);
        pedido.fieldByName(u"DTPEDIDO").setAsDateTime(QDateTime(QDate(2026, 12, 15), QTime()));
        pedido.fieldByName(u"CODCPG").setAsString(u"30"_s);
        pedido.fieldByName(u"NOME_CONTATO").setAsString(u"JOAO"_s);
    }

    // Sees committed data only: a line the form has stored but not yet committed still counts as 0
    // here. That is how the tests tell a saved order from a pending one.
    QVariant gravado(const QString &sql) const { return m_db->committedValue(sql); }

private slots:
    void initTestCase()
    {
        // The manager is a child of this widget and serves the whole run, so it must exist before
        // the first form opens.
        m_main = std::make_unique<QWidget>();
        new TQNTransactionControlManager(m_main.get());
    }

    // Deleting the widget deletes the manager with it, while the application object is still
    // alive.
    void cleanupTestCase() { m_main.reset(); }

    void init()
    {
        m_db = std::make_unique<ScreenTestContext>();
        // Region 7 is the logged-in region for the tests. Customer 200 is refused as belonging to
        // another, and a charge type added by a test is linked to region 7.
        m_db->context.setRegiaoLogada([] { return qint64(7); });
        semearPedidosAntigos(*m_db);
        m_linhas.clear();
        m_dividas.clear();
        m_alterou = 0;
        m_digitaveisNoItem.clear();
        // Drops a script left by the previous test, whose captured locals no longer exist.
        m_executarItem = nullptr;
        m_impressa.clear();
    }

    void cleanup()
    {
        if (m_form) {
            // Destroying a form with an order still open may raise questions, so two answers stand
            // ready until the delete has finished. The form goes before m_db because it still uses
            // the database while closing.
            MessageAnswers respostas({ mrYes, mrYes });
            delete m_form;
        }
        m_db.reset();
    }

    // A typed number loads the order with its lines, colour text, customer
    // and representative; an unknown one is refused; 0 shows the current one.
    void carregarPedido()
    {
        TFPedidos &form = abrir();
        MessageAnswers respostas;
        digitarPedido(form, u"500"_s);
        QCOMPARE(respostas.texts(), QStringList());
        QCOMPARE(form.dados().Linhas().recordCount(), 1);
        QCOMPARE(form.dados().Linhas().fieldByName(u"CODREF").asInteger(), 101);
        // The colour text ends with a space, which is part of the expected value.
        QCOMPARE(form.dados().Linhas().fieldByName(u"CORES").asString(), u"2-AZU "_s);
        QCOMPARE(form.dados().Linhas().fieldByName(u"NDESCONTO").asFloat(), 0.0);
        QCOMPARE(form.dados().Cores().recordCount(), 1);
        QCOMPARE(form.findChild<QLineEdit *>(u"edRazSoc"_s)->text(), u"MOVEIS CENTRO"_s);
        QCOMPARE(form.findChild<QLineEdit *>(u"edCgcCpf"_s)->text(), u"11.222.333/0001-81"_s);
        QCOMPARE(form.findChild<QLineEdit *>(u"edRepresentante"_s)->text(), u"REPRESENTANTE NOVE"_s);
        QCOMPARE(form.findChild<QLineEdit *>(u"edTransacao"_s)->text(), u"VENDA"_s);
        QVERIFY(form.actEdit->isEnabled());
        // Lines can be added only once the order is being edited; loading alone leaves the action
        // off.
        QVERIFY(!form.actAdicionarProduto->isEnabled());

        // Typing 0 keeps the loaded order and puts its number back in the field, so the dataset
        // must still stand on 500.
        digitarPedido(form, u"0"_s);
        QCOMPARE(form.findChild<TQNEdit *>(u"edPedido"_s)->text(), u"500"_s);
        QCOMPARE(form.dados().Pedido().fieldByName(u"PEDIDO").asInteger(), 500);

        // An unknown number also empties the form: order 500 must not stay on screen under a
        // number that was not found.
        digitarPedido(form, u"999"_s);
        QCOMPARE(respostas.texts(), QStringList{ u"Pedido não encontrado !"_s });
        QVERIFY(form.dados().Pedido().isEmpty());
    }

    // Add proposes a number from the clock; a number in use is not taken.
    void numeroNovoPedido()
    {
        TFPedidos &form = abrir();
        form.actAdd->trigger();
        QCOMPARE(form.dados().Pedido().state(), DataSetState::Insert);
        // The fixed clock read as digits behind a minus sign: 26, 12, 15 for the date, 10 and 00
        // for the time, then three more zeros.
        QCOMPARE(form.findChild<TQNEdit *>(u"edPedido"_s)->text(), u"-2612151000000"_s);
        QCOMPARE(form.dados().Pedido().fieldByName(u"SITUACAO").asString(), u"BLOQUEADO"_s);
        QCOMPARE(form.dados().Pedido().fieldByName(u"CODREP").asInteger(), 9);
        QCOMPARE(form.dados().Pedido().fieldByName(u"IDCOMP").asInteger(), 4);

        MessageAnswers respostas;
        digitarPedido(form, u"500"_s);
        QCOMPARE(respostas.texts(), QStringList{ u"Pedido já Cadastrado !"_s });
        // The refused number is cleared from the record as well, so the order cannot be saved
        // under 500 by accident.
        QVERIFY(form.dados().Pedido().fieldByName(u"PEDIDO").isNull());
        digitarPedido(form, u"-261215100000"_s);
        // Read as a 64-bit value: 261,215,100,000 is far beyond the 2,147,483,647 a 32-bit integer
        // holds.
        QCOMPARE(form.dados().Pedido().fieldByName(u"PEDIDO").asLargeInt(), Q_INT64_C(-261215100000));
    }

    // A new order with one line entered in the item dialog, saved: the line,
    // its colour and the totals are committed; the run ends when the dialog
    // is cancelled, which leaves nothing of the next line.
    void adicionarLinhaESalvar()
    {
        TFPedidos &form = abrir();
        form.actAdd->trigger();
        digitarPedido(form, u"-261215100000"_s);
        {
            // Each step has its own MessageAnswers in its own block, so its list of texts starts
            // empty and a message can be tied to the step that caused it.
            MessageAnswers respostas;
            preencherCabecalho(form);
            QCOMPARE(respostas.texts(), QStringList());
        }
        QCOMPARE(form.dados().Pedido().fieldByName(u"TIPOCOB").asInteger(), 1); // the customer's
        // Reference 101, two units, both in colour 3.
        m_linhas = { { 101, 2, { { 3, 2 } } } };
        {
            MessageAnswers respostas;
            form.actAdicionarProduto->trigger();
            QCOMPARE(respostas.texts(), QStringList());
        }
        QCOMPARE(form.dados().Linhas().recordCount(), 1);
        // The 220 is 200 of products plus 20 of IPI; both parts are checked separately after the
        // save.
        QCOMPARE(form.dados().Pedido().fieldByName(u"VALOR_NOTA").asFloat(), 220.0);
        // The line is in the form's dataset but its transaction is still open, so nothing is
        // visible from outside before "Salvar".
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOSPRO WHERE PEDIDO = -261215100000"_s).toInt(), 0);

        MessageAnswers respostas({ mrYes });
        form.actSave->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
        QCOMPARE(gravado(u"SELECT CAST(VALOR_NOTA AS DOUBLE PRECISION) FROM VDPEDIDOS WHERE PEDIDO = -261215100000"_s)
                     .toDouble(),
                 220.0);
        QCOMPARE(gravado(u"SELECT CAST(TOTAL_PRODS AS DOUBLE PRECISION) FROM VDPEDIDOS WHERE PEDIDO = -261215100000"_s)
                     .toDouble(),
                 200.0);
        QCOMPARE(gravado(u"SELECT CAST(VALORIPI AS DOUBLE PRECISION) FROM VDPEDIDOSPRO WHERE PEDIDO = -261215100000"_s)
                     .toDouble(),
                 20.0);
        QCOMPARE(
            gravado(u"SELECT CAST(PESO_BRUTO AS DOUBLE PRECISION) FROM VDPEDIDOSPRO WHERE PEDIDO = -261215100000"_s)
                .toDouble(),
            60.0);
        QCOMPARE(
            gravado(u"SELECT CAST(SUM(QUANT) AS DOUBLE PRECISION) FROM VDPEDIDOSCOR WHERE PEDIDO = -261215100000"_s)
                .toDouble(),
            2.0);
        // Stored as bare digits, although the form shows the same number as 11.222.333/0001-81.
        QCOMPARE(gravado(u"SELECT CGC FROM VDPEDIDOS WHERE PEDIDO = -261215100000"_s).toString(), u"11222333000181"_s);
        QVERIFY(!form.actSave->isEnabled());
        // One notice for the whole save; adding the line gave none.
        QCOMPARE(m_alterou, 1);
    }

    // A new order with a line of two in colour 3, saved when told.
    TFPedidos &pedidoComUmaLinha(bool salvar)
    {
        // Stands among the private slots, yet QTest does not run it as a test, because it takes an
        // argument and returns a value. The form comes back still in insert state unless the save
        // was asked for.
        TFPedidos &form = abrir();
        form.actAdd->trigger();
        digitarPedido(form, u"-261215100000"_s);
        preencherCabecalho(form);
        m_linhas = { { 101, 2, { { 3, 2 } } } };
        form.actAdicionarProduto->trigger();
        if (salvar) {
            MessageAnswers respostas({ mrYes });
            form.actSave->trigger();
        }
        return form;
    }

    // In the item dialog, as a user: the line's quantity retyped, the colour
    // grid clicked (its row editor opens on the row), the colour's quantity
    // retyped, then a click on "OK" straight from the row editor. Leaving the
    // editor posts the row before OK's checks: the line is stored with its
    // colour, nothing said.
    void quantidadeDaCorGuardadaAoClicarOk()
    {
        TFPedidos &form = pedidoComUmaLinha(false);
        // Replaces a field's text with real mouse and key events, so the control's own focus and
        // editing code runs. A failed wait for focus marks the test failed but leaves only this
        // lambda, not the test.
        const auto redigitar = [](QWidget *campo, const QString &texto) {
            QTest::mouseClick(campo, Qt::LeftButton);
            QTRY_VERIFY(campo->hasFocus());
            QTest::keyClick(campo, Qt::Key_End);
            // Twelve is more than the digits these fields hold here; the surplus presses find an
            // empty field and change nothing.
            for (int i = 0; i < 12; ++i)
                QTest::keyClick(campo, Qt::Key_Backspace);
            QTest::keyClicks(campo, texto);
        };
        m_executarItem = [&](TFPedidosPro &dialogo) {
            dialogo.show();
            if (!QTest::qWaitForWindowExposed(&dialogo))
                qWarning("the item dialog was not exposed");
            redigitar(dialogo.findChild<TQNDBNumber *>(u"dbQuant"_s), u"5"_s);
            auto *grade = dialogo.findChild<QAbstractItemView *>(u"grdCores"_s);
            // Mouse events for an item view go to its viewport, and visualRect is in the
            // viewport's coordinates. The click hits the middle of the first cell of the first
            // row.
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                              grade->visualRect(grade->model()->index(0, 0)).center());
            auto *quantidadeCor = dialogo.findChild<TQNDBNumber *>(u"dbQuantCor"_s);
            // The editor opens as a result of the click, so the script waits until it is both
            // visible and focused; typing earlier would send the digits elsewhere.
            if (!QTest::qWaitFor([quantidadeCor] { return quantidadeCor->isVisible() && quantidadeCor->hasFocus(); }))
                qWarning("the colour row's editor did not open");
            redigitar(quantidadeCor, u"5"_s);
            // A real click, not a call to BOkClick: leaving the row editor is what posts the
            // colour row, and a direct call would bypass that.
            QTest::mouseClick(dialogo.findChild<QPushButton *>(u"btnOk"_s), Qt::LeftButton);
            if (dialogo.result() != QDialog::Accepted)
                dialogo.bCancelaClick();
            return dialogo.result();
        };
        {
            // One object covers both steps: the texts must still be empty after the item is
            // edited, and the single answer is then used by the save.
            MessageAnswers respostas({ mrYes });
            form.findChild<QAbstractItemView *>(u"grdProdutos"_s)->setFocus();
            form.actEditarProduto->trigger();
            QCOMPARE(respostas.texts(), QStringList());
            form.actSave->trigger();
            QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        // The line and its one colour row: line quantity, colour, colour quantity.
        QCOMPARE(gravado(u"SELECT LIST(CAST(L.QUANT AS INTEGER) || ' ' || C.COR || ' ' || CAST(C.QUANT AS INTEGER)) "
                         "FROM VDPEDIDOSPRO L JOIN VDPEDIDOSCOR C ON C.PEDIDO = L.PEDIDO AND C.CODPRO = L.CODPRO "
                         "WHERE L.PEDIDO = -261215100000"_s)
                     .toString(),
                 u"5 3 5"_s);
    }

    // "Imprimir" right after "Salvar" prints what the same order prints once
    // read again by its number: the charge type chosen last, with its name.
    void impressaoAposSalvar()
    {
        // Both rows go in before the form opens: the charge type itself, and its link to region 7,
        // the logged-in one, so that the form can offer it.
        m_db->run(u"INSERT INTO TBTIPCOBR (CODEMP, TIPOCOB, DESCRICAO) VALUES (1, 2, 'BOLETO')"_s);
        m_db->run(u"INSERT INTO TBREGIOESTIPCOBR (CODEMP, CODREG, TIPOCOB) VALUES (1, 7, 2)"_s);
        TFPedidos &form = pedidoComUmaLinha(false);
        auto *cobranca = form.findChild<QComboBox *>(u"dbTipoCob"_s);
        QVERIFY(cobranca);
        // Matched by its beginning, since the list entry may carry more than the name. The
        // printout writes the same type as "2 - BOLETO".
        const int linha = cobranca->findText(u"BOLETO"_s, Qt::MatchStartsWith);
        QVERIFY(linha >= 0);
        cobranca->setFocus();
        cobranca->setCurrentIndex(linha);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand to run the form's handler.
        emit cobranca->activated(linha);
        {
            MessageAnswers respostas({ mrYes });
            form.actSave->trigger();
            QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
        }
        form.actPrint->trigger();
        // Copied now, because the second printout overwrites m_impressa.
        const QStringList aposSalvar = m_impressa;
        // Checks the content first, so that the comparison at the end cannot succeed on two pages
        // that both lack these texts.
        QVERIFY2(aposSalvar.contains(u"30 DIAS"_s) && aposSalvar.contains(u"2 - BOLETO"_s),
                 qPrintable(aposSalvar.join(u'|')));
        digitarPedido(form, u"-261215100000"_s);
        // Emptied so that a second print that never arrives compares as an empty list and fails,
        // instead of matching the first page left there.
        m_impressa.clear();
        form.actPrint->trigger();
        QCOMPARE(aposSalvar, m_impressa);
    }

    // The item dialog refuses colours that do not add up to the quantity;
    // the run then ends with nothing of that line.
    void coresNaoConferem()
    {
        TFPedidos &form = abrir();
        form.actAdd->trigger();
        digitarPedido(form, u"-3"_s);
        preencherCabecalho(form);
        // Five units, but only four of them given a colour.
        m_linhas = { { 101, 5, { { 3, 4 } } } };
        MessageAnswers respostas;
        form.actAdicionarProduto->trigger();
        // Exactly one message: after the refusal the callback cancels the dialog, which ends the
        // run without a further showing.
        QCOMPARE(respostas.texts(), QStringList{ u"Total das Cores não confere com a quantidade do Produto !"_s });
        QCOMPARE(form.dados().Linhas().recordCount(), 0);
    }

    // The order's post checks, in their order, each refusing the save.
    void verificacoesAoGravar_data()
    {
        // Each row spoils a single field of the stored order 500 and names the message expected
        // for it. An empty message means the save must go through.
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("mensagem");
        // For the numeric codes a 0 counts as not filled in, just like the null used for the
        // payment condition and the contact.
        QTest::newRow("modality") << u"CODTNS"_s << QVariant(0)
                                  << u"Para gravar o Pedido é necessário informar a modalidade do negócio"_s;
        QTest::newRow("payment condition")
            << u"CODCPG"_s << QVariant() << u"Cond. de Pagamento deve ser preenchido !"_s;
        QTest::newRow("charge type") << u"TIPOCOB"_s << QVariant(0) << u"Tipo de Cobrança deve ser preenchido !"_s;
        // The dates in these rows are counted from 14 December, the stored date of order 500: 28
        // November is 16 days before it, 29 November is 15, and 15 December is one day after.
        QTest::newRow("16 days before") << u"DTPEDIDO"_s << QVariant(QDateTime(QDate(2026, 11, 28), QTime()))
                                        << u"DATA do PEDIDO dever ser menor ou igual a DATA do SISTEMA e não pode "
                                           "ser Inferior a 15 dias da DATA DO SISTEMA."_s;
        QTest::newRow("after the system date") << u"DTPEDIDO"_s << QVariant(QDateTime(QDate(2026, 12, 15), QTime()))
                                               << u"DATA do PEDIDO dever ser menor ou igual a DATA do SISTEMA e não "
                                                  "pode ser Inferior a 15 dias da DATA DO SISTEMA."_s;
        QTest::newRow("condition refused for the customer")
            << u"CODCPG"_s << QVariant(u"60"_s) << u"Condição de Pagamento Inválida para o Cliente !"_s;
        QTest::newRow("no contact") << u"NOME_CONTATO"_s << QVariant()
                                    << u"Para gravar o Pedido é necessário informar o nome do contato do cliente"_s;
        QTest::newRow("bad protocol") << u"NR_PROTOCOLO"_s << QVariant(u"1234567808"_s)
                                      << u"O número do protocolo de autorização é inválido "_s;
        QTest::newRow("15 days before passes")
            << u"DTPEDIDO"_s << QVariant(QDateTime(QDate(2026, 11, 29), QTime())) << QString();
    }
    void verificacoesAoGravar()
    {
        QFETCH(QString, campo);
        QFETCH(QVariant, valor);
        QFETCH(QString, mensagem);
        TFPedidos &form = abrir();
        digitarPedido(form, u"500"_s);
        form.actEdit->trigger();
        QVERIFY(form.dados().Pedido().isEditing());
        // Set directly in the field, so no exit handler runs and the refusal has to come from the
        // checks made on saving.
        form.dados().Pedido().fieldByName(campo).setValue(valor);
        MessageAnswers respostas({ mrYes });
        form.actSave->trigger();
        const QStringList textos = respostas.texts();
        QCOMPARE(textos.value(0), u"Gravar os Dados ?"_s);
        // value(1) gives an empty string when there was no second message, which is what the
        // passing row expects.
        QCOMPARE(textos.value(1), mensagem);
        if (mensagem.isEmpty())
            QVERIFY(!form.actSave->isEnabled());
        else
            QVERIFY(form.actSave->isEnabled());
        // A refused save leaves the stored order dated 14 December, so the count is 1. Only the
        // row that passes with a new date moves it to 29 November and gives 0.
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOS WHERE PEDIDO = 500 AND DTPEDIDO = '2026-12-14'"_s).toInt(),
                 mensagem.isEmpty() && campo == u"DTPEDIDO" ? 0 : 1);
    }

    // The contact is picked from the customer's list of an order without one;
    // the save, with the list still focused, takes the pick.
    void contatoEscolhidoNaLista()
    {
        // A second contact, so that picking MARIA is a real choice between two entries.
        m_db->run(u"INSERT INTO TBCLIENTESCONT (CODEMP, CODCLI, SEQUENCIA, NOME) VALUES (1, 100, 2, 'MARIA')"_s);
        TFPedidos &form = abrir();
        digitarPedido(form, u"500"_s);
        form.actEdit->trigger();
        form.dados().Pedido().fieldByName(u"NOME_CONTATO").setValue(QVariant());
        auto *contato = form.findChild<QComboBox *>(u"dbNomeContato"_s);
        QVERIFY(contato);
        form.activateWindow();
        contato->setFocus(Qt::MouseFocusReason);
        // Waited for rather than read once, so the list has time to be filled after the field
        // receives the focus.
        QTRY_COMPARE(contato->count(), 2);
        QCOMPARE(contato->currentText(), QString());
        contato->showPopup();
        QAbstractItemView *lista = contato->view();
        // Chosen in the open list and confirmed with Return, as a user does it; setting the
        // combo's index from code would not count as a user's choice.
        lista->setCurrentIndex(lista->model()->index(contato->findText(u"MARIA"_s), 0));
        QTest::keyClick(lista, Qt::Key_Return);
        // The list must have closed before the text is read, since the pick is taken over as it
        // closes.
        QTRY_VERIFY(!lista->isVisible());
        QCOMPARE(contato->currentText(), u"MARIA"_s);

        MessageAnswers respostas({ mrYes });
        form.actSave->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
        QCOMPARE(gravado(u"SELECT NOME_CONTATO FROM VDPEDIDOS WHERE PEDIDO = 500"_s).toString(), u"MARIA"_s);
    }

    void semProdutos()
    {
        TFPedidos &form = abrir();
        form.actAdd->trigger();
        digitarPedido(form, u"-1"_s);
        // The header is complete, so the missing products are the one reason left to refuse. That
        // check comes after the question, hence two messages.
        preencherCabecalho(form);
        MessageAnswers respostas({ mrYes });
        form.actSave->trigger();
        QCOMPARE(respostas.texts(), QStringList({ u"Gravar os Dados ?"_s, u"Informe os Produtos do Pedido !"_s }));
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOS WHERE PEDIDO = -1"_s).toInt(), 0);
    }

    // Customer entry: another region, an expired SUFRAMA, an unknown code.
    void entradaCliente_data()
    {
        QTest::addColumn<int>("cliente");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("another region") << 200 << u"Cliente não pertence a Região Selecionada !"_s;
        QTest::newRow("SUFRAMA without validity")
            << 300
            << u"Pedido não pode ser cadastrado pois a validade do Suframa do Cliente está vencida. Favor contatar o "
               "Cliente para verificar o Cadastro !"_s;
        QTest::newRow("unknown") << 999 << u"Cliente não Cadastrado !"_s;
    }
    void entradaCliente()
    {
        QFETCH(int, cliente);
        QFETCH(QString, mensagem);
        TFPedidos &form = abrir();
        form.actAdd->trigger();
        MessageAnswers respostas;
        // Only the customer's exit step runs here, not a save, so the single message comes from
        // leaving the field.
        form.dados().Pedido().fieldByName(u"CODCLI").setAsInteger(cliente);
        form.dbCodCliExit();
        QCOMPARE(respostas.texts(), QStringList{ mensagem });
    }

    // Overdue instalments (not today's, not the 999-day ones) and open
    // returned cheques reach the debt warning; none, no warning.
    void dividasCliente()
    {
        // Four rows are candidates and two count. 10/1, 150 due on the 14th, is overdue. 10/2, 70,
        // falls due on the clock's own day, and 10/3, 900, has 999 days, so both are left out. The
        // cheque adds 40. The warning gets customer 100 with 150 and 40.
        for (const QString &sql :
             { u"INSERT INTO FTNFSAIDA (CODEMP, CODFIL, NOTAFISC, CODCLI) VALUES (1, 1, 10, 100)"_s,
               u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, VALOR, NDIAS, DTVENC) "
               "VALUES (1, 1, '10/1', 10, 150, 30, '2026-12-14')"_s,
               u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, VALOR, NDIAS, DTVENC) "
               "VALUES (1, 1, '10/2', 10, 70, 30, '2026-12-15')"_s,
               u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, VALOR, NDIAS, DTVENC) "
               "VALUES (1, 1, '10/3', 10, 900, 999, '2026-01-01')"_s,
               u"INSERT INTO CRCHEQUESDEV (CODEMP, CODFIL, CODCLI, CHEQUE, VALOR) VALUES (1, 1, 100, 1, 40)"_s })
            m_db->run(sql);
        TFPedidos &form = abrir();
        digitarPedido(form, u"500"_s);
        form.VerificaDividasCliente();
        // Exactly one entry also shows that loading the order did not give the warning by itself;
        // it came from the direct call.
        QCOMPARE(m_dividas.size(), 1);
        QCOMPARE(std::get<0>(m_dividas[0]), 100);
        QCOMPARE(std::get<1>(m_dividas[0]), 150.0);
        QCOMPARE(std::get<2>(m_dividas[0]), 40.0);
    }

    // A sent order loads but refuses edits and removal.
    void pedidoEnviado()
    {
        TFPedidos &form = abrir();
        digitarPedido(form, u"600"_s);
        QCOMPARE(form.dados().Pedido().fieldByName(u"ENVIADO").asString(), u"S"_s);
        MessageAnswers respostas;
        // A refusal may arrive as a message or as a raised error, so both are collected and
        // searched together below.
        ShownErrors erros;
        form.actEdit->trigger();
        QVERIFY(!form.dados().Pedido().isEditing());
        form.actRemove->trigger();
        QStringList vistos = respostas.texts() + erros.messages;
        QVERIFY2(vistos.contains(u"Pedido já Enviado para a Empresa não pode ser Alterado !"_s),
                 qPrintable(vistos.join(u'|')));
        QVERIFY(vistos.contains(u"Pedido já enviado para a empresa não pode ser excluído !"_s));
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOS WHERE PEDIDO = 600"_s).toInt(), 1);
    }

    // Removing deletes colours, lines and the order, and commits.
    void removerPedido()
    {
        TFPedidos &form = abrir();
        digitarPedido(form, u"500"_s);
        MessageAnswers respostas({ mrYes });
        form.actRemove->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"Excluir o Pedido ?"_s });
        // Colours, lines and order are counted separately, because each table must be empty of
        // order 500 after the commit.
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOSCOR WHERE PEDIDO = 500"_s).toInt(), 0);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOSPRO WHERE PEDIDO = 500"_s).toInt(), 0);
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOS WHERE PEDIDO = 500"_s).toInt(), 0);
        QCOMPARE(m_alterou, 1);
    }

    // An order of 16 lines refuses another at once.
    void limiteDeLinhas()
    {
        // Order 500 already has one line, so 15 more with the distinct codes X0 to X14 bring it to
        // 16.
        for (int i = 0; i < 15; ++i)
            m_db->run(u"INSERT INTO VDPEDIDOSPRO (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, QUANT) "
                      "VALUES (1, 1, 500, 'P', 'X%1', 1)"_s.arg(i));
        TFPedidos &form = abrir();
        digitarPedido(form, u"500"_s);
        form.actEdit->trigger();
        MessageAnswers respostas;
        form.actAdicionarProduto->trigger();
        // m_linhas is empty, so a dialog opened by mistake would cancel without a word; the
        // message therefore shows that the limit was checked.
        QCOMPARE(respostas.texts(), QStringList{ u"Número máximo de Produtos atingido !"_s });
    }

    // Cancel rolls back what the lines stored and empties the form.
    void cancelarPedido()
    {
        TFPedidos &form = abrir();
        form.actAdd->trigger();
        digitarPedido(form, u"-2"_s);
        preencherCabecalho(form);
        m_linhas = { { 101, 1, { { 3, 1 } } } };
        form.actAdicionarProduto->trigger();
        // The line is in the dataset at this point, so the cancel really has something to undo.
        QCOMPARE(form.dados().Linhas().recordCount(), 1);
        MessageAnswers respostas({ mrYes });
        form.actCancel->trigger();
        QCOMPARE(respostas.texts(), QStringList{ u"Cancelar as alterações no Pedido ?"_s });
        QVERIFY(form.dados().Pedido().isEmpty());
        QVERIFY(!form.actSave->isEnabled());
        QCOMPARE(gravado(u"SELECT COUNT(*) FROM VDPEDIDOSPRO WHERE PEDIDO = -2"_s).toInt(), 0);
    }

    // What the form and the item dialog declare read-only (the invoice, the
    // totals, the item's code and prices) takes no typing, new or edited.
    void camposSomenteLeituraNaoAceitamDigitacao()
    {
        // The .ui file is the reference for what is declared read-only. The check tries to type
        // into those controls and returns the ones that accepted it, so an empty list is the pass.
        const QString ui = QStringLiteral(FORMS_DIR "/sales/Pedidos.ui");
        TFPedidos &form = abrir();
        form.actAdd->trigger();
        digitarPedido(form, u"-3"_s);
        preencherCabecalho(form);
        QCOMPARE(form.dados().Pedido().state(), DataSetState::Insert);
        QCOMPARE(DeclaredReadOnly::typable(form, ui), QStringList());
        m_linhas = { { 101, 1, { { 3, 1 } } } };
        form.actAdicionarProduto->trigger();
        QCOMPARE(form.dados().Linhas().recordCount(), 1);
        // Filled by the item callback while the dialog was showing, and compared here because that
        // callback cannot fail the test itself.
        QCOMPARE(m_digitaveisNoItem, QStringList());
        MessageAnswers respostas({ mrYes });
        // The new order has to be dropped first: during an insert, typing 500 would be refused as
        // already in use instead of loading it.
        form.actCancel->trigger();

        digitarPedido(form, u"500"_s);
        form.actEdit->trigger();
        QVERIFY(form.dados().Pedido().isEditing());
        QCOMPARE(DeclaredReadOnly::typable(form, ui), QStringList());
    }
    void descricaoInteira_data()
    {
        QTest::addColumn<QSize>("tela");
        QTest::newRow("notebook 1366x768") << QSize(1366, 768);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }

    // The form maximised under the ribbon: a line added in the item dialog
    // shows the product's whole name, the grid as narrow as a notebook's or
    // wide enough to fit every column.
    void descricaoInteira()
    {
        QFETCH(QSize, tela);
        // The longer name is stored before the form opens, so the added line picks it up from the
        // product.
        m_db->run(u"UPDATE TBPRODUTOS SET DESCRICAO = 'CADEIRA ESTOFADA MILÃO' WHERE CODPRO = '010010001'"_s);
        JanelaPrincipalTeste principal;
        principal.janela.resize(tela.width(), tela.height() - 30);
        // Created here and not through abrir, because the form must live inside the main window's
        // area to get its real width.
        m_form = new TFPedidos(m_db->context, contextoPedidosAntigos(), servicos());
        principal.area->addSubWindow(m_form)->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&principal.janela));
        m_form->actAdd->trigger();
        digitarPedido(*m_form, u"-3"_s);
        preencherCabecalho(*m_form);
        m_linhas = { { 101, 1, { { 3, 1 } } } };
        m_form->actAdicionarProduto->trigger();
        // Lets pending layout and resize events finish; the cell positions read below would
        // otherwise be those of an earlier width.
        QCoreApplication::processEvents();
        auto *grade = m_form->findChild<TQNcxGridDBTableView *>(u"grdProdutos"_s);
        QVERIFY(grade);
        const QAbstractItemModel *modelo = grade->model();
        // Found by its caption, so the test does not depend on the column order; -1 means there is
        // no such column.
        int coluna = -1;
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->headerData(c, Qt::Horizontal).toString() == u"Descrição")
                coluna = c;
        QVERIFY(coluna >= 0);
        const QString nome = modelo->data(modelo->index(0, coluna)).toString();
        QCOMPARE(nome, u"CADEIRA ESTOFADA MILÃO"_s);
        const QRect celula = grade->visualRect(modelo->index(0, coluna));
        // The whole cell has to lie inside the visible part of the grid, with no scrolling to
        // reach it.
        QVERIFY2(
            celula.left() >= 0 && celula.right() <= grade->viewport()->width(),
            qPrintable(
                u"column at %1-%2 of %3"_s.arg(celula.left()).arg(celula.right()).arg(grade->viewport()->width())));
        // The name's width in the grid's own font, plus 8 pixels, has to fit in the column,
        // otherwise the text would be cut.
        QVERIFY2(
            grade->fontMetrics().horizontalAdvance(nome) + 8 <= celula.width(),
            qPrintable(u"name %1 px in %2 px"_s.arg(grade->fontMetrics().horizontalAdvance(nome)).arg(celula.width())));
        // The new order is still open, so closing may ask. The form is deleted while the main
        // window still exists, and m_form then turns null, so cleanup skips it.
        MessageAnswers respostas({ mrYes, mrYes });
        delete m_form;
    }

    // A quantity past what the line's weights and totals hold is refused by
    // its field, once, the focus kept; the line is left as it was.
    void quantidadeGrandeRecusadaUmaVez()
    {
        TFPedidos &form = abrir();
        digitarPedido(form, u"500"_s);
        form.actEdit->trigger();
        QStringList mensagens;
        QString mostrado;
        bool ficou = false;
        m_executarItem = [&](TFPedidosPro &dialogo) {
            dialogo.show();
            // When the window does not become active the script leaves with nothing recorded, and
            // the comparisons after the action fail.
            if (!QTest::qWaitForWindowActive(&dialogo))
                return int(QDialog::Rejected);
            auto *quantidade = dialogo.findChild<QLineEdit *>(u"dbQuant"_s);
            MessageAnswers respostas;
            quantidade->setFocus();
            quantidade->selectAll();
            // Fourteen nines, far above the limit of 999.999,99. Tab then leaves the field, which
            // sets off the check.
            QTest::keyClicks(quantidade, QString(14, u'9'));
            QTest::keyClick(quantidade, Qt::Key_Tab);

            // Runs whatever the exit left queued, so a second message, if one came, would be in
            // the list too.
            QCoreApplication::processEvents();
            // Everything is copied out before the dialog is cancelled, because its controls may be
            // gone once the action returns.
            mensagens = respostas.texts();
            mostrado = quantidade->text();
            ficou = quantidade->hasFocus();
            dialogo.bCancelaClick();
            return dialogo.result();
        };
        // The edit action works on the current line, so the dataset is placed on it first.
        form.dados().Linhas().first();
        form.actEditarProduto->trigger();
        QCOMPARE(mensagens, QStringList{ u"O valor do campo \"Quantidade\" deve estar entre 0,00 e 999.999,99."_s });
        QCOMPARE(mostrado, u"99999999999999"_s); // as typed, plain as the quantity shows
        QVERIFY(ficou);
        QCOMPARE(form.dados().Linhas().fieldByName(u"QUANT").asFloat(), 2.0);
        // The stored line has no net weight, and a null here shows that the refused quantity was
        // not used to work one out.
        QCOMPARE(form.dados().Linhas().fieldByName(u"PESO_LIQUIDO").isNull(), true);
    }

    // The item dialog on a stored line: its numbers as their general text
    // (no thousands dots, only the decimals they have), the discount's
    // share with its sign.
    void itemMostraNumerosSemFormato()
    {
        m_db->run(u"UPDATE VDPEDIDOSPRO SET QUANT = 150000, PVENDA = 1234.5, PRECO_ORIGINAL = 1300, "
                  u"TOT_PRODUTO = 200 WHERE PEDIDO = 500"_s);
        TFPedidos &form = abrir();
        digitarPedido(form, u"500"_s);
        form.actEdit->trigger();
        QString mostrados;
        m_executarItem = [&](TFPedidosPro &dialogo) {
            dialogo.show();
            if (!QTest::qWaitForWindowActive(&dialogo))
                return int(QDialog::Rejected);
            QStringList textos;
            // A control that cannot be found is written as "<sem name>", so a failed comparison
            // shows which one is missing.
            for (const char *nome :
                 { "dbQuant", "edIndice", "dbPreco", "dbPrecoOriginal", "dbNDesconto", "dbTotProduto" }) {
                auto *edit = dialogo.findChild<QLineEdit *>(QString::fromLatin1(nome));
                textos << (edit ? edit->text() : u"<sem "_s + QString::fromLatin1(nome) + u'>');
            }
            mostrados = textos.join(u" | "_s);
            dialogo.bCancelaClick();
            return dialogo.result();
        };
        form.dados().Linhas().first();
        form.actEditarProduto->trigger();
        // In the order of the names above; the second entry is an empty index. The discount is
        // (1234.5 - 1300) / 1300 = -0.0504, shown as -5,04%.
        QCOMPARE(mostrados, u"150000 |  | 1234,5 | 1300 | -5,04% | 200"_s);
    }

    // A line stored before the quantity's bound shows its quantity as
    // stored, as the grid shows it: left unchanged it stands without a word,
    // and only a quantity changed past the bound is refused.
    void quantidadeAntigaAlemDoLimiteMostradaComoGravada()
    {
        m_db->run(u"UPDATE VDPEDIDOSPRO SET QUANT = 1500000 WHERE PEDIDO = 500"_s);
        // The colour is raised together with the line, so the two still add up and the quantity's
        // bound is the only matter left.
        m_db->run(u"UPDATE VDPEDIDOSCOR SET QUANT = 1500000 WHERE PEDIDO = 500"_s);
        TFPedidos &form = abrir();
        digitarPedido(form, u"500"_s);
        form.actEdit->trigger();
        QString mostrado;
        QString aposSair;
        QStringList aoSair;
        QStringList aoMudar;
        m_executarItem = [&](TFPedidosPro &dialogo) {
            dialogo.show();
            if (!QTest::qWaitForWindowActive(&dialogo))
                return int(QDialog::Rejected);
            auto *quantidade = dialogo.findChild<QLineEdit *>(u"dbQuant"_s);
            // Read before the field has had the focus, so this is the text as first shown.
            mostrado = quantidade->text();
            MessageAnswers respostas;
            quantidade->setFocus();
            QTest::keyClick(quantidade, Qt::Key_Tab);
            QCoreApplication::processEvents();
            // Taken after leaving the field unchanged: 1,500,000 is past the bound, but nothing
            // was edited, so no message is due.
            aoSair = respostas.texts();
            aposSair = quantidade->text();
            quantidade->setFocus();
            quantidade->selectAll();
            QTest::keyClicks(quantidade, u"1600000"_s);
            QTest::keyClick(quantidade, Qt::Key_Tab);
            QCoreApplication::processEvents();
            // The same object is still collecting, so a single text here means that only the
            // change to 1,600,000 was refused.
            aoMudar = respostas.texts();
            dialogo.bCancelaClick();
            return dialogo.result();
        };
        form.dados().Linhas().first();
        QCOMPARE(form.dados().Linhas().fieldByName(u"QUANT").displayText(), u"1500000"_s); // the grid's
        form.actEditarProduto->trigger();
        QCOMPARE(mostrado, u"1500000"_s);
        QCOMPARE(aoSair, QStringList());
        QCOMPARE(aposSair, u"1500000"_s);
        QCOMPARE(aoMudar, QStringList{ u"O valor do campo \"Quantidade\" deve estar entre 0,00 e 999.999,99."_s });
        // The dialog was cancelled, so the database keeps the old value; the cast shows it with
        // the four decimals of the column.
        QCOMPARE(gravado(u"SELECT CAST(QUANT AS VARCHAR(20)) FROM VDPEDIDOSPRO WHERE PEDIDO = 500"_s).toString(),
                 u"1500000.0000"_s);
    }

    // A customer typed into a new order and the ribbon's "Salvar" clicked at
    // once: the customer's step runs first, or refuses as it would.
    void salvarNaFitaLogoAposDigitarOCliente_data()
    {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QStringList>("mensagens");
        // Customer, charge type and payment condition joined by bars. It is empty for the refused
        // customer, because no order is committed.
        QTest::addColumn<QString>("gravado");
        QTest::newRow("customer of the region") << u"100"_s << QStringList{ u"Gravar os Dados ?"_s } << u"100|1|30"_s;
        QTest::newRow("customer of another region")
            << u"200"_s << QStringList{ u"Cliente não pertence a Região Selecionada !"_s } << QString();
    }

    void salvarNaFitaLogoAposDigitarOCliente()
    {
        QFETCH(QString, cliente);
        JanelaPrincipalTeste principal;
        principal.janela.resize(1920, 738); // room for every bar of the form
        m_form = new TFPedidos(m_db->context, contextoPedidosAntigos(), servicos());
        principal.abrir(m_form);
        principal.janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&principal.janela));
        m_form->actAdd->trigger();
        digitarPedido(*m_form, u"-261215100000"_s);
        // The order is first completed with customer 100 and one line, so the customer typed
        // afterwards is the only thing that can stop the save.
        preencherCabecalho(*m_form);
        m_linhas = { { 101, 2, { { 3, 2 } } } };
        m_form->actAdicionarProduto->trigger();
        auto *codigo = m_form->findChild<TQNEdit *>(u"dbCodCli"_s);
        QTest::mouseClick(codigo, Qt::LeftButton);
        QTRY_VERIFY(codigo->hasFocus());
        codigo->selectAll();
        // No exit handler is called here on purpose: the click on "Salvar" has to bring it about.
        QTest::keyClicks(codigo, cliente);

        QToolButton *salvar = principal.botao(m_form->actSave);
        QVERIFY(salvar);
        MessageAnswers respostas({ mrYes });
        // By default a QToolButton does not take the focus on a mouse click, so the customer's
        // field would not be left by the click alone; the save has to run its step first.
        QTest::mouseClick(salvar, Qt::LeftButton);
        QTEST(respostas.texts(), "mensagens");
        QTEST(gravado(u"SELECT CODCLI || '|' || TIPOCOB || '|' || CODCPG FROM VDPEDIDOS "
                      "WHERE PEDIDO = -261215100000"_s)
                  .toString(),
              "gravado");
        if (m_form->dados().Pedido().isEditing()) { // refused: the focus back in "Cliente"
            QCOMPARE(QApplication::focusWidget(), codigo);
            // Gives up the refused order in the dataset, so the form is not destroyed in the
            // middle of an insert.
            m_form->dados().Pedido().cancel();
        }
        delete m_form.data();
    }

    // The associated-products warning comes after an order is loaded and
    // after a save, never again on "Fechar".
    void avisoDeAssociadosNaoVoltaAoFechar()
    {
        m_db->run(u"INSERT INTO TBPRODUTOSASSOCIADOS (CODEMP, CODPRO, CODPRO_ASSOCIADO) "
                  "VALUES (1, '010010001', '090090009')"_s);
        JanelaPrincipalTeste principal;
        m_form = new TFPedidos(m_db->context, contextoPedidosAntigos(), servicos());
        QMdiSubWindow *janela = principal.area->addSubWindow(m_form);
        janela->show();
        principal.janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&principal.janela));
        int avisos = 0;
        // The warning is modal and holds up the statement that opened it. The timer still fires
        // inside the warning's own event loop, where it counts the window and closes it so that
        // the test can go on.
        QTimer vigia;
        connect(&vigia, &QTimer::timeout, this, [&avisos] {
            if (QWidget *aviso = QApplication::activeModalWidget();
                aviso && aviso->objectName() == u"FPedidosVerificarProduto") {
                // Closed in the same tick it is counted, so the next tick does not count the same
                // window again.
                ++avisos;
                aviso->close();
            }
        });
        vigia.start(10);
        MessageAnswers respostas({ mrYes });

        auto *numero = m_form->findChild<TQNEdit *>(u"edPedido"_s);
        // Uses real typing and Tab instead of digitarPedido, since the focus moving in and out of
        // the number field is part of what is tested.
        QTest::mouseClick(numero, Qt::LeftButton);
        QTRY_VERIFY(numero->hasFocus());
        QTest::keyClicks(numero, u"500"_s);
        QTest::keyClick(numero, Qt::Key_Tab);
        QTRY_COMPARE(avisos, 1);
        QCOMPARE(m_form->dados().Pedido().fieldByName(u"PEDIDO").asInteger(), 500);

        m_form->actEdit->trigger();
        m_form->actSave->trigger();
        QTRY_COMPARE(avisos, 2);
        QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
        principal.janela.activateWindow(); // back from the warning
        // The number field has the focus again, so closing now leaves that field once more, the
        // very moment at which the warning could come back.
        QTRY_VERIFY(numero->hasFocus());

        auto *fechar
            = qobject_cast<QToolButton *>(m_form->toolBarClose->mergedWith()->widgetForAction(m_form->actClose));
        QVERIFY(fechar && fechar->isVisible());
        QTest::mouseClick(fechar, Qt::LeftButton);
        // The form is destroyed some time after the click, and the QPointer turning null tells
        // when.
        QTRY_VERIFY(!m_form);
        // Several ticks of the 10 ms timer, so that a late warning would still be counted before
        // the final check.
        QTest::qWait(50);
        QCOMPARE(avisos, 2);
        QCOMPARE(respostas.texts(), QStringList{ u"Gravar os Dados ?"_s });
    }
};

// Supplies main with a QApplication and runs the private slots. The .moc include after it is
// needed because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(tst_Pedidos)
#include "tst_pedidos.moc"
