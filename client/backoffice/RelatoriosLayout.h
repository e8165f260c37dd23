#pragma once

#include "platform/report/ReportModel.h"

#include <QDate>

class DataSet;

// The layouts of the customer, purchase, order-status, commission and
// price-table reports over the screens' datasets (not owned: they must
// outlive the report).
namespace RelatoriosLayout {

// "RELAÇÃO DE CLIENTES": one block per customer of TClientes.
report::Report RelacaoClientes(DataSet *clientes);
// The customers who did not buy (compraram = false) or bought in the last months.
report::Report ClientesCompras(DataSet *clientes, bool compraram, int meses);
// "RELATÓRIO DE PEDIDO POR SITUAÇÃO": one line per order of TPedido.
report::Report PedidosSituacao(DataSet *pedidos);
// "COMISSÃO": one line per period of the representative.
report::Report Comissao(DataSet *comissao);
// The documents of one commission period and its framed totals.
report::Report ComissaoDocumentos(DataSet *documentos, DataSet *totais);
// The forecast grouped by region, with the period of TPeriodo.
report::Report PrevisaoComissao(DataSet *comissao, DataSet *periodo);
// "RESUMO DE PEÇAS FATURADAS": per product, with its colours when cores.
report::Report PecasFaturadas(DataSet *pecas, DataSet *coresProduto, const QDate &inicio, const QDate &fim, bool cores);
// "TABELA DE PREÇO" in two newspaper columns.
report::Report TabelaPreco(DataSet *produtos);

} // namespace RelatoriosLayout
