/*
 * Computes an order item's amounts and taxes, finds the price limits that apply to it, and checks
 * an order's price floors and instalment count. An item passes as a plain value: LerItemPedido
 * takes it from the dataset row, calcularProdutos sets gross, IPI and discount, calculaImposto
 * adds the taxes on top, and GravarItemPedido puts the result back without posting. calculaImposto
 * does no queries of its own; LerFontesImposto gathers its rates beforehand. For the floor, the
 * commission bracket, customer and table rows are looked up separately and PisoSalvar chooses
 * among them. The functions keep no state between calls, and the queries run in the caller's
 * transaction.
 */
#include "client/sales/AtendimentoPedidoRegras.h"

#include "platform/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/FbStatement.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/Numeric.h"
#include "qn/utils/QNFunctions.h"

#include <algorithm>
#include <cmath>

using QNFunctions::ArredondaValor;

namespace AtendimentoPedidoRegras {

namespace {

// Takes long double so that a product or quotient computed in that type is rounded once, not
// narrowed to double first.
double round2(long double valor)
{
    return ArredondaValor(valor, 2);
}

// A null column reads as 0, so a rate or floor left null behaves like one stored as zero.
double numero(const FbStatement &consulta, QStringView coluna)
{
    const int indice = consulta.columnIndex(coluna);
    return consulta.isNull(indice) ? 0.0 : consulta.getDouble(indice);
}

QString texto(const FbStatement &consulta, QStringView coluna)
{
    const int indice = consulta.columnIndex(coluna);
    return consulta.isNull(indice) ? QString() : consulta.getString(indice);
}

// The columns carry the alias T, so a query that inserts this list must name TABELA_PRECO_ITEM as
// T.
const QString ColunasLimite = QStringLiteral(
    "T.ID_TABELA_PRECO_ITEM, T.VL_PRECO_VENDA, T.VL_PRECO_VENDA_ABAIXO, T.VL_PRECO_VENDA_ABAIXO_AVISTA, "
    "T.VL_PRECO_VENDA_ACIMA, T.PC_COMISSAO");

// Runs a query whose parameters are already set and keeps its first row only, so the query's ORDER
// BY decides which limits win. No row gives an empty optional, which callers tell apart from a row
// full of zeros. The columns are found by name, so a query may take them from another table as
// long as the names match.
std::optional<TLimitePreco> lerLimite(FbStatement &consulta)
{
    consulta.open();
    if (!consulta.fetch())
        return std::nullopt;
    TLimitePreco linha;
    linha.ID_TABELA_PRECO_ITEM = consulta.getInt64(consulta.columnIndex(u"ID_TABELA_PRECO_ITEM"));
    linha.VL_PRECO_VENDA = numero(consulta, u"VL_PRECO_VENDA");
    linha.VL_PRECO_VENDA_ABAIXO = numero(consulta, u"VL_PRECO_VENDA_ABAIXO");
    linha.VL_PRECO_VENDA_ABAIXO_AVISTA = numero(consulta, u"VL_PRECO_VENDA_ABAIXO_AVISTA");
    linha.VL_PRECO_VENDA_ACIMA = numero(consulta, u"VL_PRECO_VENDA_ACIMA");
    linha.PC_COMISSAO = numero(consulta, u"PC_COMISSAO");
    return linha;
}

} // namespace

double PrecoUnitario(double valor)
{
    return round2(valor);
}

// NaN and the infinities are refused before the range is tested; both bounds are accepted.
bool PrecoGravavel(double valor)
{
    // The price columns hold 13 digits with 2 decimals.
    return std::isfinite(valor) && valor >= 0 && valor <= 99999999999.99;
}

// First step of an item's pricing; calculaImposto needs the IPI left here. Example: 3 units at
// 10.00, original price 12.00, IPI 5% give gross 30.00, IPI 1.50, net 31.50 and discount 6.00. Bad
// input raises before anything is computed, and since the item is a copy the caller's values stay
// as they were. The finite test on the quantity is needed because NaN would pass the comparison
// with 0.
TItemPedidoValores calcularProdutos(TItemPedidoValores item, double PC_IPI)
{
    // An item has some. Past the columns' 8 digits only as stored before the
    // edits took that range: the edits and the item's checks refuse it typed.
    if (!std::isfinite(item.QT_PRODUTO) || item.QT_PRODUTO <= 0)
        throw Exception(QStringLiteral("Quantidade inválida: informe um valor maior que zero e até 999.999,99."));
    if (!PrecoGravavel(item.VL_UNITARIO) || !PrecoGravavel(item.VL_UNITARIO_ORIGINAL))
        throw Exception(PrecoInvalido);
    // The unit price is rounded before it is multiplied: 3 × 1.234 becomes 3 × 1.23 = 3.69, not
    // 3.70. Otherwise the gross would not match the unit price that is stored.
    item.VL_UNITARIO = PrecoUnitario(item.VL_UNITARIO);
    item.VL_TOTAL_BRUTO = round2((long double)item.QT_PRODUTO * item.VL_UNITARIO);
    // IPI is taken on the gross already rounded.
    item.VL_IPI = PC_IPI > 0 ? round2(PC_IPI * ((long double)item.VL_TOTAL_BRUTO / 100)) : 0.0;
    item.VL_TOTAL_LIQUIDO = round2((long double)item.VL_IPI + item.VL_TOTAL_BRUTO);
    // A price above the original gives a negative discount, which is how a surcharge shows: 3
    // units at 13.00 against 12.00 give -3.00.
    item.VL_DESCONTO = round2((long double)item.QT_PRODUTO * item.VL_UNITARIO_ORIGINAL - item.VL_TOTAL_BRUTO);
    return item;
}

// Example: 10 units at 10.00 with IPI 5.00 in the base give base 105.00. ICMS at 18% is 18.90.
// With PERCPREVISTO 40 and a substitution rate of 18%, the substitution is 147.00 × 18% - 18.90 =
// 7.56. A 2% ICMS discount is 2.10. The net is then 112.56 and the stored gross 97.90.
TItemPedidoValores calculaImposto(TItemPedidoValores item, const TFontesImposto &fontes)
{
    // The gross is computed again rather than read back: the stored one is
    // already net of the discounts after a first run.
    item.VL_UNITARIO = PrecoUnitario(item.VL_UNITARIO);
    const long double G = round2((long double)item.QT_PRODUTO * item.VL_UNITARIO);
    // The IPI is used as the item holds it, not computed again, so calcularProdutos must run first
    // whenever quantity or price changed.
    const long double I = item.VL_IPI;
    const bool ipiNaBase = Sim(fontes.BO_IPI_BASECALCULO);
    const long double base = ipiNaBase ? G + I : G;
    const TClienteImposto &cliente = fontes.cliente;

    long double icms = 0;
    // Only an exact "N" is taxed. An empty flag, as left by a null column or a product that was
    // not found, gives ICMS 0.
    if (fontes.produto.BO_ISENTO_ICMS == u"N") {
        // Without a city the rates fall back to 0 instead of failing.
        const TImpostoCidade cidade = fontes.cidade.value_or(TImpostoCidade{});
        long double aliquota = 0;
        // A PRODUTOICMS row replaces the city's rate even when its own rate is 0. A customer flag
        // other than "S" takes the contributor rate.
        if (Sim(cliente.BO_CONSUMIDOR_FINAL))
            aliquota = fontes.produtoIcms ? fontes.produtoIcms->ALIQUOTA_CONSUMIDOR : cidade.ALIQ_ICMS_CONSUMIDOR;
        else
            aliquota = fontes.produtoIcms ? fontes.produtoIcms->ALIQUOTA_CONTRIBUINTE : cidade.ALIQ_ICMS_CONTRIBUINTE;
        icms = round2(base * aliquota / 100);
    }

    long double st = 0;
    // All three conditions are required, and the final-consumer flag must be exactly "N": an empty
    // flag takes the contributor rate above yet gets no substitution.
    if (fontes.icmsSubst && Sim(cliente.BO_CALCULA_ICMS_SUBST) && cliente.BO_CONSUMIDOR_FINAL == u"N") {
        const TImpostos &subst = *fontes.icmsSubst;
        long double B = base;
        long double aliquota = subst.ALIQUOTA;
        const QString &regime = cliente.REGIME_APURACAO_ICMS;
        // An empty regime counts as the normal one. A regime matching neither text keeps the plain
        // base, without a margin, and the normal rate.
        if (regime.isEmpty() || regime == u"ICMS_NORMAL") {
            // The base with its margin is rounded before the rate is applied, so the order of the
            // two roundings affects the cents.
            B = round2(B + subst.PERCPREVISTO * B / 100);
        } else if (regime == u"SIMPLES NACIONAL") {
            B = round2(B + subst.PERCPREVISTO_SIMPLES_NACIONAL * B / 100);
            aliquota = subst.ALIQUOTA_SIMPLES_NACIONAL;
        }
        // A destination rate below the own ICMS owes nothing.
        st = std::max<long double>(0, round2(B * aliquota / 100 - icms));
    }

    // The discount percents travel with the ICMSSUBST data, so without such a row both discounts
    // are 0 even when the customer's flags are "S".
    const TImpostos percentuais = fontes.icmsSubst.value_or(TImpostos{});
    // Both discounts are taken on the same base as the ICMS, so they include the IPI when the
    // modality puts it there.
    const long double di = Sim(cliente.BO_POSSUI_DESCONTO_ICMS) ? round2(percentuais.PC_DESCONTO_ICMS * base / 100) : 0;
    const long double dp
        = Sim(cliente.BO_POSSUI_DESCONTO_PISCOFINS) ? round2(percentuais.PC_DESCONTO_PISCOFINS * base / 100) : 0;

    item.VL_IPI = double(I);
    // The discounts reduce only the stored gross, not the net. VL_DESCONTO is left as
    // calcularProdutos set it.
    item.VL_TOTAL_LIQUIDO = round2(G + I + st);
    item.VL_TOTAL_BRUTO = round2(G - dp - di);
    item.VL_ICMS_SUBST = double(st);
    item.VL_ICMS = double(icms);
    item.VL_DESC_PISCOFINS = double(dp);
    item.VL_DESC_ICMS = double(di);
    return item;
}

// Returns a copy of the row's values; changes to it reach the dataset only through
// GravarItemPedido.
TItemPedidoValores LerItemPedido(const DataSet &itens)
{
    const auto valor = [&itens](QStringView coluna) { return itens.fieldByName(coluna).asFloat(); };
    TItemPedidoValores item;
    item.QT_PRODUTO = valor(u"QT_PRODUTO");
    item.VL_UNITARIO = valor(u"VL_UNITARIO");
    item.VL_UNITARIO_ORIGINAL = valor(u"VL_UNITARIO_ORIGINAL");
    item.VL_TOTAL_BRUTO = valor(u"VL_TOTAL_BRUTO");
    item.VL_IPI = valor(u"VL_IPI");
    item.VL_TOTAL_LIQUIDO = valor(u"VL_TOTAL_LIQUIDO");
    item.VL_DESCONTO = valor(u"VL_DESCONTO");
    item.VL_ICMS = valor(u"VL_ICMS");
    item.VL_ICMS_SUBST = valor(u"VL_ICMS_SUBST");
    item.VL_DESC_ICMS = valor(u"VL_DESC_ICMS");
    item.VL_DESC_PISCOFINS = valor(u"VL_DESC_PISCOFINS");
    return item;
}

// QT_PRODUTO and VL_UNITARIO_ORIGINAL are inputs of the pricing and are not written back.
void GravarItemPedido(DataSet &itens, const TItemPedidoValores &item)
{
    const auto gravar = [&itens](QStringView coluna, double valor) {
        // Converted to a decimal with 2 places, so the column gets the exact cents rather than a
        // binary approximation.
        itens.fieldByName(coluna).setAsNumeric(Numeric::fromDouble(valor, 2));
    };
    gravar(u"VL_UNITARIO", item.VL_UNITARIO);
    gravar(u"VL_TOTAL_BRUTO", item.VL_TOTAL_BRUTO);
    gravar(u"VL_IPI", item.VL_IPI);
    gravar(u"VL_TOTAL_LIQUIDO", item.VL_TOTAL_LIQUIDO);
    gravar(u"VL_DESCONTO", item.VL_DESCONTO);
    gravar(u"VL_ICMS", item.VL_ICMS);
    gravar(u"VL_ICMS_SUBST", item.VL_ICMS_SUBST);
    gravar(u"VL_DESC_ICMS", item.VL_DESC_ICMS);
    gravar(u"VL_DESC_PISCOFINS", item.VL_DESC_PISCOFINS);
}

// The lookups depend on one another: the main address gives the city, and the city gives the
// country and state that select the PRODUTOICMS and ICMSSUBST rows. When a step finds nothing, the
// fields after it stay empty and calculaImposto treats them as zero rates.
TFontesImposto LerFontesImposto(FbTransaction &transacao, qint64 cdEmpresa, const QString &cdProduto, qint64 idPessoa,
                                const QString &boIpiBaseCalculo)
{
    TFontesImposto fontes;
    fontes.BO_IPI_BASECALCULO = boIpiBaseCalculo;

    FbStatement produto(transacao,
                        QStringLiteral("SELECT PC_IPI, BO_ISENTO_ICMS FROM PRODUTO "
                                       "WHERE CD_EMPRESA = :CD_EMPRESA AND CD_PRODUTO = :CD_PRODUTO"));
    produto.setInt64(u"CD_EMPRESA", cdEmpresa);
    produto.setString(u"CD_PRODUTO", cdProduto);
    produto.open();
    const bool produtoExiste = produto.fetch();
    if (produtoExiste) {
        fontes.produto.PC_IPI = numero(produto, u"PC_IPI");
        fontes.produto.BO_ISENTO_ICMS = texto(produto, u"BO_ISENTO_ICMS");
    }

    FbStatement cliente(transacao,
                        QStringLiteral("SELECT BO_CONSUMIDOR_FINAL, BO_CALCULA_ICMS_SUBST, REGIME_APURACAO_ICMS, "
                                       "BO_POSSUI_DESCONTO_ICMS, BO_POSSUI_DESCONTO_PISCOFINS "
                                       "FROM CLIENTE WHERE ID_PESSOA = :ID_PESSOA"));
    cliente.setInt64(u"ID_PESSOA", idPessoa);
    cliente.open();
    if (cliente.fetch()) {
        fontes.cliente.BO_CONSUMIDOR_FINAL = texto(cliente, u"BO_CONSUMIDOR_FINAL");
        fontes.cliente.BO_CALCULA_ICMS_SUBST = texto(cliente, u"BO_CALCULA_ICMS_SUBST");
        fontes.cliente.REGIME_APURACAO_ICMS = texto(cliente, u"REGIME_APURACAO_ICMS");
        fontes.cliente.BO_POSSUI_DESCONTO_ICMS = texto(cliente, u"BO_POSSUI_DESCONTO_ICMS");
        fontes.cliente.BO_POSSUI_DESCONTO_PISCOFINS = texto(cliente, u"BO_POSSUI_DESCONTO_PISCOFINS");
    }

    // The customer is read before this return, so its flags are filled even for an unknown
    // product; the state lookups, which need the product, are skipped.
    if (!produtoExiste)
        return fontes;

    // The ORDER BY makes the choice repeatable when a customer has more than one main address: the
    // lowest ID_ENDERECO wins.
    FbStatement cidade(transacao,
                       QStringLiteral("SELECT FIRST 1 C.PAIS, C.SIGLA, C.ALIQ_ICMS_CONTRIBUINTE, "
                                      "C.ALIQ_ICMS_CONSUMIDOR, C.PC_DESCONTO_ICMS, C.PC_DESCONTO_PISCOFINS "
                                      "FROM ENDERECO E JOIN CIDADE C ON C.CODCID = E.CODCID "
                                      "WHERE E.ID_PESSOA = :ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S' "
                                      "ORDER BY E.ID_ENDERECO"));
    cidade.setInt64(u"ID_PESSOA", idPessoa);
    cidade.open();
    if (!cidade.fetch())
        return fontes;
    fontes.cidade
        = TImpostoCidade{ numero(cidade, u"ALIQ_ICMS_CONTRIBUINTE"), numero(cidade, u"ALIQ_ICMS_CONSUMIDOR") };
    const QString pais = texto(cidade, u"PAIS");
    const QString estado = texto(cidade, u"SIGLA");
    // The first row of a query by company, product, country and state.
    const auto abrirNoEstado = [&](FbStatement &consulta) {
        // Both queries below must use these four parameter names, whatever their columns are
        // called; PRODUTOICMS, for one, compares :CD_EMPRESA with ID_EMPRESA.
        consulta.setInt64(u"CD_EMPRESA", cdEmpresa);
        consulta.setString(u"CD_PRODUTO", cdProduto);
        consulta.setString(u"PAIS", pais);
        consulta.setString(u"ESTADO", estado);
        consulta.open();
        return consulta.fetch();
    };

    FbStatement produtoIcms(transacao,
                            QStringLiteral("SELECT FIRST 1 ALIQUOTA_CONTRIBUINTE, ALIQUOTA_CONSUMIDOR FROM PRODUTOICMS "
                                           "WHERE ID_EMPRESA = :CD_EMPRESA "
                                           // A key longer than its column finds no row instead of failing.
                                           "AND ID_PRODUTO = CAST(:CD_PRODUTO AS VARCHAR(255)) "
                                           "AND PAIS = CAST(:PAIS AS VARCHAR(255)) "
                                           "AND ESTADO = CAST(:ESTADO AS VARCHAR(255)) ORDER BY ID_ICMS"));
    if (abrirNoEstado(produtoIcms))
        fontes.produtoIcms = TImpostosProdutoICMS{ numero(produtoIcms, u"ALIQUOTA_CONTRIBUINTE"),
                                                   numero(produtoIcms, u"ALIQUOTA_CONSUMIDOR") };

    FbStatement subst(transacao,
                      QStringLiteral("SELECT FIRST 1 ALIQUOTA, PERCPREVISTO, PERCPREVISTO_SIMPLES_NACIONAL, "
                                     "ALIQUOTA_SIMPLES_NACIONAL FROM ICMSSUBST "
                                     "WHERE CD_EMPRESA = :CD_EMPRESA AND CD_PRODUTO = :CD_PRODUTO "
                                     "AND PAIS = :PAIS AND ESTADO = :ESTADO ORDER BY ID_ICMSSUBST"));
    if (abrirNoEstado(subst)) {
        TImpostos impostos;
        impostos.ALIQUOTA = numero(subst, u"ALIQUOTA");
        impostos.PERCPREVISTO = numero(subst, u"PERCPREVISTO");
        impostos.PERCPREVISTO_SIMPLES_NACIONAL = numero(subst, u"PERCPREVISTO_SIMPLES_NACIONAL");
        impostos.ALIQUOTA_SIMPLES_NACIONAL = numero(subst, u"ALIQUOTA_SIMPLES_NACIONAL");
        // These two percents come from the city row, so the `cidade` statement must still be open
        // on its fetched row here.
        impostos.PC_DESCONTO_ICMS = numero(cidade, u"PC_DESCONTO_ICMS");
        impostos.PC_DESCONTO_PISCOFINS = numero(cidade, u"PC_DESCONTO_PISCOFINS");
        fontes.icmsSubst = impostos;
    }
    return fontes;
}

// The texts are compared exactly, case included; any other condition is priced as a term sale.
bool CondicaoAVista(const QString &tpCondicao)
{
    return tpCondicao == u"A VISTA" || tpCondicao == u"ANTECIPADA";
}

// A floor of 0 takes part in the comparison: 90.00 and 0 give 0, which VerificaPisoSalvar reads as
// no floor.
double MenorPisoAVista(const TLimitePreco &linha)
{
    return linha.VL_PRECO_VENDA_ABAIXO < linha.VL_PRECO_VENDA_ABAIXO_AVISTA ? linha.VL_PRECO_VENDA_ABAIXO
                                                                            : linha.VL_PRECO_VENDA_ABAIXO_AVISTA;
}

// QUANTIDADE acts as a minimum and PRAZO_MEDIO as a maximum. Example: 10 units at 95.00 with an
// average term of 30 meet a row with quantity 5, term 45 and band 90.00 to 100.00, but not one
// with quantity 12 or term 28. For a cash sale the lower bound is the cash floor; the upper bound
// is the same for both.
QString SqlPrecoComissao()
{
    return QStringLiteral("SELECT FIRST 1 %1 FROM TABELA_PRECO_ITEM T "
                          "WHERE T.ID_TABELA_PRECO = :PID_TABELA AND T.CD_EMPRESA = :PCD_EMPRESA "
                          "AND T.CD_PRODUTO = :PCD_PRODUTO AND T.QUANTIDADE <= CAST(:PQUANTIDADE AS NUMERIC(18,2)) "
                          "AND T.PRAZO_MEDIO >= :PPZ_MEDIO "
                          "AND (CASE WHEN :PAVISTA = 'S' THEN T.VL_PRECO_VENDA_ABAIXO_AVISTA "
                          // The price as typed, not as the bracket's narrower columns hold it.
                          "ELSE T.VL_PRECO_VENDA_ABAIXO END) <= CAST(:PVL_PRODUTO AS NUMERIC(18,2)) "
                          "AND T.VL_PRECO_VENDA_ACIMA >= CAST(:PVL_PRODUTO AS NUMERIC(18,2)) "
                          "ORDER BY T.PC_COMISSAO DESC, T.ID_TABELA_PRECO_ITEM")
        .arg(ColunasLimite);
}

std::optional<TLimitePreco> TPrecoComissao(FbTransaction &transacao, const TParametrosComissao &parametros)
{
    FbStatement consulta(transacao, SqlPrecoComissao());
    consulta.setInt64(u"PID_TABELA", parametros.PID_TABELA);
    consulta.setInt64(u"PCD_EMPRESA", parametros.PCD_EMPRESA);
    consulta.setString(u"PCD_PRODUTO", parametros.PCD_PRODUTO);
    consulta.setDouble(u"PQUANTIDADE", parametros.PQUANTIDADE);
    consulta.setDouble(u"PPZ_MEDIO", parametros.PPZ_MEDIO);
    consulta.setString(u"PAVISTA", parametros.PAVISTA ? u"S" : u"N");
    // The price is rounded to the cents as an exact decimal, so one equal to a band's limit is not
    // lost to a binary fraction.
    consulta.setNumeric(u"PVL_PRODUTO", Numeric::fromDouble(PrecoUnitario(parametros.PVL_PRODUTO), 2));
    return lerLimite(consulta);
}

// Unlike TPrecoComissao, this looks at neither quantity, term nor price, so it can find limits for
// an item that meets no bracket.
std::optional<TLimitePreco> TValidaPrecos(FbTransaction &transacao, qint64 idTabela, const QString &cdProduto,
                                          qint64 cdEmpresa)
{
    FbStatement consulta(transacao,
                         QStringLiteral("SELECT FIRST 1 %1 FROM TABELA_PRECO_ITEM T "
                                        "WHERE T.ID_TABELA_PRECO = :PID_TAB AND T.CD_PRODUTO = :PCD_PRODUTO "
                                        "AND T.CD_EMPRESA = :PCD_EMPRESA "
                                        "ORDER BY T.BO_PRINCIPAL DESC, T.ID_TABELA_PRECO_ITEM")
                             .arg(ColunasLimite));
    consulta.setInt64(u"PID_TAB", idTabela);
    consulta.setString(u"PCD_PRODUTO", cdProduto);
    consulta.setInt64(u"PCD_EMPRESA", cdEmpresa);
    return lerLimite(consulta);
}

// The join is there for the filters and the main-row order, since table, product and company are
// on T; the limits themselves come from the customer's row.
std::optional<TLimitePreco> TValidaPorClienteSalvar(FbTransaction &transacao, qint64 idPessoa, qint64 idTabela,
                                                    const QString &cdProduto, qint64 cdEmpresa)
{
    FbStatement consulta(
        transacao,
        QStringLiteral("SELECT FIRST 1 C.ID_TABELA_PRECO_ITEM, C.VL_PRECO_VENDA, C.VL_PRECO_VENDA_ABAIXO, "
                       "C.VL_PRECO_VENDA_ABAIXO_AVISTA, C.VL_PRECO_VENDA_ACIMA, C.PC_COMISSAO "
                       "FROM TABELA_PRECO_ITEM_CLIENTE C "
                       "JOIN TABELA_PRECO_ITEM T ON T.ID_TABELA_PRECO_ITEM = C.ID_TABELA_PRECO_ITEM "
                       "WHERE C.ID_PESSOA = :PID_PESSOA AND T.ID_TABELA_PRECO = :PID_TABELA_PRECO "
                       "AND T.CD_PRODUTO = :CD_PRODUTO AND T.CD_EMPRESA = :CD_EMPRESA "
                       "ORDER BY T.BO_PRINCIPAL DESC, C.ID_TABELA_PRECO_ITEM_CLIENTE"));
    consulta.setInt64(u"PID_PESSOA", idPessoa);
    consulta.setInt64(u"PID_TABELA_PRECO", idTabela);
    consulta.setString(u"CD_PRODUTO", cdProduto);
    consulta.setInt64(u"CD_EMPRESA", cdEmpresa);
    return lerLimite(consulta);
}

// A commission bracket comes before the customer's row, and that before the table's. Example: a
// term sale without a bracket, whose row has floor 0 and sale price 80.00, gets a floor of 80.00.
double PisoSalvar(const QString &tpCondicao, const std::optional<TLimitePreco> &tabela,
                  const std::optional<TLimitePreco> &cliente, const std::optional<TLimitePreco> &faixa)
{
    // The customer's row replaces the table's as a whole; a zero in it is not filled in from the
    // table.
    const std::optional<TLimitePreco> &linha = cliente ? cliente : tabela;
    if (CondicaoAVista(tpCondicao)) {
        if (faixa)
            return MenorPisoAVista(*faixa);
        return linha ? MenorPisoAVista(*linha) : 0.0;
    }
    // A bracket's floor is returned even when it is 0; the fallback to the sale price applies only
    // to the customer or table row.
    if (faixa)
        return faixa->VL_PRECO_VENDA_ABAIXO;
    if (!linha)
        return 0.0;
    return linha->VL_PRECO_VENDA_ABAIXO > 0 ? linha->VL_PRECO_VENDA_ABAIXO : linha->VL_PRECO_VENDA;
}

std::optional<QString> VerificaPisoSalvar(double vlUnitario, double piso, const QString &dsProduto)
{
    // A price equal to the floor passes: against 90.00, 90.00 is accepted and 89.99 refused.
    if (piso == 0 || !(vlUnitario < piso))
        return std::nullopt;
    return QStringLiteral("O Valor unitário do produto %1 é menor que o valor mínimo R$ %2 permitido para a "
                          "condição de pagamento selecionada.")
        .arg(dsProduto, FloatToStr(piso));
}

int MaximoParcelas(double vlTotalLiquido, double vlMinimoParcela)
{
    // Written as a negation so that NaN is refused along with 0 and negatives, before the
    // division.
    if (!(vlMinimoParcela > 0))
        throw Exception(QStringLiteral("O valor mínimo das parcelas da região não foi informado."));
    // Rounds to the nearest count, not down: 280.00 with a minimum of 100.00 allows 3. A total of
    // 40.00 rounds to 0 and is raised to 1, so a single payment is accepted whatever the total.
    const int parcelas = int(ArredondaValor((long double)vlTotalLiquido / vlMinimoParcela, 0));
    return std::max(parcelas, 1);
}

std::optional<QString> VerificaParcelas(int qtParcelas, double vlTotalLiquido, bool bordero, bool modalidadeVenda,
                                        const TMinimosParcela &minimos)
{
    // Bank collection is decided here alone and does not go on to the trade-bill minimum, whatever
    // the modality. A minimum of 0 or less raises from MaximoParcelas instead of returning a
    // refusal.
    if (bordero) {
        if (qtParcelas > MaximoParcelas(vlTotalLiquido, minimos.VL_MINIMO_BOLETO))
            return QStringLiteral("O valor mínimo das parcelas para boleto deve ser maior que R$ ")
                + FloatToStr(minimos.VL_MINIMO_BOLETO);
        return std::nullopt;
    }
    // The modality is tested first, so an order that is neither bank collection nor a sale
    // modality passes without its region's minimum being looked at, even if that is 0.
    if (modalidadeVenda && qtParcelas > MaximoParcelas(vlTotalLiquido, minimos.VL_MINIMO_DUPLICATA))
        return QStringLiteral("O valor mínimo das parcelas para duplicata deve ser maior que R$ ")
            + FloatToStr(minimos.VL_MINIMO_DUPLICATA);
    return std::nullopt;
}

} // namespace AtendimentoPedidoRegras
