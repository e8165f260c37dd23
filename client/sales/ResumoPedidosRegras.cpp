/*
 * Builds the SQL of the order list, its totals and the delivery addresses, and maps column names
 * to orderings and situations to colours. The list and the totals share the Periodo condition, so
 * both cover the same company and days. Nothing here touches the database: callers set the named
 * parameters, and a clause from Ordenacao is meant to come back as the `ordem` of SqlPedidos.
 */
#include "client/sales/ResumoPedidosRegras.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace ResumoPedidosRegras {

namespace {

// A period of dates: the whole of the last day.
const QString Periodo = u"PED.CD_EMPRESA = :CD_EMPRESA AND PED.DT_PEDIDO >= :PPERIODO1 "
                        u"AND PED.DT_PEDIDO < DATEADD(1 DAY TO CAST(:PPERIODO2 AS DATE))"_s;

} // namespace

QString SqlPedidos(bool comRegiao, const QString &ordem)
{
    // PED.* brings the keys that the details of a printout follow: ID_PEDIDO, CD_EMPRESA and
    // ID_PESSOA. The left joins keep an order whose customer or payment condition is not found.
    // BO_HIST_PEDIDO is 'S' or 'N' for a blocked order and null for the others, so null means
    // "does not apply", not "no history".
    QString sql = u"SELECT PED.*, CLI.RAZAO_SOCIAL, CLI.FANTASIA, CLI.CNPJ, CP.DS_CONDICAO_PGTO, TC.DS_TIPOCOBRANCA, "
                  u"MN.NOME, R.DS_REGIAO, "
                  u"CAST(CASE WHEN PED.SITUACAO = 'BLOQUEADO' THEN CASE WHEN EXISTS (SELECT 1 FROM PEDIDO_HISTORICO H "
                  u"WHERE H.ID_PEDIDO = PED.ID_PEDIDO) THEN 'S' ELSE 'N' END END AS VARCHAR(1)) AS BO_HIST_PEDIDO "
                  u"FROM PEDIDO PED LEFT JOIN CLIENTE CLI ON CLI.ID_PESSOA = PED.ID_PESSOA "
                  u"LEFT JOIN CONDICAO_PAGAMENTO CP ON CP.CD_CONDICAO_PGTO = PED.CD_CONDICAO_PGTO "
                  u"AND CP.CD_EMPRESA = PED.CD_EMPRESA "
                  u"LEFT JOIN TIPO_COBRANCA TC ON TC.TIPOCOB = PED.TIPOCOB AND TC.CD_EMPRESA = PED.CD_EMPRESA "
                  u"LEFT JOIN MODALIDADE_NEGOCIACAO MN ON MN.ID_MODALIDADE_NEGOCIACAO = PED.ID_MODALIDADE_NEGOCIACAO "
                  u"LEFT JOIN REGIAO R ON R.ID_REGIAO = PED.ID_REGIAO WHERE "_s
        + Periodo;
    // With region 3, an order of region 3 whose customer is in region 5 stays out, and so does one
    // without a customer, since its CLI columns are null.
    if (comRegiao)
        sql += u" AND PED.ID_REGIAO = :PID_REGIAO AND CLI.ID_REGIAO = PED.ID_REGIAO"_s;
    // The clause enters the text as it stands, so it must be one that Ordenacao returned.
    if (!ordem.isEmpty())
        sql += u" ORDER BY "_s + ordem;
    return sql;
}

QString SqlTotais(bool comRegiao)
{
    // Sums without a GROUP BY give one row even when no order matches, with null in each sum.
    QString sql = u"SELECT SUM(PED.VL_TOTAL_LIQUIDO) AS VALOR_LIQUIDO, SUM(PED.VL_TOTAL_BRUTO) AS VALOR_BRUTO, "
                  u"SUM(PED.VL_ICMS) AS VALOR_ICMSM, SUM(PED.VL_IPI) AS VALOR_IPI, "
                  u"SUM(PED.VL_ICMS_SUBST) AS VALOR_ICMSSUB, SUM(PED.VL_ICMS_DESC) AS VALOR_ICMSDESC, "
                  u"SUM(PED.VL_DESC_PIS_COFINS) AS VALOR_DESCPISCOF FROM PEDIDO PED WHERE "_s
        + Periodo;
    if (comRegiao)
        sql += u" AND PED.ID_REGIAO = :PID_REGIAO"_s;
    return sql;
}

std::optional<QString> Ordenacao(const QString &campo)
{
    // Keys are the grid's field names, values the qualified expressions, as a bare ID_PESSOA would
    // be ambiguous between the joined tables. CARGA sorts the loads downwards but the
    // NR_ROTEIRO_CARGA within a load upwards; NR_ROTEIRO_CARGA sorts both upwards. A CANCELADO
    // order matches no WHEN, gets null and so stands before RECEBIDO, which ranks 'a'.
    static const QHash<QString, QString> ordens{
        { u"NR_PEDIDO"_s, u"PED.NR_PEDIDO"_s },
        { u"ID_PESSOA"_s, u"CLI.ID_PESSOA"_s },
        { u"RAZAO_SOCIAL"_s, u"CLI.RAZAO_SOCIAL"_s },
        { u"DT_PEDIDO"_s, u"PED.DT_PEDIDO"_s },
        { u"DT_SAIDA"_s, u"PED.DT_SAIDA"_s },
        { u"DT_PRAZO_ENTREGA"_s, u"PED.DT_PRAZO_ENTREGA"_s },
        // Ranked; any other situation has no rank and comes first.
        { u"SITUACAO"_s,
          u"CASE PED.SITUACAO WHEN 'RECEBIDO' THEN 'a' WHEN 'BLOQUEADO' THEN 'b' "
          u"WHEN 'A PROGRAMAR' THEN 'c' WHEN 'PROGRAMADO' THEN 'd' WHEN 'FATURADO' THEN 'e' END "
          u"NULLS FIRST"_s },
        { u"CARGA"_s, u"PED.CARGA DESC, PED.NR_ROTEIRO_CARGA"_s },
        { u"NR_ROTEIRO_CARGA"_s, u"PED.CARGA, PED.NR_ROTEIRO_CARGA"_s },
        { u"ORDEM_PRODUCAO"_s, u"PED.ORDEM_PRODUCAO"_s },
        { u"VL_TOTAL_BRUTO"_s, u"PED.VL_TOTAL_BRUTO"_s },
        { u"VL_TOTAL_LIQUIDO"_s, u"PED.VL_TOTAL_LIQUIDO"_s },
    };
    const auto found = ordens.constFind(campo);
    if (found == ordens.constEnd())
        return std::nullopt;
    return *found;
}

// The left joins keep an address whose city or street type is not found, with those columns null.
QString SqlEnderecosEntrega()
{
    // Ordered "+ 0": walked in the key's order, the lookup read every address's key.
    return u"SELECT E.*, CI.DS_CIDADE, CI.SIGLA, TL.DS_TPLOGRADOURO FROM ENDERECO E "
           u"LEFT JOIN CIDADE CI ON CI.CODCID = E.CODCID "
           u"LEFT JOIN TIPO_LOGRADOURO TL ON TL.ID_TPLOGRADOURO = E.ID_TPLOGRADOURO "
           u"WHERE E.ID_PESSOA = :PID_PESSOA AND E.BO_ENDERECO_ENTREGA = 'S' ORDER BY E.ID_ENDERECO + 0"_s;
}

std::optional<TCores> CorSituacao(const QString &situacao)
{
    // The match is exact and case-sensitive: "FATURADO" gives white text on 0x0867D6, while
    // "Faturado" gives no colours.
    static const QHash<QString, TCores> cores{
        { u"RECEBIDO"_s, { 0x000080, 0x00B050 } },    { u"BLOQUEADO"_s, { 0xFFFFFF, 0xFF6464 } },
        { u"A PROGRAMAR"_s, { 0x000080, 0x92CA1A } }, { u"PROGRAMADO"_s, { 0x000080, 0xC8E1FF } },
        { u"CANCELADO"_s, { 0x000080, 0xF4DEDD } },   { u"FATURADO"_s, { 0xFFFFFF, 0x0867D6 } },
    };
    const auto found = cores.constFind(situacao);
    if (found == cores.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace ResumoPedidosRegras
