#pragma once

#include "client/sales/AtendimentoPedidoRegras.h"
#include "client/sales/ProdutosPedidoRegras.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Rules of the discount and surcharge dialog without its widgets: one
// percentage over the selected items, each new price within its limits.
namespace DescontoAcrescimoRegras {

using AtendimentoPedidoRegras::TLimitePreco;
using ProdutosPedidoRegras::TLimitesItem;

// The percentages the dialog takes: a discount leaves a price (below 100 %),
// a surcharge fits the field's digits.
inline constexpr double PercentualMinimo = -99.99;
inline constexpr double PercentualMaximo = 99999.99;
// Its refusal of any other, the one its field gives.
inline constexpr QStringView PercentualForaDaFaixa
    = u"O valor do campo \"Desconto/Acréscimo (%)\" deve estar entre -99,99 e 99.999,99.";

// The unit price after `percentual` (negative: discount), the change rounded
// to 2 decimals: −10 % of 99.00 is 89.10, +5 % of 33.33 is 35.00.
double NovoPreco(double percentual, double vlUnitario);

// The limits of a new price: the customer row, else the table row; for a
// term condition a floor or ceiling of 0 or less is that percent of the
// item's table price; a cash condition takes the smaller of the two floors. A
// bracket replaces the floor (its cash floor for a cash condition); the
// ceiling stays.
TLimitesItem LimitesDesconto(bool aVista, const std::optional<TLimitePreco> &tabela,
                             const std::optional<TLimitePreco> &cliente, const std::optional<TLimitePreco> &faixa,
                             double vlUnitarioOriginal);

// A selected item with its table and customer rows.
struct TItemSelecionado
{
    QString CODREF;
    QString DS_PRODUTO;
    double VL_UNITARIO = 0;
    double VL_UNITARIO_ORIGINAL = 0;
    double PC_DESCONTO = 0;
    std::optional<TLimitePreco> tabela;
    std::optional<TLimitePreco> cliente;
};

// The commission bracket of the item at `indice` for its new price.
using TBuscaFaixa = std::function<std::optional<TLimitePreco>(qsizetype indice, double novoPreco)>;

struct TResultadoDesconto
{
    // The refusal of the percentage, or the stop naming the first item
    // outside its limits; empty when all pass.
    std::optional<QString> mensagem;
    // The items with their new price and accumulated percentage: the first
    // `aplicados`, those before the stop; the others as they were.
    QList<TItemSelecionado> itens;
    qsizetype aplicados = 0;
    // The percentage itself refused (no item looked at).
    bool percentualRecusado = false;
};

// The percentage over the selected items, in the order they were ticked,
// each on its current price; it stops at the first item whose new price
// leaves its limits, the items before it changed, that one and those after
// it not. An order with an authorisation protocol tests no limit; a price
// no column holds is refused with one too.
TResultadoDesconto AplicarDesconto(double percentual, const QList<TItemSelecionado> &itens, bool aVista,
                                   bool possuiProtocolo, const TBuscaFaixa &buscaFaixa);

} // namespace DescontoAcrescimoRegras
