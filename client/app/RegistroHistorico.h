#pragma once

class TFMenu;

// The main form's entries of the customer history ("Histórico do cliente",
// actHistoricoCliente) and the order summary ("Resumo dos pedidos",
// actResumoPedidos), MDI children after the guards the menu gives each; the
// order and request views they open go into the same window area.
namespace RegistroHistorico {

void Registrar(TFMenu &menu);

} // namespace RegistroHistorico
