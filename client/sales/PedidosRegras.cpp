/*
 * Pure calculations and checks on order data: line amounts, order totals, overdue debt, quotas,
 * dates and text. Everything comes in by argument and leaves as the return value, so no state is
 * shared and calls need no order of their own. The amounts that CalcularProduto computes for a
 * line have counterparts in the input of CalcularTotais, which sums them without recomputing from
 * quantity and price. A bad price raises Exception; the other rules answer through their result.
 */
#include "client/sales/PedidosRegras.h"

#include "platform/Exception.h"
#include "qn/utils/QNFunctions.h"

#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace PedidosRegras {

namespace {

double r2Pedidos(double valor)
{
    return QNFunctions::ArredondaValor(valor, 2);
}

} // namespace

bool VerificaProtocolo(const QString &Protocolo)
{
    if (Protocolo.size() != 10)
        return false;
    // Positions count from 1, as the weights do; the length test above keeps at() within range. A
    // non-digit gives -1.
    const auto digito = [&Protocolo](qsizetype posicao) {
        const QChar c = Protocolo.at(posicao - 1);
        return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : -1;
    };
    int soma = 0;
    for (qsizetype posicao = 1; posicao <= 8; ++posicao) {
        const int d = digito(posicao);
        if (d < 0)
            return false;
        soma += d * int(10 - posicao);
    }
    const int verificador = digito(10);
    if (verificador < 0)
        return false;
    // For 12345678 the weighted sum is 156, remainder 2, so the tenth character must be 9.
    // Remainders 0 and 1 give 11 and 10, which become 0.
    const int calculado = 11 - soma % 11;
    return verificador == (calculado >= 10 ? 0 : calculado);
}

TLinhaValores CalcularProduto(const TLinhaEntrada &linha)
{
    // NaN fails every comparison, so the sign test alone would let it through.
    if (!std::isfinite(linha.PVENDA) || linha.PVENDA < 0)
        throw Exception(u"Preço de venda inválido: informe um valor igual ou maior que zero."_s);
    TLinhaValores valores;
    valores.TOT_PRODUTO = r2Pedidos(linha.QUANT * linha.PVENDA);
    valores.BASEIPI = linha.ALIQIPI > 0 ? valores.TOT_PRODUTO : linha.BASEIPI;
    valores.VALORIPI = r2Pedidos(valores.TOT_PRODUTO * linha.ALIQIPI / 100);
    valores.TOT_LIQUIDO = valores.TOT_PRODUTO + valores.VALORIPI;
    valores.PESO_LIQUIDO = linha.QUANT * linha.PESLIQ_PRODUTO;
    valores.PESO_BRUTO = linha.QUANT * linha.PESBRU_PRODUTO;
    return valores;
}

std::optional<double> NDesconto(double PVENDA, double PRECO_ORIGINAL)
{
    // A price of 90 against 100 gives -10. Requiring both above zero also avoids dividing by zero.
    if (PVENDA > 0 && PRECO_ORIGINAL > 0)
        return r2Pedidos(PVENDA / PRECO_ORIGINAL * 100 - 100);
    return std::nullopt;
}

TTotaisPedido CalcularTotais(const QList<TLinhaTotal> &linhas, double ICMSSAI_CONT, bool ipiNaBase)
{
    double produtos = 0, baseIpi = 0, ipi = 0, desconto = 0, substituicao = 0;
    for (const TLinhaTotal &linha : linhas) {
        produtos += linha.TOT_PRODUTO;
        if (linha.VALORIPI > 0)
            baseIpi += linha.BASEIPI;
        ipi += r2Pedidos(linha.VALORIPI);
        // Only lines sold below the table price count, so a surcharge on one line never offsets
        // another's discount.
        if (linha.PRECO_ORIGINAL > linha.PVENDA)
            desconto += (linha.PRECO_ORIGINAL - linha.PVENDA) * linha.QUANT;
        // With products 100, IPI 10 in the base, margin 40 and both rates 18: base 110 grows to
        // 154, its tax is 27.72, less the own 18 leaves 9.72.
        if (linha.temSubstituicao) {
            const double proprio = r2Pedidos(linha.TOT_PRODUTO * ICMSSAI_CONT / 100);
            double base = linha.TOT_PRODUTO + (ipiNaBase ? r2Pedidos(linha.VALORIPI) : 0);
            base += r2Pedidos(base * linha.PERCPREVISTO / 100);
            substituicao += r2Pedidos(base * linha.ALIQUOTA / 100) - proprio;
        }
    }
    TTotaisPedido totais;
    totais.BASEIPI = baseIpi;
    totais.TOTAL_PRODS = produtos;
    totais.VDESCONTO = r2Pedidos(desconto);
    totais.VALORIPI = r2Pedidos(ipi);
    totais.VALORSUBST = substituicao;
    // The discount is not subtracted here, since the product totals already use the sale price.
    totais.VALOR_NOTA = produtos + ipi + substituicao;
    return totais;
}

bool DataPedidoValida(const QDate &DTPEDIDO, const QDate &DTSISTEMA)
{
    return DTPEDIDO.isValid() && DTSISTEMA.isValid() && DTPEDIDO >= DTSISTEMA.addDays(-15) && DTPEDIDO <= DTSISTEMA;
}

qint64 NumeroProposto(const QDateTime &agora)
{
    const QDate d = agora.date();
    const QTime t = agora.time();
    // 5 March 2024, 14:07:09.045 gives -24030514070945.
    const QString texto = d.toString(u"yyMMdd"_s) + t.toString(u"HHmmss"_s) + QString::number(t.msec());
    return -texto.toLongLong();
}

double SomaDuplicatasVencidas(const QList<TParcela> &parcelas, const QDate &hoje)
{
    double soma = 0;
    for (const TParcela &parcela : parcelas) {
        if (std::llround(parcela.NDIAS) == 999)
            continue;
        // An instalment due today is not yet overdue, and one without a valid date is skipped.
        if (parcela.DTVENC.isValid() && parcela.DTVENC < hoje && !parcela.baixada && parcela.CHEQUE_NUM.isEmpty())
            soma += parcela.VALOR;
    }
    return soma;
}

double SomaChequesDevolvidos(const QList<TChequeDevolvido> &cheques)
{
    double soma = 0;
    for (const TChequeDevolvido &cheque : cheques)
        if (!cheque.baixado && cheque.CHEQUE_NUM.isEmpty())
            soma += cheque.VALOR;
    return soma;
}

bool UltrapassaCota(const TCota &cota, double quantLinha, double outrasLinhas)
{
    // A zero or negative quota means no limit.
    if (cota.QT_COTA <= 0)
        return false;
    // No quantity (NaN, an infinity, below zero) fits a quota.
    if (!std::isfinite(quantLinha) || !std::isfinite(outrasLinhas) || quantLinha < 0)
        return true;
    // With quota 100, 60 ordered, 10 cancelled and 20 on other lines, a line of 30 reaches exactly
    // 100 and passes; 31 exceeds it.
    return quantLinha
        + (cota.QT_PEDIDO + outrasLinhas + cota.QT_RECEBIDA + cota.QT_NENVIADA - cota.QT_CANCELADA - cota.QT_EXCLUIDA)
        > cota.QT_COTA;
}

QString TextoCores(const QList<TCorLinha> &cores)
{
    QString texto;
    for (const TCorLinha &cor : cores)
        texto += QString::number(cor.QUANT, 'g', 15) + u'-' + cor.SIGLA + u' ';
    // The cut may fall inside an entry; shorter text keeps its trailing space.
    return texto.left(100);
}

bool CampoVazio(const QString &texto)
{
    return texto.isEmpty() || texto == u"0";
}

} // namespace PedidosRegras
