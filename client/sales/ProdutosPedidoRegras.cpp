/*
 * Decides, from plain values, whether an item's price, quantity and price table may stand.
 * LimitesItem picks the band that VerificaFaixa and VerificaLimites test a price against;
 * TabelasOferecidas lists the tables that TabelaInicial and VerificaTabela test an id against. The
 * checks return the message to show, or nothing when the value passes.
 */
#include "client/sales/ProdutosPedidoRegras.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"

#include <cmath>

namespace ProdutosPedidoRegras {

using AtendimentoPedidoRegras::MenorPisoAVista;

TLimitesItem LimitesItem(bool aVista, const TLimitePreco &tabela, const std::optional<TLimitePreco> &cliente,
                         const std::optional<TLimitePreco> &faixa)
{
    // A customer row wins outright, its zeros included: with a ceiling of 0 there, the item has no
    // ceiling even if the table says 120.
    if (cliente)
        return { aVista ? cliente->VL_PRECO_VENDA_ABAIXO_AVISTA : cliente->VL_PRECO_VENDA_ABAIXO,
                 cliente->VL_PRECO_VENDA_ACIMA };
    const TLimitePreco &linha = faixa ? *faixa : tabela;
    return { aVista ? MenorPisoAVista(linha) : linha.VL_PRECO_VENDA_ABAIXO, linha.VL_PRECO_VENDA_ACIMA };
}

std::optional<QString> VerificaFaixa(double vlUnitario, const TLimitesItem &limites, const QString &codRef,
                                     const QString &dsProduto)
{
    const auto mensagem = [&](const char16_t *limite, double valor) {
        // One arg call with all four texts fills the places in a single pass, so a %3 inside a
        // product name stays as it is.
        return QStringLiteral("Produto %1 %2. %3 R$ %4 atingido.")
            .arg(codRef, dsProduto, QString::fromUtf16(limite), FormatNumber(u"%10.2n", valor).trimmed());
    };
    // The limits themselves pass: with a floor of 85, 84.99 is refused and 85 accepted.
    if (limites.piso != 0 && vlUnitario < limites.piso)
        return mensagem(u"Preço mínimo", limites.piso);
    if (limites.teto != 0 && vlUnitario > limites.teto)
        return mensagem(u"Preço máximo", limites.teto);
    return std::nullopt;
}

std::optional<QString> VerificaLimites(double vlUnitario, const TLimitesItem &limites, const QString &codRef,
                                       const QString &dsProduto)
{
    // Tested first because a limit of 0 is skipped in VerificaFaixa: with no floor, a price of 0
    // would otherwise pass.
    if (!AtendimentoPedidoRegras::PrecoGravavel(vlUnitario) || vlUnitario < PrecoMinimo)
        return QStringLiteral("Produto %1 %2. %3").arg(codRef, dsProduto, PrecoForaDaFaixa);
    return VerificaFaixa(vlUnitario, limites, codRef, dsProduto);
}

// With no stored value the comparison with guardada is always unequal, so 1000000 is refused; with
// 1000000 stored, it passes.
std::optional<QString> VerificaQuantidade(double quantidade, std::optional<double> guardada)
{
    if (quantidade == 0)
        return QStringLiteral("Quantidade deve ser informada.");
    // The quantity columns hold 8 digits with 2 decimals; one stored past
    // them before the edits took that range stands until typed over.
    if (!std::isfinite(quantidade) || quantidade < 0 || (quantidade > 999999.99 && quantidade != guardada))
        return QStringLiteral("Quantidade inválida: informe um valor maior que zero e até 999.999,99.");
    return std::nullopt;
}

QList<qint64> TabelasOferecidas(DataSet &tabelas)
{
    QList<qint64> ids;
    if (!tabelas.isActive())
        return ids;
    const int linhas = tabelas.recordCount();
    const Field &id = tabelas.fieldByName(u"ID_TABELA_PRECO");
    for (int linha = 0; linha < linhas; ++linha) {
        const DataSet::RowScope escopo(tabelas, linha);
        ids << id.asLargeInt();
    }
    return ids;
}

qint64 TabelaInicial(qint64 ultimaTabela, const QList<qint64> &oferecidas)
{
    return oferecidas.contains(ultimaTabela) ? ultimaTabela : 0;
}

std::optional<QString> VerificaTabela(qint64 idTabela, const QList<qint64> &oferecidas)
{
    if (idTabela == 0 || !oferecidas.contains(idTabela))
        return QStringLiteral("Tabela de preço não informada.");
    return std::nullopt;
}

} // namespace ProdutosPedidoRegras
