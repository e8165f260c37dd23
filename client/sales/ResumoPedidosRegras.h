#pragma once

#include <QString>

#include <optional>

// The rules of the order summary: its list and totals for a company, a
// period and optionally a region, the list's orderings and colours.
namespace ResumoPedidosRegras {

// The orders of :CD_EMPRESA dated within the period (:PPERIODO1 from 00:00,
// :PPERIODO2 to its end), with customer, payment, charge type, modality and
// region; with a region, the order's and the customer's must be :PID_REGIAO.
// `ordem`: an ORDER BY clause of Ordenacao, or empty.
QString SqlPedidos(bool comRegiao, const QString &ordem = {});
// The sums of PEDIDO over the company and period (and :PID_REGIAO).
QString SqlTotais(bool comRegiao);
// The ordering a click on the column's header asks for; empty for the
// columns without one.
std::optional<QString> Ordenacao(const QString &campo);

// The "Situação" cell: text colour and background, 0xRRGGBB; empty keeps the grid's.
struct TCores
{
    quint32 fonte;
    quint32 fundo;
};
std::optional<TCores> CorSituacao(const QString &situacao);
// The customer's delivery addresses (:PID_PESSOA), the first first.
QString SqlEnderecosEntrega();
inline constexpr TCores CorRazaoSocial{ 0x000080, 0xFFFFB7 };

inline const QString PedidoEmUso
    = QStringLiteral("Não é possível iniciar uma nova transação pois o Formulário Pedido já esta em uso");

} // namespace ResumoPedidosRegras
