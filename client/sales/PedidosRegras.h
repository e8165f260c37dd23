#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// Rules of the older order form without its widgets.
namespace PedidosRegras {

// True when the authorisation protocol is well formed: ten characters,
// digits in places 1 to 8 and 10 (place 9 is any character), the tenth the
// modulus-11 check digit of the first eight (weights 9 down to 2; 10 and 11
// give 0).
bool VerificaProtocolo(const QString &Protocolo);

// The amounts of one line (CalcularProduto).
struct TLinhaEntrada
{
    double QUANT = 0;
    double PVENDA = 0;
    double ALIQIPI = 0;
    double BASEIPI = 0; // kept when the line has no IPI rate
    double PESLIQ_PRODUTO = 0;
    double PESBRU_PRODUTO = 0;
};
struct TLinhaValores
{
    double TOT_PRODUTO = 0;
    double BASEIPI = 0;
    double VALORIPI = 0;
    double TOT_LIQUIDO = 0;
    double PESO_LIQUIDO = 0;
    double PESO_BRUTO = 0;
};
// Raises Exception for a price below zero or that is no number; a quantity
// below zero is the line's post check's to refuse.
TLinhaValores CalcularProduto(const TLinhaEntrada &linha);

// Discount (negative) or surcharge of the sale price over the table price,
// in percent; none without both prices.
std::optional<double> NDesconto(double PVENDA, double PRECO_ORIGINAL);

// One stored line as the order totals read it, with the ICMS substitution
// row of its product for the customer's state when there is one.
struct TLinhaTotal
{
    double TOT_PRODUTO = 0;
    double BASEIPI = 0;
    double VALORIPI = 0;
    double QUANT = 0;
    double PVENDA = 0;
    double PRECO_ORIGINAL = 0;
    bool temSubstituicao = false;
    double ALIQUOTA = 0; // destination rate, percent
    double PERCPREVISTO = 0; // added-value margin, percent
};
struct TTotaisPedido
{
    double BASEIPI = 0;
    double TOTAL_PRODS = 0;
    double VDESCONTO = 0;
    double VALORIPI = 0;
    double VALORSUBST = 0;
    double VALOR_NOTA = 0;
};
// ICMSSAI_CONT: the own ICMS rate of the customer's state; ipiNaBase: the
// modality's VDIPI_BASESUBST is "S".
TTotaisPedido CalcularTotais(const QList<TLinhaTotal> &linhas, double ICMSSAI_CONT, bool ipiNaBase);

// An order holds at most 16 lines.
inline constexpr int MaximoProdutos = 16;
inline bool LimiteProdutosAtingido(int linhas)
{
    return linhas >= MaximoProdutos;
}

// The order date lies between the system date minus 15 days and the system
// date, both included (dates only).
bool DataPedidoValida(const QDate &DTPEDIDO, const QDate &DTSISTEMA);

// The proposed number of a new order: yy mm dd hh mm ss and the
// milliseconds without leading zeros, joined and negated.
qint64 NumeroProposto(const QDateTime &agora);

// An invoice instalment of the customer and a returned cheque, as the debt
// check reads them.
struct TParcela
{
    double VALOR = 0;
    double NDIAS = 0;
    QDate DTVENC;
    bool baixada = false; // DTBAIXA set
    QString CHEQUE_NUM;
};
struct TChequeDevolvido
{
    double VALOR = 0;
    bool baixado = false;
    QString CHEQUE_NUM;
};
// Instalments due before today, unpaid and without a cheque number; those
// of 999 days are left out.
double SomaDuplicatasVencidas(const QList<TParcela> &parcelas, const QDate &hoje);
// Returned cheques neither paid off nor replaced by a cheque number.
double SomaChequesDevolvidos(const QList<TChequeDevolvido> &cheques);

// A quota row and what counts against it.
struct TCota
{
    double QT_COTA = 0;
    double QT_PEDIDO = 0;
    double QT_RECEBIDA = 0;
    double QT_NENVIADA = 0;
    double QT_CANCELADA = 0;
    double QT_EXCLUIDA = 0;
};
// True when the line's quantity, with the other lines of the order that
// count (the family's; 0 for a product quota), goes past a non-zero quota.
bool UltrapassaCota(const TCota &cota, double quantLinha, double outrasLinhas);

// The colour split of a line as one text: "quantity-SIGLA " per row, cut
// to 100 characters.
struct TCorLinha
{
    double QUANT = 0;
    QString SIGLA;
};
QString TextoCores(const QList<TCorLinha> &cores);

// The text of a required field that counts as not filled: empty or "0".
bool CampoVazio(const QString &texto);

} // namespace PedidosRegras
