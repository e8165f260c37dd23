/*
 * Works out new prices for a percentage discount or surcharge and decides how far down the
 * selection it may go. AplicarDesconto checks the percentage, then takes the items in order:
 * NovoPreco gives the price, LimitesDesconto the floor and ceiling, and the first price refused
 * ends the run. It works on a copy of the items, so the caller's list stays as it was and the
 * result carries the changed one.
 */
#include "client/sales/DescontoAcrescimoRegras.h"

#include "qn/utils/QNFunctions.h"

#include <cmath>

using QNFunctions::ArredondaValor;

namespace DescontoAcrescimoRegras {

using AtendimentoPedidoRegras::MenorPisoAVista;

double NovoPreco(double percentual, double vlUnitario)
{
    const long double variacao = (long double)percentual * vlUnitario / 100;
    // The discount is rounded as a positive amount and then subtracted, so both signs round alike:
    // 5 % of 33.33 is 1.6665, rounded to 1.67, which gives 35.00 as a surcharge and 31.66 as a
    // discount.
    if (percentual < 0)
        return ArredondaValor((long double)vlUnitario - ArredondaValor(std::fabs(variacao), 2), 2);
    return ArredondaValor((long double)vlUnitario + ArredondaValor(variacao, 2), 2);
}

TLimitesItem LimitesDesconto(bool aVista, const std::optional<TLimitePreco> &tabela,
                             const std::optional<TLimitePreco> &cliente, const std::optional<TLimitePreco> &faixa,
                             double vlUnitarioOriginal)
{
    // The customer row replaces the table row as a whole; its fields are not mixed with the
    // table's.
    const TLimitePreco linha = cliente ? *cliente : tabela.value_or(TLimitePreco{});
    TLimitesItem limites;
    if (aVista) {
        limites = { MenorPisoAVista(linha), linha.VL_PRECO_VENDA_ACIMA };
    } else {
        const auto limite = [vlUnitarioOriginal](double valor) {
            return valor > 0 ? valor : ArredondaValor((long double)valor * vlUnitarioOriginal / 100, 2);
        };
        limites = { limite(linha.VL_PRECO_VENDA_ABAIXO), limite(linha.VL_PRECO_VENDA_ACIMA) };
    }
    // The bracket's floor is used as it stands: unlike the row's limits, it does not go through
    // the percent conversion above.
    if (faixa)
        limites.piso = aVista ? MenorPisoAVista(*faixa) : faixa->VL_PRECO_VENDA_ABAIXO;
    return limites;
}

TResultadoDesconto AplicarDesconto(double percentual, const QList<TItemSelecionado> &itens, bool aVista,
                                   bool possuiProtocolo, const TBuscaFaixa &buscaFaixa)
{
    TResultadoDesconto resultado{ std::nullopt, itens };
    // isfinite is needed because NaN compares false with both bounds and would pass the range
    // test.
    if (!std::isfinite(percentual) || percentual < PercentualMinimo || percentual > PercentualMaximo) {
        resultado.mensagem = PercentualForaDaFaixa.toString();
        resultado.percentualRecusado = true;
        return resultado;
    }
    if (percentual == 0)
        return resultado;
    for (TItemSelecionado &item : resultado.itens) {
        const double novoPreco = NovoPreco(percentual, item.VL_UNITARIO);
        const QString produto = QStringLiteral("Produto %1 %2. ").arg(item.CODREF, item.DS_PRODUTO);
        // A price no column holds (a huge increase) is refused even with a protocol.
        if (!AtendimentoPedidoRegras::PrecoGravavel(novoPreco)) {
            resultado.mensagem = produto + AtendimentoPedidoRegras::PrecoInvalido;
            return resultado;
        }
        if (!possuiProtocolo) {
            // `aplicados` is also the index of the current item, since each earlier one was
            // counted before the loop went on. Without a search function there is no bracket and
            // the row's floor holds.
            const TLimitesItem limites = LimitesDesconto(
                aVista, item.tabela, item.cliente,
                buscaFaixa ? buscaFaixa(resultado.aplicados, novoPreco) : std::nullopt, item.VL_UNITARIO_ORIGINAL);
            resultado.mensagem = ProdutosPedidoRegras::VerificaFaixa(novoPreco, limites, item.CODREF, item.DS_PRODUTO);
            if (resultado.mensagem)
                return resultado;
        }
        item.VL_UNITARIO = novoPreco;
        // Percentages are added, not compounded: 100.00 with +5 and then -10 goes to 105.00 and
        // 94.50, while PC_DESCONTO ends at -5.
        item.PC_DESCONTO = ArredondaValor((long double)item.PC_DESCONTO + percentual, 2);
        ++resultado.aplicados;
    }
    return resultado;
}

} // namespace DescontoAcrescimoRegras
