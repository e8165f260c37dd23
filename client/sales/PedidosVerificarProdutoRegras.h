#pragma once

#include <QString>

// The order lines that may lack the products associated with their product.
namespace PedidosVerificarProdutoRegras {

// One row per line L of the order (:PCODEMP, :PCODFIL, :PPEDIDO, :PTIPO) and
// associated product A of L's product, when L's quantity differs both from
// the quantity of L's associated products in the order and from the balance
// between those and the order's lines (other than L's product) associated
// with A's product. PRODUTO and ASSOCIADO are the reference and the
// description, 41 characters.
QString SqlVerificaProdutos();

// The warning's text for the order number.
QString AlertaVerificaProdutos(qint64 pedido);

} // namespace PedidosVerificarProdutoRegras
