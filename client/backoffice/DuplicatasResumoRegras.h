#pragma once

#include <QDate>
#include <QList>
#include <QString>

// What the receivables ageing summary reads and adds up, without its widgets.
// Every statement binds the branch and region (:PCODEMP, :PCODFIL, :PCODREG)
// and the dates; none splices a value.
namespace DuplicatasResumoRegras {

// The instalment list for "Tipo" (0 "Vencidas", 1 "A Vencer", 2 "Todas") and
// "Ordem" (0 due date descending, 1 ascending, 2 instalment number, 3
// customer, 4 none): the due date between :PPERIODO1 and :PPERIODO2, the
// open ones compared with :PAGORA.
QString SqlDuplicatas(int tipo, int ordem);
// The open amounts of valid invoices grouped by due date: DIASVENC (the due
// date less :PHOJE, in days; negative is overdue) and VALOR; with
// `periodo`, only those due between :PPERIODO1 and :PPERIODO2.
QString SqlDiasVenc(bool periodo);

struct Intervalo
{
    int inicial = 0;
    int final = 0;
    QString tipo; // "VENCIDOS" or "A VENCER"
    QString descricao;
};

struct GrupoVencimento
{
    int diasVenc = 0;
    double valor = 0;
};

struct LinhaResumo
{
    QString descricao;
    double valor = 0;
    int inicial = 0;
    int final = 0;
    QString tipo{};
};

// The first interval a due-date group falls in (bounds and days compared as
// absolute values, the type by the sign of the days), or -1.
int DiasNaFaixa(const QList<Intervalo> &intervalos, int diasVenc);
// The groups added up per interval, groups in no interval left out, sorted
// by type, first and last day.
QList<LinhaResumo> ResumoIntervalos(const QList<Intervalo> &intervalos, const QList<GrupoVencimento> &grupos);

struct Totais
{
    double vencidas = 0;
    double vencendo = 0;
    double aVencer = 0;
    double emAberto = 0;
};
Totais SomarTotais(const QList<GrupoVencimento> &grupos);
// The rows "VENCIDAS", "VENCENDO" and "A VENCER" of the overall and period charts.
QList<LinhaResumo> ResumoTotais(const Totais &totais);

// "Vencimento" of a listed instalment: the term type, or the due date as
// text for a term of 1 to 998 days.
QString TipoVencimento(int dias, const QDate &vencimento);
// Days late of an unpaid instalment with a term of 0 to 998 days; else 0.
int DiasAtraso(int dias, const QDate &vencimento, bool baixada, const QDate &hoje);

} // namespace DuplicatasResumoRegras
