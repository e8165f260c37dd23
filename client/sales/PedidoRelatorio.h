#pragma once

#include "platform/report/ReportModel.h"

class DataSet;

// The printed orders: a copy of each order of `pedidos` (the read-only
// view's single order, or the summary's list), grouped by customer, each
// group and order on a page of its own. The items and the addresses must
// follow the order (master/detail); none is owned.
namespace PedidoRelatorio {

// Datasets' names in the layout's placeholders.
inline const QString Pedido = QStringLiteral("dbPedido");
inline const QString Itens = QStringLiteral("dbPedidoItem");
inline const QString EnderecoCliente = QStringLiteral("dbEnderecoCliente");
inline const QString EnderecoEntrega = QStringLiteral("dbEnderecoEntrega");

// copias: the summary's "Imprimir Cópia dos pedidos", whose item lines
// print the quantity with two decimals as well.
report::Report Pedidos(DataSet *pedidos, DataSet *itens, DataSet *enderecoCliente, DataSet *enderecoEntrega,
                       const QString &empresa, bool copias = false);

// "RESUMO DE PEDIDOS": a line per order of `lista`, the totals of `totais`.
report::Report Resumo(DataSet *lista, DataSet *totais, const QString &empresa);

} // namespace PedidoRelatorio
