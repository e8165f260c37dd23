#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class FbTransaction;
class IPedidoEdicao;

// Rules of the older order's discount dialog without its widgets: one
// percentage over the selected lines (by CODPRO, in the order they were
// ticked), or the lines back to their table price.
namespace PedidosDescRegras {

// The lowest and highest price of a line; 0 is no limit.
struct TLimitesPedidosDesc
{
    double minimo = 0;
    double maximo = 0;
};

// The line's table row when it has one (VL_ABAIXO, VL_ACIMA) and the
// product's PMINIMO and PMAXIMO, percent of the table price: a table value
// above 0 wins, else the percent of PRECO_ORIGINAL.
TLimitesPedidosDesc LimitesPedidosDesc(double vlAbaixo, double vlAcima, double pMinimo, double pMaximo,
                                       double precoOriginal);

// "Produto <ref> <descrição> Preço mínimo (     90,00) atingido." for a price
// below a non-zero lowest price, the same with "Preço máximo" above a
// non-zero highest price; nothing when it passes.
std::optional<QString> RecusaPedidosDesc(double novoPreco, const TLimitesPedidosDesc &limites, const QString &codRef,
                                         const QString &descricao);

// Every selected line back to PRECO_ORIGINAL, recomputed and posted; the
// totals when at least one is selected.
void VoltarPrecoOriginal(IPedidoEdicao &pedido, const QStringList &codPros);

// The percentage (negative: discount) over the selected lines, each checked
// against its table's limits unless the order has an authorisation
// protocol. The first line outside them gives its refusal, and every
// selected line goes back to its table price. A percentage of 0 or no line
// changes nothing. The totals are recomputed when a line changed.
std::optional<QString> AplicarPercentual(IPedidoEdicao &pedido, const QStringList &codPros, double percentual);

} // namespace PedidosDescRegras
