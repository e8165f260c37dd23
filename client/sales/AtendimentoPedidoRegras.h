#pragma once

#include <QList>
#include <QString>

#include <optional>

class DataSet;
class FbTransaction;

// Rules of the order screen without its widgets: the item's amounts and taxes,
// the commission bracket, the save's price floor and the
// number of instalments. Amounts are plain values in reais; every rounding is
// ArredondaValor to 2 decimals (instalment counts to 0).
namespace AtendimentoPedidoRegras {

// "S" exactly; a null or empty flag is not "S".
inline bool Sim(const QString &flag)
{
    return flag == u"S";
}

// --- Item amounts -----------------------------------------------------------

// The item columns the pricing rules read and write (PEDIDO_ITEM).
struct TItemPedidoValores
{
    double QT_PRODUTO = 0;
    double VL_UNITARIO = 0;
    double VL_UNITARIO_ORIGINAL = 0;
    double VL_TOTAL_BRUTO = 0;
    double VL_IPI = 0;
    double VL_TOTAL_LIQUIDO = 0;
    double VL_DESCONTO = 0;
    double VL_ICMS = 0;
    double VL_ICMS_SUBST = 0;
    double VL_DESC_ICMS = 0;
    double VL_DESC_PISCOFINS = 0;
};

// PRODUTO of the logged company and the item's product.
struct TProdutoImposto
{
    double PC_IPI = 0;
    QString BO_ISENTO_ICMS;
};

// CIDADE of the customer's main address.
struct TImpostoCidade
{
    double ALIQ_ICMS_CONTRIBUINTE = 0;
    double ALIQ_ICMS_CONSUMIDOR = 0;
};

// PRODUTOICMS of the company and product for the city's country and state.
struct TImpostosProdutoICMS
{
    double ALIQUOTA_CONTRIBUINTE = 0;
    double ALIQUOTA_CONSUMIDOR = 0;
};

// ICMSSUBST of the company and product for the city's country and state,
// with the city's discount percents.
struct TImpostos
{
    double ALIQUOTA = 0;
    double PERCPREVISTO = 0;
    double PERCPREVISTO_SIMPLES_NACIONAL = 0;
    double ALIQUOTA_SIMPLES_NACIONAL = 0;
    double PC_DESCONTO_ICMS = 0;
    double PC_DESCONTO_PISCOFINS = 0;
};

// The order's customer (CLIENTE).
struct TClienteImposto
{
    QString BO_CONSUMIDOR_FINAL;
    QString BO_CALCULA_ICMS_SUBST;
    QString REGIME_APURACAO_ICMS;
    QString BO_POSSUI_DESCONTO_ICMS;
    QString BO_POSSUI_DESCONTO_PISCOFINS;
};

// Everything calculaImposto reads besides the item; a missing lookup row is
// an empty optional.
struct TFontesImposto
{
    TProdutoImposto produto;
    std::optional<TImpostoCidade> cidade;
    std::optional<TImpostosProdutoICMS> produtoIcms;
    std::optional<TImpostos> icmsSubst;
    TClienteImposto cliente;
    QString BO_IPI_BASECALCULO; // of the order's modality
};

// The unit price as stored (2 decimals), so that stored unit × quantity is
// the stored gross.
double PrecoUnitario(double valor);

// A unit price the item's column holds: a finite number from 0 (a discount
// without a floor may reach it) to 99 999 999 999.99.
bool PrecoGravavel(double valor);
inline const QString PrecoInvalido
    = QStringLiteral("Preço unitário inválido: informe um valor de 0,00 até 99.999.999.999,99.");

// Gross, IPI, net total and discount value from quantity and prices. A
// product without IPI (PC_IPI 0 or less) gives IPI 0.
TItemPedidoValores calcularProdutos(TItemPedidoValores item, double PC_IPI);

// Taxes, discounts and the final gross and net totals, from quantity × unit
// price and the item's IPI: ICMS, ICMS substitution (never below 0), the
// ICMS and PIS/COFINS discounts, net = gross + IPI + ST, stored gross =
// gross − discounts. Running it again on its own result gives the same.
TItemPedidoValores calculaImposto(TItemPedidoValores item, const TFontesImposto &fontes);

// The item columns of the current row of an item dataset (null reads 0).
TItemPedidoValores LerItemPedido(const DataSet &itens);

// Writes the unit price and the computed amounts into the current row, which
// must be in edit or insert; does not post.
void GravarItemPedido(DataSet &itens, const TItemPedidoValores &item);

// The lookups of calculaImposto for the logged company, the product and the
// customer (the city of its main address), read in `transacao`.
TFontesImposto LerFontesImposto(FbTransaction &transacao, qint64 cdEmpresa, const QString &cdProduto, qint64 idPessoa,
                                const QString &boIpiBaseCalculo);

// --- Price-limit sources ----------------------------------------------------

// A price-table row (TABELA_PRECO_ITEM), a customer row
// (TABELA_PRECO_ITEM_CLIENTE) or a commission bracket: its limit columns.
struct TLimitePreco
{
    double VL_PRECO_VENDA = 0;
    double VL_PRECO_VENDA_ABAIXO = 0;
    double VL_PRECO_VENDA_ABAIXO_AVISTA = 0;
    double VL_PRECO_VENDA_ACIMA = 0;
    double PC_COMISSAO = 0;
    qint64 ID_TABELA_PRECO_ITEM = 0;
};

// TP_CONDICAO "A VISTA" or "ANTECIPADA".
bool CondicaoAVista(const QString &tpCondicao);

// The smaller of the row's two floors; of two equal values the cash floor.
double MenorPisoAVista(const TLimitePreco &linha);

// Parameters of the commission bracket query.
struct TParametrosComissao
{
    qint64 PID_TABELA = 0;
    qint64 PCD_EMPRESA = 0;
    QString PCD_PRODUTO;
    double PQUANTIDADE = 0;
    double PPZ_MEDIO = 0;
    bool PAVISTA = false;
    double PVL_PRODUTO = 0;
};

// The query text of TPrecoComissao: the rows of the table, company and
// product the sale qualifies for (quantity, average term and price band,
// bounds included), the highest commission first, ties by key.
QString SqlPrecoComissao();

// The commission bracket the sale meets; empty when none.
std::optional<TLimitePreco> TPrecoComissao(FbTransaction &transacao, const TParametrosComissao &parametros);

// The table row of an item (TValidaPrecos); empty when none.
std::optional<TLimitePreco> TValidaPrecos(FbTransaction &transacao, qint64 idTabela, const QString &cdProduto,
                                          qint64 cdEmpresa);

// The customer row of an item (TValidaPorClienteSalvar); empty when none.
std::optional<TLimitePreco> TValidaPorClienteSalvar(FbTransaction &transacao, qint64 idPessoa, qint64 idTabela,
                                                    const QString &cdProduto, qint64 cdEmpresa);

// --- Save of the order --------------------------------------------------------

// The floor the save tests an item against (0: no floor).
double PisoSalvar(const QString &tpCondicao, const std::optional<TLimitePreco> &tabela,
                  const std::optional<TLimitePreco> &cliente, const std::optional<TLimitePreco> &faixa);

// The save's refusal of an item priced below its floor; empty when it passes.
std::optional<QString> VerificaPisoSalvar(double vlUnitario, double piso, const QString &dsProduto);

// --- Instalments --------------------------------------------------------------

// The most instalments an order total allows: total / smallest instalment,
// rounded to the nearest whole number, at least 1. Raises Exception when
// the region's smallest instalment is 0 or less.
int MaximoParcelas(double vlTotalLiquido, double vlMinimoParcela);

// The region's smallest instalments (REGIAO).
struct TMinimosParcela
{
    double VL_MINIMO_DUPLICATA = 0;
    double VL_MINIMO_BOLETO = 0;
};

// The save's refusal of a condition with more instalments than the order's
// total allows: a trade bill of a sale modality, or a bank-collection charge
// of any modality (BO_BORDERO "S"); empty when it passes.
std::optional<QString> VerificaParcelas(int qtParcelas, double vlTotalLiquido, bool bordero, bool modalidadeVenda,
                                        const TMinimosParcela &minimos);

} // namespace AtendimentoPedidoRegras
