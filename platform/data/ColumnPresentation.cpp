/*
 * Holds a compile-time table from a column's origin to the display format and typing mask it is
 * shown with, and finds entries in it by binary search. Columns of the same nature share one named
 * presentation, so a change to a constant such as MoneyColumn reaches each column that names it.
 * The search relies on the table's order, which less defines, sorted checks and a static_assert
 * enforces: a misplaced entry stops the build instead of causing missed lookups at run time.
 * FindColumnPresentation hands out pointers into the table, which lives as long as the program.
 */
#include "platform/data/ColumnPresentation.h"

#include "platform/data/EditMask.h"
#include "platform/data/FormatFloat.h"

#include <algorithm>
#include <array>

namespace {

// Phones, CEPs and registration numbers are stored as digits; the display
// masks keep the typing masks' layout.
constexpr QStringView Cep = u"00000-000;0";
// Fourteen digit places: 12345678901234 shows as 12.345.678/9012-34.
constexpr QStringView Cnpj = u"00.000.000/0000-00;0";
// The separators must stand in the same places as in Cnpj, or the number would change its layout
// between being shown and being typed.
constexpr QStringView CnpjTyped = u"99.999.999/9999-99;0;_";
// Eleven digit places: 12345678901 shows as 123.456.789-01.
constexpr QStringView Cpf = u"000.000.000-00;0";
// Kept in step with Cpf, separator by separator, for the same reason as the pair above.
constexpr QStringView CpfTyped = u"999.999.999-99;0;_";

// The display format comes first and the typing mask second. Both are string views, so swapping
// them would still compile. The alignment is left out here and in the constants below, which
// leaves it at 0, by type.
constexpr ColumnPresentation PhoneColumn{ FormatoTelefone, MascaraTelefone };
constexpr ColumnPresentation CepColumn{ Cep, MascaraCep };
// Used for the columns named CGC as well as those named CNPJ.
constexpr ColumnPresentation CnpjColumn{ Cnpj, CnpjTyped };
constexpr ColumnPresentation CpfColumn{ Cpf, CpfTyped };
// A timestamp that holds a day.
constexpr ColumnPresentation DateColumn{ DateDisplayFormatText, {} };
// An amount kept with four decimals or as a float.
constexpr ColumnPresentation MoneyColumn{ MoneyFormatText, {} };
// An invoice's line price: the decimals it has, two at least.
constexpr ColumnPresentation InvoicePriceColumn{ u"###,##0.00###", {} };
// A quantity shows as its general text: decimals only when it has them
// ("2", "2,5"), no thousands dots ("1500000").
constexpr ColumnPresentation QuantityColumn{ PlainNumberFormatText, {} };
// A count kept as an integer shows thousands dots ("1.500").
constexpr ColumnPresentation CountColumn{ u"###,###,##0", {} };
// A transaction code kept with four decimals ("5102", "5,102").
constexpr ColumnPresentation CodeColumn{ PlainNumberFormatText, {} };
// A rate kept with four decimals shows two.
constexpr ColumnPresentation PercentColumn{ u"##0.00", {} };

// One row of the table. The presentation is held by value, so each row carries its own copy of the
// shared constant's views, and the texts behind them are literals or constants that are never
// freed.
struct Entry
{
    // The whole "TABLE.COLUMN" is the key. Nothing is inherited from a table or from a column of
    // the same name elsewhere: TBCLIENTES.CPF1, CPF2 and CPF3 each need a row, and so does CEP
    // under each table that has it.
    QStringView origin;
    ColumnPresentation presentation;
};

// Sorted by origin.
constexpr auto Columns = std::to_array<Entry>({
    { u"ASSISTENCIA_DTFABRICACAO.DT_FABRICACAO", DateColumn },
    { u"ASSISTENCIA_PRODUTO.DT_FABRICACAO", DateColumn },
    { u"ASSISTENCIA_PRODUTO.QT_PRODUTO", QuantityColumn },
    { u"AUTORIZACAO_VENDA.CNPJ", CnpjColumn },
    { u"AUTORIZACAO_VENDA_PRODUTO.QT_PRODUTO", QuantityColumn },
    { u"CHEQUEDEVOLVIDO.DT_BAIXA", DateColumn },
    { u"CHEQUEDEVOLVIDO.DT_VENCIMENTO", DateColumn },
    { u"CHEQUEDEVOLVIDO.DT_VENCIMENTO_CHEQUE_REF", DateColumn },
    { u"CLIENTE.CNPJ", CnpjColumn },
    { u"CLIENTE.CPF", CpfColumn },
    { u"CLIENTERESUMO.DT_NF_MAIOR_VENDA", DateColumn },
    { u"CLIENTERESUMO.DT_NF_PRIMEIRA_VENDA", DateColumn },
    { u"CLIENTERESUMO.DT_NF_ULTIMA_VENDA", DateColumn },
    { u"CLIENTERESUMO.VL_CHEQUE_DEVOLVIDO", MoneyColumn },
    { u"CLIENTERESUMO.VL_NF_MAIOR_VENDA", MoneyColumn },
    { u"CLIENTERESUMO.VL_NF_PRIMEIRA_VENDA", MoneyColumn },
    { u"CLIENTERESUMO.VL_NF_ULTIMA_VENDA", MoneyColumn },
    { u"COMISSAO.DT_FINAL", DateColumn },
    { u"COMISSAO.DT_INICIAL", DateColumn },
    { u"COMISSAO.DT_PAGAMENTO", DateColumn },
    { u"COMPOSICAOCARGA.DT_COMPOSICAO", DateColumn },
    { u"CONTASRECEBER.DT_BAIXA", DateColumn },
    { u"CONTASRECEBER.DT_CARTORIO", DateColumn },
    { u"CONTASRECEBER.DT_PROTESTO", DateColumn },
    { u"CONTASRECEBER.DT_REMESSA", DateColumn },
    { u"CONTASRECEBER.DT_VENCIMENTO", DateColumn },
    { u"CONTASRECEBER.DT_VENCIMENTO_CHEQUE", DateColumn },
    { u"CRCHEQUESDEV.CHEQUE_VCT", DateColumn },
    { u"CRCHEQUESDEV.DTBAIXA", DateColumn },
    { u"CRCHEQUESDEV.DTVENC", DateColumn },
    { u"ENDERECO.CEP", CepColumn },
    { u"ENDERECO.CNPJ_ENTREGA", CnpjColumn },
    { u"ENDERECO.CPF_ENTREGA", CpfColumn },
    { u"ENDERECO.DT_VALIDADE_SUFRAMA", DateColumn },
    { u"FTNFSAIDA.CODTNS", CodeColumn },
    { u"FTNFSAIDA.DTPEDIDO", DateColumn },
    { u"FTNFSAIDA.DTSAIDA", DateColumn },
    { u"FTNFSAIDA.DTSISTEMA", DateColumn },
    { u"FTNFSAIDACOR.QUANT", QuantityColumn },
    { u"FTNFSAIDADUP.ABATIMENTO", MoneyColumn },
    { u"FTNFSAIDADUP.BONIFICACAO", MoneyColumn },
    { u"FTNFSAIDADUP.CHEQUE_VCT", DateColumn },
    { u"FTNFSAIDADUP.DATA_REMESSA", DateColumn },
    { u"FTNFSAIDADUP.DESCONTOS", MoneyColumn },
    { u"FTNFSAIDADUP.DESC_CONC", MoneyColumn },
    { u"FTNFSAIDADUP.DESP_COBR", MoneyColumn },
    { u"FTNFSAIDADUP.DTBAIXA", DateColumn },
    { u"FTNFSAIDADUP.DTVENC", DateColumn },
    { u"FTNFSAIDADUP.DT_CARTORIO", DateColumn },
    { u"FTNFSAIDADUP.DT_DEVOL", DateColumn },
    { u"FTNFSAIDADUP.DT_LIM_DESC", DateColumn },
    { u"FTNFSAIDADUP.DT_PROTESTO", DateColumn },
    { u"FTNFSAIDADUP.JUROS", MoneyColumn },
    { u"FTNFSAIDADUP.JUROS_DIA", MoneyColumn },
    { u"FTNFSAIDADUP.VALOR", MoneyColumn },
    { u"FTNFSAIDAPRO.ALIQIPI", PercentColumn },
    { u"FTNFSAIDAPRO.CODTNS", CodeColumn },
    { u"FTNFSAIDAPRO.PRECO_ORIGINAL", InvoicePriceColumn },
    { u"FTNFSAIDAPRO.PVENDA", InvoicePriceColumn },
    { u"FTNFSAIDAPRO.QUANT", QuantityColumn },
    { u"GRUPO_VOLUME_NEGOCIO.QT_ANO_ATUAL", CountColumn },
    { u"GRUPO_VOLUME_NEGOCIO.QT_MES_ANTERIOR", CountColumn },
    { u"GRUPO_VOLUME_NEGOCIO.QT_MES_ATUAL", CountColumn },
    { u"GRUPO_VOLUME_NEGOCIO.QT_PROJETADO_ANO_ATUAL", CountColumn },
    { u"GRUPO_VOLUME_NEGOCIO.QT_PROJETADO_MES_ATUAL", CountColumn },
    { u"GRUPO_VOLUME_NEGOCIO.QT_SEMANA_ANTERIOR", CountColumn },
    { u"GRUPO_VOLUME_NEGOCIO.QT_SEMANA_ATUAL", CountColumn },
    { u"NOTAFISCALSAIDACOR.QUANTIDADE", QuantityColumn },
    { u"NOTAFISCALSAIDACOR.QUANTIDADE_CONVERSAO", QuantityColumn },
    { u"PEDIDO.DT_EMISSAO", DateColumn },
    { u"PEDIDO.DT_PEDIDO", DateColumn },
    { u"PEDIDO.DT_PRAZO_ENTREGA", DateColumn },
    { u"PEDIDO.DT_SAIDA", DateColumn },
    { u"PEDIDO_ITEM.DT_FABRICACAO", DateColumn },
    { u"PEDIDO_ITEM.QT_PRODUTO", QuantityColumn },
    { u"PEDIDO_ITEM_DERIVACAO.QT_DERIVACAO", QuantityColumn },
    { u"PEDIDO_RESUMO.DT_EMISSAO", DateColumn },
    { u"PEDIDO_RESUMO.DT_ENTREGA", DateColumn },
    { u"PEDIDO_RESUMO.DT_PEDIDO", DateColumn },
    { u"PEDIDO_RESUMO.DT_PRAZO_ENTREGA", DateColumn },
    { u"PEDIDO_RESUMO.DT_SAIDA", DateColumn },
    { u"PEDIDO_RESUMO.DT_SISTEMA", DateColumn },
    { u"RESUMO_FAMILIA_CLIENTE.QT_CLIENTE_ANO_ATUAL", CountColumn },
    { u"RESUMO_FAMILIA_CLIENTE.QT_CLIENTE_MES_ANTERIOR", CountColumn },
    { u"RESUMO_FAMILIA_CLIENTE.QT_CLIENTE_MES_ATUAL", CountColumn },
    { u"RESUMO_FAMILIA_CLIENTE.QT_CLIENTE_SEMANA_ANTERIOR", CountColumn },
    { u"RESUMO_FAMILIA_CLIENTE.QT_CLIENTE_SEMANA_ATUAL", CountColumn },
    { u"RESUMO_FAMILIA_CLIENTE.QT_PRODUTO_ANO_ATUAL", CountColumn },
    { u"RESUMO_FAMILIA_CLIENTE.QT_PRODUTO_MES_ANTERIOR", CountColumn },
    { u"RESUMO_FAMILIA_CLIENTE.QT_PRODUTO_MES_ATUAL", CountColumn },
    { u"RESUMO_FAMILIA_CLIENTE.QT_PRODUTO_SEMANA_ANTERIOR", CountColumn },
    { u"RESUMO_FAMILIA_CLIENTE.QT_PRODUTO_SEMANA_ATUAL", CountColumn },
    { u"SITUACAO_CLIENTE.QT_ANO_ANTERIOR", CountColumn },
    { u"SITUACAO_CLIENTE.QT_ATUAL", CountColumn },
    { u"SITUACAO_CLIENTE.QT_MES_ANTERIOR", CountColumn },
    { u"SITUACAO_CLIENTE.QT_SEMANA_ANTERIOR", CountColumn },
    { u"TABELA_PRECO_ITEM.QUANTIDADE", QuantityColumn },
    { u"TABELA_PRECO_ITEM_CLIENTE.QUANTIDADE", QuantityColumn },
    { u"TBASSISTENCIAS.DT_ASSISTENCIA", DateColumn },
    { u"TBASSISTENCIASPRODUTOS.QUANTIDADE", QuantityColumn },
    { u"TBCIDADES.CEP", CepColumn },
    { u"TBCLIENTES.CEP", CepColumn },
    { u"TBCLIENTES.CEP_COB", CepColumn },
    { u"TBCLIENTES.CEP_ENT", CepColumn },
    { u"TBCLIENTES.CGC", CnpjColumn },
    { u"TBCLIENTES.CGC_COB", CnpjColumn },
    { u"TBCLIENTES.CODTNS", CodeColumn },
    { u"TBCLIENTES.CODTNS_SUFRAMA", CodeColumn },
    { u"TBCLIENTES.CPF", CpfColumn },
    { u"TBCLIENTES.CPF1", CpfColumn },
    { u"TBCLIENTES.CPF2", CpfColumn },
    { u"TBCLIENTES.CPF3", CpfColumn },
    { u"TBCLIENTES.DATACAD", DateColumn },
    { u"TBCLIENTES.DATAFUND", DateColumn },
    { u"TBCLIENTES.FAX", PhoneColumn },
    { u"TBCLIENTES.FONE1", PhoneColumn },
    { u"TBCLIENTES.FONE2", PhoneColumn },
    { u"TBCLIENTES.VALID_SUFRAMA", DateColumn },
    { u"TBCLIENTESCONT.FAX", PhoneColumn },
    { u"TBCLIENTESCONT.FONE1", PhoneColumn },
    { u"TBCLIENTESCONT.FONE2", PhoneColumn },
    { u"TBCLIENTESRES.DATA1", DateColumn },
    { u"TBCLIENTESRES.DATA2", DateColumn },
    { u"TBCORES.DTESTOQUE", DateColumn },
    { u"TBCORES.DTLINHA", DateColumn },
    { u"TBPRODUTOSICMSSUB.ALIQUOTA", PercentColumn },
    { u"TBPRODUTOSICMSSUB.PERCPREVISTO", PercentColumn },
    { u"TBREPRESE.INICIOATV", DateColumn },
    { u"TBTABPRECPRO.DATATAB", DateColumn },
    { u"TBTABPRECPRO.PVENDA", MoneyColumn },
    { u"TBTABPRECPROCLIENTE.DATATAB", DateColumn },
    { u"TBTRANSEMP.CODTNS", CodeColumn },
    { u"TBTRANSEMP.VDDESCICMS_PERC", PercentColumn },
    { u"TELEFONE.NUMERO", PhoneColumn },
    { u"VDCOTASREGIAOFAMILIA.QT_CANCELADA", QuantityColumn },
    { u"VDCOTASREGIAOFAMILIA.QT_COTA", QuantityColumn },
    { u"VDCOTASREGIAOFAMILIA.QT_EXCLUIDA", QuantityColumn },
    { u"VDCOTASREGIAOFAMILIA.QT_PEDIDO", QuantityColumn },
    { u"VDCOTASREGIAOPRODUTOS.QT_CANCELADA", QuantityColumn },
    { u"VDCOTASREGIAOPRODUTOS.QT_COTA", QuantityColumn },
    { u"VDCOTASREGIAOPRODUTOS.QT_EXCLUIDA", QuantityColumn },
    { u"VDCOTASREGIAOPRODUTOS.QT_PEDIDO", QuantityColumn },
    { u"VDPEDIDOS.CEP_ENT", CepColumn },
    { u"VDPEDIDOS.CGC", CnpjColumn },
    { u"VDPEDIDOS.CODTNS", CodeColumn },
    { u"VDPEDIDOS.DESCICMS_PERC", PercentColumn },
    { u"VDPEDIDOS.DTEMISSAO", DateColumn },
    { u"VDPEDIDOS.DTPEDIDO", DateColumn },
    { u"VDPEDIDOS.DTSAIDA", DateColumn },
    { u"VDPEDIDOS.DTSISTEMA", DateColumn },
    { u"VDPEDIDOS.DT_PRAZO_ENTREGA", DateColumn },
    { u"VDPEDIDOSCOR.QUANT", QuantityColumn },
    { u"VDPEDIDOSPRO.ALIQIPI", PercentColumn },
    { u"VDPEDIDOSPRO.CODTNS", CodeColumn },
    { u"VDPEDIDOSPRO.DESCICMS_PERC", PercentColumn },
    { u"VDPEDIDOSPRO.QUANT", QuantityColumn },
});

// The one ordering used both to check the table and to search it; if the two differed, a table
// that passed the check could still hide entries from the search.
constexpr bool less(QStringView a, QStringView b)
{
    // Compares UTF-16 units by number, without locale or case folding, and can run at compile
    // time. The dot (0x2E) comes before letters and the underscore (0x5F) after capitals, so
    // CLIENTE.CPF precedes CLIENTERESUMO.DT_NF_MAIOR_VENDA, and DTVENC precedes DT_CARTORIO within
    // FTNFSAIDADUP. A key that is the beginning of another comes first: TBCLIENTES.CPF, then
    // TBCLIENTES.CPF1.
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(), b.utf16() + b.size());
}

// Compares neighbours only, which is enough because the ordering is transitive.
constexpr bool sorted()
{
    for (std::size_t i = 1; i < Columns.size(); ++i) {
        // Strictly ascending: an origin listed twice is not less than itself, so a duplicate fails
        // here too. Otherwise the search would find the first of the two rows and the second would
        // have no effect.
        if (!less(Columns[i - 1].origin, Columns[i].origin))
            return false;
    }
    return true;
}
// A new row must go in at its place by less, not at the end of its group of tables. In an editor
// that sorts by locale or ignores punctuation the result can differ from this order and fail here.
static_assert(sorted(), "the columns are looked up by halves: keep them sorted");

} // namespace

// The match is exact and case-sensitive, so "cliente.cpf" finds nothing, and neither does an empty
// origin. The pointer returned is never to be freed and may be kept, since the table is constant.
const ColumnPresentation *FindColumnPresentation(QStringView origin)
{
    // Finds the first row whose origin is not less than the key, halving the range each time:
    // about eight comparisons for the whole table.
    const auto it = std::lower_bound(Columns.begin(), Columns.end(), origin,
                                     [](const Entry &entry, QStringView key) { return less(entry.origin, key); });
    // lower_bound gives a neighbour when the key is absent, so equality must be checked. A key
    // past the last row gives end(), which must be ruled out before it is dereferenced.
    return it != Columns.end() && it->origin == origin ? &it->presentation : nullptr;
}
