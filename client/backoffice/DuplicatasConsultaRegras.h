#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// What the receivables query and edit reads, writes and decides, without its
// widgets. Every statement binds the branch (:PCODEMP, :PCODFIL) and the
// typed values; none splices a value.
namespace DuplicatasConsultaRegras {

// One instalment of the branch by its number (:PDUPLICATA) or by its bank
// reference (:PNOSSONUM).
QString SqlDuplicata();
QString SqlDuplicataNossoNum();
// The columns the user may change; the rest of the row stays as it was read.
const QStringList &CamposEditaveis();
// The update of those columns alone, on the row of the old key.
QString SqlAlteraDuplicata();

// Every instalment of an invoice (:CODEMP, :CODFIL, :NOTAFISC) with a known
// collection type, and the count of instalments like a pattern (:PPADRAO).
QString SqlTodasDuplicatas();
QString SqlParciais();

// The pattern of an instalment's partial siblings: its digits and dashes,
// then "%" ("12345A" gives "12345%").
QString PadraoParciais(const QString &duplicata);

// Calculated fields: the amount less the rebate, and what was paid (0 while
// the instalment has no payoff date).
double SubTotal(double valor, double abatimento);
double ValorPago(bool baixada, double valor, double abatimento, double descontos, double juros);

// The search page.
enum class Modo { Cliente, Duplicata, NossoNumero, NotaFiscal, Vencimento, Valor, Vencidos, AVencer };
const QStringList &NomesModos();

// What the user typed on the search page; the mode reads its own inputs.
struct Entradas
{
    QString cliente;
    QString duplicata;
    QString nossoNum1;
    QString nossoNum2;
    QString notaFisc;
    QDate vencimento1;
    QDate vencimento2;
    double valor1 = 0;
    double valor2 = 0;
};
bool PodeSelecionar(Modo modo, const Entradas &entradas);

// The result list and its total for a mode: parameters :PCODEMP, :PCODFIL
// and those of the mode (:PCODCLI, :PDUPLICATA, :PNOSSONUM1, :PNOSSONUM2,
// :PNOTAFISC, :PPERIODO1, :PPERIODO2, :PVALOR1, :PVALOR2, :PDATAHOJE).
struct Pesquisa
{
    QString sql;
    QString sqlTotal;
};
Pesquisa MontarPesquisa(Modo modo);

} // namespace DuplicatasConsultaRegras
