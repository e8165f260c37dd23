#pragma once

#include "client/sales/AtendimentoPedidoEdicao.h"

#include <QString>

#include <functional>
#include <optional>

class DataSet;
class FbTransaction;

// The split of an order whose items belong to more than one product group:
// the items of the group "ARMARIO" move to a new order of the same call, and
// the condition lists of both orders are restricted by their totals.
namespace PedidoDivisao {

// The number of product groups (GRUPO_DIVISAO_PEDIDO) among the order's
// items; a split is asked for from 2.
int GruposPedido(FbTransaction &transacao, qint64 idPedido);

// Whether the save of an order of items of two groups or more splits it:
// always in a warranty, advertising or showroom modality; in a sale when
// the customer's city demands it, where a protocol is refused instead.
enum class TExigenciaDivisao { Nenhuma, Dividir, RecusarProtocolo };
struct TPedidoGrupos
{
    int grupos = 0; // AtendimentoPedidoEdicao::GruposDoPedido
    bool modalidadeEspecial = false; // BO_MODALIDADE_GARANTIA_TROCA, _VERBA_PROPAGANDA or BO_MOSTRUARIO "S"
    bool modalidadeVenda = false; // BO_MODALIDADE_VENDA "S"
    bool cidadeExigeDivisao = false; // the city's BO_EXIGE_DIVIDIR_PEDIDOS "S"
    bool temProtocolo = false;
};
TExigenciaDivisao ExigeDivisao(const TPedidoGrupos &pedido);
// Said for RecusarProtocolo; asked (Yes splits) for Dividir.
extern const QString ProtocoloRecusado;
extern const QString PerguntaDivisao;

struct TDadosDivisao
{
    qint64 cdEmpresa = 0; // the logged company
    qint64 idRegiao = 0; // the logged region
    std::function<qint64()> GerarNovoId;
    // Copies the card's security code kept for the order to the new order;
    // empty when there is none to copy.
    std::function<void(qint64 idPedido, qint64 idPedidoNovo)> copiarCodigoSeguranca;
};

// dividirPedido: a new order (ID_PEDIDO and NR_PEDIDO from GerarNovoId,
// "DIGITADO", marked -1) with the call, customer, date, charge type and
// modality of `pedido` (the order row, posted or not), its card data and
// delivery address when it has them, and its totals the sums of the items
// moved to it. All under one savepoint: a failure takes everything back and
// raises. Answers the new order's ID_PEDIDO; 0 when no item is a cabinet.
qint64 dividirPedido(FbTransaction &transacao, const DataSet &pedido, const TDadosDivisao &dados);

// The totals of the two orders dividirPedido makes of the order: the new
// one's (the cabinet items) and the order's own (the other items); empty
// when no item is a cabinet, so that the order would stay whole.
struct TTotaisDivisao
{
    AtendimentoPedidoEdicao::TTotaisPedido armario;
    AtendimentoPedidoEdicao::TTotaisPedido outros;
};
std::optional<TTotaisDivisao> TotaisDivisao(FbTransaction &transacao, qint64 idPedido);

// TPrazoMedio: the smallest PRAZO_MEDIO of the price-table rows of the
// order's items; empty when none.
std::optional<double> MenorPrazoMedio(FbTransaction &transacao, qint64 idPedido);

// The condition list's query restricted to conditions of at most
// :PQT_PARCELAS<nivel> instalments (or a single one) and an average term of
// at most :PPRAZO_MEDIO<nivel>; applied again on its own result with the
// next level, restrictions accumulate.
QString RestringirCondicoes(const QString &sql, int nivel);

// The split and the choice of its conditions form one step the user may
// still cancel, under a Savepoint of this name set before it: rolled back,
// it takes every row the split wrote back; released, it keeps them.
extern const QString PontoDivisao;

// Said instead of the condition dialog of a split's order (group "ARMARIO"
// or "OUTROS") when the restricted list holds no condition.
QString SemCondicoes(const QString &grupo);

} // namespace PedidoDivisao
