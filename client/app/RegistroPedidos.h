#pragma once

#include "client/sales/PedidosEdicao.h"

#include <optional>

class QString;
class TFMenu;

// The main form's entry of the older order form ("Pedido de venda",
// actPedidoVenda), an MDI child with its own transaction, and the context it
// reads from the main form's older datasets.
namespace RegistroPedidos {

// Opens the older datasets on the logged company and region: their current
// rows give the branch (the company's first), the region and the counter
// row. Empty, with the refusal in `recusa`, when the older set lacks them.
std::optional<TContextoPedidos> ContextoPedidos(TFMenu &menu, QString &recusa);

void Registrar(TFMenu &menu);

} // namespace RegistroPedidos
