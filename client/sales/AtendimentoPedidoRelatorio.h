#pragma once

#include "platform/report/ReportModel.h"

class DataSet;

namespace AtendimentoPedidoRelatorio {

// frPedido: the order (dbAtendimentoPedido), its customer (dbDadosCliente),
// items with their colour (dbDadosItens), delivery address (dbEnderecoEntrega,
// its current row) and totals (dbTotalPedido), under the company's name.
report::Report RelatorioPedido(DataSet &pedido, DataSet &cliente, DataSet &itens, DataSet &endereco, DataSet &totais,
                               const QString &empresa);

} // namespace AtendimentoPedidoRelatorio
