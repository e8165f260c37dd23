#pragma once

#include <QString>

class FbAttachment;
class FbTransaction;

// The queries of the read-only order view and of the order summary's
// printouts, and the view's one write: the request for a copy of the order.
namespace VisualizarPedidoRegras {

// One order (:PID_PEDIDO, :CD_EMPRESA) with its charge type, modality,
// payment condition, customer and region.
QString SqlPedido();
// The order's items (:PID_PEDIDO, :PID_EMPRESA) with the product, the weights
// and DS_DERIVACAO_COR, the first variant's description; by CODREF.
QString SqlItens();
// An item's variants (:PID_PEDIDOITEM, :CD_EMPRESA).
QString SqlDerivacoes();
// The customer's main address (:PID_PESSOA) with its first phone of any kind as NR_TELEFONE.
QString SqlEnderecoCliente();
// The delivery address :PEDIDO_END, when marked for delivery.
QString SqlEnderecoEntrega();
// One row of the order's sums (:PID_PEDIDO): VALORDESCONTO, PESOBRUTO, CUBICO.
QString SqlTotal();
// The status history of one order (:PID_PEDIDO), by DH_HISTORICO.
QString SqlHistorico();

// The bar "Enviar por e-mail" shows for a sale order not being edited; its
// button works while the order is one the server knows (ID_SINCRONISMO 0).
bool BarraEnvioVisivel(const QString &modalidade, bool editando);
bool EnvioHabilitado(qint64 idSincronismo);

inline const QString JaNaLista = QStringLiteral("Este pedido já esta adicionado na lista de envio.");
inline const QString Adicionado = QStringLiteral("O pedido foi adicionado na lista de envio com sucesso.");

// "Cópia do pedido": a PEDIDOEMAIL row marked for sending (-1), written and
// committed in a transaction of its own, so that a call being edited in the
// shared transaction keeps its savepoint and stays undoable. Answers the text
// to show: JaNaLista when one waits already (nothing written), Adicionado
// otherwise. A failure leaves no row and throws.
QString EnviarCopia(FbAttachment &banco, qint64 idPessoa, qint64 idPedido, qint64 novoId);

} // namespace VisualizarPedidoRegras
