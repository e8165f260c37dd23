#include "client/sales/ProdutosPedidoRegras.h"

#include "platform/data/FormatFloat.h"

namespace ProdutosPedidoRegras {

using AtendimentoPedidoRegras::MenorPisoAVista;

TLimitesItem LimitesItem(bool aVista, const TLimitePreco &tabela, const std::optional<TLimitePreco> &cliente,
                         const std::optional<TLimitePreco> &faixa)
{
    if (cliente)
        return { aVista ? cliente->VL_PRECO_VENDA_ABAIXO_AVISTA : cliente->VL_PRECO_VENDA_ABAIXO,
                 cliente->VL_PRECO_VENDA_ACIMA };
    const TLimitePreco &linha = faixa ? *faixa : tabela;
    return { aVista ? MenorPisoAVista(linha) : linha.VL_PRECO_VENDA_ABAIXO, linha.VL_PRECO_VENDA_ACIMA };
}

std::optional<QString> VerificaLimites(double vlUnitario, const TLimitesItem &limites, const QString &codRef,
                                       const QString &dsProduto)
{
    const auto mensagem = [&](const char16_t *limite, double valor) {
        return QStringLiteral("Produto %1 %2. %3 R$ %4 atingido.")
            .arg(codRef, dsProduto, QString::fromUtf16(limite), FormatNumber(u"%10.2n", valor).trimmed());
    };
    if (limites.piso != 0 && vlUnitario < limites.piso)
        return mensagem(u"Preço mínimo", limites.piso);
    if (limites.teto != 0 && vlUnitario > limites.teto)
        return mensagem(u"Preço máximo", limites.teto);
    return std::nullopt;
}

} // namespace ProdutosPedidoRegras
