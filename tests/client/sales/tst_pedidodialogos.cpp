/*
 * Drives the order's dialogs through their real widgets against a test database, then checks three
 * things: the messages shown, the dialog's result and the rows left by it. `init` builds a new
 * context, session and datasets for each test function and data row, and `cleanup` releases them
 * in dependency order. Item tests put a row in edit, wrap the shared datasets in an item module
 * and work the dialog; discount and address tests go through an order module opened on order 500.
 * Splitting, restricting conditions and keeping card codes are called directly on the context's
 * transaction. SQL checks read that same transaction, so a dataset changed behind its back by SQL
 * has to be refreshed before a dialog uses it.
 */
#include "PedidoDialogosFixture.h"
#include "PedidoFixture.h"
#include "support/MessageAnswers.h"
#include "support/ScreenTestContext.h"
#include "support/WindowManagerRun.h"

#include "client/sales/AtendimentoPedidoDados.h"
#include "client/sales/AtendimentoPedidoRegras.h"
#include "client/sales/CartaoBNDES.h"
#include "client/sales/CondicaoPagamentoGrupo.h"
#include "client/sales/DescontoAcrescimo.h"
#include "client/sales/ItemPedidoDados.h"
#include "client/sales/LocalEntrega.h"
#include "client/sales/Modalidade.h"
#include "client/sales/PedidoDivisao.h"
#include "client/sales/ProdutosPedido.h"
#include "client/sales/ProdutosTabela.h"
#include "client/shell/MenuDados.h"
#include "client/sync/CartaoBNDESCodigo.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNExitCheck.h"

#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace AtendimentoPedidoRegras;

namespace {

// The values of the first row of a query in the screens' transaction, as
// text joined by "|" ("<null>" for NULL).
QString linha(ScreenTestContext &db, const QString &sql)
{
    // Runs in the context's own transaction, so it sees the rows the dialogs have posted there
    // without needing a commit first.
    FbStatement consulta(db.context.transaction(), sql);
    consulta.open();
    // With no row the list stays empty and the result is an empty string, while a NULL column
    // gives "<null>". `localEntrega` relies on this to tell a missing address from a stored one.
    QStringList valores;
    // One fetch: further rows are ignored. Checks over several rows therefore fold them with
    // `LIST`, `COUNT` or `MAX`, or go through `ids`.
    if (consulta.fetch())
        for (int i = 0; i < consulta.columnCount(); ++i)
            valores << (consulta.isNull(i) ? u"<null>"_s : consulta.getString(i));
    return valores.join(u'|');
}

// Clicks the button in code, which leaves the keyboard focus where it is: the exit step of a
// focused edit does not run from this click. Tests that depend on leaving an edit use
// `QTest::mouseClick` instead. The name has to be that of an existing button, because the pointer
// found is used unchecked.
void pressionar(QDialog &dialogo, const char *botao)
{
    dialogo.findChild<QPushButton *>(QString::fromLatin1(botao))->click();
}

// The discount dialog shown, its percentage typed.
void digitarPercentual(TFDescontoAcrescimo &dialogo, const QString &digitado)
{
    // A failing QVERIFY returns from this helper alone; the calling test is marked as failed but
    // goes on. The window has to be active before the edit can hold the focus that the typed keys
    // depend on.
    dialogo.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialogo));
    // The dialog itself is expected to put the focus on the percentage; nothing here sets it.
    QTRY_VERIFY(dialogo.edPDesconto->hasFocus());
    QTest::keyClicks(dialogo.edPDesconto, digitado);
}

// Leaves the focused edit for another control, running its exit step.
void sair(QWidget *de, QWidget *para)
{
    // The first call makes sure there is a focus to lose and does nothing if `de` already holds
    // it. The exit step comes from the second call, when `para` takes the focus away.
    de->setFocus();
    para->setFocus();
}

// The code tests write with ChaveA. ChaveB goes to the reader alone, for the case where the stored
// code must not open.
const QByteArray ChaveA(32, 'a');
const QByteArray ChaveB(32, 'b');

} // namespace

// The order's dialogs on a test database, over datasets built as the order
// screen builds them: the item dialog's lookups, limits and pricing, the
// all-or-nothing discount, the split and the restricted condition list, the
// modality and condition choosers, the delivery address and the BNDES card.
class tst_PedidoDialogos : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenTestContext> m_db;
    // Owns the datasets that the four raw pointers below refer to.
    std::unique_ptr<PedidoDialogosDados> m_dados;
    // Borrowed, like the three after it: `init` takes them from `m_dados`, and they are invalid
    // from the moment `cleanup` resets it.
    QueryDataSet *m_pedido = nullptr;
    QueryDataSet *m_itens = nullptr;
    // Derivations of one item, selected by the parameter PID_PEDIDO_ITEM, which has to be set
    // before the dataset is opened.
    QueryDataSet *m_derivacao = nullptr;
    // The price tables the order offers. Tests replace its SQL to make an order that no longer
    // offers a given table.
    QueryDataSet *m_tabelas = nullptr;
    // Kept until `cleanup`, since dialogs are built on references to these modules. Holding them
    // by unique_ptr keeps every module at its address when the vector grows for a second dialog.
    std::vector<std::unique_ptr<TItemPedidoDados>> m_modulosItem;
    // Shared by the item modules of one test, which is how a table chosen in one dialog is known
    // to the next.
    std::unique_ptr<TMenuDados> m_sessao; // the run's, as the main form holds it
    // This and the two members below form a chain, each constructed from the one before, so they
    // are released from the last to the first.
    std::unique_ptr<QueryDataSet> m_pedidoChamada;
    std::unique_ptr<TChamadaPedidoTeste> m_chamada;
    std::unique_ptr<TAtendimentoPedidoDados> m_modulo;

    // The order module on order 500 in edit, as the order screen holds it,
    // for the dialogs that take it.
    TAtendimentoPedidoDados &moduloPedido()
    {
        // The three objects are made in dependency order and stay owned by the members, so the
        // returned reference holds until `cleanup`. Tests call this once: a second call would
        // replace the dataset while the earlier call and module still exist.
        m_pedidoChamada = pedidoDaChamada(*m_db, u"SELECT P.* FROM PEDIDO P WHERE P.ID_PEDIDO = :PID_PEDIDO"_s);
        m_chamada = std::make_unique<TChamadaPedidoTeste>(*m_pedidoChamada);
        m_modulo = std::make_unique<TAtendimentoPedidoDados>(m_db->context, *m_chamada);
        m_modulo->EditarPedido(500);
        return *m_modulo;
    }

    // The two arguments are what `limitesItem` varies: PRAZO or A VISTA decides which price floor
    // applies, and a protocol that is not empty lifts the limits. The remaining values are the
    // same for the whole class.
    TDadosPedido dados(const QString &tpCondicao = u"PRAZO"_s, const QString &protocolo = {}) const
    {
        return { 1, 1, protocolo, 60, tpCondicao, u"N"_s };
    }

    void novoItem() { m_dados->novoItem(); }

    // Item 601 in edit with its derivation, as the order screen hands it to the dialog.
    bool editarItem601()
    {
        // Returns false when the row is not there, so that the caller's QVERIFY ends the test
        // before a dialog is opened on the wrong item.
        if (!m_itens->locate(u"ID_PEDIDO_ITEM", 601))
            return false;
        m_itens->edit();
        // Set before the open, so the dataset is filled with the derivations of item 601.
        m_derivacao->paramByName(u"PID_PEDIDO_ITEM").setValue(601);
        m_derivacao->open();
        return true;
    }

    // The order's item module over the fixture's datasets, one per dialog.
    TItemPedidoDados &itemPedido(const TDadosPedido &pedido)
    {
        // A new module per dialog over the same item, derivation and table datasets: two dialogs
        // of one test see the same current row.
        m_modulosItem.push_back(std::make_unique<TItemPedidoDados>(m_db->context, *m_itens, *m_derivacao, *m_tabelas));
        m_modulosItem.back()->setPedido(pedido);
        // The session carries the last table chosen from one item to the next; `itemAdicionado`
        // and `tabelaNaoOferecida` both depend on every module receiving the same one.
        m_modulosItem.back()->setSessao(m_sessao.get());
        return *m_modulosItem.back();
    }

    // The item dialog with `referencia` typed and left, the quantity given.
    std::unique_ptr<TFProdutosPedido> dialogoItem(const TDadosPedido &pedido, const QString &referencia,
                                                  double quantidade)
    {
        // Expects the item dataset to be on a new row already, so callers run `novoItem` first.
        // The result is null when the window is not exposed in time, which callers check before
        // using it.
        auto dialogo = std::make_unique<TFProdutosPedido>(m_db->context, itemPedido(pedido));
        dialogo->show();
        dialogo->activateWindow();
        if (!QTest::qWaitForWindowExposed(dialogo.get()))
            return nullptr;
        // Matched by prefix, so the entry may carry more text after the table's name.
        const int tabela = dialogo->dbRamoAtv->findText(u"TABELA VAREJO"_s, Qt::MatchStartsWith);
        dialogo->dbRamoAtv->setCurrentIndex(tabela);
        // In Qt, `setCurrentIndex` does not emit `activated`, which is kept for a choice made by
        // the user, so it is emitted by hand. The table comes before the reference because the
        // product is looked up in the chosen table; without one, leaving the reference brings a
        // message and no product.
        emit dialogo->dbRamoAtv->activated(tabela);
        dialogo->dbIdProduto->setFocus();
        QTest::keyClicks(dialogo->dbIdProduto, referencia);
        // Leaving the reference is what looks the product up and fills in its description,
        // derivation and price. A message from that lookup therefore appears before this helper
        // returns.
        sair(dialogo->dbIdProduto, dialogo->dbRazSoc);
        // Set after the product and without typing, so the quantity gets no focus and no exit step
        // of its own here.
        dialogo->dbQuantidade->setValue(quantidade);
        return dialogo;
    }

    // First column of every row, in the order the SQL gives. A query that can return several rows
    // needs an ORDER BY if the comparison is to be stable.
    QList<qint64> ids(const QString &sql)
    {
        QList<qint64> valores;
        FbStatement consulta(m_db->context.transaction(), sql);
        consulta.open();
        while (consulta.fetch())
            valores << consulta.getInt64(0);
        return valores;
    }

private slots:
    void init()
    {
        // The context comes first because everything else is built on it; the fixture's script
        // runs before the datasets are created over its tables.
        m_db = std::make_unique<ScreenTestContext>();
        m_sessao = std::make_unique<TMenuDados>(m_db->context);
        m_db->run(PedidoDialogosFixture);
        // Region 10 is also the one the split and modality tests pass explicitly, so the context
        // and those arguments agree.
        m_db->context.setRegiaoLogada([] { return qint64(10); });
        m_dados = std::make_unique<PedidoDialogosDados>(*m_db);
        m_pedido = m_dados->TPedido.get();
        m_itens = m_dados->TPedidoItem.get();
        m_derivacao = m_dados->TItemDerivacaoConsulta.get();
        m_tabelas = m_dados->TTabelaPrecoCliente.get();
    }
    void cleanup()
    {
        // Users go before what they use: item modules before the datasets, the order module before
        // its call and the call before its dataset, and the database context last. Changing the
        // order would leave objects standing on destroyed ones.
        m_modulosItem.clear();
        m_modulo.reset();
        m_chamada.reset();
        m_pedidoChamada.reset();
        m_dados.reset();
        m_sessao.reset();
        m_db.reset();
    }

    // A typed reference with a variant: the table's price, the first
    // derivation, and OK posts both rows with the rules' figures.
    void itemAdicionado()
    {
        // The order already has product 100, and a second item with it is refused ("O pedido já
        // possui o produto informado."). The rows are removed by SQL, so the dataset is refreshed
        // to notice.
        m_db->run(u"DELETE FROM PEDIDO_ITEM"_s);
        m_itens->refresh();
        novoItem();
        auto dialogo = dialogoItem(dados(), u"100"_s, 3);
        QVERIFY(dialogo);
        QCOMPARE(dialogo->dbDesProduto->text(), u"MESA"_s);
        QCOMPARE(dialogo->dbDerivacao->text(), u"NOGUEIRA"_s);
        // The price offered by the table, before anything is typed over it. It is also what
        // VL_UNITARIO_ORIGINAL must keep below.
        QCOMPARE(m_itens->fieldByName(u"VL_UNITARIO").asFloat(), 100.0);
        // The price shows as money, as the order's grid shows it.
        m_itens->fieldByName(u"VL_UNITARIO").setValue(1234.5);
        QCOMPARE(dialogo->dbPrecoUnid->text(), u"1234,5"_s);
        // Lies between the floor of 90.00 and the ceiling of 120.00 seen in `limitesItem`, so OK
        // accepts it. It differs from the offered 100.00, which lets the check tell the price from
        // the original price.
        m_itens->fieldByName(u"VL_UNITARIO").setValue(95.5);
        MessageAnswers respostas;
        pressionar(*dialogo, "bOk");
        QCOMPARE(respostas.texts().join(u'\n'), QString());
        QCOMPARE(dialogo->result(), int(QDialog::Accepted));
        // Read after OK: the dataset is still on the row just posted, so this is the key it was
        // stored under.
        const QString id = m_itens->fieldByName(u"ID_PEDIDO_ITEM").asString();

        TItemPedidoValores esperado;
        // The expected figures start from the three inputs alone; totals and taxes are then
        // derived by the same rule functions, so the test checks that the dialog stores what the
        // rules give.
        esperado.QT_PRODUTO = 3;
        esperado.VL_UNITARIO = 95.5;
        esperado.VL_UNITARIO_ORIGINAL = 100;
        // Read first, because the product step already needs the IPI percentage and the tax step
        // needs the whole set.
        const TFontesImposto fontes = LerFontesImposto(m_db->context.transaction(), 1, u"P100"_s, 1, u"N"_s);
        esperado = calculaImposto(calcularProdutos(esperado, fontes.produto.PC_IPI), fontes);
        // Two decimals with a point, the form in which the numeric columns come back as text, for
        // example "95.50".
        const auto texto = [](double valor) { return QString::number(valor, 'f', 2); };
        QCOMPARE(
            linha(*m_db,
                  u"SELECT CD_PRODUTO, ID_TABELA_PRECO, QT_PRODUTO, VL_UNITARIO, VL_UNITARIO_ORIGINAL, "
                  u"VL_TOTAL_BRUTO, VL_IPI, VL_ICMS, VL_TOTAL_LIQUIDO, ID_SINCRONISMO FROM PEDIDO_ITEM "
                  u"WHERE ID_PEDIDO_ITEM = "_s
                      + id),
            QStringList({ u"P100"_s, u"1"_s, u"3.00"_s, u"95.50"_s, u"100.00"_s, texto(esperado.VL_TOTAL_BRUTO),
                          texto(esperado.VL_IPI), texto(esperado.VL_ICMS), texto(esperado.VL_TOTAL_LIQUIDO), u"-1"_s })
                .join(u'|'));
        // A fixed figure beside the derived ones: 3 × 95.50 = 286.50, and 10 % IPI on it is 28.65.
        // Without it, an error in the rules would show up on both sides of the comparison above
        // and go unnoticed.
        QCOMPARE(texto(esperado.VL_IPI), u"28.65"_s);
        // The derivation row takes the item's whole quantity, 3.00, and is posted by the same OK.
        QCOMPARE(linha(*m_db,
                       u"SELECT CD_DERIVACAO, QT_DERIVACAO, ID_SINCRONISMO FROM PEDIDO_ITEM_DERIVACAO "
                       u"WHERE ID_PEDIDO_ITEM = "_s
                           + id),
                 u"5|3.00|-1"_s);
        // The table chosen is offered for the next new item.
        novoItem();
        TFProdutosPedido proximo(m_db->context, itemPedido(dados()));
        // Constructing the dialog leaves the table unset, which reads as 0; it is showing the
        // dialog that fills in the remembered table 1. Reading the field before and after `show`
        // pins that order.
        QCOMPARE(m_itens->fieldByName(u"ID_TABELA_PRECO").asLargeInt(), 0);
        proximo.show();
        QCOMPARE(m_itens->fieldByName(u"ID_TABELA_PRECO").asLargeInt(), 1);
    }

    // The run's last table is not given to an item of an order that does not
    // offer it, and OK refuses it; another table chosen reprices the product.
    void tabelaNaoOferecida()
    {
        // Adds a second table that also sells P300, at 80.00. The customer pays 45.00 for it on
        // TABELA VAREJO, so a change of table shows in the price.
        m_db->run(u"EXECUTE BLOCK AS BEGIN "
                  u"INSERT INTO TABELA_PRECO (ID_TABELA_PRECO, DESCRICAO, BO_TABELA_MOSTRUARIO) "
                  u"VALUES (2, 'TABELA PADRAO', 'N'); "
                  u"INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, "
                  u"QUANTIDADE, VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, VL_PRECO_VENDA, "
                  u"VL_PRECO_VENDA_ACIMA, PC_COMISSAO, PRAZO_MEDIO, BO_PRINCIPAL) "
                  u"VALUES (14, 2, 1, 'P300', 0, 0, 0, 80, 0, 5, 90, 'S'); END"_s);
        // The row was added by SQL; without the refresh the dialog's list would not contain the
        // new table.
        m_tabelas->refresh();
        novoItem();
        auto primeiro = dialogoItem(dados(), u"300"_s, 1); // on TABELA VAREJO, the customer's 45,00
        QVERIFY(primeiro);
        QCOMPARE(m_itens->fieldByName(u"VL_UNITARIO").asFloat(), 45.0);
        const int padrao = primeiro->dbRamoAtv->findText(u"TABELA PADRAO"_s, Qt::MatchStartsWith);
        primeiro->dbRamoAtv->setCurrentIndex(padrao);
        emit primeiro->dbRamoAtv->activated(padrao);
        // Repriced as soon as the table is chosen, without entering the product again: from 45.00
        // to the 80.00 inserted above.
        QCOMPARE(m_itens->fieldByName(u"VL_UNITARIO").asFloat(), 80.0);
        // Back on TABELA VAREJO, the run's last table; then cancelled.
        const int varejo = primeiro->dbRamoAtv->findText(u"TABELA VAREJO"_s, Qt::MatchStartsWith);
        primeiro->dbRamoAtv->setCurrentIndex(varejo);
        emit primeiro->dbRamoAtv->activated(varejo);
        pressionar(*primeiro, "bCancela");
        // The item was cancelled, yet its table is remembered: the memory does not depend on OK
        // having posted anything.
        QCOMPARE(m_sessao->UltimaTabelaItem(), 1);

        // The next order offers TABELA PADRAO alone.
        m_tabelas->close();
        // The SQL is replaced while the dataset is closed and takes effect at the next open. The
        // session still remembers table 1, which this list no longer has.
        m_tabelas->setSql(u"SELECT ID_TABELA_PRECO, DESCRICAO FROM TABELA_PRECO WHERE ID_TABELA_PRECO = 2"_s);
        m_tabelas->open();
        novoItem();
        TFProdutosPedido dialogo(m_db->context, itemPedido(dados()));
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        // Checked after `show`, where `itemAdicionado` gets the remembered table filled in. Here
        // it stays unset because the order does not offer it.
        QCOMPARE(m_itens->fieldByName(u"ID_TABELA_PRECO").asLargeInt(), 0);
        // A table the list does not hold (shown blank) prices nothing.
        m_itens->fieldByName(u"ID_TABELA_PRECO").setValue(1);
        // Made before the reference is typed, because two messages are expected: one on leaving
        // the reference and one from OK.
        MessageAnswers respostas;
        dialogo.dbIdProduto->setFocus();
        QTest::keyClicks(dialogo.dbIdProduto, u"300"_s);
        sair(dialogo.dbIdProduto, dialogo.dbRazSoc);
        // No product is taken from a table the order does not offer, so there is also no price
        // that OK could post.
        QVERIFY(m_itens->fieldByName(u"CD_PRODUTO").isNull());
        dialogo.dbQuantidade->setValue(1);
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.texts(),
                 QStringList({ u"Tabela de preço não informada."_s, u"Tabela de preço não informada."_s }));
        QVERIFY(dialogo.isVisible());
        QCOMPARE(linha(*m_db, u"SELECT COUNT(*) FROM PEDIDO_ITEM WHERE CD_PRODUTO = 'P300'"_s), u"0"_s);
    }

    // Tab goes in reading order: from the product to the quantity.
    void tabDoProdutoVaiAQuantidade()
    {
        novoItem();
        TFProdutosPedido dialogo(m_db->context, itemPedido(dados()));
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialogo));
        // Chosen beforehand so that leaving the product finds it. Without a table a message would
        // come up at the Tab, and the test is about where the focus goes when the lookup succeeds.
        const int tabela = dialogo.dbRamoAtv->findText(u"TABELA VAREJO"_s, Qt::MatchStartsWith);
        dialogo.dbRamoAtv->setCurrentIndex(tabela);
        emit dialogo.dbRamoAtv->activated(tabela);
        dialogo.dbIdProduto->setFocus();
        QTest::keyClicks(dialogo.dbIdProduto, u"100"_s);
        MessageAnswers respostas;
        // A real key press, so that both the tab order and the product's exit step take part;
        // setting the focus in code would test neither.
        QTest::keyClick(dialogo.dbIdProduto, Qt::Key_Tab);
        // The focus may be on the quantity itself or on a child widget inside it; both count as
        // having arrived.
        const auto naQuantidade = [&dialogo] {
            QWidget *foco = QApplication::focusWidget();
            return foco && (foco == dialogo.dbQuantidade || dialogo.dbQuantidade->isAncestorOf(foco));
        };
        QTRY_VERIFY(naQuantidade());
        QCOMPARE(respostas.texts(), QStringList());
    }

    // The limits that apply to the customer, the item and the condition.
    void limitesItem_data()
    {
        // Bounds are inclusive, shown by pairs one cent apart: on term, 90.00 passes and 89.99
        // does not; in cash, 85.00 passes and 84.99 does not. At the top, 120.01 is refused
        // against a ceiling of 120.00. Product 300 has the customer's own price of 45.00 with a
        // floor of 44.00.
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<QString>("condicao");
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<double>("preco"); // 0: the offered price
        QTest::addColumn<QString>("mensagem"); // empty: accepted
        // The original price stored, which stays the offered one whatever was negotiated: the item
        // sold at 90.00 keeps 100.00. "<null>" goes with the refused rows, where nothing is
        // stored.
        QTest::addColumn<QString>("original");
        QTest::newRow("term, at the floor") << u"100"_s << u"PRAZO"_s << QString() << 90.0 << QString() << u"100.00"_s;
        QTest::newRow("term, below the floor") << u"100"_s << u"PRAZO"_s << QString() << 89.99
                                               << u"Produto 100 MESA. Preço mínimo R$ 90,00 atingido."_s << u"<null>"_s;
        QTest::newRow("cash, at the cash floor")
            << u"100"_s << u"A VISTA"_s << QString() << 85.0 << QString() << u"100.00"_s;
        QTest::newRow("cash, below the cash floor")
            << u"100"_s << u"A VISTA"_s << QString() << 84.99 << u"Produto 100 MESA. Preço mínimo R$ 85,00 atingido."_s
            << u"<null>"_s;
        QTest::newRow("above the ceiling") << u"100"_s << u"PRAZO"_s << QString() << 120.01
                                           << u"Produto 100 MESA. Preço máximo R$ 120,00 atingido."_s << u"<null>"_s;
        // With a protocol, 10.00 is accepted for a product whose floor is otherwise 90.00.
        QTest::newRow("protocol: no limit")
            << u"100"_s << u"PRAZO"_s << u"1234567890"_s << 10.0 << QString() << u"100.00"_s;
        QTest::newRow("customer's price") << u"300"_s << u"PRAZO"_s << QString() << 0.0 << QString() << u"45.00"_s;
        QTest::newRow("customer's floor") << u"300"_s << u"PRAZO"_s << QString() << 43.99
                                          << u"Produto 300 CADEIRA. Preço mínimo R$ 44,00 atingido."_s << u"<null>"_s;
        QTest::newRow("table's floor of 0 is no limit for the table")
            << u"200"_s << u"PRAZO"_s << QString() << 500.0 << QString() << u"200.00"_s;
    }

    // Starts from an order without items, so that product 100 is not refused as a duplicate and
    // the final query can only find the row this run stored.
    void limitesItem()
    {
        QFETCH(QString, referencia);
        QFETCH(QString, condicao);
        QFETCH(QString, protocolo);
        QFETCH(double, preco);
        QFETCH(QString, mensagem);
        QFETCH(QString, original);
        m_db->run(u"DELETE FROM PEDIDO_ITEM"_s);
        m_itens->refresh();
        novoItem();
        auto dialogo = dialogoItem(dados(condicao, protocolo), referencia, 1);
        QVERIFY(dialogo);
        // Written to the field and not typed, so the limits are judged by OK and not by the edit's
        // own range check.
        if (preco != 0)
            m_itens->fieldByName(u"VL_UNITARIO").setValue(preco);
        MessageAnswers respostas;
        pressionar(*dialogo, "bOk");
        QCOMPARE(respostas.texts(), mensagem.isEmpty() ? QStringList() : QStringList{ mensagem });
        // A refusal leaves the dialog open and the row still in edit, so that the user can correct
        // it; acceptance ends both.
        QCOMPARE(dialogo->isVisible(), !mensagem.isEmpty());
        QCOMPARE(m_itens->isEditing(), !mensagem.isEmpty());
        // MAX over an empty table still yields one row holding NULL, so a refused item reads
        // "<null>" here and not an empty string.
        QCOMPARE(linha(*m_db, u"SELECT MAX(VL_UNITARIO_ORIGINAL) FROM PEDIDO_ITEM"_s), original);
    }

    // A price past what the item can hold is refused by its field, once,
    // before any query, and shown as typed; one it holds reaches the bracket
    // lookup, is judged by the item's ceiling and shown as the item's price
    // (`exibido`).
    void precoGrandeNoItem_data()
    {
        // Three rows are stopped by the field's own range and two pass it and are stopped by the
        // item's ceiling of 120.00. An empty `exibido` means that the text must stay as the edit
        // showed it after typing.
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("exibido");
        const QString faixa = u"O valor do campo \"Preço Und.\" deve estar entre 0,01 e 99.999.999.999,99."_s;
        QTest::newRow("20 nines") << QString(20, u'9') << faixa << QString();
        QTest::newRow("one cent past the limit") << u"100000000000"_s << faixa << QString();
        QTest::newRow("zero") << u"0"_s << faixa << QString();
        // Well inside the field's range, so the message has to be the ceiling's, which shows that
        // the lookup by price ran without failing on a number this large.
        QTest::newRow("above a bracket column's range")
            << u"50000000"_s << u"Produto 100 MESA. Preço máximo R$ 120,00 atingido."_s << u"50000000"_s;
        // The upper bound belongs to the range: the field lets it through, and the ceiling refuses
        // it. The row of 100000000000 above is one cent more and does not get that far.
        QTest::newRow("at the limit") << u"99999999999,99"_s << u"Produto 100 MESA. Preço máximo R$ 120,00 atingido."_s
                                      << u"99999999999,99"_s;
    }

    void precoGrandeNoItem()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(QString, exibido);
        m_db->run(u"DELETE FROM PEDIDO_ITEM"_s);
        m_itens->refresh();
        novoItem();
        auto dialogo = dialogoItem(dados(), u"100"_s, 1);
        QVERIFY(dialogo);
        QVERIFY(QTest::qWaitForWindowActive(dialogo.get()));
        MessageAnswers respostas;
        // Clicks and keys are simulated as a user gives them, because the check under test hangs
        // on the focus entering and leaving the price.
        QTest::mouseClick(dialogo->dbPrecoUnid, Qt::LeftButton);
        QTRY_VERIFY(dialogo->dbPrecoUnid->hasFocus());
        dialogo->dbPrecoUnid->selectAll();
        QTest::keyClicks(dialogo->dbPrecoUnid, digitado);
        // Taken from the edit and not from `digitado`, since what it shows after typing need not
        // be the same text; read before OK, so that it is the state the refusal has to keep.
        const QString mostrado = dialogo->dbPrecoUnid->text();
        // The mouse press moves the focus off the price, which brings its exit check in before
        // OK's own work. `pressionar` would skip that.
        QTest::mouseClick(dialogo->findChild<QPushButton *>(u"bOk"_s), Qt::LeftButton);
        QTRY_VERIFY(!respostas.texts().isEmpty());
        // Leaves time for a second box to appear; the comparison with a list of exactly one
        // message would then fail.
        QTest::qWait(20);
        QCOMPARE(respostas.texts(), QStringList{ mensagem });
        QVERIFY(dialogo->isVisible());
        QCOMPARE(linha(*m_db, u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s), u"0"_s);
        // The focus comes back to the refused field, possibly a moment after the box has closed,
        // hence the retry.
        QTRY_VERIFY(dialogo->dbPrecoUnid->hasFocus());
        QCOMPARE(dialogo->dbPrecoUnid->text(), exibido.isEmpty() ? mostrado : exibido);
        pressionar(*dialogo, "bCancela");
    }

    // A percentage past its field's range (a discount that leaves no price
    // among them) is refused once, stating the range, and applies nothing.
    void percentualGrandeNoDesconto_data()
    {
        QTest::addColumn<QString>("digitado");
        // Far above the upper end of 99.999,99. The other row, -100, is just below the lower end
        // of -99,99 and would bring any price to zero.
        QTest::newRow("a huge surcharge") << u"99999999"_s;
        QTest::newRow("the whole price off") << u"-100"_s;
    }
    void percentualGrandeNoDesconto()
    {
        QFETCH(QString, digitado);
        TFDescontoAcrescimo dialogo(m_db->context, moduloPedido(), { 601 });
        digitarPercentual(dialogo, digitado);
        MessageAnswers respostas;
        // Clicked with the mouse so that the percentage loses the focus and its range check runs
        // ahead of OK.
        QTest::mouseClick(dialogo.findChild<QPushButton *>(u"btnOk"_s), Qt::LeftButton);
        QTRY_VERIFY(!respostas.texts().isEmpty());
        QTest::qWait(20);
        QCOMPARE(respostas.texts(),
                 QStringList{ u"O valor do campo \"Desconto/Acréscimo (%)\" deve estar entre -99,99 e 99.999,99."_s });
        QVERIFY(dialogo.isVisible());
        // Items 601 and 602 keep their prices: the refusal comes before the percentage reaches any
        // item.
        QCOMPARE(linha(*m_db, u"SELECT LIST(VL_UNITARIO, '/') FROM PEDIDO_ITEM"_s), u"100.00/200.00"_s);
        QTRY_VERIFY(dialogo.edPDesconto->hasFocus());
        // The refused number stays in the edit for correction, neither cleared nor cut down to the
        // range.
        QCOMPARE(dialogo.edPDesconto->text(), digitado);
    }

    // "Cancelar" closes at the first click whatever was typed, also after
    // another window took the focus and gave it back: no range box, no price
    // changed.
    void cancelarComPercentualForaDaFaixa_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("outraJanela");
        // Both sides of the range are covered, and a valid -5 too: "Cancelar" must not apply a
        // percentage that would have been accepted.
        QTest::newRow("past the range") << u"99999999"_s << false;
        QTest::newRow("past the range, another window between") << u"-100"_s << true;
        QTest::newRow("inside the range") << u"-5"_s << false;
    }
    void cancelarComPercentualForaDaFaixa()
    {
        QFETCH(QString, digitado);
        QFETCH(bool, outraJanela);
        TFDescontoAcrescimo dialogo(m_db->context, moduloPedido(), { 601 });
        digitarPercentual(dialogo, digitado);
        MessageAnswers respostas;
        // Going to another window and back takes the focus out of the edit and returns it while
        // the number is still out of range. No message may result from that, nor may the later
        // click be lost.
        if (outraJanela) {
            QWidget outra;
            outra.show();
            outra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&outra));
            outra.close();
            dialogo.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialogo));
            QTRY_VERIFY(dialogo.edPDesconto->hasFocus());
        }
        // The press takes the focus: no refusal may wait for the release (in
        // the program its box takes the release, and the click is lost).
        QPushButton *cancelar = dialogo.findChild<QPushButton *>(u"btnCancelar"_s);
        // Press and release are sent apart so that the state between them can be examined. A
        // refusal caused by the press would already be returning the focus to the edit at this
        // point.
        QTest::mousePress(cancelar, Qt::LeftButton);
        QVERIFY(!QNExitCheck::IsReturningFocus());
        QTest::mouseRelease(cancelar, Qt::LeftButton);
        QTRY_VERIFY(!dialogo.isVisible());
        // Runs whatever is still queued, so that a message arriving late is caught by the
        // comparison below.
        QCoreApplication::processEvents();
        QCOMPARE(dialogo.result(), int(QDialog::Rejected));
        QCOMPARE(respostas.texts(), QStringList());
        QCOMPARE(linha(*m_db, u"SELECT LIST(VL_UNITARIO, '/') FROM PEDIDO_ITEM"_s), u"100.00/200.00"_s);
    }

    // The checks before pricing, in their order, and Cancela.
    void itemRecusado_data()
    {
        // Each row fails one check and passes those that come before it, and the messages are
        // listed in the order in which they appear.
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<double>("quantidade");
        QTest::addColumn<QStringList>("mensagens");
        // Two messages from two moments: the first when the reference is left and not found, the
        // second from OK, which then has no product.
        QTest::newRow("unknown reference")
            << u"999"_s << 1.0
            << QStringList{ u"Produto não encontrado na tabela de preço selecionada!"_s, u"Produto não informado."_s };
        // Product 300 is not among the order's items, so the missing quantity is the one thing
        // wrong.
        QTest::newRow("no quantity") << u"300"_s << 0.0 << QStringList{ u"Quantidade deve ser informada."_s };
        QTest::newRow("product already in the order")
            << u"100"_s << 1.0 << QStringList{ u"O pedido já possui o produto informado."_s };
    }

    void itemRecusado()
    {
        QFETCH(QString, referencia);
        QFETCH(double, quantidade);
        QFETCH(QStringList, mensagens);
        // The fixture's items are left in place here, unlike in the other tests of new items: the
        // duplicate row needs product 100 to be in the order.
        novoItem();
        // Made before the dialog is filled in, because the message for an unknown reference comes
        // up inside `dialogoItem`.
        MessageAnswers respostas;
        auto dialogo = dialogoItem(dados(), referencia, quantidade);
        QVERIFY(dialogo);
        pressionar(*dialogo, "bOk");
        QCOMPARE(respostas.texts(), mensagens);
        QVERIFY(dialogo->isVisible());
        pressionar(*dialogo, "bCancela");
        QCOMPARE(dialogo->result(), int(QDialog::Rejected));
        // Cancelling has to end the edit of both the item and its derivation; an edit left open in
        // either would carry over to the next dialog on the same datasets.
        QVERIFY(!m_itens->isEditing());
        QVERIFY(!m_derivacao->isEditing());
        // Still the two items of the order, 601 and 602.
        QCOMPARE(linha(*m_db, u"SELECT COUNT(*) FROM PEDIDO_ITEM"_s), u"2"_s);
    }

    // An edited item whose table the order no longer offers (ended since it
    // was added) is refused at OK; the stored item stays as it was.
    void itemEditadoTabelaNaoOferecida()
    {
        m_tabelas->close();
        // Replaced while closed. After the open the list no longer holds the table of item 601,
        // although the item still refers to it.
        m_tabelas->setSql(u"SELECT ID_TABELA_PRECO, DESCRICAO FROM TABELA_PRECO WHERE ID_TABELA_PRECO = 2"_s);
        m_tabelas->open();
        QVERIFY(editarItem601());
        TFProdutosPedido dialogo(m_db->context, itemPedido(dados()));
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        // Differs from the stored 2.00, so a post that slipped through the refusal would show in
        // the final check.
        dialogo.dbQuantidade->setValue(3);
        MessageAnswers respostas;
        QTest::mouseClick(dialogo.findChild<QPushButton *>(u"bOk"_s), Qt::LeftButton);
        // Said as for a new item on such a table: by the table's check and by OK's.
        QCOMPARE(respostas.texts(),
                 QStringList({ u"Tabela de preço não informada."_s, u"Tabela de preço não informada."_s }));
        QVERIFY(dialogo.isVisible());
        QCOMPARE(linha(*m_db, u"SELECT VL_UNITARIO, QT_PRODUTO FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = 601"_s),
                 u"100.00|2.00"_s);
    }

    // An edited item keeping its product keeps its negotiated price; the
    // list dialog's row is the product taken.
    void itemEditadoEListaTabela()
    {
        QVERIFY(editarItem601());
        // Between the floor and the ceiling but not the table's 100.00, so a repricing on opening
        // the dialog or on OK would be visible in the stored price.
        m_itens->fieldByName(u"VL_UNITARIO").setValue(97);
        TFProdutosPedido dialogo(m_db->context, itemPedido(dados()));
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QCOMPARE(dialogo.dbIdProduto->text(), u"100"_s);
        QCOMPARE(dialogo.dbQuantidade->value(), 2.0);
        MessageAnswers respostas;
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.texts(), QStringList());
        QCOMPARE(linha(*m_db, u"SELECT VL_UNITARIO, QT_PRODUTO FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = 601"_s),
                 u"97.00|2.00"_s);

        // The list: the table's rows, and the chosen one is the item's product.
        novoItem();
        TFProdutosPedido novo(m_db->context, itemPedido(dados()));
        novo.show();
        // Given through the field and not through the list box, which is enough for F5 to know
        // whose products to show.
        m_itens->fieldByName(u"ID_TABELA_PRECO").setValue(1);
        QString titulo;
        int linhas = 0;
        QVariant principal;
        // F5 opens the list modally and does not return until it is closed. The work on the list
        // is therefore queued beforehand and runs inside the list's own event loop; placed after
        // the key press it would wait for a dialog nobody closes.
        QTimer::singleShot(0, [&] {
            // If some other widget, or none, is modal, the function leaves and the title stays
            // empty, which fails the first comparison after the key press.
            auto *lista = qobject_cast<TFProdutosTabela *>(QApplication::activeModalWidget());
            if (!lista)
                return;
            titulo = lista->windowTitle();
            linhas = novo.dados().TProdutosTabela().recordCount();
            // The column is found by its header, so the check does not depend on its position. An
            // unset `principal` means that no such column exists, and the comparison with Checked
            // fails.
            const QAbstractItemModel *modelo = lista->grdProdutos->model();
            for (int coluna = 0; coluna < modelo->columnCount(); ++coluna)
                if (modelo->headerData(coluna, Qt::Horizontal).toString() == u"Principal")
                    principal = modelo->index(0, coluna).data(Qt::CheckStateRole);
            // The list takes the current row of its dataset, so moving to reference 300 is the
            // same as choosing that row; `accept` then hands it over.
            novo.dados().TProdutosTabela().locate(u"CODREF", 300);
            lista->accept();
        });
        QTest::keyClick(novo.dbIdProduto, Qt::Key_F5);
        QCOMPARE(titulo, u"Produtos Tabela de Preço"_s);
        QCOMPARE(linhas, 3);
        QCOMPARE(principal, QVariant(Qt::Checked)); // the main row, as a check box
        QCOMPARE(m_itens->fieldByName(u"CD_PRODUTO").asString(), u"P300"_s);
        QCOMPARE(m_itens->fieldByName(u"VL_UNITARIO").asFloat(), 45.0); // the customer's price
        QCOMPARE(novo.dbDesProduto->text(), u"CADEIRA"_s);
    }

    // A quantity stored past the edit's range (before the edit took the
    // column's) shows as stored and stays so until typed over: an untouched
    // OK, or one after the focus went through the edit and to another window
    // and back, writes it unchanged; a number typed is judged.
    void quantidadeGuardadaAlemDaFaixa_data()
    {
        // The stored 1500000 is above the edit's upper bound of 999.999,99. Typing that same
        // number is accepted because it changes nothing, whereas 1500001 is a new number and is
        // refused.
        QTest::addColumn<QString>("digitado"); // empty: nothing typed
        QTest::addColumn<bool>("visitada"); // the focus through the quantity, another window between
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("gravado");
        const QString faixa = u"O valor do campo \"Quantidade\" deve estar entre 0,00 e 999.999,99."_s;
        QTest::newRow("untouched") << QString() << false << QStringList() << u"1500000.00"_s;
        QTest::newRow("visited") << QString() << true << QStringList() << u"1500000.00"_s;
        QTest::newRow("the same number typed") << u"1500000"_s << true << QStringList() << u"1500000.00"_s;
        QTest::newRow("typed over") << u"3"_s << true << QStringList() << u"3.00"_s;
        QTest::newRow("typed past the range") << u"1500001"_s << true << QStringList{ faixa } << u"1500000.00"_s;
    }

    void quantidadeGuardadaAlemDaFaixa()
    {
        QFETCH(QString, digitado);
        QFETCH(bool, visitada);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, gravado);
        // Stored by SQL because the edit would refuse such a quantity; the refresh brings it into
        // the dataset before the row is put in edit.
        m_db->run(u"UPDATE PEDIDO_ITEM SET QT_PRODUTO = 1500000 WHERE ID_PEDIDO_ITEM = 601"_s);
        m_itens->refresh();
        QVERIFY(editarItem601());
        TFProdutosPedido dialogo(m_db->context, itemPedido(dados()));
        dialogo.show();
        dialogo.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialogo));
        // The out-of-range number must appear whole, neither clipped to the bound nor blank, in
        // the text as well as in the display text.
        QCOMPARE(dialogo.dbQuantidade->text(), u"1500000"_s);
        QCOMPARE(dialogo.dbQuantidade->GetDisplayText(), u"1500000"_s);
        MessageAnswers respostas;
        if (visitada) {
            QTest::mouseClick(dialogo.dbQuantidade, Qt::LeftButton);
            QTRY_VERIFY(dialogo.dbQuantidade->hasFocus());
            // This window stays open until the end of the block, so the dialog has to be activated
            // again explicitly for the focus to return to the quantity.
            QWidget outra;
            outra.show();
            outra.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&outra));
            dialogo.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dialogo));
            QTRY_VERIFY(dialogo.dbQuantidade->hasFocus());
            if (digitado.isEmpty()) {
                QTest::mouseClick(dialogo.dbRazSoc, Qt::LeftButton); // left: its exit step runs
            } else {
                // Selected first, so that the typed digits replace the stored number and are not
                // added to it.
                dialogo.dbQuantidade->selectAll();
                QTest::keyClicks(dialogo.dbQuantidade, digitado);
            }
        }
        QTest::mouseClick(dialogo.findChild<QPushButton *>(u"bOk"_s), Qt::LeftButton);
        QTRY_COMPARE(respostas.texts().join(u'|'), mensagens.join(u'|'));
        QCOMPARE(dialogo.isVisible(), !mensagens.isEmpty());
        // After acceptance the database holds the answer. After a refusal nothing was posted, so
        // the check goes to the row still in edit, whose field must keep the old quantity.
        if (mensagens.isEmpty())
            QCOMPARE(linha(*m_db, u"SELECT QT_PRODUTO FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = 601"_s), gravado);
        else
            QCOMPARE(m_itens->fieldByName(u"QT_PRODUTO").asNumeric().toString(), gravado);
    }

    // One percentage over the ticked items in turn, up to the first past its
    // limit; the dialog closes all the same.
    void desconto_data()
    {
        QTest::addColumn<QList<qint64>>("itens");
        QTest::addColumn<double>("percentual");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("precos"); // 601, 602, 603 after OK
        QTest::addColumn<QString>("percentuais");
        // 100.00 and 200.00 less 10 % give 90.00 and 180.00; item 603 is not ticked and stays at
        // 45.00.
        QTest::newRow("discount on two") << QList<qint64>{ 601, 602 } << -10.0 << QString() << u"90.00/180.00/45.00"_s
                                         << u"-10.00/-10.00/0.00"_s;
        // 45.00 × 1.05 = 47.25, and the percentage is stored with a positive sign.
        QTest::newRow("surcharge") << QList<qint64>{ 603 } << 5.0 << QString() << u"100.00/200.00/47.25"_s
                                   << u"0.00/0.00/5.00"_s;
        // The order of the list decides the outcome. Item 601 goes to 95.00 and keeps it. For 603,
        // 45.00 × 0.95 = 42.75 is under its floor of 44.00, so it is refused. Item 602 comes after
        // it and is not touched.
        QTest::newRow("stops at the one below its floor")
            << QList<qint64>{ 601, 603, 602 } << -5.0 << u"Produto 300 CADEIRA. Preço mínimo R$ 44,00 atingido."_s
            << u"95.00/200.00/45.00"_s << u"-5.00/0.00/0.00"_s;
        QTest::newRow("zero changes nothing")
            << QList<qint64>{ 601 } << 0.0 << QString() << u"100.00/200.00/45.00"_s << u"0.00/0.00/0.00"_s;
    }

    void desconto()
    {
        QFETCH(QList<qint64>, itens);
        QFETCH(double, percentual);
        QFETCH(QString, mensagem);
        QFETCH(QString, precos);
        QFETCH(QString, percentuais);
        // A third item with the customer's price of 45.00, whose floor of 44.00 is close enough
        // for a 5 % discount to break it.
        m_db->run(u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, ID_TABELA_PRECO, "
                  u"QT_PRODUTO, VL_UNITARIO, VL_UNITARIO_ORIGINAL, PC_DESCONTO, ID_SINCRONISMO) "
                  u"VALUES (603, 500, 1, 'P300', 1, 1, 45, 45, 0, -1)"_s);
        TFDescontoAcrescimo dialogo(m_db->context, moduloPedido(), itens);
        dialogo.show();
        dialogo.edPDesconto->setValue(percentual);
        MessageAnswers respostas;
        QTest::mouseClick(dialogo.findChild<QPushButton *>(u"btnOk"_s), Qt::LeftButton);
        QCOMPARE(respostas.texts(), mensagem.isEmpty() ? QStringList() : QStringList{ mensagem });
        QVERIFY(!dialogo.isVisible());
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        // The result is Accepted even when an item was refused, so this is what tells the caller
        // whether the whole list was changed.
        QCOMPARE(dialogo.TodosAplicados(), mensagem.isEmpty());
        // The inner query sorts by item, so that the joined text reads 601, 602, 603. `arg`
        // replaces both places marked %1 with the same column name.
        const QString sql = u"SELECT LIST(%1, '/') FROM (SELECT %1 FROM PEDIDO_ITEM ORDER BY ID_PEDIDO_ITEM)"_s;
        QCOMPARE(linha(*m_db, sql.arg(u"VL_UNITARIO"_s)), precos);
        QCOMPARE(linha(*m_db, sql.arg(u"PC_DESCONTO"_s)), percentuais);
        // Item 601 is in both discount rows: 2 × 90.00 at 10 % gives 18.00, and 2 × 95.00 gives
        // 19.00. This shows that the taxes follow the new price and are not left from the old one.
        if (percentual < 0) {
            // Repriced by the rules: the IPI of 2 × the new price at 10 %.
            QCOMPARE(linha(*m_db, u"SELECT VL_IPI FROM PEDIDO_ITEM WHERE ID_PEDIDO_ITEM = 601"_s),
                     percentual == -10.0 ? u"18.00"_s : u"19.00"_s);
        }
    }

    // The cabinet items move to a new order of the same call; the totals add
    // up; a failure leaves nothing.
    void divisao()
    {
        FbTransaction &transacao = m_db->context.transaction();
        // Two groups are what makes the order divisible; the same count is 1 after the split.
        QCOMPARE(PedidoDivisao::GruposPedido(transacao, 500), 2);
        QList<std::pair<qint64, qint64>> copias;
        // The split is given the company, the region, a source of new keys and a callback told the
        // old and the new order. Here the callback just records its calls.
        PedidoDivisao::TDadosDivisao divisao{ 1, 10, [this] { return qint64(m_db->context.GerarNovoId()); },
                                              [&copias](qint64 de, qint64 para) {
                                                  copias.append({ de, para });
                                              } };
        // Returns the key of the new order, negative because it comes from the context's
        // generator, or 0 when there was nothing to split.
        const qint64 novo = PedidoDivisao::dividirPedido(transacao, *m_pedido, divisao);
        QVERIFY(novo < 0);
        const QString chave = QString::number(novo);
        // The new order repeats the call, customer, modality, card and delivery address. Its
        // payment condition is empty, because each part has its own chosen afterwards, and its
        // number is a new negative one different from its key.
        QCOMPARE(
            linha(*m_db,
                  u"SELECT ID_ATENDIMENTO, ID_PESSOA, DT_PEDIDO, SITUACAO, TIPOCOB, ID_MODALIDADE_NEGOCIACAO, "
                  u"ID_SINCRONISMO, CD_EMPRESA, ID_REGIAO, NR_CARTAOBNDES, DS_BANDEIRA_CARTAOBNDES, "
                  u"ID_ENDERECO_LOCAL_ENTREGA, CD_CONDICAO_PGTO, VL_TOTAL_LIQUIDO, VL_IPI, "
                  u"IIF(NR_PEDIDO < 0 AND NR_PEDIDO <> ID_PEDIDO, 'NR', '?') FROM PEDIDO WHERE ID_PEDIDO = "_s
                      + chave),
            u"70|1|2026-12-01 10:00:00.000|DIGITADO|2|1|-1|1|10|4111222233334444|VISA|60|<null>|210.55|10.00|NR"_s);
        // The item keeps its key 602 and changes order: it is moved, not copied, and so it no
        // longer shows under order 500 below.
        QCOMPARE(ids(u"SELECT ID_PEDIDO_ITEM FROM PEDIDO_ITEM WHERE ID_PEDIDO = "_s + chave), QList<qint64>{ 602 });
        QCOMPARE(ids(u"SELECT ID_PEDIDO_ITEM FROM PEDIDO_ITEM WHERE ID_PEDIDO = 500"_s), QList<qint64>{ 601 });
        // 220.00 left on order 500 plus 210.55 on the new one: the split neither loses nor adds
        // value.
        QCOMPARE(linha(*m_db,
                       u"SELECT (SELECT SUM(VL_TOTAL_LIQUIDO) FROM PEDIDO_ITEM WHERE ID_PEDIDO = 500) + "
                       u"VL_TOTAL_LIQUIDO FROM PEDIDO WHERE ID_PEDIDO = "_s
                           + chave),
                 u"430.55"_s);
        // Called once, with the old order first and the new one second.
        QCOMPARE(copias, (QList<std::pair<qint64, qint64>>{ { 500, novo } }));
        QCOMPARE(PedidoDivisao::GruposPedido(transacao, 500), 1);
        // With one group left, a second split creates nothing and says so with 0.
        QCOMPARE(PedidoDivisao::dividirPedido(transacao, *m_pedido, divisao), 0);
    }

    void divisaoFalha()
    {
        m_db->run(u"CREATE EXCEPTION E_TESTE 'item recusado'"_s);
        // Makes the update that moves an item fail, so that the split breaks off after it has
        // begun.
        m_db->run(u"CREATE TRIGGER T_TESTE FOR PEDIDO_ITEM BEFORE UPDATE AS BEGIN EXCEPTION E_TESTE; END"_s);
        PedidoDivisao::TDadosDivisao divisao{ 1, 10, [this] { return qint64(m_db->context.GerarNovoId()); }, {} };
        QVERIFY_THROWS_EXCEPTION(Exception,
                                 PedidoDivisao::dividirPedido(m_db->context.transaction(), *m_pedido, divisao));
        // Still a single order: the header of the new one must not survive a failure, and both
        // items below still belong to order 500.
        QCOMPARE(linha(*m_db, u"SELECT COUNT(*) FROM PEDIDO"_s), u"1"_s);
        QCOMPARE(ids(u"SELECT ID_PEDIDO_ITEM FROM PEDIDO_ITEM WHERE ID_PEDIDO = 500 ORDER BY 1"_s),
                 (QList<qint64>{ 601, 602 }));
    }

    // The condition list restricted by the order's instalments and its
    // smallest average term; a second restriction applies on the first.
    void condicoesRestritas_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("minimo");
        QTest::addColumn<QList<int>>("segunda"); // instalments and term of a second restriction; empty: none
        QTest::addColumn<QStringList>("oferecidas");
        // The quotient is rounded to the nearest whole number and is at least one here: 1000/300 =
        // 3.33 allows 3 instalments, 450/300 = 1.5 allows 2 and 250/300 = 0.83 allows 1.
        QTest::newRow("1,000.00 by 300.00: 3")
            << 1000.0 << 300.0 << QList<int>() << QStringList{ u"1X"_s, u"2X"_s, u"3X"_s };
        QTest::newRow("450.00 by 300.00: 2") << 450.0 << 300.0 << QList<int>() << QStringList{ u"1X"_s, u"2X"_s };
        QTest::newRow("250.00 by 300.00: a single one") << 250.0 << 300.0 << QList<int>() << QStringList{ u"1X"_s };
        // 1300/300 = 4.33 would allow 4 instalments, but the average term of 60 still ends the
        // list at 3X: both limits have to be met.
        QTest::newRow("1,300.00 by 300.00: 4, the term still rules")
            << 1300.0 << 300.0 << QList<int>() << QStringList{ u"1X"_s, u"2X"_s, u"3X"_s };
        // The second pair allows 9 instalments, which removes nothing, and a term of 50, which
        // removes 3X from what the first had left.
        QTest::newRow("accumulated") << 1000.0 << 300.0 << QList<int>{ 9, 50 } << QStringList{ u"1X"_s, u"2X"_s };
    }

    void condicoesRestritas()
    {
        QFETCH(double, total);
        QFETCH(double, minimo);
        QFETCH(QList<int>, segunda);
        QFETCH(QStringList, oferecidas);
        // The order's rows have the terms 60 and 30: without 30 the smallest is 60.
        m_db->run(u"UPDATE TABELA_PRECO_ITEM SET PRAZO_MEDIO = 90 WHERE ID_TABELA_PRECO_ITEM = 12"_s);
        const auto prazo = PedidoDivisao::MenorPrazoMedio(m_db->context.transaction(), 500);
        QCOMPARE(prazo, std::optional<double>(60));
        QueryDataSet condicoes;
        condicoes.setTransaction(&m_db->context.transaction());
        // The number given becomes the suffix of the parameter names, PQT_PARCELAS1 and
        // PPRAZO_MEDIO1. A second restriction wraps the SQL of the first, so it needs a number of
        // its own or the two would share their values.
        QString sql = PedidoDivisao::RestringirCondicoes(
            u"SELECT CD_CONDICAO_PGTO, QT_PARCELAS, PRAZOMEDIO FROM CONDICAO_PAGAMENTO ORDER BY CD_CONDICAO_PGTO"_s, 1);
        if (!segunda.isEmpty())
            sql = PedidoDivisao::RestringirCondicoes(sql, 2);
        condicoes.setSql(sql);
        condicoes.paramByName(u"PQT_PARCELAS1").setValue(MaximoParcelas(total, minimo));
        condicoes.paramByName(u"PPRAZO_MEDIO1").setValue(*prazo);
        if (!segunda.isEmpty()) {
            condicoes.paramByName(u"PQT_PARCELAS2").setValue(segunda[0]);
            condicoes.paramByName(u"PPRAZO_MEDIO2").setValue(segunda[1]);
        }
        condicoes.open();
        QStringList codigos;
        for (condicoes.first(); !condicoes.eof(); condicoes.next())
            codigos << condicoes.fieldByName(u"CD_CONDICAO_PGTO").asString();
        QCOMPARE(codigos, oferecidas);
    }

    // The region's modalities in key order; OK gives the chosen one.
    void modalidade()
    {
        TFModalidade dialogo(m_db->context, 10);
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QAbstractItemModel *modelo = dialogo.grdModalidade->model();
        QCOMPARE(modelo->rowCount(), 2);
        QCOMPARE(modelo->index(0, 0).data().toString(), u"VENDA"_s);
        QCOMPARE(modelo->index(1, 0).data().toString(), u"MOSTRUARIO"_s);
        // The choice is the current row of the dialog's dataset, so moving that dataset on is the
        // same as selecting the second line.
        dialogo.TModalidade->next();
        pressionar(dialogo, "bOk");
        QCOMPARE(dialogo.result(), int(QDialog::Accepted));
        QCOMPARE(dialogo.IdModalidade(), 2);

        TFModalidade cancelado(m_db->context, 10);
        cancelado.show();
        QTest::keyClick(&cancelado, Qt::Key_Escape);
        QCOMPARE(cancelado.result(), int(QDialog::Rejected));
        // After Esc the key is 0, so a caller can tell that no modality was chosen.
        QCOMPARE(cancelado.IdModalidade(), 0);
    }

    // Each split order's condition: OK only with one chosen.
    void condicaoGrupo_data()
    {
        QTest::addColumn<bool>("armario");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("ARMARIO") << true << u"Condição de pagamento para o pedido do grupo ARMARIO."_s;
        QTest::newRow("OUTROS") << false << u"Condição de pagamento para o pedido do grupo OUTROS."_s;
    }

    void condicaoGrupo()
    {
        QFETCH(bool, armario);
        QFETCH(QString, titulo);
        auto condicoes = m_dados->conjunto(
            "TCondicaoPagamento",
            u"SELECT CD_CONDICAO_PGTO, DS_CONDICAO_PGTO FROM CONDICAO_PAGAMENTO ORDER BY QT_PARCELAS"_s);
        condicoes->open();
        m_pedido->edit();
        // Emptied so that the first OK has no condition to accept, whatever the order had.
        m_pedido->fieldByName(u"CD_CONDICAO_PGTO").clear();
        std::unique_ptr<TFCondicaoPagamentoGrupo> dialogo;
        if (armario)
            dialogo = std::make_unique<TFCondicaoPagamentoARMARIO>(m_db->context, m_pedido, condicoes.get());
        else
            dialogo = std::make_unique<TFCondicaoPagamentoOUTROS>(m_db->context, m_pedido, condicoes.get());
        QCOMPARE(dialogo->windowTitle(), titulo);
        dialogo->show();
        MessageAnswers respostas;
        pressionar(*dialogo, "bOk");
        QCOMPARE(respostas.texts(), QStringList{ u"Informe a condição de pagamento."_s });
        QVERIFY(dialogo->isVisible());
        const int indice = dialogo->dbCondicaoPagamento->findText(u"30/60"_s);
        dialogo->dbCondicaoPagamento->setCurrentIndex(indice);
        // Emitted by hand, as `setCurrentIndex` alone does not count as the user's choice.
        emit dialogo->dbCondicaoPagamento->activated(indice);
        pressionar(*dialogo, "bOk");
        QCOMPARE(dialogo->result(), int(QDialog::Accepted));
        // The list shows the description "30/60", while the order's field receives the code of
        // that condition.
        QCOMPARE(m_pedido->fieldByName(u"CD_CONDICAO_PGTO").asString(), u"2X"_s);
    }

    // The single button "OK" and no title-bar buttons: Esc leaves the dialog
    // open; only the window manager's close (Alt+F4) ends it without a
    // condition, which undoes the split.
    void condicaoGrupoSemEscolha_data()
    {
        QTest::addColumn<QString>("saida");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("Esc") << u"Esc"_s << false;
        QTest::newRow("window manager's close") << u"close"_s << true;
    }

    void condicaoGrupoSemEscolha()
    {
        QFETCH(QString, saida);
        QFETCH(bool, fecha);
        auto condicoes = m_dados->conjunto("TCondicaoPagamento",
                                           u"SELECT CD_CONDICAO_PGTO, DS_CONDICAO_PGTO FROM CONDICAO_PAGAMENTO"_s);
        condicoes->open();
        m_pedido->edit();
        m_pedido->fieldByName(u"CD_CONDICAO_PGTO").clear();
        TFCondicaoPagamentoOUTROS dialogo(m_db->context, m_pedido, condicoes.get());
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        // CustomizeWindowHint switches off the default title-bar buttons, and only the title is
        // asked for again.
        QCOMPARE(dialogo.windowFlags(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        QStringList botoes;
        for (const QPushButton *botao : dialogo.findChildren<QPushButton *>())
            botoes << botao->objectName() + u':' + botao->text();
        QCOMPARE(botoes, QStringList{ u"bOk:OK"_s });
        MessageAnswers respostas;
        if (saida == u"Esc")
            QTest::keyClick(&dialogo, Qt::Key_Escape);
        else
            dialogo.close();
        QCOMPARE(dialogo.isVisible(), !fecha);
        // Rejected is also the value a QDialog starts with, so this holds for the dialog that Esc
        // left open as well as for the closed one; `isVisible` above is what tells them apart.
        QCOMPARE(dialogo.result(), int(QDialog::Rejected));
        QCOMPARE(respostas.texts(), QStringList());
        QVERIFY(m_pedido->fieldByName(u"CD_CONDICAO_PGTO").isNull());
    }

    // Under a window manager, over the window that opens them: no title-bar
    // button asked for and the size fixed, so openbox gives neither maximise
    // nor resizing (it keeps minimise and close for every framed window);
    // each titled with its caption.
    void semBotoesNaBarraDeTitulo()
    {
        // Outside a window manager the test starts itself again under one and ends this pass,
        // since the hints examined below are read from a managed window.
        if (!WindowManagerRun::inside()) {
            WindowManagerRun::again(*this);
            return;
        }
        const std::unique_ptr<QWidget> dono = WindowManagerRun::activeOwner();
        QVERIFY(dono);
        auto condicoes = m_dados->conjunto("TCondicaoPagamento",
                                           u"SELECT CD_CONDICAO_PGTO, DS_CONDICAO_PGTO FROM CONDICAO_PAGAMENTO"_s);
        condicoes->open();
        m_pedido->edit();
        novoItem();
        TFCondicaoPagamentoARMARIO armario(m_db->context, m_pedido, condicoes.get(), dono.get());
        TFCondicaoPagamentoOUTROS outros(m_db->context, m_pedido, condicoes.get(), dono.get());
        TFProdutosPedido item(m_db->context, itemPedido(dados()), dono.get());
        // The list type is written out so that the three different classes are taken as pointers
        // to their common base.
        for (QDialog *dialogo : std::initializer_list<QDialog *>{ &armario, &outros, &item }) {
            dialogo->show();
            QVERIFY(QTest::qWaitForWindowActive(dialogo));
            const WindowManagerRun::WindowHints dicas = WindowManagerRun::managedHints(*dialogo);
            QCOMPARE(dicas.motifHints, u"0x1, 0x6, 0x0, 0x0, 0x0"_s); // functions: move and resize only
            QCOMPARE(dicas.title, dialogo->windowTitle());
            // Without this, an empty list of actions would make the resizing check below pass
            // although nothing had been read.
            QVERIFY2(!dicas.allowedActions.isEmpty(), qPrintable(dialogo->objectName()));
            QCOMPARE(WindowManagerRun::resizing(dicas), QStringList());
            // Hidden before the next one is shown, so that each dialog in turn can become the
            // active window.
            dialogo->hide();
        }
    }

    // A new delivery address: the register's checks, then posted with its
    // mask and made the order's delivery address.
    void localEntrega_data()
    {
        // The customer's type decides which document is required. The first two rows fill in the
        // other one, so the address is complete except for the document being checked.
        QTest::addColumn<QString>("tipoCliente");
        QTest::addColumn<QString>("documento"); // column filled besides the address
        QTest::addColumn<QStringList>("mensagens");
        const QString definido = u"O endereço foi definido como o de entrega do pedido."_s;
        QTest::newRow("company without CNPJ")
            << u"JURIDICA"_s << u"CPF_ENTREGA"_s << QStringList{ u"Informar CNPJ para endereço de entrega."_s };
        QTest::newRow("person without CPF")
            << u"FISICA"_s << u"CNPJ_ENTREGA"_s << QStringList{ u"Informar CPF para endereço de entrega."_s };
        QTest::newRow("company with CNPJ") << u"JURIDICA"_s << u"CNPJ_ENTREGA"_s << QStringList{ definido };
    }

    void localEntrega()
    {
        QFETCH(QString, tipoCliente);
        QFETCH(QString, documento);
        QFETCH(QStringList, mensagens);
        // Changed before the order module is opened, so that the module starts with the customer
        // type under test.
        m_db->run(u"UPDATE CLIENTE SET TP_CLIENTE = '%1' WHERE ID_PESSOA = 1"_s.arg(tipoCliente));
        TAtendimentoPedidoDados &pedido = moduloPedido();
        QueryDataSet *enderecos = &pedido.Enderecos().TEndereco();
        enderecos->append();
        // Written straight into the row being added, in place of typing it. The last pair names
        // its column from the test data, so one address serves all three cases.
        const QList<std::pair<QString, QString>> valores = {
            { u"ID_ENDERECO"_s, u"-77"_s },
            { u"ID_PESSOA"_s, u"1"_s },
            { u"ID_SINCRONISMO"_s, u"-1"_s },
            { u"TP_STATUS"_s, u"ATIVO"_s },
            { u"BO_ENDERECO_ENTREGA"_s, u"S"_s },
            { u"BO_ENDERECO_PRINCIPAL"_s, u"N"_s },
            { u"BO_ENDERECO_COBRANCA"_s, u"N"_s },
            { u"BO_ENDERECO_RETIRADA"_s, u"N"_s },
            { u"BO_ENDERECO_FATURAMENTO"_s, u"N"_s },
            { u"BO_ENDERECO_CORRESPONDENCIA"_s, u"N"_s },
            { u"ID_TPLOGRADOURO"_s, u"1"_s },
            { u"DS_LOGRADOURO"_s, u"AUGUSTA"_s },
            { u"NR_LOGRADOURO"_s, u"S/N"_s },
            { u"BAIRRO"_s, u"CENTRO"_s },
            { u"CODCID"_s, u"3550308"_s },
            { u"CEP"_s, u"01305000"_s },
            { u"INSC_ESTADUAL"_s, u"ISENTO"_s },
            { documento, u"11222333000181"_s },
        };
        for (const auto &[coluna, valor] : valores)
            enderecos->fieldByName(coluna).setAsString(valor);
        TFLocalEntrega dialogo(m_db->context, pedido);
        QCOMPARE(dialogo.windowTitle(), u"Local de Entrega"_s);
        dialogo.show();
        MessageAnswers respostas;
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.texts(), mensagens);
        const bool aceito = dialogo.result() == QDialog::Accepted;
        QCOMPARE(aceito, documento == u"CNPJ_ENTREGA" && tipoCliente == u"JURIDICA");
        // Acceptance makes the new address, -77, the delivery address of the order; a refusal
        // leaves the 60 it had.
        QCOMPARE(pedido.TPedido().fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").asLargeInt(), aceito ? -77 : 60);
        // When refused, no address is posted: the query finds no row, and `linha` gives an empty
        // string.
        QCOMPARE(linha(*m_db,
                       u"SELECT ID_SINCRONISMO, CHAR_LENGTH(CAMPOS_ALTERADOS) FROM ENDERECO WHERE ID_ENDERECO = -77"_s),
                 aceito ? u"-1|16"_s : QString());
    }

    // The card's checks; the number kept, shown masked; the code only to the seam.
    void cartaoBNDES_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QDate>("validade");
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<QString>("mensagem"); // empty: accepted
        const QDate data(2029, 1, 31);
        QTest::newRow("15 digits") << u"411122223333444"_s << u"123"_s << data << 12
                                   << u"O número do cartão deve ter 16 dígitos."_s;
        QTest::newRow("no code") << u"4111222233334444"_s << QString() << data << 12
                                 << u"Informe o código de segurança."_s;
        // 49 and 0 bring different messages because they are stopped at different places: 49 by
        // the range of the edit, while 0 lies within that range and is stopped by the dialog's own
        // check.
        QTest::newRow("49 instalments") << u"4111222233334444"_s << u"123"_s << data << 49
                                        << u"O valor do campo \"Nr Parcelas\" deve estar entre 0 e 48."_s;
        QTest::newRow("0 instalments") << u"4111222233334444"_s << u"123"_s << data << 0
                                       << u"Número de parcelas deve estar entre 0 e 48"_s;
        QTest::newRow("no date") << u"4111222233334444"_s << u"123"_s << QDate() << 12
                                 << u"Informe a data de validade."_s;
        QTest::newRow("48 instalments") << u"5500111122223333"_s << u"987"_s << data << 48 << QString();
    }

    void cartaoBNDES()
    {
        QFETCH(QString, numero);
        QFETCH(QString, codigo);
        QFETCH(QDate, validade);
        QFETCH(int, parcelas);
        QFETCH(QString, mensagem);
        QList<std::pair<qint64, QString>> guardados;
        // Stands in for the keeper of the code and records each call, so the test can count calls
        // and see for which order they were made.
        const auto guardar = [&guardados](qint64 id, const QString &valor) { guardados.append({ id, valor }); };
        m_pedido->edit();
        TFDadosBNDES dialogo(m_db->context, m_pedido, guardar);
        dialogo.show();
        dialogo.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        QCOMPARE(dialogo.edNrCartao->text(), u"************4444"_s);
        QCOMPARE(dialogo.edBandeira->currentText(), u"ELO"_s);
        dialogo.edNrCartao->setFocus();
        // The edit shows the masked number; selecting it lets the typed digits replace the mask.
        dialogo.edNrCartao->selectAll();
        QTest::keyClicks(dialogo.edNrCartao, numero);
        // Leaving the number masks it at once, so the full digits are visible only while they are
        // being typed.
        dialogo.edCodSeguranca->setFocus();
        QCOMPARE(dialogo.edNrCartao->text(), TFDadosBNDES::MascararCartao(numero));
        QTest::keyClicks(dialogo.edCodSeguranca, codigo);
        dialogo.edBandeira->setCurrentIndex(dialogo.edBandeira->findText(u"VISA"_s));
        dialogo.edDataValidade->setDate(validade);
        dialogo.edNrParcelas->setFocus();
        dialogo.edNrParcelas->selectAll();
        QTest::keyClicks(dialogo.edNrParcelas, QString::number(parcelas));
        MessageAnswers respostas;
        pressionar(dialogo, "bOk");
        QCOMPARE(respostas.texts(), mensagem.isEmpty() ? QStringList() : QStringList{ mensagem });
        if (!mensagem.isEmpty()) {
            QVERIFY(dialogo.isVisible());
            // A refusal reaches neither the keeper of the code nor the order, whose card number is
            // still the earlier one.
            QVERIFY(guardados.isEmpty());
            QCOMPARE(m_pedido->fieldByName(u"NR_CARTAOBNDES").asString(), u"4111222233334444"_s);
            return;
        }
        // One call, for order 500, with the code as typed.
        QCOMPARE(guardados, (QList<std::pair<qint64, QString>>{ { 500, codigo } }));
        // After OK the code is wiped from the edit too.
        QCOMPARE(dialogo.edCodSeguranca->text(), QString());
        // The dialog leaves the order in edit with the new values; posting is up to its caller,
        // here the test.
        m_pedido->post();
        // The code's column stays NULL in the order's row, since the code is handed to the
        // callback alone. The card number is stored in full; the mask concerns what is shown.
        QCOMPARE(linha(*m_db,
                       u"SELECT NR_CARTAOBNDES, CD_SEGURANCA_CARTAOBNDES, DT_VALIDADE_CARTAOBNDES, "
                       u"ID_BANCOBANDEIRACARTAOCREDITO, DS_BANDEIRA_CARTAOBNDES, NR_PARCELA_BNDS, CD_CONDICAO_PGTO "
                       u"FROM PEDIDO WHERE ID_PEDIDO = 500"_s),
                 u"5500111122223333|<null>|2029-01-31 00:00:00.000|2|VISA|48|BN24"_s);

        // Shown again: the number masked, the code not at all; in browse
        // OK writes nothing.
        TFDadosBNDES outra(m_db->context, m_pedido, guardar);
        outra.show();
        QCOMPARE(outra.edNrCartao->text(), u"************3333"_s);
        QCOMPARE(outra.edCodSeguranca->text(), QString());
        QCOMPARE(outra.edBandeira->currentText(), u"VISA"_s);
        QCOMPARE(outra.edNrParcelas->asInteger(), 48);
        // The order is no longer in edit after the post, so OK closes the dialog without writing,
        // and the callback's count stays at one.
        pressionar(outra, "bOk");
        QCOMPARE(outra.result(), int(QDialog::Accepted));
        QCOMPARE(guardados.size(), 1);
    }

    // The code is kept encrypted, a new nonce each time, and opens only with
    // its key, unchanged, under its own order.
    void codigoSeguranca_data()
    {
        QTest::addColumn<QString>("estrago"); // SQL run on the stored row; empty: none
        QTest::addColumn<QByteArray>("chave");
        QTest::addColumn<bool>("abre");
        QTest::newRow("as stored") << QString() << ChaveA << true;
        // a row kept by an earlier version: nonce 01..0c, code "739"
        QTest::newRow("kept earlier") << u"UPDATE PEDIDO_CODIGO_CARTAO SET CODIGO_CIFRADO = "
                                         u"'AQIDBAUGBwgJCgsMLJxJSAXOaCk4JOWW2Guc8TNNyw==' WHERE ID_PEDIDO = 500"_s
                                      << ChaveA << true;
        QTest::newRow("another key") << QString() << ChaveB << false;
        // Replaces the 20th character by A, or by B if it is an A already, so the stored text is
        // changed whatever it was.
        QTest::newRow("a changed character")
            << u"UPDATE PEDIDO_CODIGO_CARTAO SET CODIGO_CIFRADO = IIF(SUBSTRING(CODIGO_CIFRADO FROM 20 FOR 1) = 'A', "
               u"OVERLAY(CODIGO_CIFRADO PLACING 'B' FROM 20), OVERLAY(CODIGO_CIFRADO PLACING 'A' FROM 20))"_s
            << ChaveA << false;
        // Exchanges the rows of 500 and 502, using 501 as a resting place. Order 500 then holds an
        // undamaged row written with the right key but for order 502, and it must not open.
        QTest::newRow("moved to another order")
            << u"UPDATE PEDIDO_CODIGO_CARTAO SET ID_PEDIDO = 501 WHERE ID_PEDIDO = 500; "
               u"UPDATE PEDIDO_CODIGO_CARTAO SET ID_PEDIDO = 500 WHERE ID_PEDIDO = 502; "
               u"UPDATE PEDIDO_CODIGO_CARTAO SET ID_PEDIDO = 502 WHERE ID_PEDIDO = 501"_s
            << ChaveA << false;
        QTest::newRow("cut short") << u"UPDATE PEDIDO_CODIGO_CARTAO SET CODIGO_CIFRADO = LEFT(CODIGO_CIFRADO, 20)"_s
                                   << ChaveA << false;
    }

    void codigoSeguranca()
    {
        QFETCH(QString, estrago);
        QFETCH(QByteArray, chave);
        QFETCH(bool, abre);
        FbTransaction &transacao = m_db->context.transaction();
        // The key is passed as a function, so a reader with another key can be made on the same
        // rows further down.
        TCodigoSegurancaCartao codigos(transacao, [] { return ChaveA; });
        codigos.Guardar(502, u"739"_s);
        // Read while the row of order 502 is the only one, so the query needs no condition. Both
        // orders are given the same code so that their stored texts can be compared.
        const QString primeira = linha(*m_db, u"SELECT CODIGO_CIFRADO FROM PEDIDO_CODIGO_CARTAO"_s);
        codigos.Guardar(500, u"739"_s);
        const QString guardado
            = linha(*m_db, u"SELECT CODIGO_CIFRADO FROM PEDIDO_CODIGO_CARTAO WHERE ID_PEDIDO = 500"_s);
        QVERIFY(!guardado.contains(u"739"_s));
        // Also looked for behind the Base64 layer, since a code merely encoded would pass the
        // check above.
        QVERIFY(!QByteArray::fromBase64(guardado.toLatin1()).contains("739"));
        // The same code gives two different texts, so equal codes cannot be recognised from the
        // stored rows.
        QVERIFY(guardado != primeira);
        // An order without a stored code gives an empty optional; a row that does not open raises
        // an exception instead, as the end of this test checks.
        QCOMPARE(codigos.Ler(999), std::nullopt);
        transacao.commit();
        if (!estrago.isEmpty())
            m_db->run(u"EXECUTE BLOCK AS BEGIN "_s + estrago + u"; END"_s);

        // Made after the commit with the transaction asked for again from the context, and with
        // the key of the data row in place of the one used for writing.
        TCodigoSegurancaCartao leitura(m_db->context.transaction(), [chave] { return chave; });
        if (abre)
            QCOMPARE(leitura.Ler(500), std::optional<QString>(u"739"_s));
        else
            QVERIFY_THROWS_EXCEPTION(Exception, leitura.Ler(500));
    }

    // A split keeps the order's code for the new order too; a confirmed send
    // deletes the codes of the orders it took, no other.
    void codigoSegurancaDivisaoEEnvio()
    {
        FbTransaction &transacao = m_db->context.transaction();
        TCodigoSegurancaCartao codigos(transacao, [] { return ChaveA; });
        codigos.Guardar(500, u"4321"_s);
        // Here the callback copies the code through the keeper. The row cannot simply be
        // duplicated under the new key, because a code opens only under the order it was written
        // for.
        PedidoDivisao::TDadosDivisao divisao{ 1, 10, [this] { return qint64(m_db->context.GerarNovoId()); },
                                              [&codigos](qint64 de, qint64 para) { codigos.Copiar(de, para); } };
        const qint64 novo = PedidoDivisao::dividirPedido(transacao, *m_pedido, divisao);
        QVERIFY(novo != 0);
        QCOMPARE(codigos.Ler(novo), std::optional<QString>(u"4321"_s));
        QCOMPARE(codigos.Ler(500), std::optional<QString>(u"4321"_s));
        // The copy lives in the code table alone; the order's own column stays NULL in the new
        // order as well.
        QCOMPARE(
            linha(*m_db, u"SELECT CD_SEGURANCA_CARTAOBNDES FROM PEDIDO WHERE ID_PEDIDO = "_s + QString::number(novo)),
            u"<null>"_s);

        // Marks order 500 as taken by send 9. The new order keeps the -1 that a split gives it and
        // so belongs to no send.
        FbStatement(transacao, u"UPDATE PEDIDO SET ID_SINCRONISMO = 9 WHERE ID_PEDIDO = 500"_s).execute();
        // Send 8 took neither order, so both codes must remain; send 9 below removes that of order
        // 500 and leaves the new order's.
        codigos.ApagarEnviados(8);
        QCOMPARE(linha(*m_db, u"SELECT COUNT(*) FROM PEDIDO_CODIGO_CARTAO"_s), u"2"_s);
        codigos.ApagarEnviados(9);
        QCOMPARE(ids(u"SELECT ID_PEDIDO FROM PEDIDO_CODIGO_CARTAO"_s), QList<qint64>{ novo });
    }

    void mascaraCartao_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("mascarado");
        // Twelve asterisks and the last four digits: the mask keeps the length of the number. With
        // four digits or fewer there is nothing before the visible part, so the text stays as it
        // is, and empty stays empty.
        QTest::newRow("16") << u"4111222233334444"_s << u"************4444"_s;
        QTest::newRow("4") << u"1234"_s << u"1234"_s;
        QTest::newRow("2") << u"12"_s << u"12"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void mascaraCartao()
    {
        QFETCH(QString, numero);
        QFETCH(QString, mascarado);
        QCOMPARE(TFDadosBNDES::MascararCartao(numero), mascarado);
    }
};

// Supplies `main` with a QApplication, which the widgets need. The generated moc code is included
// after it because the class with Q_OBJECT is declared in this source and not in a header.
QTEST_MAIN(tst_PedidoDialogos)
#include "tst_pedidodialogos.moc"
