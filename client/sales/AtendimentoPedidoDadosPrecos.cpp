/*
 * Reprices selected order items, by a percentage or back to their original price. A discount has
 * two phases: AplicarDesconto works out the new prices in memory, then they are written under a
 * savepoint. Both methods move the current row of m_TPedidoItem by key and call RecalcularItem
 * between setting the price and posting, because it works from the row's fields. The way back also
 * reads the totals again; the discount does not.
 */
#include "client/sales/AtendimentoPedidoDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/AtendimentoPedidoRegras.h"
#include "platform/Exception.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/Savepoint.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;
using namespace AtendimentoPedidoEdicao;

// The order's discount or surcharge on selected items, and their way back to
// the table's prices.

DescontoAcrescimoRegras::TResultadoDesconto TAtendimentoPedidoDados::AplicarDescontoAcrescimo(
    double percentual, const QList<qint64> &itens)
{
    namespace Regras = DescontoAcrescimoRegras;
    if (percentual == 0)
        return {};
    FbTransaction &transacao = context().transaction();
    const TDadosPedido pedido = DadosPedido();
    DataSet &linhas = *m_TPedidoItem;
    // Fields are read from the current row, so a key that is not found must stop the work; going
    // on would price or change another item.
    const auto irPara = [&linhas](qint64 id) {
        if (!linhas.locate(u"ID_PEDIDO_ITEM", id))
            throw Exception(u"Item %1 não encontrado no pedido."_s.arg(id));
    };
    // The selected items with their table and customer rows.
    QList<Regras::TItemSelecionado> selecionados;
    // Runs parallel to itens and selecionados: the same index means the same item in all three.
    QList<std::pair<QString, double>> produtos; // product and quantity of each
    for (qint64 id : itens) {
        irPara(id);
        const QString produto = linhas.fieldByName(u"CD_PRODUTO").asString();
        const auto precos
            = LerPrecosItem(transacao, pedido, linhas.fieldByName(u"ID_TABELA_PRECO").asLargeInt(), produto);
        Regras::TItemSelecionado item;
        item.CODREF = linhas.fieldByName(u"CODREF").asString();
        item.DS_PRODUTO = linhas.fieldByName(u"DS_PRODUTO").asString();
        item.VL_UNITARIO = linhas.fieldByName(u"VL_UNITARIO").asFloat();
        item.VL_UNITARIO_ORIGINAL = linhas.fieldByName(u"VL_UNITARIO_ORIGINAL").asFloat();
        item.PC_DESCONTO = linhas.fieldByName(u"PC_DESCONTO").asFloat();
        item.tabela = precos.tabela;
        item.cliente = precos.cliente;
        selecionados << item;
        produtos << std::pair{ produto, linhas.fieldByName(u"QT_PRODUTO").asFloat() };
    }
    // Gives the price limits for one item at a candidate price. It moves the row again because the
    // price table is read from it, and by then the loop above has left the dataset on the last
    // item.
    const auto faixa = [&](qsizetype indice, double novoPreco) {
        irPara(itens[indice]);
        return FaixaItem(transacao, pedido, linhas.fieldByName(u"ID_TABELA_PRECO").asLargeInt(), produtos[indice].first,
                         produtos[indice].second, novoPreco);
    };
    auto resultado
        = Regras::AplicarDesconto(percentual, selecionados, AtendimentoPedidoRegras::CondicaoAVista(pedido.tpCondicao),
                                  !pedido.nrProtocolo.trimmed().isEmpty(), faixa);
    if (resultado.percentualRecusado)
        return resultado;
    // The items before a stop are posted; a failed post takes back those
    // posted before it.
    Savepoint ponto(transacao, u"DESCONTO_ACRESCIMO"_s);
    try {
        // The count covers a leading run of the selection: with five items and a stop at the
        // fourth, aplicados is 3 and indexes 0 to 2 are posted.
        for (qsizetype i = 0; i < resultado.aplicados; ++i) {
            irPara(itens[i]);
            const auto &novo = resultado.itens[i];
            linhas.edit();
            linhas.fieldByName(u"PC_DESCONTO").setAsNumeric(Numeric::fromDouble(novo.PC_DESCONTO, 2));
            linhas.fieldByName(u"VL_UNITARIO").setAsNumeric(Numeric::fromDouble(novo.VL_UNITARIO, 2));
            RecalcularItem(linhas, transacao, pedido.cdEmpresa, pedido.idPessoa, pedido.boIpiBaseCalculo);
            linhas.post();
        }
        ponto.release();
    } catch (const Exception &) {
        // The open edit is dropped first, then the database goes back, and only then are the rows
        // read again, so the dataset shows the restored values.
        if (linhas.isEditing())
            linhas.cancel();
        ponto.rollback();
        linhas.refresh();
        throw;
    }
    return resultado;
}

void TAtendimentoPedidoDados::VoltarPrecoOriginal(const QList<qint64> &itens)
{
    // One pass over the items, the list and totals read once at the end.
    setEmLote(true);
    // Ends the batch mode on an exception too.
    const auto fim = qScopeGuard([this] { setEmLote(false); });
    const QString ipiNaBase = textoCampo(*m_TModalidade, u"BO_IPI_BASECALCULO");
    for (qint64 item : itens) {
        // A key no longer in the list is skipped here, while the discount raises an error for it.
        if (!m_TPedidoItem->locate(u"ID_PEDIDO_ITEM", QVariant(item)))
            continue;
        m_TPedidoItem->edit();
        m_TPedidoItem->fieldByName(u"VL_UNITARIO")
            .setValue(m_TPedidoItem->fieldByName(u"VL_UNITARIO_ORIGINAL").value());
        m_TPedidoItem->fieldByName(u"VL_DESCONTO").setAsNumeric(Numeric(0, 2));
        m_TPedidoItem->fieldByName(u"PC_DESCONTO").setAsNumeric(Numeric(0, 2));
        RecalcularItem(*m_TPedidoItem, context().transaction(), m_chamada.IdEmpresaLogado(), idPessoa(), ipiNaBase);
        m_TPedidoItem->post();
    }
    // The items hold their stored figures already: only the totals are read again.
    reabrir(*m_TValoresPedido, { { u"PID_PEDIDO"_s, idPedido() } });
}
