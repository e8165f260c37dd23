/*
 * Builds the SQL of the customer list and of the grand totals from one shared set of four UNION
 * ALL branches, so both sort amounts into overdue, due today, to fall due and returned cheques by
 * the same rules. Each branch fills one amount column and puts zero in the others; the outer
 * SELECT adds them up.
 */
#include "client/backoffice/ContasReceberRegras.h"

#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"

using namespace Qt::StringLiterals;

namespace ContasReceberRegras {

namespace {

// The four sums, each in its own branch; `pessoa` is the selected key column
// ("ID_PESSOA, " or empty) and `grupo` its GROUP BY.
QString ramos(const QString &pessoa, const QString &grupo)
{
    const QString zero = u"CAST(0 AS NUMERIC(18,2))"_s;
    const QString soma = u"CAST(SUM(%1) AS NUMERIC(18,2))"_s;
    const auto ramo = [&](const QString &valor, int coluna, const QString &tabela, const QString &filtro) {
        // For coluna = 1 the row is 0, SUM(VL_DUPLICATA), 0, 0, so the sum lands in VL_VENCENDO.
        // The zeros carry the same NUMERIC type as the sums, which keeps the branches of the union
        // alike.
        QStringList colunas(4, zero);
        colunas[coluna] = soma.arg(valor);
        return u"SELECT %1%2 AS VL_VENCIDO, %3 AS VL_VENCENDO, %4 AS VL_AVENCER, %5 AS VL_CHEQUEDEV FROM %6 %7%8"_s.arg(
            pessoa, colunas[0], colunas[1], colunas[2], colunas[3], tabela, filtro, grupo);
    };
    // The three date tests exclude one another, so a receivable is counted once; one with a null
    // DT_VENCIMENTO matches none of them.
    return ramo(u"VL_DUPLICATA"_s, 0, u"CONTASRECEBER"_s, u"WHERE DT_VENCIMENTO < CURRENT_DATE"_s) + u" UNION ALL "_s
        + ramo(u"VL_DUPLICATA"_s, 1, u"CONTASRECEBER"_s, u"WHERE DT_VENCIMENTO = CURRENT_DATE"_s) + u" UNION ALL "_s
        + ramo(u"VL_DUPLICATA"_s, 2, u"CONTASRECEBER"_s, u"WHERE DT_VENCIMENTO > CURRENT_DATE"_s) + u" UNION ALL "_s
        + ramo(u"VL_CHEQUE"_s, 3, u"CHEQUEDEVOLVIDO"_s, QString());
}

} // namespace

QString SqlContasPrincipal()
{
    // The inner join drops a person without a CLIENTE row, while SqlTotalGeral() has no join and
    // still counts that person's amounts.
    return u"SELECT D.ID_PESSOA, C.RAZAO_SOCIAL, SUM(D.VL_VENCIDO) AS VL_VENCIDO, SUM(D.VL_VENCENDO) AS VL_VENCENDO, "
           u"SUM(D.VL_AVENCER) AS VL_AVENCER, SUM(D.VL_CHEQUEDEV) AS VL_CHEQUEDEV FROM ("_s
        + ramos(u"ID_PESSOA, "_s, u" GROUP BY ID_PESSOA"_s)
        + u") D JOIN CLIENTE C ON C.ID_PESSOA = D.ID_PESSOA GROUP BY D.ID_PESSOA, C.RAZAO_SOCIAL "
          u"ORDER BY C.RAZAO_SOCIAL"_s;
}

QString SqlTotalGeral()
{
    // Without GROUP BY a branch with no rows still returns one, its sum NULL. The addition is then
    // NULL for that row and the outer SUM skips it: 100 overdue and nothing else gives VL_TOTAL
    // 100.
    return u"SELECT SUM(VL_VENCIDO) AS VL_VENCIDO, SUM(VL_VENCENDO) AS VL_VENCENDO, SUM(VL_AVENCER) AS VL_AVENCER, "
           u"SUM(VL_CHEQUEDEV) AS VL_CHEQUEDEV, "
           u"SUM(VL_VENCIDO + VL_VENCENDO + VL_AVENCER + VL_CHEQUEDEV) AS VL_TOTAL FROM ("_s
        + ramos(QString(), QString()) + u")"_s;
}

void DeclararCampos(QueryDataSet &consulta)
{
    // Preparing makes the column definitions available without opening the query, so its SQL and
    // transaction must be set before this call.
    consulta.prepare();
    for (const FieldDef &coluna : consulta.fieldDefs())
        consulta.addField(coluna);
}

} // namespace ContasReceberRegras
