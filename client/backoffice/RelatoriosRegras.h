#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

// The statements of the customer, purchase, order-status, commission and
// price-table reports, widget-free. What the user typed or ticked travels as
// bound parameters; orderings come from fixed lists.
namespace RelatoriosRegras {

// A statement and the values of its parameters, by name.
struct TConsulta
{
    QString sql;
    QList<std::pair<QString, QVariant>> parametros;
    // The rows ordered after they are read (QueryDataSet::setRowOrder), for
    // a statement without ORDER BY; empty for the statement's own order.
    QString ordemLida{};
};

// --- Customer list

enum class TOrdemClientes { Nenhuma = -1, RazaoSocial = 0, CidadeRazaoSocial = 1 };
enum class TSituacaoClientes { Nenhuma = -1, Ativo = 0, Inativo = 1, Todos = 2 };

struct TFiltroClientes
{
    qint64 idRegiao = 0;
    TOrdemClientes ordem = TOrdemClientes::Nenhuma;
    QString razaoInicial;
    QString razaoFinal;
    QString cidade;
    QDate ultimaCompra1;
    QDate ultimaCompra2;
    TSituacaoClientes situacao = TSituacaoClientes::Nenhuma;
};

// The customers of the region with their principal address, its city, the
// phones, e-mail and contact, and the last sale of their summary. With both
// last-purchase dates the summary must exist and the sale fall in them.
TConsulta ClientesRelatorio(const TFiltroClientes &filtro);
// The refusal before printing, or empty: no situation chosen, or both
// last-purchase dates given with the first after the second.
QString VerificarClientesRelatorio(const TFiltroClientes &filtro);

// --- Purchases

// Customers whose last sale is before (bought = false) or after the
// reference date; a sale on the reference date itself is in neither list.
TConsulta ClientesCompras(bool compraram, qint64 idRegiao, const QDateTime &referencia);
// The last order date of each customer with orders of the company and region.
TConsulta ClientesUltimaCompra(qint64 idEmpresa, qint64 idRegiao);
// Now minus the months, at the start of that day.
QDate ReferenciaCompras(const QDate &hoje, int meses);

// --- Orders by status

// The status boxes in order: caption and stored status.
const QList<std::pair<QString, QString>> &SituacoesPedido();
// The ticked statuses quoted and joined: "'RECEBIDO','FATURADO'".
QString ListaStatus(const QStringList &situacoes);

enum class TOrdemPedidos { DataEmissao = 0, Cliente = 1 };

// Orders of the period (all of its last day) with one of the statuses.
TConsulta PedidosPorSituacao(const QStringList &situacoes, const QDate &inicio, const QDate &fim, TOrdemPedidos ordem);
// The same rows in the same order with only the columns the printout shows
// (and the order's own), ordered as they are read: every row is printed.
TConsulta PedidosPorSituacaoImpressos(const QStringList &situacoes, const QDate &inicio, const QDate &fim,
                                      TOrdemPedidos ordem);
// "Selecionar"'s refusal, or empty.
QString VerificarSelecaoPedidos(const QStringList &situacoes);
// "Imprimir"'s refusal, or empty.
QString VerificarImpressaoPedidos(const QDate &inicio, const QDate &fim, const QStringList &situacoes);

// The message of a period without a start or an end.
QString PeriodoVazio();
// A report's period before it is read: a missing date gives the report's own
// message (`vazio`), a start after the end "A data inicial não pode ser maior
// que a data final!"; empty when the period holds.
QString VerificarPeriodo(const QDate &inicio, const QDate &fim, const QString &vazio = PeriodoVazio());

// --- Commissions

QString ComissaoRepresentantesSQL(); // TComissaoGrid
QString ComissaoSQL(); // TComissao: :PID_REPRESENTANTE
QString ComissaoPeriodosComDocumentoSQL(); // TComissaoDocGrid
QString ComissaoDocumentosSQL(); // TComissaoDoc: :PID_EMPRESA, :PID_FILIAL, :PID_COMISSAO
QString ComissaoTotaisSQL(); // TTotaisDoc: :PID_REPRESENTANTE, :PID_COMISSAO
// The forecast of the region's normal invoices of the period, all of the
// last day included.
TConsulta PrevisaoComissao(const QDate &inicio, const QDate &fim, qint64 idRegiao);

// --- Invoiced pieces

TConsulta PecasFaturadas(const QDate &inicio, const QDate &fim);
// The colours of one product (:PCODPRO, bound by the product list).
TConsulta CoresProduto(const QDate &inicio, const QDate &fim, qint64 idEmpresa);

// --- Price tables

QString TabelasPrecoSQL(); // :PID_REGIAO
QString TabelaItensSQL(); // :PID_IDTABELA
QString ImprimirPedidoSQL(); // BO_IMPRIMIR_PEDIDO of the first user

// The company of a region (its REGIAO row).
QString EmpresaRegiaoSQL(); // :PID_REGIAO

} // namespace RelatoriosRegras
