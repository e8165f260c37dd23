// The order's dialogs over the tests' database: -i the item dialog (the
// default), -l the price-table list, -d the discount, -m the modality, -a and
// -o the split's conditions, -e the delivery address, -b the BNDES card: for
// looking at them alone.
#include "PedidoDialogosFixture.h"
#include "PedidoFixture.h"

#include "client/sales/AtendimentoPedidoDados.h"
#include "client/sales/CartaoBNDES.h"
#include "client/sales/CondicaoPagamentoGrupo.h"
#include "client/sales/DescontoAcrescimo.h"
#include "client/sales/LocalEntrega.h"
#include "client/sales/Modalidade.h"
#include "client/sales/ProdutosPedido.h"
#include "client/sales/ProdutosTabela.h"
#include "qn/utils/ProgramSetup.h"

#include <QApplication>

#include <memory>

using namespace Qt::StringLiterals;

// One mode opens one modal dialog; exec() runs its own event loop, and the exit code is 0 for an
// accepted dialog and 1 otherwise. An unknown option falls through to the item dialog.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ProgramSetup::Apply();
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    ScreenTestContext db;
    db.run(PedidoDialogosFixture);
    // Region 10 is also the one the modality dialog is given below.
    db.context.setRegiaoLogada([] { return qint64(10); });
    PedidoDialogosDados dados(db);
    const TDadosPedido pedido{ 1, 1, {}, 60, u"PRAZO"_s, u"N"_s };
    // Opened further down, where -a or -o needs the list.
    auto condicoes
        = dados.conjunto("TCondicaoPagamento", u"SELECT CD_CONDICAO_PGTO, DS_CONDICAO_PGTO FROM CONDICAO_PAGAMENTO"_s);
    // The order module on order 500, for the dialogs that take it.
    auto pedidoChamada = pedidoDaChamada(db, u"SELECT P.* FROM PEDIDO P WHERE P.ID_PEDIDO = :PID_PEDIDO"_s);
    TChamadaPedidoTeste chamada(*pedidoChamada);
    TAtendimentoPedidoDados modulo(db.context, chamada);
    modulo.EditarPedido(500);
    // The dialogs of -a, -o and -b get this dataset itself, so its row is put in edit state before
    // one of them can write to it.
    dados.TPedido->edit();
    TItemPedidoDados itemPedido(db.context, *dados.TPedidoItem, *dados.TItemDerivacaoConsulta,
                                *dados.TTabelaPrecoCliente);
    itemPedido.setPedido(pedido);
    // Declared last, so the dialog is destroyed before the datasets and modules it refers to.
    std::unique_ptr<QDialog> dialogo;
    if (modo == u"-l") {
        // The price list is opened for an item row, so the new row and its table 1 come first.
        dados.novoItem();
        dados.TPedidoItem->fieldByName(u"ID_TABELA_PRECO").setValue(1);
        itemPedido.AbrirProdutosTabela();
        dialogo = std::make_unique<TFProdutosTabela>(&itemPedido.dsProdutosTabela());
    } else if (modo == u"-d") {
        dialogo = std::make_unique<TFDescontoAcrescimo>(db.context, modulo, QList<qint64>{ 601, 602 });
    } else if (modo == u"-m") {
        dialogo = std::make_unique<TFModalidade>(db.context, 10);
    } else if (modo == u"-a" || modo == u"-o") {
        condicoes->open();
        if (modo == u"-a")
            dialogo = std::make_unique<TFCondicaoPagamentoARMARIO>(db.context, dados.TPedido.get(), condicoes.get());
        else
            dialogo = std::make_unique<TFCondicaoPagamentoOUTROS>(db.context, dados.TPedido.get(), condicoes.get());
    } else if (modo == u"-e") {
        // The address row has to be in edit state when the dialog opens on it.
        modulo.Enderecos().TEndereco().edit();
        dialogo = std::make_unique<TFLocalEntrega>(db.context, modulo);
    } else if (modo == u"-b") {
        // The callback does nothing, so what the card dialog hands over is dropped.
        dialogo = std::make_unique<TFDadosBNDES>(db.context, dados.TPedido.get(), [](qint64, const QString &) {});
    } else {
        // The item dialog starts on a new row with price table 1 already chosen.
        dados.novoItem();
        dados.TPedidoItem->fieldByName(u"ID_TABELA_PRECO").setValue(1);
        dialogo = std::make_unique<TFProdutosPedido>(db.context, itemPedido);
    }
    return dialogo->exec() == QDialog::Accepted ? 0 : 1;
}
