#pragma once

#include "platform/report/ReportModel.h"

class DataSet;
class FbTransaction;

namespace AtendimentoPedidoRelatorio {

// frPedido: the order (dbAtendimentoPedido), its customer (dbDadosCliente),
// items with their colour (dbDadosItens), delivery address (dbEnderecoEntrega,
// its current row; null: the order has none, the line stays empty) and
// totals (dbTotalPedido), under the company's name.
report::Report RelatorioPedido(DataSet &pedido, DataSet &cliente, DataSet &itens, DataSet *endereco, DataSet &totais,
                               const QString &empresa);

// The heading: the company's name (RAZSOC) in the older company table;
// empty when the company has no row there.
QString NomeEmpresa(FbTransaction &transacao, qint64 cdEmpresa);

} // namespace AtendimentoPedidoRelatorio
