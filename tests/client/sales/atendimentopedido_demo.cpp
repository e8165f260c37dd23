// The order screen over the tests' price data: a new sale order with three
// items (a chair in its colour, a table, a cabinet) priced by the pricing
// rules; with -r its printout in the report preview: for looking at them alone.
#include "PedidoFixture.h"
#include "client/sales/AtendimentoPedido.h"
#include "client/sales/AtendimentoPedidoEdicao.h"
#include "client/sales/AtendimentoRegras.h"
#include "client/sales/ItemPedidoDados.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/appframe/QNAction.h"
#include "qn/appframe/QNTransactionControlManager.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>
#include <QTimer>

using namespace Qt::StringLiterals;

// Wires the screen by hand: a seeded database, an order dataset, lambdas in place of the modal
// dialogs and a call object around the order. The locals are declared in the order they depend on
// each other, so on return the screen goes first and the database it reads goes last.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    // Read after QApplication is built, which takes Qt's own options out of argc and argv; -r
    // counts only as the first argument left.
    const bool relatorio = argc > 1 && QByteArray(argv[1]) == "-r";
    ScreenTestContext db;
    semearPedido(db);
    // The same region as the ID_REGIAO the new order is given below.
    db.context.setRegiaoLogada([] { return qint64(7); });
    QWidget principal;
    // Owned by its parent widget, so nothing here deletes it.
    new TQNTransactionControlManager(&principal);

    QueryDataSet pedido;
    pedido.setTransaction(&db.context.transaction());
    // The LEFT JOINs keep the order's row even while its payment condition, charge type or
    // modality is not chosen; the joined columns are names to show, and writing goes to PEDIDO by
    // ID_PEDIDO as set below.
    pedido.setSql(u"SELECT P.*, CP.DS_CONDICAO_PGTO, TC.DS_TIPOCOBRANCA, M.NOME AS NOME_MODALIDADE FROM PEDIDO P "
                  "LEFT JOIN CONDICAO_PAGAMENTO CP ON CP.CD_CONDICAO_PGTO = P.CD_CONDICAO_PGTO AND CP.CD_EMPRESA = "
                  "P.CD_EMPRESA LEFT JOIN TIPO_COBRANCA TC ON TC.TIPOCOB = P.TIPOCOB AND TC.CD_EMPRESA = P.CD_EMPRESA "
                  "LEFT JOIN MODALIDADE_NEGOCIACAO M ON M.ID_MODALIDADE_NEGOCIACAO = P.ID_MODALIDADE_NEGOCIACAO "
                  "WHERE P.ID_PEDIDO = :PID_PEDIDO"_s);
    pedido.setUpdateTable(u"PEDIDO"_s);
    pedido.setKeyFields(u"ID_PEDIDO"_s);
    // Fills a new row of the dataset with the order's starting values. The ID_PESSOA of -20 is
    // repeated in the RecalcularItem call further down, and the two have to change together.
    pedido.addCallback(DataSetCallback::NewRecord, [&db](DataSet &p) {
        p.fieldByName(u"ID_PEDIDO").setValue(db.context.GerarNovoId());
        p.fieldByName(u"NR_PEDIDO").setValue(261215001);
        p.fieldByName(u"CD_EMPRESA").setValue(1);
        p.fieldByName(u"ID_REGIAO").setValue(7);
        p.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
        p.fieldByName(u"ID_ATENDIMENTO").setValue(-10);
        p.fieldByName(u"ID_PESSOA").setValue(-20);
        p.fieldByName(u"DT_PEDIDO").setValue(db.context.now());
        p.fieldByName(u"SITUACAO").setAsString(u"DIGITADO"_s);
        p.fieldByName(u"BO_CLIENTE_RETIRAR_PRODUTO").setAsString(u"N"_s);
        p.fieldByName(u"TIPOCOB").setValue(1);
        p.fieldByName(u"CD_CONDICAO_PGTO").setAsString(u"30"_s);
    });

    QList<std::pair<QString, double>> itens{ { u"P1"_s, 100 }, { u"T2"_s, 250 }, { u"P3"_s, 400 } };
    TDialogosPedido dialogos;
    dialogos.Modalidade = [](QueryDataSet *p, QWidget *) {
        p->fieldByName(u"ID_MODALIDADE_NEGOCIACAO").setValue(1);
        return true;
    };
    // One call enters one item: it takes the next pair off the list, fills the item row and
    // answers true. Once the three pairs are used up it answers false, as a dismissed dialog
    // would.
    dialogos.ProdutosPedido = [&](TAtendimentoPedidoDados &dados, QWidget *) {
        QueryDataSet *item = &dados.TPedidoItem();
        QueryDataSet *derivacao = &dados.TItemDerivacaoConsulta();
        // takeFirst() needs a list that is not empty, so this test comes before it.
        if (itens.isEmpty())
            return false;
        const auto [produto, preco] = itens.takeFirst();
        item->fieldByName(u"CD_PRODUTO").setAsString(produto);
        item->fieldByName(u"ID_TABELA_PRECO").setValue(1);
        item->fieldByName(u"QT_PRODUTO").setAsNumeric(Numeric(400, 2));
        item->fieldByName(u"VL_UNITARIO_ORIGINAL").setAsNumeric(Numeric::fromDouble(preco, 2));
        item->fieldByName(u"VL_UNITARIO").setAsNumeric(Numeric::fromDouble(preco, 2));
        // The quantity and both prices have to be in the row before this call works from them; P1
        // starts with 100 as original and as unit price.
        AtendimentoPedidoEdicao::RecalcularItem(*item, db.context.transaction(), 1, -20, u"S"_s);
        if (produto == u"P1") {
            derivacao->fieldByName(u"CD_DERIVACAO").setValue(11);
            derivacao->fieldByName(u"QT_DERIVACAO").setAsNumeric(Numeric(400, 2));
        } else {
            // P1 alone gets a colour; for the other two the pending colour row is dropped before
            // Postar() runs.
            derivacao->cancel();
        }
        dados.ItemPedido().Postar(); // the dialog's OK writes through the module
        return true;
    };
    dialogos.DescontoAcrescimo = [](TAtendimentoPedidoDados &, const QList<qint64> &, QWidget *) { return false; };
    dialogos.LocalEntrega = [](TAtendimentoPedidoDados &, QWidget *) { return false; };

    TChamadaPedidoTeste chamada(pedido);
    chamada.SalvarTransacao();
    TFAtendimentoPedido tela(db.context, chamada, dialogos);
    tela.resize(1300, 700);
    tela.show();
    tela.NovoPedido();
    tela.actAdicionarProduto->trigger();
    if (relatorio) {
        pedido.post(); // as a saved order is printed
        // Waits for the event loop of exec() below; the screen as context object cancels the call
        // if it is gone by then.
        QTimer::singleShot(0, &tela, [&tela] { tela.actPrint->trigger(); });
    }
    return app.exec();
}
