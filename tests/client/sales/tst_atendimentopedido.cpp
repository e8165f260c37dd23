/*
 * Drives the order screen end to end against a fresh test database per test: items added,
 * discounted, saved, split, cancelled, viewed, printed and queued for e-mail. The dialogs are
 * callbacks that read their input from the test object's members, so a test sets those members,
 * triggers a screen action and then checks the messages shown and the rows written. Most checks
 * read through the screen's own transaction, because saving an order does not commit it; a second
 * kind of read sees committed data and proves that boundary. The call's savepoint has to be set
 * before a new order is opened, since cancelling rolls back to it. One object serves all the
 * tests, so per-test state is rebuilt before each and released from dependent to owner afterwards.
 */
#include "PedidoFixture.h"
#include "platform/report/ReportTestSupport.h"
#include "support/DeclaredReadOnly.h"
#include "support/JanelaPrincipalTeste.h"
#include "support/MessageAnswers.h"
#include "support/ModelChecks.h"
#include "support/WindowManagerRun.h"

#include "client/sales/AtendimentoPedido.h"
#include "client/sales/AtendimentoPedidoEdicao.h"
#include "client/sales/AtendimentoPedidoRelatorio.h"
#include "client/sales/AtendimentoRegras.h"
#include "client/sales/DescontoAcrescimo.h"
#include "client/sales/ItemPedidoDados.h"
#include "client/sales/PedidoDivisao.h"
#include "platform/data/DataSet.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportDocument.h"
#include "platform/ui/BarManager.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNBarManager.h"
#include "qn/appframe/QNRibbon.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNClock.h"
#include "qn/utils/QNIconUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace QNMessageDlg;
using namespace Qt::StringLiterals;
using namespace AtendimentoPedidoRegras;

namespace {

// An item the item dialog would add: product, quantity, unit price, variant.
struct TItemDigitado
{
    // Goes to CD_PRODUTO and is also the key the tests use later to find the stored item, so a
    // test queues a product once unless it means to edit it.
    QString produto;
    double quantidade = 0;
    // Written to both the original and the current unit price, so an item starts with no discount
    // whatever the table price is.
    double preco = 0;
    // Zero means no variant: the replaced item dialog then cancels the pending variant row instead
    // of filling it.
    qint64 derivacao = 0;
};

// The stored amounts of an item, as text, in a fixed order.
QString valores(const TItemPedidoValores &v)
{
    // The order has to match the column order of the SELECT in pedidoComTresItens, because the two
    // are compared as one string. Two fixed decimals match the text of the stored amounts: 118.8
    // becomes "118.80".
    QStringList partes;
    for (double x : { v.VL_TOTAL_BRUTO, v.VL_IPI, v.VL_TOTAL_LIQUIDO, v.VL_DESCONTO, v.VL_ICMS, v.VL_ICMS_SUBST,
                      v.VL_DESC_ICMS, v.VL_DESC_PISCOFINS })
        partes << QString::number(x, 'f', 2);
    return partes.join(u' ');
}

} // namespace

// The order screen over a test database, the call screen's order row and
// savepoint stood in for, its dialogs replaced by steps that price items
// through the pricing rules as the item dialog does.
class tst_AtendimentoPedido : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_main; // the editing lock's manager
    // The dataset, the call and the form all work on this context, so it is the last of them to be
    // released in cleanup().
    std::unique_ptr<ScreenTestContext> m_db;
    // The call object is built on a reference to this dataset, so it must outlive m_chamada.
    std::unique_ptr<QueryDataSet> m_pedido; // the call screen's TPedido
    // Created on first use by chamada(), so a test that needs no call never builds one.
    std::unique_ptr<TChamadaPedidoTeste> m_chamada;
    // The screen can be deleted by its window closing after a save. The guarded pointer turns null
    // then, which tests wait for and which keeps cleanup() from deleting it twice.
    QPointer<TFAtendimentoPedido> m_form;
    // Used up from the front, one per opening of the dialog. An empty list means the dialog is
    // cancelled, which is what ends a run of additions.
    QList<TItemDigitado> m_itens; // what the item dialog adds, in turn
    // Has to be set before NovoPedido(), which asks for it. Zero would make the modality dialog
    // report a cancel, and the new order would not start.
    qint64 m_modalidade = 1;
    // Percentage typed in the discount dialog; negative is a discount, so -10 takes 100 to 90.
    double m_desconto = -10;
    QStringList m_log;
    // What the discount dialog said at its last use, one message per line; empty when it applied
    // without a word.
    QString m_recusaDesconto;
    // Counts the reloads the screen asks of the call: one for a save or a cancel, however many
    // orders the save makes.
    int m_recarregado = 0;
    bool m_dialogoModal = false; // the item dialog shown as a modal window, taking the focus
    // The tests of table validity are written around this day and hour, for example a table ending
    // at 08:00 and one starting at 18:00. Moving the clock changes which of them are valid.
    QNClock::Fixed m_relogio{ QDateTime(QDate(2026, 12, 15), QTime(10, 0)) };

    // The transaction the screen itself writes in; reading through it shows rows that are posted
    // but not yet committed.
    FbTransaction &transacao() { return m_db->context.transaction(); }
    // Sees committed rows only, so comparing it with valor() tells a posted row from a committed
    // one.
    QString committed(const QString &sql) const { return m_db->committedValue(sql).toString(); }
    // First column of the first row as text, read inside the screen's transaction. No row and a
    // NULL both give an empty string. In Firebird a NULL operand makes a whole || chain NULL, so
    // one missing column in a joined check shows up as an empty result.
    QString valor(const QString &sql)
    {
        FbStatement consulta(transacao(), sql);
        consulta.open();
        // fetch() has to come first: the column can be examined only once there is a current row.
        return consulta.fetch() && !consulta.isNull(0) ? consulta.getString(0) : QString();
    }

    TDialogosPedido dialogos()
    {
        // The callbacks hold this object, not copies of its values, so a member changed after the
        // screen is built still counts at the next dialog. Tests that need another behaviour take
        // the returned set, replace single entries and pass it to the screen before it is built.
        TDialogosPedido d;
        d.Modalidade = [this](QueryDataSet *pedido, QWidget *) {
            pedido->fieldByName(u"ID_MODALIDADE_NEGOCIACAO").setValue(m_modalidade);
            return m_modalidade != 0;
        };
        d.ProdutosPedido = [this](TAtendimentoPedidoDados &dados, QWidget *) {
            QueryDataSet *itens = &dados.TPedidoItem();
            QueryDataSet *derivacao = &dados.TItemDerivacaoConsulta();
            // Reports a cancel. The add action opens the dialog again after each accepted item, so
            // this is what stops it once the queued items are used up.
            if (m_itens.isEmpty())
                return false;
            // Used by the focus test, where a real modal window must take the focus away from the
            // screen and give it back.
            if (m_dialogoModal) {
                QDialog modal(m_form);
                auto *campo = new QLineEdit(&modal);
                // exec() blocks until the dialog ends, so the closing step is queued first and
                // runs inside its event loop. The locals captured by reference outlive that loop.
                QTimer::singleShot(0, &modal, [&] {
                    campo->setFocus();
                    modal.accept();
                });
                modal.exec();
            }
            const TItemDigitado item = m_itens.takeFirst();
            // The inputs are written before the recalculation, which works from the quantity, the
            // prices and the product held in the row.
            itens->fieldByName(u"CD_PRODUTO").setAsString(item.produto);
            itens->fieldByName(u"ID_TABELA_PRECO").setValue(1);
            itens->fieldByName(u"QT_PRODUTO").setAsNumeric(Numeric::fromDouble(item.quantidade, 2));
            itens->fieldByName(u"VL_UNITARIO_ORIGINAL").setAsNumeric(Numeric::fromDouble(item.preco, 2));
            itens->fieldByName(u"VL_UNITARIO").setAsNumeric(Numeric::fromDouble(item.preco, 2));
            // The same company, customer and flag are given to LerFontesImposto in
            // pedidoComTresItens. If they differed, the figures stored here and the ones
            // recomputed there would not agree.
            AtendimentoPedidoEdicao::RecalcularItem(*itens, transacao(), 1, -20, u"S"_s);
            if (item.derivacao != 0) {
                // The variant takes the whole quantity of the item: 10 chairs give one variant row
                // of 10.
                derivacao->fieldByName(u"CD_DERIVACAO").setValue(item.derivacao);
                derivacao->fieldByName(u"QT_DERIVACAO").setAsNumeric(Numeric::fromDouble(item.quantidade, 2));
            } else {
                // The variant row is already open when the dialog is called; an item without a
                // variant drops it so that no empty row is written.
                derivacao->cancel();
            }
            dados.ItemPedido().Postar(); // the dialog's OK writes through the module
            return true;
        };
        // The real dialog, OK clicked with the test's percentage; what it says is kept.
        d.DescontoAcrescimo = [this](TAtendimentoPedidoDados &dados, const QList<qint64> &ids, QWidget *dono) {
            // Shown without exec(), so the test keeps control and can type and click. It lives on
            // the stack and is gone when the callback returns.
            TFDescontoAcrescimo dialogo(m_db->context, dados, ids, dono);
            dialogo.show();
            dialogo.edPDesconto->setValue(m_desconto);
            // In place before the click, because the click runs the OK handler to its end and any
            // refusal is said inside it.
            MessageAnswers respostas;
            QTest::mouseClick(dialogo.findChild<QPushButton *>(u"btnOk"_s), Qt::LeftButton);
            m_recusaDesconto = respostas.texts().join(u'\n');
            // Accepting is not enough: the screen is told of success only if the discount reached
            // all the items it was asked for.
            return dialogo.result() == QDialog::Accepted && dialogo.TodosAplicados();
        };
        return d;
    }

    // The call screen's side, one per test: its savepoint, the reloads
    // counted, the log kept.
    TChamadaPedidoTeste &chamada()
    {
        // One call per test, so the savepoint, the reload count and the log belong to the same
        // object however often this is asked for. It needs m_pedido, so the first use comes after
        // init().
        if (!m_chamada) {
            m_chamada = std::make_unique<TChamadaPedidoTeste>(*m_pedido);
            // A test may replace this hook, as salvarComCliqueNaFita does; it then has to count
            // the reload itself.
            m_chamada->aoRecarregar = [this] { ++m_recarregado; };
            m_chamada->aoGravarLog = [this](const QString &linha) { m_log << linha; };
        }
        return *m_chamada;
    }

    // The call screen's steps: its savepoint, then a new order in the editor.
    TFAtendimentoPedido &novoPedido()
    {
        // Before the screen writes anything: what is written after this point is what a cancel
        // takes back, and what came earlier stays.
        chamada().SalvarTransacao();
        m_form = new TFAtendimentoPedido(m_db->context, chamada(), dialogos());
        ModelChecks::watch(*m_form);
        m_form->show();
        // A warning rather than QVERIFY, which expands to a plain return and cannot be used in a
        // function returning a reference.
        if (!QTest::qWaitForWindowExposed(m_form))
            qWarning("the order screen was not exposed");
        if (!m_form->NovoPedido())
            qWarning("the new order was cancelled");
        // The reference is good only while m_form is alive; tests that delete or close the screen
        // go on through m_form or a new one.
        return *m_form;
    }

    void escolherCobranca(TFAtendimentoPedido &form, qint64 tipoCob, const QString &condicao)
    {
        // Written straight to the order's dataset, so the order must be in insert or edit: call it
        // after NovoPedido(). An empty condition is a valid input here and stands for a choice not
        // made.
        form.dados().TPedido().fieldByName(u"TIPOCOB").setValue(tipoCob);
        form.dados().TPedido().fieldByName(u"CD_CONDICAO_PGTO").setAsString(condicao);
    }

    void marcarTodos(TFAtendimentoPedido &form)
    {
        // An applied discount clears the selection, so a test that acts on the items a second time
        // has to tick them again.
        form.findChild<TQNcxGridDBTableView *>(u"GPedidoItem"_s)->SelectAllRecords();
    }

    // Three items, the chair with its variant, the first two discounted 10 %.
    void tresItens(TFAtendimentoPedido &form)
    {
        // Goes before the items so that they are added with a charge and a condition chosen, and
        // so that a later save is not refused for lacking them.
        escolherCobranca(form, 1, u"30"_s);
        // The items go in at full price (100, 250 and 400); a test that wants a discount applies
        // it afterwards.
        m_itens = { { u"P1"_s, 10, 100, 11 }, { u"T2"_s, 2, 250, 0 }, { u"P3"_s, 1, 400, 0 } };
        // One trigger adds all three, as the action reopens the dialog until the list is empty.
        form.actAdicionarProduto->trigger();
    }

    void salvar(TFAtendimentoPedido &form)
    {
        // The first Yes is for storing the order, the second for splitting it. An order that needs
        // no split asks only the first, and the other answer stays unused.
        MessageAnswers respostas({ mrYes, mrYes });
        form.actSave->trigger();
    }

    // "Nr Pedido/Ordem Compra" typed in a new order, another screen put in
    // front and closed: the order given back has the focus where it was left,
    // and the ribbon's "Salvar" stores what was typed.
    void ordemDeCompraDevolvida()
    {
        // A real main window with a ribbon and an MDI area, because the behaviour under test is
        // the focus passing between subwindows.
        JanelaPrincipalTeste principal;
        principal.emAbas();
        principal.janela.activateWindow();
        // Keyboard focus exists only in an active window, so nothing about focus can be checked
        // before this. A failed check returns from this helper only; the slots calling it do
        // nothing afterwards, so the test still ends there.
        QVERIFY(QTest::qWaitForWindowActive(&principal.janela));
        chamada().SalvarTransacao();
        // Built here rather than by novoPedido(), which would show the screen as a window of its
        // own.
        m_form = new TFAtendimentoPedido(m_db->context, chamada(), dialogos());
        principal.abrir(m_form);
        QVERIFY(m_form->NovoPedido());
        tresItens(*m_form);
        auto *ordem = m_form->findChild<QLineEdit *>(u"dbNrOrdemCompra"_s);
        QVERIFY(ordem);
        QTest::mouseClick(ordem, Qt::LeftButton);
        // Focus changes can arrive with later events, so they are waited for instead of read at
        // once.
        QTRY_VERIFY(ordem->hasFocus());
        // The text is left in the editor with no Tab or Enter after it, so the save has to pick it
        // up from a field still being typed in.
        QTest::keyClicks(ordem, u"OC77"_s);

        auto *outra = new QWidget;
        auto *campo = new QLineEdit(outra);
        (new QVBoxLayout(outra))->addWidget(campo);
        // A second subwindow with a field of its own: it has to take the focus for its return to
        // mean anything.
        QMdiSubWindow *janelaOutra = principal.abrir(outra);
        QTest::mouseClick(campo, Qt::LeftButton);
        QTRY_VERIFY(campo->hasFocus());
        janelaOutra->close();
        // The order's window must be the active one again before its field can have the focus,
        // hence the two waits in this order.
        QTRY_COMPARE(principal.area->activeSubWindow(), m_form->parentWidget());
        QTRY_COMPARE(QApplication::focusWidget(), ordem);
        QCOMPARE(ordem->text(), u"OC77"_s);

        QToolButton *salvar = principal.botao(m_form->actSave);
        QVERIFY(salvar);
        // Set before the click, because the questions are asked while the click is being handled.
        MessageAnswers respostas({ mrYes, mrYes });
        QTest::mouseClick(salvar, Qt::LeftButton);
        // The window closes after the click has been handled, through the event loop. From here on
        // the form is gone and the result is read from the database.
        QTRY_VERIFY(!m_form);
        // Read in one string: order number typed, modality 1, charge 1, condition 30, customer -20
        // and -1 in ID_SINCRONISMO. The negative ID_PEDIDO in the filter is part of the check: an
        // order made here has an id below zero.
        QCOMPARE(valor(u"SELECT NR_ORDEMCOMPRA || '|' || ID_MODALIDADE_NEGOCIACAO || '|' || TIPOCOB || '|' || "
                       "CD_CONDICAO_PGTO || '|' || ID_PESSOA || '|' || ID_SINCRONISMO FROM PEDIDO "
                       "WHERE ID_ATENDIMENTO = -10 AND ID_PEDIDO < 0"_s),
                 u"OC77|1|1|30|-20|-1"_s);
    }

private slots:
    void initTestCase()
    {
        // Made once for the whole run, as it serves all the tests and holds no data of theirs.
        m_main = std::make_unique<QWidget>();
        // Owned by the widget, so it goes when m_main is reset in cleanupTestCase().
        new TQNTransactionControlManager(m_main.get());
    }

    void cleanupTestCase() { m_main.reset(); }

    void init()
    {
        // A new context for each test, so the counts over whole tables below can be exact.
        m_db = std::make_unique<ScreenTestContext>();
        // Region 7 is also the one the split test links its extra payment conditions to; with
        // another number those conditions would not belong to the logged region.
        m_db->context.setRegiaoLogada([] { return qint64(7); });
        semearPedido(*m_db);
        // The joins are outer joins so that an order without a modality, charge or condition still
        // gives its row, with the descriptions NULL. That is the state of a new order before the
        // user chooses.
        m_pedido = pedidoDaChamada(
            *m_db,
            u"SELECT P.*, CP.DS_CONDICAO_PGTO, TC.DS_TIPOCOBRANCA, M.NOME AS NOME_MODALIDADE "
            "FROM PEDIDO P LEFT JOIN CONDICAO_PAGAMENTO CP ON CP.CD_CONDICAO_PGTO = P.CD_CONDICAO_PGTO "
            "AND CP.CD_EMPRESA = P.CD_EMPRESA LEFT JOIN TIPO_COBRANCA TC ON TC.TIPOCOB = P.TIPOCOB "
            "AND TC.CD_EMPRESA = P.CD_EMPRESA LEFT JOIN MODALIDADE_NEGOCIACAO M "
            "ON M.ID_MODALIDADE_NEGOCIACAO = P.ID_MODALIDADE_NEGOCIACAO WHERE P.ID_PEDIDO = :PID_PEDIDO"_s);
        // The same object runs the slots one after another, so values left by the previous test
        // are put back to their defaults here.
        m_itens.clear();
        m_modalidade = 1;
        m_desconto = -10;
        m_log.clear();
        m_recusaDesconto.clear();
        m_recarregado = 0;
    }

    void cleanup()
    {
        if (m_form) {
            // Tests that end in a refused save leave the order in edit; the pending row is
            // cancelled before the screen is destroyed.
            if (m_form->dados().TPedido().isEditing())
                m_form->dados().TPedido().cancel();
            delete m_form;
        }
        // The call refers to the dataset and the dataset runs on the context, so they are released
        // in that order.
        m_chamada.reset();
        m_pedido.reset();
        m_db.reset();
    }

    // Three items priced with IPI, ICMS, substitution and both discounts:
    // every stored figure is the rules' own, the order's totals the sums of
    // its items; nothing is committed until the call commits.
    void pedidoComTresItens()
    {
        // Follows the figures of one order through all their stages: stored items against the
        // rules, one item against a calculation by hand, the header against the sum of its items,
        // and finally what is committed and when.
        TFAtendimentoPedido &form = novoPedido();
        QCOMPARE(form.actSave->isEnabled(), true);
        // A sale modality: its charge type and condition can be chosen.
        for (const char *combo : { "dbTipoCob", "dbCodPag" })
            QVERIFY2(form.findChild<QComboBox *>(QString::fromLatin1(combo))->isEnabled(), combo);
        tresItens(form);
        QCOMPARE(form.dados().TPedidoItem().recordCount(), 3);
        // A single log line for three items: the log records the action, not each item added.
        QCOMPARE(m_log, QStringList{ u"Adicionou produto"_s });
        // Kept now because the later queries pick this order by its id.
        const qint64 id = form.dados().TPedido().fieldByName(u"ID_PEDIDO").asLargeInt();
        const QString idTexto = QString::number(id);

        // The chair and the table 10 % off, through the grid's selection.
        form.dados().TPedidoItem().first();
        auto *grade = form.findChild<TQNcxGridDBTableView *>(u"GPedidoItem"_s);
        // Adds the current record to the selection. Moving the dataset to the table and calling it
        // again leaves two of the three items ticked.
        grade->SelectCurrentRecord();
        form.dados().TPedidoItem().locate(u"CD_PRODUTO", u"T2"_s);
        grade->SelectCurrentRecord();
        form.actDesconto->trigger();
        // A refusal would leave prices unchanged and make the comparisons below fail for an
        // unclear reason, so its text is shown first.
        QVERIFY2(m_recusaDesconto.isEmpty(), qPrintable(m_recusaDesconto));

        // What the rules give for each stored item.
        for (const auto &[produto, esperado] :
             QList<std::pair<QString, QString>>{ { u"P1"_s, u"90"_s }, { u"T2"_s, u"225"_s }, { u"P3"_s, u"400"_s } }) {
            // Only the inputs are read back (quantity, price and original price), and the other
            // amounts are computed from them again by the rules.
            FbStatement item(transacao(),
                             u"SELECT QT_PRODUTO, VL_UNITARIO, VL_UNITARIO_ORIGINAL FROM PEDIDO_ITEM "
                             "WHERE ID_PEDIDO = :ID AND CD_PRODUTO = :P"_s);
            item.setInt64(u"ID", id);
            item.setString(u"P", produto);
            item.open();
            QVERIFY(item.fetch());
            // Columns go by position in the SELECT: 0 is the quantity, 1 the unit price, 2 the
            // original price. 10 % off takes 100 to 90 and 250 to 225; the cabinet was not ticked
            // and stays at 400.
            QCOMPARE(item.getNumeric(1).toDouble(), esperado.toDouble());
            TItemPedidoValores v;
            v.QT_PRODUTO = item.getNumeric(0).toDouble();
            v.VL_UNITARIO = item.getNumeric(1).toDouble();
            v.VL_UNITARIO_ORIGINAL = item.getNumeric(2).toDouble();
            const TFontesImposto fontes = LerFontesImposto(transacao(), 1, produto, -20, u"S"_s);
            // Totals and IPI come first, since the taxes are worked out on top of them.
            const TItemPedidoValores regras = calculaImposto(calcularProdutos(v, fontes.produto.PC_IPI), fontes);
            const QString guardado = valor(
                u"SELECT VL_TOTAL_BRUTO || ' ' || VL_IPI || ' ' || VL_TOTAL_LIQUIDO || ' ' || VL_DESCONTO || ' ' "
                "|| VL_ICMS || ' ' || VL_ICMS_SUBST || ' ' || VL_DESC_ICMS || ' ' || VL_DESC_PISCOFINS "
                "FROM PEDIDO_ITEM WHERE ID_PEDIDO = "_s
                + idTexto + u" AND CD_PRODUTO = '"_s + produto + u"'"_s);
            // Compared as text, amount by amount in a fixed order, so a failure shows all eight
            // figures side by side.
            QCOMPARE(guardado, valores(regras));
        }
        // The chair by hand: 900 gross, IPI 90, ICMS 12 % of 990, substitution
        // 18 % of 1386 less ICMS, discounts 5 % and 2 % of 990.
        QCOMPARE(valor(u"SELECT VL_ICMS || ' ' || VL_ICMS_SUBST || ' ' || VL_DESC_ICMS || ' ' || VL_DESC_PISCOFINS "
                       "|| ' ' || VL_TOTAL_LIQUIDO FROM PEDIDO_ITEM WHERE CD_PRODUTO = 'P1'"_s),
                 u"118.80 130.68 49.50 19.80 1120.68"_s);
        // Exactly one variant row is expected, linked to the stored chair and carrying its full
        // quantity.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM_DERIVACAO D JOIN PEDIDO_ITEM I ON I.ID_PEDIDO_ITEM = "
                       "D.ID_PEDIDO_ITEM WHERE I.CD_PRODUTO = 'P1' AND D.CD_DERIVACAO = 11 AND D.QT_DERIVACAO = 10"_s),
                 u"1"_s);

        salvar(form);
        QVERIFY(!form.dados().TPedido().isEditing());
        QCOMPARE(m_log.last(), u"Salvou pedido ID "_s + idTexto);
        // The call reloads once after the save, to show the new order.
        QCOMPARE(m_recarregado, 1);
        // Items and header name two discounts differently: VL_DESC_ICMS and VL_DESC_PISCOFINS
        // here, VL_ICMS_DESC and VL_DESC_PIS_COFINS there. The order of the seven columns must be
        // the same in both queries.
        const QString somas
            = u"SELECT SUM(VL_TOTAL_LIQUIDO) || ' ' || SUM(VL_TOTAL_BRUTO) || ' ' || SUM(VL_IPI) || ' ' "
              "|| SUM(VL_ICMS) || ' ' || SUM(VL_ICMS_SUBST) || ' ' || SUM(VL_DESC_ICMS) || ' ' || "
              "SUM(VL_DESC_PISCOFINS) FROM PEDIDO_ITEM WHERE ID_PEDIDO = "_s
            + idTexto;
        const QString totais = u"SELECT VL_TOTAL_LIQUIDO || ' ' || VL_TOTAL_BRUTO || ' ' || VL_IPI || ' ' || VL_ICMS "
                               "|| ' ' || VL_ICMS_SUBST || ' ' || VL_ICMS_DESC || ' ' || VL_DESC_PIS_COFINS "
                               "FROM PEDIDO WHERE ID_PEDIDO = "_s
            + idTexto;
        QCOMPARE(valor(totais), valor(somas));
        // Nothing committed yet: the call's save commits the order with it.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s), u"0"_s);
        // The test commits in place of the call. Retaining keeps the transaction context usable by
        // the screen, which is still open.
        transacao().commitRetaining();
        QCOMPARE(committed(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_PEDIDO = "_s + idTexto), u"3"_s);
        // A stored order is marked -1 in ID_SINCRONISMO.
        QCOMPARE(committed(u"SELECT ID_SINCRONISMO FROM PEDIDO WHERE ID_PEDIDO = "_s + idTexto), u"-1"_s);
    }

    // Cancel rolls back to the call's savepoint: the items and the order go,
    // what the call wrote before stays.
    void cancelarVoltaAoPontoDeSalvamento()
    {
        // Written before novoPedido() sets the savepoint; the rollback must leave it alone.
        m_db->context.transaction().executeImmediate(
            u"UPDATE ATENDIMENTO SET COMENTARIO = 'ANTES' WHERE ID_ATENDIMENTO = -10"_s);
        TFAtendimentoPedido &form = novoPedido();
        tresItens(form);
        {
            MessageAnswers respostas({ mrYes });
            // The cancel asks first and goes on because of the queued Yes.
            form.actCancel->trigger();
            QCOMPARE(respostas.texts(), QStringList{ u"Cancelar as alterações no pedido?"_s });
        }
        QVERIFY(!form.dados().TPedido().isEditing());
        // Read in the screen's own transaction, so zero means the rows were rolled back, not just
        // left uncommitted.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s), u"0"_s);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM_DERIVACAO"_s), u"0"_s);
        QCOMPARE(valor(u"SELECT COMENTARIO FROM ATENDIMENTO WHERE ID_ATENDIMENTO = -10"_s), u"ANTES"_s);
        QVERIFY(m_log.last().startsWith(u"Cancelou pedido ID "_s));
        // A cancel reloads the call as a save does, once.
        QCOMPARE(m_recarregado, 1);
    }

    // The save's refusals, each leaving the order in edit with nothing posted.
    void salvarRecusa_data()
    {
        // Each row changes one thing in an order that would otherwise be accepted, so the message
        // can come from one check only.
        QTest::addColumn<qint64>("modalidade");
        QTest::addColumn<qint64>("tipoCob");
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<double>("preco");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<bool>("comItem");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<bool>("perguntado"); // "Gravar o Pedido ?" before the refusal: the Part's own checks
        // Modality, charge, condition, price, quantity, whether an item is added, the expected
        // message and whether the save question came first.
        QTest::newRow("no item") << qint64(1) << qint64(1) << u"30"_s << 100.0 << 10.0 << false
                                 << u"Pedido não contém itens."_s << false;
        QTest::newRow("sale without condition")
            << qint64(1) << qint64(1) << QString() << 100.0 << 10.0 << true
            << u"Tipo de cobrança e/ou condição de pagamento deve ser informado."_s << false;
        // Charge type 2 is refused for want of a card number; the other rows use charge type 1.
        QTest::newRow("card without number") << qint64(1) << qint64(2) << u"30"_s << 100.0 << 10.0 << true
                                             << u"Informe o número do cartão BNDES."_s << false;
        // One cent under the chair's minimum of 90, to pin the edge of the check.
        QTest::newRow("below the floor")
            << qint64(1) << qint64(1) << u"30"_s << 89.99 << 10.0 << true
            << u"O Valor unitário do produto CADEIRA é menor que o valor mínimo R$ 90 permitido para a condição de "
               "pagamento selecionada."_s
            << true;
        QTest::newRow("authorisation required")
            << qint64(3) << qint64(1) << u"30"_s << 100.0 << 10.0 << true
            << u"A Modalidade de venda BONIFICACAO exige que seja informado uma Autorização de Venda."_s << true;
        // Five chairs come to 622.60 net, half of the 1245.20 that ten give. That covers just two
        // instalments of 300, too few for condition 4X.
        QTest::newRow("instalments over the minimum")
            << qint64(1) << qint64(1) << u"4X"_s << 100.0 << 5.0 << true
            << u"O valor mínimo das parcelas para duplicata deve ser maior que R$ 300"_s << true;
        // The header's totals are NUMERIC(8,2), whatever this engine stores (R$ 1.000.000,00 and taxes).
        QTest::newRow("totals past R$ 999.999,99")
            << qint64(1) << qint64(1) << u"30"_s << 100.0 << 10000.0 << true
            << u"O total líquido do pedido, R$ 1.245.200,00, passa do limite de R$ 999.999,99 que um pedido aceita. "
               "Divida os itens em mais de um pedido."_s
            << false;
    }

    void salvarRecusa()
    {
        QFETCH(qint64, modalidade);
        QFETCH(qint64, tipoCob);
        QFETCH(QString, condicao);
        QFETCH(double, preco);
        QFETCH(double, quantidade);
        QFETCH(bool, comItem);
        QFETCH(QString, mensagem);
        QFETCH(bool, perguntado);
        // Before novoPedido(), because the modality is asked while the new order is being started.
        m_modalidade = modalidade;
        TFAtendimentoPedido &form = novoPedido();
        // The item is added under an ordinary condition in each row; the row's own charge and
        // condition are put in afterwards, so the refusal comes from the save and not from adding
        // the item.
        escolherCobranca(form, 1, u"30"_s);
        if (comItem) {
            m_itens = { { u"P1"_s, quantidade, preco, 11 } };
            form.actAdicionarProduto->trigger();
        }
        // Replaces the choice made above just before the save, with an empty condition in one of
        // the rows.
        escolherCobranca(form, tipoCob, condicao);
        // One Yes, for the store question of the rows that reach it. The refusal itself is a
        // message and is read as the last text.
        MessageAnswers respostas({ mrYes });
        form.actSave->trigger();
        QVERIFY(!respostas.texts().isEmpty());
        QCOMPARE(respostas.texts().last(), mensagem);
        // Tells apart checks made before the question from those made after it, so moving a check
        // across it fails the test even if the message stays the same.
        QCOMPARE(respostas.texts().contains(u"Gravar o Pedido ?"_s), perguntado);
        QVERIFY(form.dados().TPedido().isEditing());
        // The items are already in PEDIDO_ITEM at this point, but the order's own row is written
        // by the save; a refused one leaves PEDIDO empty.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO"_s), u"0"_s);
    }

    // A discount stops at the first ticked item it would take below its
    // floor and names it; the chair is ticked first here, so nothing changes.
    void descontoAbaixoDoPisoNaoMudaNada()
    {
        TFAtendimentoPedido &form = novoPedido();
        tresItens(form);
        // Has to be set before the action, as the dialog types whatever the member holds when it
        // opens.
        m_desconto = -15; // the table's floor is 200 for 250: 212.50 passes; the chair's 85 does not
        marcarTodos(form);
        form.actDesconto->trigger();
        QVERIFY2(m_recusaDesconto.contains(u"CADEIRA"_s), qPrintable(m_recusaDesconto));
        // No item may differ from its original price. The table alone would have passed, so this
        // also shows that the run stopped at the chair.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE VL_UNITARIO <> VL_UNITARIO_ORIGINAL"_s), u"0"_s);
        // Refused: the ticks stay for another percentage.
        QCOMPARE(form.findChild<TQNcxGridDBTableView *>(u"GPedidoItem"_s)->GetSelectedCount(), 3);
    }

    // An item is ticked in the grid's selection column with Space, and the
    // discount goes to the ticked item only.
    void descontoNoItemMarcadoNaGrade()
    {
        TFAtendimentoPedido &form = novoPedido();
        tresItens(form);
        auto *grade = form.findChild<TQNcxGridDBTableView *>(u"GPedidoItem"_s);
        // Without the selection column a key press would have nothing to toggle.
        QVERIFY(grade->columnSelectedRecord());
        // The grid follows the dataset, so locating the table makes its row the one Space acts on.
        QVERIFY(form.dados().TPedidoItem().locate(u"CD_PRODUTO", u"T2"_s));
        grade->setFocus();
        QTest::keyClick(grade, Qt::Key_Space);
        QCOMPARE(grade->GetSelectedCount(), 1);
        m_desconto = -10;
        MessageAnswers respostas;
        form.actDesconto->trigger();
        QCOMPARE(respostas.texts(), QStringList());
        // 250 less 10 %.
        QCOMPARE(valor(u"SELECT VL_UNITARIO FROM PEDIDO_ITEM WHERE CD_PRODUTO = 'T2'"_s), u"225.00"_s);
        // Exactly one item changed: the discount went by the tick and not to the whole list.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE VL_UNITARIO <> VL_UNITARIO_ORIGINAL"_s), u"1"_s);
        // Applied: the selection is cleared.
        QCOMPARE(grade->GetSelectedCount(), 0);
    }

    // "Voltar Preço(s)" brings the table price back, repriced by the rules.
    void voltarPrecoOriginal()
    {
        TFAtendimentoPedido &form = novoPedido();
        tresItens(form);
        marcarTodos(form);
        // 5 % off keeps all three above their minimums (the chair goes to 95 against 90), so all
        // the prices change and there is something to bring back.
        m_desconto = -5;
        form.actDesconto->trigger();
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE VL_UNITARIO <> VL_UNITARIO_ORIGINAL"_s), u"3"_s);
        // Needed again: the discount just applied has cleared the ticks.
        marcarTodos(form);
        {
            MessageAnswers respostas({ mrYes });
            form.actPrecoOriginal->trigger();
        }
        // The price alone is not enough: the percentage and the value of the discount have to be
        // back to zero too.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE VL_UNITARIO = VL_UNITARIO_ORIGINAL "
                       "AND PC_DESCONTO = 0 AND VL_DESCONTO = 0"_s),
                 u"3"_s);
        // Ten chairs at 100: 1000 gross, IPI 100, ICMS 132 (12 % of 1100), substitution 277.20
        // less 132, that is 145.20. Net is 1000 + 100 + 145.20 = 1245.20.
        QCOMPARE(valor(u"SELECT VL_TOTAL_LIQUIDO FROM PEDIDO_ITEM WHERE CD_PRODUTO = 'P1'"_s), u"1245.20"_s);
    }

    // A showroom order with cabinets and other items, split on Yes: two
    // orders of the call whose totals add up to the items' sum.
    void dividirPedido()
    {
        // This modality needs no charge or condition, so neither is chosen here and the save still
        // goes through.
        m_modalidade = 2;
        TFAtendimentoPedido &form = novoPedido();
        m_itens = { { u"P1"_s, 10, 100, 11 }, { u"T2"_s, 2, 250, 0 }, { u"P3"_s, 1, 400, 0 } };
        form.actAdicionarProduto->trigger();
        // Taken before the split, to compare with the sum of the two orders made from these items.
        const QString todos = valor(u"SELECT SUM(VL_TOTAL_LIQUIDO) FROM PEDIDO_ITEM"_s);
        {
            MessageAnswers respostas({ mrYes, mrYes });
            form.actSave->trigger();
            // Two questions, no more: storing the order, then splitting it.
            QVERIFY2(respostas.texts().size() == 2, qPrintable(respostas.texts().join(u'|')));
            QVERIFY(respostas.texts().at(1).startsWith(u"Este pedido precisa ser dividido"_s));
        }
        QVERIFY(!form.dados().TPedido().isEditing());
        // Both orders must carry the call, the customer, the modality and the mark; a split that
        // copied only part of the header would count fewer than two.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_ATENDIMENTO = -10 AND ID_PESSOA = -20 "
                       "AND ID_MODALIDADE_NEGOCIACAO = 2 AND ID_SINCRONISMO = -1"_s),
                 u"2"_s);
        QCOMPARE(valor(u"SELECT SUM(VL_TOTAL_LIQUIDO) FROM PEDIDO"_s), todos);
        // An order whose total equals the cabinet's own total holds the cabinet alone, so the
        // chair and the table went to the other one.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO P JOIN PEDIDO_ITEM I ON I.ID_PEDIDO = P.ID_PEDIDO "
                       "WHERE I.CD_PRODUTO = 'P3' AND P.VL_TOTAL_LIQUIDO = I.VL_TOTAL_LIQUIDO"_s),
                 u"1"_s);
    }

    // An order past what one order takes, split by its showroom modality:
    // the limit holds for each of the two orders the split makes, said
    // before any question when one of them is past it; within it, the split
    // question comes and both orders are stored.
    void limiteDeCadaPedidoDaDivisao_data()
    {
        QTest::addColumn<double>("cadeiras");
        QTest::addColumn<double>("armarios");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<int>("pedidos");
        // 6000 chairs at 124.52 net are 747,120.00 and 1500 cabinets at 400 are 600,000.00.
        // Together they pass the limit, each by itself does not, so the save must go on.
        QTest::newRow("each within") << 6000.0 << 1500.0
                                     << QStringList{ u"Gravar o Pedido ?"_s, PedidoDivisao::PerguntaDivisao } << 2;
        // 2600 cabinets at 400 net make the 1,040,000.00 of the message; the ten chairs are far
        // below the limit.
        QTest::newRow("the cabinets past")
            << 10.0 << 2600.0
            << QStringList{ u"O total líquido do pedido do grupo ARMARIO, R$ 1.040.000,00, passa do limite de "
                            "R$ 999.999,99 que um pedido aceita. Divida os itens em mais de um pedido."_s }
            << 0;
        // 9000 chairs at 124.52 net make the 1,120,680.00 of the message, and the ten cabinets are
        // within the limit.
        QTest::newRow("the others past")
            << 9000.0 << 10.0
            << QStringList{ u"O total líquido do pedido do grupo OUTROS, R$ 1.120.680,00, passa do limite de "
                            "R$ 999.999,99 que um pedido aceita. Divida os itens em mais de um pedido."_s }
            << 0;
    }

    void limiteDeCadaPedidoDaDivisao()
    {
        QFETCH(double, cadeiras);
        QFETCH(double, armarios);
        m_modalidade = 2;
        TFAtendimentoPedido &form = novoPedido();
        m_itens = { { u"P1"_s, cadeiras, 100, 11 }, { u"P3"_s, armarios, 400, 0 } };
        form.actAdicionarProduto->trigger();
        // Both answers are queued for each row. Where the limit is passed no question comes, which
        // the comparison of the messages proves.
        MessageAnswers respostas({ mrYes, mrYes });
        form.actSave->trigger();
        QTEST(respostas.texts(), "mensagens");
        QFETCH(int, pedidos);
        // A refused save leaves the order open for correction; a split one is finished.
        QCOMPARE(form.dados().TPedido().isEditing(), pedidos == 0);
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO WHERE VL_TOTAL_LIQUIDO <= 999999.99"_s), QString::number(pedidos));
        // Together with the count above: the number within the limit equals the number stored, so
        // no order went in above it.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO"_s), QString::number(pedidos));
    }

    // "Salvar" clicked on the ribbon, as a user does: the save brings the call
    // to the front, which takes the order's bars off the ribbon while the
    // click is still being handled; the order's window closes after it.
    void salvarComCliqueNaFita_data()
    {
        // The number of orders stored is also the number of questions asked: two when the order is
        // split, one when it is not.
        QTest::addColumn<qint64>("modalidade");
        QTest::addColumn<int>("pedidos");
        QTest::newRow("split") << qint64(2) << 2;
        QTest::newRow("plain") << qint64(1) << 1;
    }

    void salvarComCliqueNaFita()
    {
        QFETCH(qint64, modalidade);
        QFETCH(int, pedidos);
        QWidget principal;
        // The window is put together by hand, so that the call's own window can sit behind the
        // order in the same MDI area.
        auto *ribbon = new TQNRibbon(&principal);
        auto *barras = new BarManager(&principal);
        auto *area = new QMdiArea(&principal);
        auto *layout = new QVBoxLayout(&principal);
        layout->addWidget(ribbon);
        layout->addWidget(area);
        ribbon->setBarManager(barras);
        ribbon->Loaded();
        barras->setMdiArea(area);
        principal.resize(1200, 800);
        principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&principal));
        // The call screen behind the order, with a bar of its own.
        auto *atendimento = new QWidget;
        (new TQNBarManager(atendimento))->addToolBar(u"barAtendimento"_s)->addAction(u"Pedido"_s);
        QMdiSubWindow *janelaAtendimento = area->addSubWindow(atendimento);
        janelaAtendimento->show();

        m_modalidade = modalidade;
        chamada().SalvarTransacao();
        TChamadaPedidoTeste &c = chamada();
        // Replaces the usual hook: bringing the call forward during the save is what makes the
        // ribbon drop the order's buttons in the middle of the click. It counts the reload itself,
        // as the replaced hook did.
        c.aoRecarregar = [this, area, janelaAtendimento] {
            ++m_recarregado;
            area->setActiveSubWindow(janelaAtendimento);
        };
        m_form = new TFAtendimentoPedido(m_db->context, c, dialogos());
        QMdiSubWindow *janelaPedido = area->addSubWindow(m_form);
        janelaPedido->show();
        // The ribbon shows the bars of the active window, so the order has to be in front before
        // its button is looked for.
        area->setActiveSubWindow(janelaPedido);
        QVERIFY(m_form->NovoPedido());
        // The split row uses the showroom modality, which is saved without them.
        if (modalidade == 1) // a sale: its charge and condition
            escolherCobranca(*m_form, 1, u"30"_s);
        m_itens = { { u"P1"_s, 10, 100, 11 }, { u"T2"_s, 2, 250, 0 }, { u"P3"_s, 1, 400, 0 } };
        m_form->actAdicionarProduto->trigger();

        QToolButton *salvar = nullptr;
        const QList<QToolButton *> botoes = ribbon->findChildren<QToolButton *>();
        // Found by its action and by being visible, since a button that is not on show could not
        // be clicked by a user.
        for (QToolButton *botao : botoes) {
            if (botao->defaultAction() == m_form->actSave && botao->isVisible())
                salvar = botao;
        }
        QVERIFY(salvar);
        // A guarded pointer to the clicked button shows when the ribbon really deletes it.
        const QPointer<QToolButton> clicado(salvar);
        {
            MessageAnswers respostas({ mrYes, mrYes });
            QTest::mouseClick(salvar, Qt::LeftButton);
            // One question per order stored, see the data rows.
            QCOMPARE(respostas.texts().size(), pedidos);
        }
        QCOMPARE(m_recarregado, 1);
        // Checked at once, without waiting: the call came to the front during the click itself.
        QCOMPARE(area->activeSubWindow(), janelaAtendimento);
        QTRY_VERIFY(!m_form);
        // The window and the button are destroyed later, through the event loop. Deleting the
        // button while its own click was being handled would leave the handler working on a dead
        // object.
        QTRY_VERIFY(!clicado);
        QCOMPARE(area->subWindowList(), QList<QMdiSubWindow *>{ janelaAtendimento });
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO WHERE ID_ATENDIMENTO = -10 AND ID_SINCRONISMO = -1 "
                       "AND ID_MODALIDADE_NEGOCIACAO = %1"_s.arg(modalidade)),
                 QString::number(pedidos));
    }

    void ordemDeCompraDevolvidaESalvaNaFita() { ordemDeCompraDevolvida(); }

    // The same under a window manager, which activates the windows itself.
    void ordemDeCompraDevolvidaESalvaNaFitaSobGerenciador()
    {
        // Outside a window manager the slot hands itself over to be run again under one and stops;
        // inside it, the same steps are run with windows activated from outside the program.
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        ordemDeCompraDevolvida();
    }

    // In the program's MDI window the first focus is the first field Tab
    // reaches (the order's date): in a new order, after the item dialog and
    // in an edited order; never the number, in the read-only view neither.
    void primeiroFocoNumCampoQueOTabAlcanca()
    {
        QWidget principal;
        auto *area = new QMdiArea(&principal);
        (new QVBoxLayout(&principal))->addWidget(area);
        principal.resize(1366, 700);
        principal.show();
        principal.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        const auto abrir = [area](TFAtendimentoPedido *tela) { // as the main form opens a screen
            auto *janela = new QMdiSubWindow;
            // Closing the subwindow deletes it and the screen inside it, so m_form turns null by
            // itself.
            janela->setAttribute(Qt::WA_DeleteOnClose);
            area->addSubWindow(janela);
            janela->setWidget(tela);
            tela->show();
            janela->showMaximized();
            area->setActiveSubWindow(janela);
        };
        // Gives an empty name when nothing has the focus, so the waits can poll it without a null
        // check.
        const auto foco = [] {
            const QWidget *campo = QApplication::focusWidget();
            return campo ? campo->objectName() : QString();
        };
        chamada().SalvarTransacao();
        m_form = new TFAtendimentoPedido(m_db->context, chamada(), dialogos());
        abrir(m_form);
        QVERIFY(m_form->NovoPedido());
        QTRY_COMPARE(foco(), u"dbDtPedido"_s);
        // From here each added item opens a modal window that takes the focus, three of them for
        // the three items.
        m_dialogoModal = true;
        tresItens(*m_form);
        // Proves the dialog was really opened for all three; otherwise the focus would never have
        // left the screen and the next check would mean little.
        QVERIFY(m_itens.isEmpty());
        principal.activateWindow(); // as the window manager does when the dialog closes
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        QTRY_COMPARE(foco(), u"dbDtPedido"_s);
        // Read before the window is deleted; both the edited and the viewed screen open this
        // order.
        const qint64 id = m_form->dados().TPedido().fieldByName(u"ID_PEDIDO").asLargeInt();
        salvar(*m_form);
        // Deleting the subwindow deletes the screen in it, and the guarded pointer is free for the
        // next one.
        delete m_form->parentWidget();

        m_form = new TFAtendimentoPedido(m_db->context, chamada(), dialogos());
        abrir(m_form);
        // The same order is now opened for editing, where the first focus must be the same field
        // as in a new one.
        m_form->EditarPedido(id);
        QTRY_COMPARE(foco(), u"dbDtPedido"_s);
        delete m_form->parentWidget();

        // Viewed, nothing takes typing: the focus is anywhere but the read-only header.
        m_form = TFAtendimentoPedido::AbrirVisualizarPedido(m_db->context, chamada(), id);
        abrir(m_form);
        QTRY_VERIFY(!foco().isEmpty());
        // The read-only names are taken from the form's own description, so a field declared
        // read-only later is covered without changing the test.
        QVERIFY2(!DeclaredReadOnly::declared(QStringLiteral(FORMS_DIR "/sales/AtendimentoPedido.ui")).contains(foco()),
                 qPrintable(foco()));
        delete m_form->parentWidget();
    }

    // The order's number, customer and situation take no typing, in a new
    // order or one being edited: the form declares them read-only.
    void camposSomenteLeituraNaoAceitamDigitacao()
    {
        const QString ui = QStringLiteral(FORMS_DIR "/sales/AtendimentoPedido.ui");
        TFAtendimentoPedido &nova = novoPedido();
        // Makes sure the first half runs on an order being inserted; the second half repeats the
        // check on one in edit.
        QCOMPARE(nova.dados().TPedido().state(), DataSetState::Insert);
        // The list names the declared fields that still accept typing, so an empty one is the
        // success and a failure says which they are.
        QCOMPARE(DeclaredReadOnly::typable(nova, ui), QStringList());
        // Nor does Tab (or the first focus, or the focus back from a dialog) land on one.
        for (const QString &nome : DeclaredReadOnly::declared(ui)) {
            const QWidget *campo = nova.findChild<QWidget *>(nome);
            // A field can refuse typing and still be a stop for Tab, so the focus policy is looked
            // at separately.
            QVERIFY2(campo && !(campo->focusPolicy() & Qt::TabFocus), qPrintable(nome));
        }
        nova.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&nova));
        // The first focus is set some time after the window becomes active, so it is waited for
        // before its name is read.
        QTRY_VERIFY(nova.focusWidget());
        QVERIFY2(!DeclaredReadOnly::declared(ui).contains(nova.focusWidget()->objectName()),
                 qPrintable(nova.focusWidget()->objectName()));
        tresItens(nova);
        const qint64 id = nova.dados().TPedido().fieldByName(u"ID_PEDIDO").asLargeInt();
        salvar(nova);
        QVERIFY(!nova.dados().TPedido().isEditing());
        // The reference held above is dead from here on; the rest goes through m_form.
        delete m_form.data();

        m_form = new TFAtendimentoPedido(m_db->context, chamada(), dialogos());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        m_form->EditarPedido(id);
        // Edit rather than Insert: the order came from the database.
        QCOMPARE(m_form->dados().TPedido().state(), DataSetState::Edit);
        QCOMPARE(DeclaredReadOnly::typable(*m_form, ui), QStringList());
    }

    // A sale split by the customer's city: each order's condition is chosen
    // from the conditions its total and its price rows' terms allow, the
    // second restriction on top of the first.
    void dividirRestringeCondicoes()
    {
        // With this flag a plain sale is split too, not only the showroom modality.
        m_db->run(u"UPDATE CIDADE SET BO_EXIGE_DIVIDIR_PEDIDOS = 'S'"_s);
        // Limits the cabinet's conditions to an average term of 60 days.
        m_db->run(u"UPDATE TABELA_PRECO_ITEM SET PRAZO_MEDIO = 60 WHERE CD_PRODUTO = 'P3'"_s);
        // Company, code, description, number of instalments, average term and kind. 2X and 3X have
        // a term of 45 and fit within 60; 2L has 90 and does not.
        for (const QString &condicao :
             { u"(1, '2X', '2 PARCELAS', 2, 45, 'A PRAZO')"_s, u"(1, '2L', '2 PARCELAS LONGAS', 2, 90, 'A PRAZO')"_s,
               u"(1, '3X', '3 PARCELAS', 3, 45, 'A PRAZO')"_s }) {
            m_db->run(u"INSERT INTO CONDICAO_PAGAMENTO (CD_EMPRESA, CD_CONDICAO_PGTO, DS_CONDICAO_PGTO, QT_PARCELAS, "
                      "PRAZOMEDIO, TP_CONDICAO) VALUES "_s
                      + condicao);
            // section() takes the text between the first two quotes, "2X" for the first entry, so
            // the code is written once. The link to region 7 is needed because that is the logged
            // region.
            m_db->run(u"INSERT INTO REGIAO_CONDICAO_PAGAMENTO (ID_REGIAO, CD_EMPRESA, CD_CONDICAO_PGTO) "
                      "VALUES (7, 1, '%1')"_s.arg(condicao.section(u'\'', 1, 1)));
        }
        QMap<QString, QStringList> oferecidas;
        // Notes which conditions each group was offered and then picks 2X, which is expected in
        // both lists. The codes are sorted because their order is not under test.
        const auto escolher = [&oferecidas](const QString &grupo, QueryDataSet *pedido, QueryDataSet *condicoes) {
            for (condicoes->first(); !condicoes->eof(); condicoes->next())
                oferecidas[grupo] << condicoes->fieldByName(u"CD_CONDICAO_PGTO").asString();
            oferecidas[grupo].sort();
            pedido->fieldByName(u"CD_CONDICAO_PGTO").setAsString(u"2X"_s);
            // True accepts the dialog and lets the split go on.
            return true;
        };
        TDialogosPedido d = dialogos();
        d.CondicaoPagamentoARMARIO = [escolher](QueryDataSet *pedido, QueryDataSet *condicoes, QWidget *) {
            return escolher(u"ARMARIO"_s, pedido, condicoes);
        };
        d.CondicaoPagamentoOUTROS = [escolher](QueryDataSet *pedido, QueryDataSet *condicoes, QWidget *) {
            return escolher(u"OUTROS"_s, pedido, condicoes);
        };
        chamada().SalvarTransacao();
        m_form = new TFAtendimentoPedido(m_db->context, chamada(), d);
        m_form->show();
        QVERIFY(m_form->NovoPedido());
        // The cabinets (800.00) allow 3 instalments of 300.00 and a
        // term of 60 days; the chairs alone would allow 4 and any term.
        escolherCobranca(*m_form, 1, u"4X"_s);
        // Ten chairs and two cabinets without variants, one item for each of the two groups.
        m_itens = { { u"P1"_s, 10, 100, 0 }, { u"P3"_s, 2, 400, 0 } };
        m_form->actAdicionarProduto->trigger();
        salvar(*m_form);
        QVERIFY(!m_form->dados().TPedido().isEditing());
        // 2L is out because 90 days exceed 60, and 4X, the order's own condition, is out as well.
        QCOMPARE(oferecidas.value(u"ARMARIO"_s), (QStringList{ u"2X"_s, u"30"_s, u"3X"_s }));
        // The same three, although the chairs by themselves would allow more: the second group
        // chooses from what the first restriction left.
        QCOMPARE(oferecidas.value(u"OUTROS"_s), (QStringList{ u"2X"_s, u"30"_s, u"3X"_s }));
        // The condition picked in each dialog replaces the order's 4X in both orders.
        QCOMPARE(valor(u"SELECT LIST(CD_CONDICAO_PGTO) FROM PEDIDO"_s), u"2X,2X"_s);
    }

    // A split given up at either order's condition, or impossible because no
    // condition fits: the split is taken back, the order stays in edit as it
    // was, and a later save splits it.
    void dividirCanceladoVoltaAoPedido_data()
    {
        // An empty name means that no dialog is cancelled; in that row the split fails because the
        // list of conditions is empty.
        QTest::addColumn<QString>("desistir"); // the group whose dialog is cancelled
        QTest::addColumn<int>("prazo"); // the price rows' average term
        QTest::addColumn<QStringList>("avisos");
        QTest::newRow("cabinets cancelled") << u"ARMARIO"_s << 60 << QStringList();
        QTest::newRow("others cancelled") << u"OUTROS"_s << 60 << QStringList();
        // With an average term of 1 not one condition fits, and the notice names the cabinets, the
        // first group treated.
        QTest::newRow("no condition fits")
            << QString() << 1 << QStringList{ PedidoDivisao::SemCondicoes(u"ARMARIO"_s) };
    }

    void dividirCanceladoVoltaAoPedido()
    {
        QFETCH(QString, desistir);
        QFETCH(int, prazo);
        // The flag makes the sale one that has to be split, which is where the dialogs come in.
        m_db->run(u"UPDATE CIDADE SET BO_EXIGE_DIVIDIR_PEDIDOS = 'S'"_s);
        m_db->run(u"UPDATE TABELA_PRECO_ITEM SET PRAZO_MEDIO = %1"_s.arg(prazo));
        QStringList abertos;
        // Holds the cancelled group by reference: clearing that variable later makes the same
        // dialogs accept at the next save, without building another screen.
        const auto escolher = [&](const QString &grupo, QueryDataSet *pedido) {
            abertos << grupo;
            if (grupo == desistir)
                return false;
            // Written to the order before the second dialog opens. When the second one is
            // cancelled, this value has to be undone as well.
            pedido->fieldByName(u"CD_CONDICAO_PGTO").setAsString(u"30"_s);
            return true;
        };
        TDialogosPedido d = dialogos();
        d.CondicaoPagamentoARMARIO
            = [escolher](QueryDataSet *pedido, QueryDataSet *, QWidget *) { return escolher(u"ARMARIO"_s, pedido); };
        d.CondicaoPagamentoOUTROS
            = [escolher](QueryDataSet *pedido, QueryDataSet *, QWidget *) { return escolher(u"OUTROS"_s, pedido); };
        chamada().SalvarTransacao();
        m_form = new TFAtendimentoPedido(m_db->context, chamada(), d);
        m_form->show();
        QVERIFY(m_form->NovoPedido());
        escolherCobranca(*m_form, 1, u"4X"_s);
        m_itens = { { u"P1"_s, 10, 100, 0 }, { u"P3"_s, 2, 400, 0 } };
        m_form->actAdicionarProduto->trigger();
        // The id, the total and the number of conditions are noted before the save, to prove that
        // the failed split put all of them back.
        const qint64 id = m_form->dados().TPedido().fieldByName(u"ID_PEDIDO").asLargeInt();
        const QString total = m_form->dados().TPedido().fieldByName(u"VL_TOTAL_LIQUIDO").asString();
        const int condicoes = m_form->dados().TCondicaoPagamento().recordCount();
        {
            // Yes to storing, Yes to splitting and OK for the notice of the row where no condition
            // fits.
            MessageAnswers respostas({ mrYes, mrYes, mrOk });
            m_form->actSave->trigger();
            QFETCH(QStringList, avisos);
            // Skips the two questions; what remains are the notices, none when a user simply
            // cancels.
            QCOMPARE(respostas.texts().mid(2), avisos);
        }
        QVERIFY(m_form->dados().TPedido().isEditing());
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO"_s), u"0"_s);
        // Both items are under the original order again, so none stayed behind in an order made by
        // the split.
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE ID_PEDIDO = %1"_s.arg(id)), u"2"_s);
        // Still the user's choice, not the 30 written by a dialog that was accepted before the
        // other one was cancelled.
        QCOMPARE(m_form->dados().TPedido().fieldByName(u"CD_CONDICAO_PGTO").asString(), u"4X"_s);
        QCOMPARE(m_form->dados().TPedido().fieldByName(u"VL_TOTAL_LIQUIDO").asString(), total);
        // The list that was narrowed for the split is whole again; otherwise the user would find
        // fewer conditions to choose from.
        QCOMPARE(m_form->dados().TCondicaoPagamento().recordCount(), condicoes);
        QCOMPARE(m_form->dados().TPedidoItem().recordCount(), 2);
        // With this term no condition would fit at the second try either.
        if (prazo == 1)
            return;
        // Saved again, the dialogs answered: two orders.
        desistir.clear();
        // No group has an empty name, so both dialogs now accept and choose 30.
        salvar(*m_form);
        QVERIFY(!m_form->dados().TPedido().isEditing());
        QCOMPARE(valor(u"SELECT LIST(CD_CONDICAO_PGTO) FROM PEDIDO"_s), u"30,30"_s);
    }

    // Only tables whose relationship is valid today are offered to the item
    // dialog; with none, it is said and the dialog does not open.
    void tabelasVigentes_data()
    {
        // Pieces of SQL, with their quotes or as NULL, put directly into the UPDATE.
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("termino");
        QTest::addColumn<bool>("oferecida");
        QTest::newRow("open-ended") << u"'2020-01-01'"_s << u"NULL"_s << true;
        // Ended at 08:00 and the clock stands at 10:00, yet it is offered: validity goes by day,
        // not by hour.
        QTest::newRow("ends today") << u"'2026-01-01'"_s << u"'2026-12-15 08:00'"_s << true;
        // The same at the other end: it begins at 18:00, later than the clock, and is already
        // offered.
        QTest::newRow("starts today") << u"'2026-12-15 18:00'"_s << u"NULL"_s << true;
        QTest::newRow("ended years ago") << u"'2020-01-01'"_s << u"'2022-12-31'"_s << false;
        // One minute before today begins, which is the nearest time that counts as ended.
        QTest::newRow("ended yesterday") << u"'2020-01-01'"_s << u"'2026-12-14 23:59'"_s << false;
        QTest::newRow("starts tomorrow") << u"'2026-12-16'"_s << u"NULL"_s << false;
        // A missing start makes the relationship invalid, while a missing end leaves it open.
        QTest::newRow("no start") << u"NULL"_s << u"NULL"_s << false;
    }

    void tabelasVigentes()
    {
        QFETCH(QString, inicio);
        QFETCH(QString, termino);
        QFETCH(bool, oferecida);
        // Has no WHERE, so all the relationships get the same period and a row left as it was
        // cannot be offered by accident.
        m_db->run(u"UPDATE TABELA_PRECO_RELACIONAMENTO SET DT_INICIO_VIGENCIA = %1, DT_TERMINO_VIGENCIA = %2"_s.arg(
            inicio, termino));
        QStringList oferecidas;
        TDialogosPedido d = dialogos();
        // Looks at the tables and then cancels: the list seen by the dialog is all that is wanted,
        // and no item is added.
        d.ProdutosPedido = [&oferecidas](TAtendimentoPedidoDados &dados, QWidget *) {
            QueryDataSet *tabelas = &dados.TTabelaPrecoCliente();
            for (tabelas->first(); !tabelas->eof(); tabelas->next())
                oferecidas << tabelas->fieldByName(u"DESCRICAO").asString();
            return false;
        };
        chamada().SalvarTransacao();
        m_form = new TFAtendimentoPedido(m_db->context, chamada(), d);
        m_form->show();
        QVERIFY(m_form->NovoPedido());
        escolherCobranca(*m_form, 1, u"30"_s);
        MessageAnswers respostas;
        m_form->actAdicionarProduto->trigger();
        // Stays empty when no table is valid, because the dialog is not opened at all.
        QCOMPARE(oferecidas, oferecida ? QStringList{ u"PADRAO"_s } : QStringList());
        QCOMPARE(respostas.texts(),
                 oferecida ? QStringList() : QStringList{ AtendimentoPedidoEdicao::SemTabelaVigente });
        // The new item opened for the dialog must not stay pending after a cancel or a refusal.
        QCOMPARE(m_form->dados().TPedidoItem().state(), DataSetState::Browse);
    }

    // Ticking an address in the grid makes it the order's delivery address;
    // deleting it takes its phones and e-mails and clears the reference.
    void marcarEExcluirEnderecoDeEntrega()
    {
        // Written before the screen opens, so that the address is in the list it loads. It has two
        // phones and an e-mail to be deleted with it.
        m_db->run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, BO_ENDERECO_ENTREGA, TP_STATUS) "
                  "VALUES (-79, -20, 'DOS IPES', 'S', 'ATIVO')"_s);
        m_db->run(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO) VALUES (-1, -79, '4133334444')"_s);
        m_db->run(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO) VALUES (-2, -79, '4133335555')"_s);
        m_db->run(
            u"INSERT INTO ENDERECO_EMAIL (ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL) VALUES (-3, -79, 'a@b.br')"_s);
        TFAtendimentoPedido &form = novoPedido();
        // Row 1 of the list is the page with the addresses; the grid there has to be visible to be
        // clicked.
        form.findChild<QListWidget *>(u"nbPedido"_s)->setCurrentRow(1);
        auto *grade = form.findChild<TQNcxGridDBTableView *>(u"GEndereco"_s);
        QVERIFY(grade);
        // The address inserted above and the customer's own.
        QCOMPARE(form.dados().Enderecos().TEndereco().recordCount(), 2);
        QCOMPARE(grade->model()->index(0, 1).data().toString(), u"ATIVO"_s); // the tick column first
        {
            MessageAnswers respostas;
            // A click at the centre of the tick cell in the first row, which holds the new address
            // as the message confirms.
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                              grade->visualRect(grade->model()->index(0, 0)).center());
            QCOMPARE(respostas.texts(),
                     QStringList{ u"O endereço DOS IPES foi definido como o de entrega do pedido."_s });
        }
        QCOMPARE(form.dados().TPedido().fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").asLargeInt(), -79);
        {
            // One answer for the question. The second text is a notice that the deleted address
            // was the delivery one.
            MessageAnswers respostas({ mrYes });
            form.actExcluirEndereco->trigger();
            QCOMPARE(respostas.texts(),
                     (QStringList{ u"Excluir o Endereço selecionado?"_s,
                                   AtendimentoPedidoEdicao::EnderecoEntregaExcluido }));
        }
        // The order may not go on pointing at an address that no longer exists.
        QVERIFY(form.dados().TPedido().fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").isNull());
        QCOMPARE(form.dados().Enderecos().TEndereco().recordCount(), 1);
        // RDB$DATABASE is Firebird's table of one row. The three counts are added into one value,
        // and since none can be negative, zero means that all three are zero.
        QCOMPARE(valor(u"SELECT (SELECT COUNT(*) FROM ENDERECO WHERE ID_ENDERECO = -79) + (SELECT COUNT(*) FROM "
                       "TELEFONE WHERE ID_ENDERECO = -79) + (SELECT COUNT(*) FROM ENDERECO_EMAIL WHERE "
                       "ID_ENDERECO = -79) FROM RDB$DATABASE"_s),
                 u"0"_s);
    }

    // The tick column shows the order's stored delivery address and only it:
    // a click on a row defines it; the address dialog defines a new one;
    // deleting that one clears the reference, says so and leaves no tick;
    // another ticked is saved, shown ticked again when the order is viewed,
    // and printed.
    void marcaMostraOEnderecoGuardado()
    {
        m_db->run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, BO_ENDERECO_ENTREGA, TP_STATUS) "
                  "VALUES (-79, -20, 'DOS IPES', 'S', 'ATIVO')"_s);
        m_db->run(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO) VALUES (-1, -79, '4133334444')"_s);
        // The customer's own address gets a phone because it ends up as the delivery address, and
        // a save is refused when that one has none.
        m_db->run(u"INSERT INTO TELEFONE (ID_TELEFONE, ID_ENDERECO, NUMERO) VALUES (-2, -21, '4133335555')"_s);
        TDialogosPedido d = dialogos();
        // Plays the address dialog: it fills the new address and puts its id in the order, which
        // is what the tick has to follow.
        d.LocalEntrega = [](TAtendimentoPedidoDados &dados, QWidget *) {
            dados.Enderecos().TEndereco().fieldByName(u"DS_LOGRADOURO").setAsString(u"DO PORTO"_s);
            dados.TPedido()
                .fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA")
                .setValue(dados.Enderecos().TEndereco().fieldByName(u"ID_ENDERECO").value());
            return true;
        };
        chamada().SalvarTransacao();
        m_form = new TFAtendimentoPedido(m_db->context, chamada(), d);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        QVERIFY(m_form->NovoPedido());
        TFAtendimentoPedido &form = *m_form;
        tresItens(form);
        form.findChild<QListWidget *>(u"nbPedido"_s)->setCurrentRow(1);
        auto *grade = form.findChild<TQNcxGridDBTableView *>(u"GEndereco"_s);
        QVERIFY(grade);
        // The ids of the ticked records, so a check shows which address is ticked and not just how
        // many.
        const auto marcados = [](TQNcxGridDBTableView &g) {
            QStringList ids;
            for (const TQNSelectedRecordPtr &r : g.GetSelectedRecords())
                ids << r->recordId().toString();
            return ids;
        };
        const auto clicar = [grade](qint64 id) {
            QVERIFY(grade->dataSet()->locate(u"ID_ENDERECO", QVariant(id)));
            // recNo() counts from 1 and the model's rows from 0.
            const int linha = grade->dataSet()->recNo() - 1;
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, {},
                              grade->visualRect(grade->model()->index(linha, 0)).center());
        };
        // Both addresses may be used for delivery, but the order has chosen none yet, so nothing
        // is ticked.
        QCOMPARE(marcados(*grade), QStringList());
        {
            MessageAnswers respostas;
            clicar(-79);
            QCOMPARE(respostas.texts(),
                     QStringList{ u"O endereço DOS IPES foi definido como o de entrega do pedido."_s });
        }
        QCOMPARE(marcados(*grade), QStringList{ u"-79"_s });
        form.actAdicionarEndereco->trigger();
        const QString novo = form.dados().TPedido().fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").asString();
        // The new address has an id of its own, different from the two already there.
        QVERIFY(novo != u"-79"_s && novo != u"-21"_s);
        // The tick moved along with the reference: the earlier address lost it without being
        // clicked.
        QCOMPARE(marcados(*grade), QStringList{ novo });
        // The delete action works on the current record, so the new address has to be the current
        // one.
        QVERIFY(form.dados().Enderecos().TEndereco().locate(u"ID_ENDERECO", QVariant(novo.toLongLong())));
        {
            MessageAnswers respostas({ mrYes });
            form.actExcluirEndereco->trigger();
            QCOMPARE(respostas.texts(),
                     (QStringList{ u"Excluir o Endereço selecionado?"_s,
                                   AtendimentoPedidoEdicao::EnderecoEntregaExcluido }));
        }
        QVERIFY(form.dados().TPedido().fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").isNull());
        // The tick does not fall back on the address chosen before.
        QCOMPARE(marcados(*grade), QStringList());
        {
            MessageAnswers respostas;
            clicar(-21);
        }
        QCOMPARE(marcados(*grade), QStringList{ u"-21"_s });
        // A click on the ticked row leaves it ticked: the order keeps it.
        clicar(-21);
        QCOMPARE(marcados(*grade), QStringList{ u"-21"_s });
        // Accepted because the chosen address has a phone.
        salvar(form);
        QCOMPARE(valor(u"SELECT ID_ENDERECO_LOCAL_ENTREGA FROM PEDIDO"_s), u"-21"_s);
        const qint64 id = form.dados().TPedido().fieldByName(u"ID_PEDIDO").asLargeInt();
        // The id has been read, and the viewing screen below is built from the stored order alone.
        delete m_form;

        // Owned by the test here, so m_form stays null and cleanup() has nothing to delete.
        std::unique_ptr<TFAtendimentoPedido> vista(
            TFAtendimentoPedido::AbrirVisualizarPedido(m_db->context, chamada(), id));
        vista->show();
        QVERIFY(QTest::qWaitForWindowExposed(vista.get()));
        vista->findChild<QListWidget *>(u"nbPedido"_s)->setCurrentRow(1);
        auto *gradeVista = vista->findChild<TQNcxGridDBTableView *>(u"GEndereco"_s);
        QCOMPARE(marcados(*gradeVista), QStringList{ u"-21"_s });
        // Viewed, a click changes nothing.
        QVERIFY(gradeVista->dataSet()->locate(u"ID_ENDERECO", QVariant(-79)));
        QTest::mouseClick(
            gradeVista->viewport(), Qt::LeftButton, {},
            gradeVista->visualRect(gradeVista->model()->index(gradeVista->dataSet()->recNo() - 1, 0)).center());
        QCOMPARE(marcados(*gradeVista), QStringList{ u"-21"_s });
        QStringList paginas;
        // Takes the place of the preview: the document is turned into PDF and its text is kept
        // page by page.
        vista->setVisualizar([&paginas](const report::ReportDocument &documento) { paginas = pdfPages(documento); });
        vista->actPrint->trigger();
        QCOMPARE(paginas.size(), 1);
        // The street is that of address -21, the one stored with the order.
        QVERIFY2(paginas.first().contains(u"LOCAL DE ENTREGA: RUA DAS FLORES"_s), qPrintable(paginas.first()));
    }

    // An address received from the company is refused before the question.
    void enderecoDaEmpresaRecusadoAntesDaPergunta()
    {
        // Its id is above zero, unlike the -79 of the tests where the deletion goes through.
        m_db->run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, BO_ENDERECO_ENTREGA, TP_STATUS) "
                  "VALUES (79, -20, 'DA EMPRESA', 'S', 'ATIVO')"_s);
        TFAtendimentoPedido &form = novoPedido();
        form.findChild<QListWidget *>(u"nbPedido"_s)->setCurrentRow(1);
        QVERIFY(form.dados().Enderecos().TEndereco().locate(u"ID_ENDERECO", QVariant(79)));
        // The Yes is there so that, were the question asked, the deletion would go on and both
        // checks below would fail.
        MessageAnswers respostas({ mrYes });
        form.actExcluirEndereco->trigger();
        QCOMPARE(respostas.texts(),
                 QStringList{ u"Este endereço foi recebido da empresa e não pode ser excluído. Se ele não for mais "
                              "utilizado, altere o status para INATIVO."_s });
        QCOMPARE(valor(u"SELECT COUNT(*) FROM ENDERECO WHERE ID_ENDERECO = 79"_s), u"1"_s);
    }

    // "Imprimir" reads the stored order: off for a new order until it is saved.
    void imprimirSoDepoisDeGravado()
    {
        TFAtendimentoPedido &form = novoPedido();
        tresItens(form);
        // Having items is not enough; the order has no stored row to print from yet.
        QVERIFY(!form.actPrint->isEnabled());
    }

    // The delivery address's phones and e-mails: new ones keyed and marked
    // for the send, edited in place, deleted on Yes only; a delivery address
    // without a phone stops the save.
    void telefonesEEmailsDoEndereco()
    {
        // The dialog reads this variable when it opens, so changing it below makes the edit type
        // another number.
        QString numero = u"4133334444"_s;
        TDialogosPedido d = dialogos();
        // Fills in what a user types and nothing else. The status, the mark for sending and the
        // address id checked below therefore come from the screen.
        d.Telefone = [&numero](QueryDataSet *telefone, QWidget *) {
            telefone->fieldByName(u"NUMERO").setAsString(numero);
            telefone->fieldByName(u"TP_TELEFONE").setAsString(u"COMERCIAL"_s);
            return true;
        };
        d.Email = [](QueryDataSet *email, QWidget *) {
            email->fieldByName(u"DS_EMAIL").setAsString(u"loja@irmaos.com.br"_s);
            return true;
        };
        chamada().SalvarTransacao();
        m_form = new TFAtendimentoPedido(m_db->context, chamada(), d);
        m_form->show();
        QVERIFY(m_form->NovoPedido());
        TFAtendimentoPedido &form = *m_form;
        tresItens(form);
        // The phone actions depend on the page shown: off on the items page, on as soon as the
        // addresses are shown.
        QVERIFY(!form.actAdicionarTelefoneEndereco->isEnabled()); // the items page
        form.findChild<QListWidget *>(u"nbPedido"_s)->setCurrentRow(1);
        QVERIFY(form.actAdicionarTelefoneEndereco->isEnabled());
        // There is no phone to edit yet.
        QVERIFY(!form.actEditarTelefoneEndereco->isEnabled());
        {
            MessageAnswers respostas;
            // Makes the current address the delivery one, which is what brings the phone check
            // into the save.
            form.actDefinirEndereco->trigger();
            form.actSave->trigger();
            QCOMPARE(respostas.texts().last(), u"Informe o telefone para o endereço."_s);
        }
        QVERIFY(form.dados().TPedido().isEditing());

        form.actAdicionarTelefoneEndereco->trigger();
        form.actAdicionarEmailEndereco->trigger();
        // One entry per phone in a single string, so a second row made by mistake would show in
        // the comparison too.
        const QString telefones
            = u"SELECT LIST(NUMERO || ' ' || TP_STATUS || ' ' || ID_SINCRONISMO || ' ' || ID_ENDERECO) FROM TELEFONE"_s;
        // One phone, active, marked -1 and belonging to address -21.
        QCOMPARE(valor(telefones), u"4133334444 ATIVO -1 -21"_s);
        QCOMPARE(valor(u"SELECT DS_EMAIL || ' ' || TP_STATUS || ' ' || ID_SINCRONISMO || ' ' || ID_ENDERECO "
                       "FROM ENDERECO_EMAIL"_s),
                 u"loja@irmaos.com.br ATIVO -1 -21"_s);
        QVERIFY(form.actEditarTelefoneEndereco->isEnabled());
        numero = u"4199998888"_s;
        form.actEditarTelefoneEndereco->trigger();
        // Still one entry, with the new number: the edit changed the row and did not add another.
        QCOMPARE(valor(telefones), u"4199998888 ATIVO -1 -21"_s);
        // The phone grid shows the number in the phone mask.
        const auto *grade = form.findChild<QAbstractItemView *>(u"GTelefone"_s);
        QVERIFY(grade);
        // The texts of the whole first row are gathered, so the check does not depend on which
        // column holds the number.
        QStringList mostrados;
        for (int coluna = 0; coluna < grade->model()->columnCount(); ++coluna)
            mostrados << grade->model()->index(0, coluna).data().toString().trimmed();
        QVERIFY2(mostrados.contains(u"(41)9999-8888"_s), qPrintable(mostrados.join(u'|')));
        // No comes first and leaves the e-mail, so the same row is there for the Yes to delete.
        for (const auto &[resposta, restam] : { std::pair{ mrNo, u"1"_s }, std::pair{ mrYes, u"0"_s } }) {
            MessageAnswers respostas({ resposta });
            form.actExcluirEmailEndereco->trigger();
            QCOMPARE(respostas.texts(), QStringList{ u"Excluir o(s) E-mail(s) selecionado(s)?"_s });
            QCOMPARE(valor(u"SELECT COUNT(*) FROM ENDERECO_EMAIL"_s), restam);
        }
        salvar(form);
        QVERIFY(!form.dados().TPedido().isEditing());
        QCOMPARE(valor(u"SELECT ID_ENDERECO_LOCAL_ENTREGA FROM PEDIDO"_s), u"-21"_s);
    }

    // The real item dialog posts the item and its derivation itself: the
    // screen takes them as stored.
    void itemGravadoPeloDialogo()
    {
        TDialogosPedido d = dialogos();
        // A copy of the usual dialog, taken before the entry is replaced. Calling it through the
        // entry would call the new function again without end.
        const auto preencher = d.ProdutosPedido;
        d.ProdutosPedido = [preencher](TAtendimentoPedidoDados &dados, QWidget *dono) {
            if (!preencher(dados, dono))
                return false;
            // The checks skip a row that is no longer in edit, such as the variant of an item that
            // has none, as posting is only valid for a row being edited.
            if (dados.TItemDerivacaoConsulta().isEditing())
                dados.TItemDerivacaoConsulta().post();
            if (dados.TPedidoItem().isEditing())
                dados.TPedidoItem().post();
            return true;
        };
        chamada().SalvarTransacao();
        m_form = new TFAtendimentoPedido(m_db->context, chamada(), d);
        m_form->show();
        QVERIFY(m_form->NovoPedido());
        escolherCobranca(*m_form, 1, u"30"_s);
        m_itens = { { u"P1"_s, 10, 100, 11 }, { u"T2"_s, 2, 250, 0 } };
        MessageAnswers respostas;
        m_form->actAdicionarProduto->trigger();
        QCOMPARE(respostas.texts(), QStringList());
        QCOMPARE(m_form->dados().TPedidoItem().recordCount(), 2);
        // Editing opens the dialog once, so one item is queued: the same chair with 5 instead of
        // 10.
        m_itens = { { u"P1"_s, 5, 100, 11 } };
        m_form->dados().TPedidoItem().locate(u"CD_PRODUTO", u"P1"_s);
        m_form->actEditarProduto->trigger();
        QCOMPARE(respostas.texts(), QStringList());
        // The existing item was changed: a second chair row would not alter what is expected of
        // the first, but the quantity read here would stay 10.
        QCOMPARE(valor(u"SELECT QT_PRODUTO FROM PEDIDO_ITEM WHERE CD_PRODUTO = 'P1'"_s), u"5.00"_s);
    }

    // When the item dialog is cancelled the variant list is the current
    // item's again, not the cancelled new item's (empty) one.
    void derivacaoDoItemAtualAoCancelar()
    {
        TFAtendimentoPedido &form = novoPedido();
        escolherCobranca(form, 1, u"30"_s);
        m_itens = { { u"P1"_s, 10, 100, 11 } };
        form.actAdicionarProduto->trigger();
        QCOMPARE(form.dados().TPedidoItem().recordCount(), 1);
        // The item that has to be current again after the cancel.
        const QString idP1 = form.dados().TPedidoItem().fieldByName(u"ID_PEDIDO_ITEM").asString();
        form.actAdicionarProduto->trigger(); // cancelled at once
        QCOMPARE(form.dados().TPedidoItem().fieldByName(u"ID_PEDIDO_ITEM").asString(), idP1);
        // One row, the variant of the stored chair; the cancelled item had none.
        QCOMPARE(form.dados().TItemDerivacaoConsulta().recordCount(), 1);
        QCOMPARE(form.dados().TItemDerivacaoConsulta().fieldByName(u"ID_PEDIDO_ITEM").asString(), idP1);
        // The description that belongs to variant 11, so the row is complete and not just keyed
        // correctly.
        QCOMPARE(form.dados().TItemDerivacaoConsulta().fieldByName(u"DS_DERIVACAO").asString(), u"NOGUEIRA"_s);
    }

    // No to the split question saves nothing.
    void dividirRecusadoNaoGrava()
    {
        // The showroom modality with a chair and a cabinet is what brings up the split question.
        m_modalidade = 2;
        TFAtendimentoPedido &form = novoPedido();
        m_itens = { { u"P1"_s, 1, 100, 0 }, { u"P3"_s, 1, 400, 0 } };
        form.actAdicionarProduto->trigger();
        // Yes to storing, then No to splitting: the second answer must undo the effect of the
        // first.
        MessageAnswers respostas({ mrYes, mrNo });
        form.actSave->trigger();
        QVERIFY(form.dados().TPedido().isEditing());
        QCOMPARE(valor(u"SELECT COUNT(*) FROM PEDIDO"_s), u"0"_s);
    }

    // A product code or a country longer than the tax table's key columns
    // finds no row (the city's rate applies) instead of failing.
    void chaveLongaNaoEncontraNada()
    {
        // A product code too long for the tax table's key, for the first of the two cases.
        m_db->run(u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, DS_PRODUTO, PC_IPI, BO_ISENTO_ICMS) "
                  "VALUES (1, 'PRODUTO-COM-CODIGO-LONGO', 'LONGO', 0, 'N')"_s);
        // A city whose country is too long for the key, while its own rate is filled in; the
        // customer and address below place someone there for the second case.
        m_db->run(u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS, ALIQ_ICMS_CONTRIBUINTE) "
                  "VALUES ('9999999', 'LONGE', 'PR', 'BRASIL', 17)"_s);
        m_db->run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, BO_CONSUMIDOR_FINAL) VALUES (-30, 'X', 'N')"_s);
        m_db->run(u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CODCID, BO_ENDERECO_PRINCIPAL) "
                  "VALUES (-31, -30, '9999999', 'S')"_s);
        // One key is too long at a time: a long product with the usual customer, then the usual
        // product with the customer of the long country.
        for (const auto &[produto, pessoa] :
             QList<std::pair<QString, qint64>>{ { u"PRODUTO-COM-CODIGO-LONGO"_s, -20 }, { u"P1"_s, -30 } }) {
            const TFontesImposto fontes = LerFontesImposto(transacao(), 1, produto, pessoa, u"N"_s);
            // The city is still found in both cases, so its rate can stand in for the tax row that
            // is not.
            QVERIFY(fontes.cidade.has_value());
            QVERIFY(!fontes.produtoIcms.has_value());
        }
    }

    // The read-only view: no edit, print allowed; the printout as PDF shows
    // the customer, the items and the totals.
    void visualizarEImprimir()
    {
        TFAtendimentoPedido &form = novoPedido();
        tresItens(form);
        salvar(form);
        // Read before the screen is deleted, since the view is opened by this id.
        const qint64 id = form.dados().TPedido().fieldByName(u"ID_PEDIDO").asLargeInt();
        delete m_form;

        std::unique_ptr<TFAtendimentoPedido> vista(
            TFAtendimentoPedido::AbrirVisualizarPedido(m_db->context, chamada(), id));
        vista->show();
        QVERIFY(QTest::qWaitForWindowExposed(vista.get()));
        // The three actions together: nothing can be changed in a viewed order, but it can be
        // printed.
        QVERIFY(!vista->actSave->isEnabled());
        QVERIFY(!vista->actAdicionarProduto->isEnabled());
        QVERIFY(vista->actPrint->isEnabled());
        // Viewed, no field of the header takes typing (nor looks as if it did).
        QNIconUtils::UseProgramIcons(); // the program's style
        QCOMPARE(DeclaredReadOnly::notLookingReadOnly(*vista->findChild<QWidget *>(u"pnlCabecalho"_s)), QStringList());
        QCOMPARE(vista->dados().TPedidoItem().recordCount(), 3);
        QStringList paginas;
        // The pages are captured as text instead of being shown, so the printout can be searched.
        vista->setVisualizar([&paginas](const report::ReportDocument &documento) { paginas = pdfPages(documento); });
        MessageAnswers respostas;
        vista->actPrint->trigger();
        QCOMPARE(respostas.texts(), QStringList());
        QCOMPARE(paginas.size(), 1);
        const QString texto = paginas.first();
        for (const QString &esperado : { u"MOVELARIA DEMO"_s, u"MOVEIS IRMAOS LTDA"_s, u"CADEIRA"_s, u"NOGUEIRA"_s,
                                         u"ARMARIO 2 PORTAS"_s, u"VLR.PEDIDO"_s, u"RUA DAS FLORES"_s })
            QVERIFY2(texto.contains(esperado), qPrintable(esperado));
        // The name belongs to company 2; the heading has to come from the logged company alone.
        QVERIFY(!texto.contains(u"OUTRA FABRICA"_s));
        // No delivery address chosen: none printed (not the customer's first one).
        QVERIFY(texto.contains(QRegularExpression(u"LOCAL DE ENTREGA:\\s*\\n"_s)));
        // Together with the check above: the label is there with nothing after it.
        QVERIFY(!texto.contains(u"LOCAL DE ENTREGA: RUA"_s));
        // Piece counts print whole.
        QVERIFY(texto.contains(QRegularExpression(u"CADEIRA +10 NOGUEIRA"_s)));
        // The quantity is printed as 2 and the price next to it as 250,00, with a decimal comma.
        QVERIFY(texto.contains(QRegularExpression(u"MESA +2 +250,00"_s)));
        // The database gives the total with a point; it is turned into the Brazilian form, where
        // for instance 1245.20 becomes 1.245,20, before it is looked for in the text.
        const QString total = QLocale(QLocale::Portuguese, QLocale::Brazil)
                                  .toString(valor(u"SELECT VL_TOTAL_LIQUIDO FROM PEDIDO"_s).toDouble(), 'f', 2);
        QVERIFY2(texto.contains(total), qPrintable(total));
    }

    // The heading's name is the logged company's row of the older company
    // table; a company without one, or with a code beyond the column, has none.
    void nomeEmpresa_data()
    {
        QTest::addColumn<qint64>("empresa");
        QTest::addColumn<QString>("nome");
        QTest::newRow("logged company") << qint64(1) << u"MOVELARIA DEMO"_s;
        // A second company in the same table, so a query that ignored the code and took the first
        // row would be caught.
        QTest::newRow("another company") << qint64(2) << u"OUTRA FABRICA"_s;
        QTest::newRow("no row") << qint64(3) << QString();
        // The low 32 bits of this number are 1, so a code cut down to 32 bits would wrongly find
        // the first company. Nothing must be found instead.
        QTest::newRow("beyond the column") << (qint64(1) << 40) + 1 << QString();
    }

    void nomeEmpresa()
    {
        QFETCH(qint64, empresa);
        QFETCH(QString, nome);
        QCOMPARE(AtendimentoPedidoRelatorio::NomeEmpresa(transacao(), empresa), nome);
    }

    // The e-mail copy of an order back from the server: queued and committed
    // once, refused the second time.
    void copiaPorEmail()
    {
        TFAtendimentoPedido &form = novoPedido();
        tresItens(form);
        salvar(form);
        const qint64 id = form.dados().TPedido().fieldByName(u"ID_PEDIDO").asLargeInt();
        delete m_form;
        // Puts the stored order in the state it has after the server answered; it was -1 after the
        // save.
        transacao().executeImmediate(u"UPDATE PEDIDO SET ID_SINCRONISMO = 0"_s);
        std::unique_ptr<TFAtendimentoPedido> vista(
            TFAtendimentoPedido::AbrirVisualizarPedido(m_db->context, chamada(), id));
        vista->show();
        QVERIFY(QTest::qWaitForWindowExposed(vista.get()));
        // The action is available in the view, where the order itself cannot be changed.
        QVERIFY(vista->actEnviarPedido->isEnabled());
        MessageAnswers respostas;
        // Triggered twice on the same screen: the first queues the copy, the second must find it
        // already there.
        vista->actEnviarPedido->trigger();
        vista->actEnviarPedido->trigger();
        QCOMPARE(respostas.texts(),
                 (QStringList{ u"O pedido foi adicionado na lista de envio com sucesso."_s,
                               u"Este pedido já esta adicionado na lista de envio."_s }));
        // The test commits nothing, so a row seen from outside the transaction was committed by
        // the action itself, and there is one although the action ran twice.
        QCOMPARE(committed(u"SELECT COUNT(*) FROM PEDIDOEMAIL WHERE ID_SINCRONISMO = -1"_s), u"1"_s);
    }

    // Closing while the order is in edit is refused.
    void fecharEmEdicao()
    {
        TFAtendimentoPedido &form = novoPedido();
        MessageAnswers respostas;
        // close() gives false when the window refuses the close event; the screen stays open with
        // its order in edit, which cleanup() then cancels.
        QVERIFY(!form.close());
        QCOMPARE(respostas.texts(), QStringList{ u"Grave ou cancele o pedido."_s });
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the slots in the order
// they are declared. The .moc include after it is required because the Q_OBJECT class is defined
// in a source file and not in a header.
QTEST_MAIN(tst_AtendimentoPedido)
#include "tst_atendimentopedido.moc"
