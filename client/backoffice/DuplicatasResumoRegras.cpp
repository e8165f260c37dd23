/*
 * Builds the SQL of the receivables summary and works out its figures from plain values, without
 * touching a data set. The ageing query groups open amounts by days to the due date, and those
 * groups are either added up into totals or spread over the user's intervals. Both paths rely on
 * the sign of the days: negative is overdue, zero is today, positive is still to fall due.
 */
#include "client/backoffice/DuplicatasResumoRegras.h"

#include "client/backoffice/NFSaidaRegras.h"
#include "platform/data/FormatFloat.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

using namespace Qt::StringLiterals;

namespace DuplicatasResumoRegras {

namespace {

// Compared exactly with the interval's TIPO, so an interval holding any other text receives no
// amount.
const QString Vencidos = u"VENCIDOS"_s;
const QString AVencer = u"A VENCER"_s;

// The instalments of valid terms of the branch and region's invoices.
QString juncaoResumo()
{
    return u"FROM FTNFSAIDA NF JOIN FTNFSAIDADUP D ON D.CODEMP = NF.CODEMP AND D.CODFIL = NF.CODFIL "
           u"AND D.NOTAFISC = NF.NOTAFISC "_s;
}

// Shared by the list and the totals, so both leave out the same terms. It ends without a space, so
// what follows must begin with one.
QString filialRegiao()
{
    return u"NF.CODEMP = :PCODEMP AND NF.CODFIL = :PCODFIL AND NF.CODREG = :PCODREG AND D.NDIAS BETWEEN 0 AND 998"_s;
}

} // namespace

QString SqlDuplicatas(int tipo, int ordem)
{
    QString sql = u"SELECT D.*, NF.CODCLI, NF.SITUACAO, NF.DTEMISSAO, C.RAZSOC, B.DESCRICAO AS COBRANCA, "
                  u"T.SIGLA AS TIPOBAIXA "_s
        + juncaoResumo()
        + u"JOIN TBCLIENTES C ON C.CODEMP = NF.CODEMP AND C.CODCLI = NF.CODCLI "
          u"LEFT JOIN TBTIPCOBR B ON B.CODEMP = D.CODEMP AND B.TIPOCOB = D.TIPOCOB "
          u"LEFT JOIN TBTIPOSBAIX T ON T.TPBAIXA = D.TPBAIXA WHERE "_s
        + filialRegiao() + u" AND D.DTVENC BETWEEN :PPERIODO1 AND :PPERIODO2"_s;
    // Any other kind adds no condition, so settled instalments are listed too.
    if (tipo == 0)
        sql += u" AND D.DTVENC < :PAGORA AND D.DTBAIXA IS NULL AND D.CHEQUE_NUM IS NULL"_s;
    else if (tipo == 1)
        sql += u" AND D.DTVENC >= :PAGORA AND D.DTBAIXA IS NULL AND D.CHEQUE_NUM IS NULL"_s;
    static const QStringList ordens{ u" ORDER BY D.DTVENC DESC"_s, u" ORDER BY D.DTVENC"_s, u" ORDER BY D.DUPLICATA"_s,
                                     u" ORDER BY NF.CODCLI"_s };
    // An index outside the list, such as -1 from an empty combo, adds no ORDER BY.
    if (ordem >= 0 && ordem < ordens.size())
        sql += ordens[ordem];
    return sql;
}

// The casts drop the time, so the difference is in whole days and GROUP BY 1, the first column,
// gives one row for each day.
QString SqlDiasVenc(bool periodo)
{
    return u"SELECT CAST(D.DTVENC AS DATE) - CAST(:PHOJE AS DATE) AS DIASVENC, SUM(D.VALOR) AS VALOR "_s
        + juncaoResumo() + u"WHERE "_s + filialRegiao()
        + u" AND NF.SITUACAO = 'NORMAL' AND D.DTBAIXA IS NULL AND D.CHEQUE_NUM IS NULL"_s
        + (periodo ? u" AND D.DTVENC BETWEEN :PPERIODO1 AND :PPERIODO2"_s : QString()) + u" GROUP BY 1"_s;
}

int DiasNaFaixa(const QList<Intervalo> &intervalos, int diasVenc)
{
    // The sign moves into the type: -5 becomes 5 days of VENCIDOS and fits an interval of 1 to 30.
    // Zero counts as A VENCER, so it needs an interval that includes 0.
    const int dias = std::abs(diasVenc);
    const QString &tipo = diasVenc < 0 ? Vencidos : AVencer;
    for (int i = 0; i < intervalos.size(); ++i) {
        const Intervalo &faixa = intervalos[i];
        // Either bound may be the larger once made positive (-30 to -1 is 1 to 30).
        const int menor = std::min(std::abs(faixa.inicial), std::abs(faixa.final));
        const int maior = std::max(std::abs(faixa.inicial), std::abs(faixa.final));
        if (dias >= menor && dias <= maior && faixa.tipo == tipo)
            return i;
    }
    return -1;
}

// Groups in the same interval share a row: -5 with 100 and -20 with 50 give 150 for 1 to 30. A
// group that fits none is left out, so the rows may add up to less than the open total.
QList<LinhaResumo> ResumoIntervalos(const QList<Intervalo> &intervalos, const QList<GrupoVencimento> &grupos)
{
    QList<LinhaResumo> resumo;
    for (const GrupoVencimento &grupo : grupos) {
        const int indice = DiasNaFaixa(intervalos, grupo.diasVenc);
        if (indice < 0)
            continue;
        const Intervalo &faixa = intervalos[indice];
        const QString &tipo = grupo.diasVenc < 0 ? Vencidos : AVencer;
        auto linha = std::find_if(resumo.begin(), resumo.end(), [&](const LinhaResumo &l) {
            return l.inicial == faixa.inicial && l.final == faixa.final && l.tipo == tipo;
        });
        if (linha == resumo.end()) {
            // Appending may move the list's storage, so the iterator is taken again afterwards.
            resumo.append({ faixa.descricao, 0, faixa.inicial, faixa.final, faixa.tipo });
            linha = resumo.end() - 1;
        }
        linha->valor += grupo.valor;
    }
    std::stable_sort(resumo.begin(), resumo.end(), [](const LinhaResumo &a, const LinhaResumo &b) {
        return std::tie(a.tipo, a.inicial, a.final) < std::tie(b.tipo, b.inicial, b.final);
    });
    return resumo;
}

Totais SomarTotais(const QList<GrupoVencimento> &grupos)
{
    Totais totais;
    for (const GrupoVencimento &grupo : grupos) {
        if (grupo.diasVenc < 0)
            totais.vencidas += grupo.valor;
        else if (grupo.diasVenc == 0)
            totais.vencendo += grupo.valor;
        else
            totais.aVencer += grupo.valor;
        // Added for each group, so this is the sum of the other three.
        totais.emAberto += grupo.valor;
    }
    return totais;
}

QList<LinhaResumo> ResumoTotais(const Totais &totais)
{
    return { { u"VENCIDAS"_s, totais.vencidas },
             { u"VENCENDO"_s, totais.vencendo },
             { u"A VENCER"_s, totais.aVencer } };
}

QString TipoVencimento(int dias, const QDate &vencimento)
{
    // Terms outside this range, such as 0, have their text chosen by the invoice rules.
    if (dias >= 1 && dias <= 998)
        return vencimento.toString(DateDisplayFormat);
    return NFSaidaRegras::TipoVencimento(dias);
}

int DiasAtraso(int dias, const QDate &vencimento, bool baixada, const QDate &hoje)
{
    if (baixada || dias < 0 || dias > 998 || !vencimento.isValid())
        return 0;
    // Due on the 10th, with today the 15th, gives 5; a date still ahead would be negative and is
    // held at 0.
    return int(std::max<qint64>(0, vencimento.daysTo(hoje)));
}

} // namespace DuplicatasResumoRegras
