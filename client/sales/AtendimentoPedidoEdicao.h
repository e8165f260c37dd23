#pragma once

#include "client/sales/AtendimentoPedidoRegras.h"
#include "client/sales/DadosPedido.h"
#include "client/sales/DescontoAcrescimoRegras.h"
#include "platform/data/Numeric.h"
#include "schema/EstadoSincronismo.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DataSet;
class FbTransaction;

// What the order screen decides without its widgets: the checks of its save,
// which actions it enables, the repricing of an item and the order's totals
// from its stored items, the split of the cabinet items into an order of
// their own. Prices and taxes come from AtendimentoPedidoRegras.
namespace AtendimentoPedidoEdicao {

// The order as the save's first checks see it.
struct TPedidoSalvar
{
    bool temItens = false;
    bool modalidadeVenda = false; // BO_MODALIDADE_VENDA "S"
    qint64 TIPOCOB = 0;
    QString CD_CONDICAO_PGTO;
    QString NR_PROTOCOLO;
    bool cobrancaBndes = false; // BO_TIPOCOBRBNDES "S" of the chosen charge type
    QString NR_CARTAOBNDES;
    bool temEnderecoEntrega = false; // ID_ENDERECO_LOCAL_ENTREGA not 0
    bool enderecoSemTelefone = false; // the current address, in a non-empty list, has no phone
};

// A sale modality needs a charge type and a condition, or a protocol.
bool FaltaCobranca(const TPedidoSalvar &pedido);

// The refusals of the save before its question, in order; empty: it goes on.
std::optional<QString> VerificaAntesSalvar(const TPedidoSalvar &pedido);

// A modality that needs an authorisation in this region and no protocol.
std::optional<QString> VerificaAutorizacao(bool exigeAutorizacao, const QString &nomeModalidade,
                                           const QString &protocolo);

// The selected payment condition (TP_CONDICAO, PRAZOMEDIO, QT_PARCELAS).
struct TCondicao
{
    QString TP_CONDICAO;
    double PRAZOMEDIO = 0;
    int QT_PARCELAS = 0;
};

// The price floor of every item of the order, in reference order; the first
// item below its floor is refused. Nothing is tested with a protocol.
std::optional<QString> VerificaPisos(FbTransaction &transacao, qint64 idPedido, qint64 cdEmpresa, qint64 idPessoa,
                                     const TCondicao &condicao);

// --- An item's pricing ----------------------------------------------------------
// The item dialog, the discount, the save's floor and the repricing of the
// order's items all read and compute an item through these.

// The price rows of an item: its table's row and the order customer's row,
// for the logged company, the main row first and ties by key.
struct TPrecosItem
{
    std::optional<AtendimentoPedidoRegras::TLimitePreco> tabela;
    std::optional<AtendimentoPedidoRegras::TLimitePreco> cliente;
};
TPrecosItem LerPrecosItem(FbTransaction &transacao, const TDadosPedido &pedido, qint64 idTabela,
                          const QString &cdProduto);

// The commission bracket an item of the order meets at `vlUnitario`, with
// the order's condition; empty when none.
std::optional<AtendimentoPedidoRegras::TLimitePreco> FaixaItem(FbTransaction &transacao, const TDadosPedido &pedido,
                                                               qint64 idTabela, const QString &cdProduto,
                                                               double quantidade, double vlUnitario);

// Reprices the current item row (in edit or insert) from its quantity and
// prices: calcularProdutos, then calculaImposto with the order's tax
// sources. Does not post.
void RecalcularItem(DataSet &itens, FbTransaction &transacao, qint64 cdEmpresa, qint64 idPessoa,
                    const QString &boIpiBaseCalculo);

// The discount or surcharge dialog's percentage over the rows of `itens` of
// those keys (in the order ticked): each priced with the order's rules and
// posted, nothing committed, up to the first new price outside its limits
// (the answer's message names it). A refused percentage changes nothing. A
// failed post takes back those posted before it and is raised.
DescontoAcrescimoRegras::TResultadoDesconto AplicarDescontoItens(FbTransaction &transacao, const TDadosPedido &pedido,
                                                                 DataSet &itens, double percentual,
                                                                 const QList<qint64> &chaves);

// The rows of `itens` of those keys back at their table price, without a
// discount, repriced and posted; a key not among them is passed over.
void VoltarPrecoOriginalItens(FbTransaction &transacao, DataSet &itens, const QList<qint64> &chaves, qint64 cdEmpresa,
                              qint64 idPessoa, const QString &boIpiBaseCalculo);

// The order's totals as the sums of its stored items, exact.
struct TTotaisPedido
{
    Numeric VL_TOTAL_LIQUIDO, VL_TOTAL_BRUTO, VL_IPI, VL_ICMS, VL_ICMS_SUBST, VL_ICMS_DESC, VL_DESC_PIS_COFINS;
};
// Read from the order screen's sums of its items (TValoresPedido: VALORLIQUIDO,
// VALORBRUTO, IPI, VALORICMS, VLICMSSUBS, DESCICMS, DESCPISCOFINS), the
// reading its labels show.
TTotaisPedido LerTotais(const DataSet &valores);
// The refusal, naming the limit, of a total past R$ 999.999,99 (the columns
// are NUMERIC(8,2)); empty when every total fits. With a `grupo`, the order
// is the one of that group a split makes ("pedido do grupo ARMARIO").
std::optional<QString> VerificaLimiteTotais(const TTotaisPedido &totais, const QString &grupo = {});
// Writes them into the order row (in edit or insert). Raises Exception,
// naming the limit, for a total past R$ 999.999,99 (the columns are
// NUMERIC(8,2)); nothing is written then.
void GravarTotais(DataSet &pedido, const TTotaisPedido &totais);

// The number of product groups among the order's items.
int GruposDoPedido(FbTransaction &transacao, qint64 idPedido);

// The most instalments an order's total allows with its charge type
// (bank collection or trade bill) and the region's smallest instalments.
int MaximoParcelasPedido(FbTransaction &transacao, double vlTotalLiquido, qint64 tipoCob, qint64 idRegiao,
                         qint64 cdEmpresa);

// The most instalments of the order's total and charge type; the refusal of a
// condition with more, as the rules word it.
std::optional<QString> VerificaParcelasPedido(FbTransaction &transacao, double vlTotalLiquido, qint64 tipoCob,
                                              qint64 idRegiao, qint64 cdEmpresa, bool modalidadeVenda, int qtParcelas);

// --- Enabling -----------------------------------------------------------------

struct TEstadoPedido
{
    bool pedidoEmEdicao = false;
    bool atendimentoEmEdicao = false;
    bool paginaItens = true; // else the delivery page
    bool temItens = false;
    bool temEnderecos = false;
    bool temTelefones = false; // of the current address
    bool temEmails = false;
    bool modalidadeVenda = false;
    QString nomeModalidade;
    QString NR_PROTOCOLO;
    qint64 ID_SINCRONISMO = EstadoSincronismo::Aguardando;
};

struct THabilitacao
{
    bool barraEmail = false;
    bool enviarPedido = false;
    bool barrasItens = false; // "Produtos", "Autorização de venda", "Desconto/Acréscimo (%)"
    bool cobranca = false; // the charge-type and condition combos
    bool acoesItem = false; // edit, delete, discount, table prices back
    bool barrasEndereco = false;
    bool adicionarEndereco = false;
    bool acoesEndereco = false; // edit, delete, define
    bool adicionarContato = false; // a phone or an e-mail of the current address
    bool acoesTelefone = false; // edit, delete
    bool acoesEmail = false;
};

THabilitacao Habilitar(const TEstadoPedido &estado);

// The price tables an item may take (:PID_REGIAO, :PID_PESSOA,
// :PID_MOSTRUARIO "S" or "N", :PHOJE): related to the region or the customer
// by a relationship valid on :PHOJE (from its start, up to its end when it
// has one), showroom tables for a showroom modality only.
QString SqlTabelasPreco();
inline const QString SemTabelaVigente = QStringLiteral(
    "Nenhuma tabela de preço está vigente hoje para a região ou o cliente deste pedido. Atualize os dados "
    "ou entre em contato com o supervisor interno de sua região.");
// Said when a deletion took away the order's delivery address.
inline const QString EnderecoEntregaExcluido = QStringLiteral(
    "O endereço excluído era o de entrega do pedido: o pedido ficou sem endereço de entrega. Defina outro.");

} // namespace AtendimentoPedidoEdicao
