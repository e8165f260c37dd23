/*
 * Supplies the SQL texts and small decisions of the outgoing invoice viewer; it builds strings and
 * small structs and runs no query itself. The caller binds the named parameters, so a changed
 * placeholder name must be changed there too.
 */
#include "client/backoffice/NFSaidaRegras.h"

using namespace Qt::StringLiterals;

namespace NFSaidaRegras {

QString SqlItens()
{
    // The left join keeps an item whose product row is missing, with CODREF and DESCRICAO null.
    return u"SELECT I.*, P.CODREF, P.DESCRICAO FROM FTNFSAIDAPRO I "
           u"LEFT JOIN TBPRODUTOS P ON P.CODEMP = I.CODEMP AND P.CODPRO = I.CODPRO "
           u"WHERE I.CODEMP = :CODEMP AND I.CODFIL = :CODFIL AND I.NOTAFISC = :NOTAFISC "
           u"ORDER BY P.CODREF, I.CODPRO"_s;
}

QString SqlCores()
{
    return u"SELECT C.CODEMP, C.CODFIL, C.NOTAFISC, C.CODPRO, C.COR, C.QUANT, R.SIGLA FROM FTNFSAIDACOR C "
           u"LEFT JOIN TBCORES R ON R.CODEMP = C.CODEMP AND R.COR = C.COR "
           u"WHERE C.CODEMP = :CODEMP AND C.CODFIL = :CODFIL AND C.NOTAFISC = :NOTAFISC AND C.CODPRO = :CODPRO "
           u"ORDER BY C.COR"_s;
}

QString SqlDuplicatas()
{
    return u"SELECT D.DUPLICATA, D.NDIAS, D.DTVENC, D.VALOR, D.TIPOCOB, B.DESCRICAO AS COBRANCA "
           u"FROM FTNFSAIDADUP D "
           u"LEFT JOIN TBTIPCOBR B ON B.CODEMP = D.CODEMP AND B.TIPOCOB = D.TIPOCOB "
           u"WHERE D.CODEMP = :CODEMP AND D.CODFIL = :CODFIL AND D.NOTAFISC = :NOTAFISC "
           u"ORDER BY D.DTVENC, D.DUPLICATA"_s;
}

QString SqlProcuraNumero()
{
    return u"SELECT NOTAFISC FROM FTNFSAIDA "
           u"WHERE CODEMP = :CODEMP AND CODFIL = :CODFIL AND NR_NOTAFISCAL = :NR_NOTAFISCAL"_s;
}

QString SqlProcuraModeloSerie()
{
    return u"SELECT NOTAFISC FROM FTNFSAIDA "
           u"WHERE CODEMP = :CODEMP AND CODFIL = :CODFIL AND NR_NOTAFISCAL = :NR_NOTAFISCAL "
           u"AND CD_MODDOC_GOV = :CD_MODDOC_GOV AND SERIE = :SERIE"_s;
}

QString TipoVencimento(int dias)
{
    if (dias == 0)
        return u"A VISTA"_s;
    if (dias < 0)
        return u"C/APRESENT"_s;
    // 999 is taken out before the range test; 0 and negatives have already returned, so 30 gives
    // "A PRAZO" and 1000 falls through to empty.
    if (dias == 999)
        return u"LIVRE DEBITO"_s;
    if (dias <= 998)
        return u"A PRAZO"_s;
    return {};
}

CamposDocumento CamposPorTipo(const QString &tipoCliente)
{
    // The comparison is exact and case-sensitive; an empty or unknown type gets the company pair
    // at the end.
    if (tipoCliente == u"FISICA")
        return { u"CPF"_s, u"RG"_s };
    if (tipoCliente == u"FISICA/INSCR")
        return { u"CPF"_s, u"INSCEST"_s };
    return { u"CGC"_s, u"INSCEST"_s };
}

Consulta MontarConsulta(qint64 cliente, const QDate &inicio, const QDate &fim)
{
    Consulta consulta;
    // One missing date drops the whole period, not just its own bound.
    consulta.porPeriodo = inicio.isValid() && fim.isValid();
    consulta.porCliente = cliente != 0;
    if (!consulta.porCliente && !consulta.porPeriodo) {
        consulta.erro = u"Informe o Cliente ou o Período para Consulta !"_s;
        return consulta;
    }
    QString sql = u"SELECT NR_NOTAFISCAL, NOTAFISC, PEDIDO, CODCLI, DTPEDIDO, DTSISTEMA, DTEMISSAO, DTSAIDA, CODTNS, "
                  u"SITUACAO, VALOR_NOTA FROM FTNFSAIDA WHERE CODEMP = :CODEMP AND CODFIL = :CODFIL"_s;
    if (consulta.porCliente)
        sql += u" AND CODCLI = :CODCLI"_s;
    // The cast removes the time of day, so both end days stay out: the 1st to the 5th finds the
    // 2nd to the 4th, and equal dates find nothing.
    if (consulta.porPeriodo)
        sql += u" AND CAST(DTEMISSAO AS DATE) > :PERIODO1 AND CAST(DTEMISSAO AS DATE) < :PERIODO2"_s;
    consulta.sql = sql + u" ORDER BY CODCLI, DTEMISSAO"_s;
    return consulta;
}

} // namespace NFSaidaRegras
