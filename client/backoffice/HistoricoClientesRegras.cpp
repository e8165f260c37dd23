/*
 * Builds the SQL for one customer's history and report, and turns values already read into
 * colours, panel texts and refusals. It runs no statement itself: each Sql function returns text
 * whose named parameters the caller must bind. The instalment queries share one FROM and WHERE
 * fragment, to which further conditions are appended, so the order of concatenation matters.
 * SituacaoCliente and the two CorSituacao functions decide what the screen shows, while
 * VerificarOpcoes and TextoRecusa work as a pair, the first choosing a reason and the second
 * wording it. Nothing here keeps state between calls.
 */
#include "client/backoffice/HistoricoClientesRegras.h"

#include "platform/data/FormatFloat.h"

using namespace Qt::StringLiterals;

namespace HistoricoClientesRegras {

namespace {

// Red is the high byte, so CianoClaro 0x80FFFF has red 128 and full green and blue. A constant
// written blue first would swap red and blue on screen.
constexpr Cor Marinho = 0x000080;
constexpr Cor CianoClaro = 0x80FFFF;
constexpr Cor Verde = 0x008000;
constexpr Cor FundoDica = 0xFFFFE1;
constexpr Cor Vermelho = 0xFF0000;
constexpr Cor Amarelo = 0xFFFF00;
constexpr Cor Branco = 0xFFFFFF;

// The invoices of the branch and customer joined to their instalments.
QString notasDuplicatas()
{
    // The text ends inside its WHERE clause, so callers extend it with conditions that begin with
    // " AND". It must contain the word WHERE exactly once, because SqlDuplicatas replaces that
    // word to slip in more joins.
    return u"FROM FTNFSAIDA NF JOIN FTNFSAIDADUP D ON D.CODEMP = NF.CODEMP AND D.CODFIL = NF.CODFIL "
           u"AND D.NOTAFISC = NF.NOTAFISC "
           u"WHERE NF.CODEMP = :PCODEMP AND NF.CODFIL = :PCODFIL AND NF.CODCLI = :PCODCLI"_s;
}

// An instalment neither paid nor covered by a cheque, of a term that counts.
QString emAberto()
{
    // COALESCE lets a null cheque number count as none and a null NDIAS as 0. Without it, NULL <>
    // 999 would be unknown and the instalment would drop out of the totals.
    return u" AND D.DTBAIXA IS NULL AND COALESCE(D.CHEQUE_NUM, '') = '' AND COALESCE(D.NDIAS, 0) <> 999"_s;
}

QString somaAte(const QString &comparacao, const QString &nome)
{
    // Rows that fail the comparison yield NULL, which SUM skips, and the outer COALESCE turns an
    // empty sum into 0. With :PHOJE on 10 March, 100 due on the 9th and 50 due on the 10th, "<"
    // gives 100, "=" gives 50 and ">" gives 0. Both arguments become SQL text, so pass constants
    // and not user input.
    return u"CAST(COALESCE(SUM(CASE WHEN CAST(D.DTVENC AS DATE) %1 :PHOJE THEN D.VALOR END), 0) AS NUMERIC(18,2)) "
           u"AS %2"_s.arg(comparacao, nome);
}

QString periodo(const QString &coluna)
{
    // The cast drops the time of day, so a moment at 18:00 on the last day is still inside the
    // period. Both ends are included, and a row with a null date is left out.
    return u" AND CAST(%1 AS DATE) BETWEEN :PPERIODO1 AND :PPERIODO2"_s.arg(coluna);
}

Painel painel(const QString &texto, Cor fundo, Cor fonte)
{
    // The background comes before the font colour here; CoresCelula has them the other way round.
    return { texto, fundo, fonte };
}

} // namespace

// The left joins keep the customer when its city, region or statistics are absent. MEDIA is null
// when the count or the value is zero, which also avoids a division by zero; 1000.00 over 3
// purchases gives 333.33. ULTIMACOMPRA truncates the elapsed days: from 8 March 00:00 to 10 March
// 18:00 is 2.75, read as 2. CODREG is part of the filter, so a customer of another region returns
// no row.
QString SqlCliente()
{
    return u"SELECT C.*, CI.CIDADE, CI.ESTADO, E.MASCARA_INSC, P.NOME_PAIS, A.DESCRICAO AS RAMOATIV, "
           u"R.DESCRICAO AS REGIAO, RP.RAZSOC AS REPRESENTANTE, RP.INICIOATV, B.DESCRICAO AS TIPOCOBRANCA, "
           u"S.NUMCOMPRAS, S.VALORCOMPRAS, S.NF1, S.DATA1, S.VALOR1, S.NF2, S.DATA2, S.VALOR2, "
           u"CASE WHEN COALESCE(S.NUMCOMPRAS, 0) <> 0 AND COALESCE(S.VALORCOMPRAS, 0) <> 0 "
           u"THEN CAST(S.VALORCOMPRAS * 1.000 / S.NUMCOMPRAS AS NUMERIC(18,2)) END AS MEDIA, "
           u"CAST(TRUNC(CAST(:PAGORA AS TIMESTAMP) - S.DATA2) AS INTEGER) AS ULTIMACOMPRA "
           u"FROM TBCLIENTES C "
           u"LEFT JOIN TBCIDADES CI ON CI.CODCID = C.CODCID "
           u"LEFT JOIN TBESTADOS E ON E.PAIS = CI.PAIS AND E.ESTADO = CI.ESTADO "
           u"LEFT JOIN TBPAISES P ON P.PAIS = CI.PAIS "
           u"LEFT JOIN TBRAMOSATIV A ON A.CODATV = C.CODATV "
           u"LEFT JOIN TBREGIOES R ON R.CODEMP = C.CODEMP AND R.CODREG = C.CODREG "
           u"LEFT JOIN TBREPRESE RP ON RP.CODEMP = R.CODEMP AND RP.CODREP = R.ULTIMO_CODREP "
           u"LEFT JOIN TBTIPCOBR B ON B.CODEMP = C.CODEMP AND B.TIPOCOB = C.TIPOCOB "
           u"LEFT JOIN TBCLIENTESRES S ON S.CODEMP = C.CODEMP AND S.CODCLI = C.CODCLI "
           u"WHERE C.CODEMP = :PCODEMP AND C.CODREG = :PCODREG AND C.CODCLI = :PCODCLI"_s;
}

QString SqlObservacaoBloqueio()
{
    // Descending order with FIRST 1 takes the highest SEQUENCIA: of blocking observations 3, 5 and
    // 8 still without a solution, number 8 is returned.
    return u"SELECT FIRST 1 SEQUENCIA, DATAOBS, HORAOBS, USUARIO FROM TBCLIENTESOBS "
           u"WHERE CODEMP = :PCODEMP AND CODCLI = :PCODCLI AND BLOQCLI = 'S' AND COALESCE(TEXTOSOL, '') = '' "
           u"ORDER BY SEQUENCIA DESC"_s;
}

QString SqlConsultaPendente()
{
    // The latest DATACONS wins. Both flags must be exactly 'N', so a row with either of them null
    // is not taken as pending.
    return u"SELECT FIRST 1 DATACONS, ORGAO FROM TBCLIENTESCRED "
           u"WHERE CODEMP = :PCODEMP AND CODCLI = :PCODCLI AND CREDITO_OK = 'N' AND LIBERADO = 'N' "
           u"ORDER BY DATACONS DESC"_s;
}

QString SqlQuantChequesDev()
{
    // COUNT without GROUP BY returns one row even when nothing matches, so QUANT can be read
    // without testing for an empty result.
    return u"SELECT COUNT(*) AS QUANT FROM CRCHEQUESDEV "
           u"WHERE CODEMP = :PCODEMP AND CODFIL = :PCODFIL AND CODCLI = :PCODCLI AND DTBAIXA IS NULL "
           u"AND COALESCE(CHEQUE_NUM, '') = '' AND CHEQUE_DEV = 'N'"_s;
}

// TIPOBAIXA and DATABAIXA test the same conditions in the same order, so a label and its date stay
// together; change both or neither. A cancelled invoice wins over everything, then an unpaid
// cheque, then a returned one, and only then the payoff itself. An unpaid instalment covered by a
// cheque for 5 April on a normal invoice therefore shows 'CHEQUE PRE' with 5 April.
QString SqlDuplicatas(bool comPeriodo)
{
    const QString cheque = u"COALESCE(D.CHEQUE_NUM, '') <> '' AND D.CHEQUE_DEV = 'N' AND D.DTBAIXA IS NULL"_s;
    const QString devolvido = u"D.CHEQUE_DEV = 'S' AND D.DTBAIXA IS NULL"_s;
    // The extra joins have to stand before the conditions, so they are inserted by replacing WHERE
    // with the joins followed by WHERE. The period goes after that, and ORDER BY comes last.
    return u"SELECT D.*, NF.SITUACAO, NF.DTEMISSAO, NF.NR_NOTAFISCAL, B.DESCRICAO AS COBRANCA, "
           u"CAST(CASE WHEN NF.SITUACAO = 'CANCELADA' THEN 'CANCELADA' WHEN %1 THEN 'CHEQUE PRE' "
           u"WHEN %2 THEN 'CHEQUE DEV' ELSE T.SIGLA END AS VARCHAR(12)) AS TIPOBAIXA, "
           u"CASE WHEN NF.SITUACAO = 'CANCELADA' THEN NF.DTEMISSAO WHEN %1 THEN D.CHEQUE_VCT "
           u"WHEN %2 THEN NULL ELSE D.DTBAIXA END AS DATABAIXA "_s.arg(cheque, devolvido)
        + notasDuplicatas().replace(u"WHERE"_s,
                                    u"LEFT JOIN TBTIPCOBR B ON B.CODEMP = D.CODEMP AND B.TIPOCOB = D.TIPOCOB "
                                    u"LEFT JOIN TBTIPOSBAIX T ON T.TPBAIXA = D.TPBAIXA WHERE"_s)
        + (comPeriodo ? periodo(u"D.DTVENC"_s) : QString()) + u" ORDER BY D.DTVENC DESC, D.DUPLICATA"_s;
}

QString SqlTotaisDuplicatas()
{
    // An aggregate without GROUP BY gives one row, with zeros when nothing is open. An instalment
    // without a due date falls into none of the three groups but still counts in TOTALABERTO.
    return u"SELECT "_s + somaAte(u"<"_s, u"VENCIDAS"_s) + u", "_s + somaAte(u"="_s, u"VENCENDO"_s) + u", "_s
        + somaAte(u">"_s, u"AVENCER"_s) + u", CAST(COALESCE(SUM(D.VALOR), 0) AS NUMERIC(18,2)) AS TOTALABERTO "_s
        + notasDuplicatas() + emAberto();
}

QString SqlMediaAtraso()
{
    // Instalments paid on time are filtered out rather than counted as zero, so two paid 2 and 4
    // days late average 3 whatever the others did. The NDIAS range also leaves out null, 0 and
    // 999.
    return u"SELECT CAST(COALESCE(AVG(CAST(D.DTBAIXA AS DATE) - CAST(D.DTVENC AS DATE)), 0) AS INTEGER) "
           u"AS MEDIA_ATRASO, CAST(COALESCE(AVG(D.VALOR), 0) AS NUMERIC(18,2)) AS MEDIA_VALOR "_s
        + notasDuplicatas() + u" AND D.DTBAIXA > D.DTVENC AND D.NDIAS BETWEEN 1 AND 998"_s;
}

// The period parameters exist in the text only when comPeriodo is true, so the caller must bind
// them under the same condition. This holds for SqlDuplicatas and SqlPedidos too.
QString SqlChequesDev(bool comPeriodo)
{
    return u"SELECT C.*, R.RAZSOC AS NOMEREP, T.SIGLA AS TIPOBAIXA FROM CRCHEQUESDEV C "
           u"LEFT JOIN TBREPRESE R ON R.CODEMP = C.CODEMP AND R.CODREP = C.CODREP "
           u"LEFT JOIN TBTIPOSBAIX T ON T.TPBAIXA = C.TPBAIXA "
           u"WHERE C.CODEMP = :PCODEMP AND C.CODFIL = :PCODFIL AND C.CODCLI = :PCODCLI"_s
        + (comPeriodo ? periodo(u"C.DTVENC"_s) : QString()) + u" ORDER BY C.CHEQUE DESC"_s;
}

QString SqlTotalChequesDev()
{
    return u"SELECT CAST(COALESCE(SUM(VALOR), 0) AS NUMERIC(18,2)) AS DEVOLVIDOS FROM CRCHEQUESDEV "
           u"WHERE CODEMP = :PCODEMP AND CODFIL = :PCODFIL AND CODCLI = :PCODCLI AND DTBAIXA IS NULL "
           u"AND COALESCE(CHEQUE_NUM, '') = ''"_s;
}

QString SqlPedidos(bool comPeriodo)
{
    return u"SELECT P.PEDIDO, P.TIPO, P.DTPEDIDO, P.DTSISTEMA, P.DTEMISSAO, P.DTSAIDA, P.CARGA, P.ROTEIRO, "
           u"P.ORDPRO, P.SITUACAO, P.CODCPG, P.VALOR_NOTA, CP.SIGLA AS CONDPAGAMENTO FROM VDPEDIDOS P "
           u"LEFT JOIN TBCONDPAG CP ON CP.CODEMP = P.CODEMP AND CP.CODCPG = P.CODCPG "
           u"WHERE P.CODEMP = :PCODEMP AND P.CODFIL = :PCODFIL AND P.CODCLI = :PCODCLI"_s
        + (comPeriodo ? periodo(u"P.DTPEDIDO"_s) : QString()) + u" ORDER BY P.CODEMP, P.CODFIL, P.PEDIDO"_s;
}

QString SqlTotaisPedidos()
{
    // With GROUP BY a customer without such orders gets no row at all, unlike the single-row
    // totals. An order with a null VALOR_NOTA raises QUANT but adds nothing to VALOR.
    return u"SELECT SITUACAO, COUNT(*) AS QUANT, CAST(COALESCE(SUM(VALOR_NOTA), 0) AS NUMERIC(18,2)) AS VALOR "
           u"FROM VDPEDIDOS WHERE CODEMP = :PCODEMP AND CODFIL = :PCODFIL AND CODCLI = :PCODCLI AND TIPO = 'P' "
           u"GROUP BY SITUACAO ORDER BY SITUACAO"_s;
}

QString SqlProdutos(bool limitado)
{
    // Without an original price the item had no discount nor surcharge; the
    // difference is an amount in money.
    const QString diferenca = u"CAST(COALESCE(I.PRECO_ORIGINAL, I.PVENDA) - I.PVENDA AS NUMERIC(18,2))"_s;
    // A positive difference is a discount; a negative one goes to ACRESCIMO with its sign kept. An
    // original price of 10.00 sold at 9.00 gives DESCONTO 1.00, and sold at 12.00 gives ACRESCIMO
    // -2.00 with DESCONTO 0. Both are per unit, not multiplied by QUANT. :PQUANT exists only when
    // limitado is true.
    return (limitado ? u"SELECT FIRST (:PQUANT) "_s : u"SELECT "_s)
        + u"NF.CD_MODDOC_GOV, NF.SERIE, NF.NR_NOTAFISCAL, NF.NOTAFISC, NF.DTEMISSAO, NF.PEDIDO, I.CODPRO, "
          u"P.CODREF, P.DESCRICAO, I.QUANT, I.PVENDA, I.PRECO_ORIGINAL, "
          u"CASE WHEN %1 < 0 THEN 0 ELSE %1 END AS DESCONTO, CASE WHEN %1 < 0 THEN %1 ELSE 0 END AS ACRESCIMO, "
          u"I.TOT_PRODUTO, I.VALORIPI, I.TOT_LIQUIDO "
          u"FROM FTNFSAIDA NF JOIN FTNFSAIDAPRO I ON I.CODEMP = NF.CODEMP AND I.CODFIL = NF.CODFIL "
          u"AND I.NOTAFISC = NF.NOTAFISC "
          u"LEFT JOIN TBPRODUTOS P ON P.CODEMP = I.CODEMP AND P.CODPRO = I.CODPRO "
          u"WHERE NF.CODEMP = :PCODEMP AND NF.CODFIL = :PCODFIL AND NF.CODCLI = :PCODCLI "
          u"AND NF.SITUACAO = 'NORMAL' ORDER BY NF.DTEMISSAO DESC, NF.NOTAFISC DESC, P.CODREF"_s.arg(diferenca);
}

QString SqlNotasFiscais()
{
    // The period is not optional here, so both of its parameters must be bound each time.
    return u"SELECT NOTAFISC, NR_NOTAFISCAL, CODTNS, VALOR_NOTA, SITUACAO, DTPEDIDO, DTSAIDA, DTEMISSAO "
           u"FROM FTNFSAIDA WHERE CODEMP = :PCODEMP AND CODFIL = :PCODFIL AND CODCLI = :PCODCLI"_s
        + periodo(u"DTEMISSAO"_s) + u" ORDER BY CODEMP, CODFIL, NOTAFISC DESC"_s;
}

QString SqlConsultasCredito()
{
    // DATACONS is cut to its day before the comparison, so consultations made at any hour of
    // :PDATA are found. There is no branch in the filter: they belong to the company and customer.
    return u"SELECT DATACONS, ORGAO, CREDITO_OK, LIBERADO, DATALIB, USUARIO, OBSERV FROM TBCLIENTESCRED "
           u"WHERE CODEMP = :PCODEMP AND CODCLI = :PCODCLI AND CAST(DATACONS AS DATE) = :PDATA "
           u"ORDER BY DATACONS DESC, ORGAO"_s;
}

QString SqlObservacao()
{
    return u"SELECT * FROM TBCLIENTESOBS WHERE CODEMP = :PCODEMP AND CODCLI = :PCODCLI AND SEQUENCIA = :PSEQUENCIA"_s;
}

Situacao SituacaoCliente(const QString &situacao, const std::optional<Observacao> &observacao,
                         const std::optional<Consulta> &consulta, qint64 chequesDevolvidos)
{
    Situacao s;
    // Only "A" is active; an empty or unknown value shows as INATIVO.
    s.ativo = situacao == u"A" ? painel(u"ATIVO"_s, CianoClaro, Marinho) : painel(u"INATIVO"_s, Vermelho, Branco);
    // Either reason alone blocks the customer. Both bands then turn yellow, but only the one with
    // a reason receives text and an enabled button.
    if (observacao || consulta) {
        s.liberado = painel(u"BLOQUEADO"_s, Vermelho, Amarelo);
        // The colours are set before the texts, because the branches below fill in only texto and
        // must not lose them.
        s.observacao = painel({}, Amarelo, Marinho);
        s.consulta = painel({}, Amarelo, Marinho);
        if (observacao) {
            // The user who wrote it follows the label.
            s.observacao.texto = u"OBSERVAÇÃO : %1 %2 Hs - USUÁRIO : %3"_s.arg(
                observacao->data.toString(DateDisplayFormat), observacao->hora.toString(u"hh:mm"_s),
                observacao->usuario);
            s.botaoObservacao = true;
        }
        if (consulta) {
            s.consulta.texto
                = u"CONSULTA CRÉDITO: %1 / %2"_s.arg(consulta->data.toString(DateDisplayFormat), consulta->orgao);
            s.botaoConsulta = true;
        }
    } else {
        s.liberado = painel(u"LIBERADO"_s, CianoClaro, Marinho);
        s.observacao = painel({}, CianoClaro, Marinho);
        s.consulta = painel({}, CianoClaro, Marinho);
    }
    // Returned cheques do not block: with 2 of them and no observation or consultation, the strip
    // shows LIBERADO beside the cheque warning.
    s.chequeDev
        = chequesDevolvidos > 0 ? painel(u"CHEQUE\nDEVOLVIDO"_s, Vermelho, Amarelo) : painel({}, CianoClaro, Marinho);
    return s;
}

std::optional<CoresCelula> CorSituacaoNota(const QString &situacao)
{
    // The font colour comes first in CoresCelula, so this is yellow on red. The comparison is
    // exact, including case.
    if (situacao == u"CANCELADA")
        return CoresCelula{ Amarelo, Vermelho };
    if (situacao == u"NORMAL")
        return CoresCelula{ Branco, Verde };
    return std::nullopt;
}

std::optional<CoresCelula> CorSituacaoPedido(const QString &situacao)
{
    const QString courier = u"Courier New"_s;
    if (situacao == u"A PROGRAMAR")
        return CoresCelula{ Branco, Verde, false, courier };
    if (situacao == u"PROGRAMADO")
        return CoresCelula{ Marinho, Aqua, false, courier };
    if (situacao == u"BLOQUEADO")
        return CoresCelula{ Marinho, Amarelo, false, courier };
    if (situacao == u"CANCELADO")
        return CoresCelula{ Branco, Vermelho, false, courier };
    // An invoiced order is the one case in bold and in another font family.
    if (situacao == u"FATURADO")
        return CoresCelula{ Marinho, FundoDica, true, u"MS Sans Serif"_s };
    return std::nullopt;
}

Recusa VerificarOpcoes(const OpcoesRelatorio &opcoes)
{
    // Due dates are checked first, so when both periods are incomplete only Vencimento is
    // reported. Dates of an option that is not chosen are ignored, and one missing end is enough
    // for a refusal.
    if (opcoes.duplicatas && (!opcoes.vencimento1.isValid() || !opcoes.vencimento2.isValid()))
        return Recusa::Vencimento;
    if ((opcoes.pedidos || opcoes.notasFiscais) && (!opcoes.emissao1.isValid() || !opcoes.emissao2.isValid()))
        return Recusa::Emissao;
    return Recusa::Nenhuma;
}

QString TextoRecusa(Recusa recusa)
{
    // There is no default branch, so compilers can warn when a new Recusa value has no text.
    switch (recusa) {
    case Recusa::Vencimento:
        return u"Informe o Período de Vencimento para as Duplicatas !"_s;
    case Recusa::Emissao:
        return u"Informe o Período Emissão das Notas Fiscais e Pedidos !"_s;
    case Recusa::Nenhuma:
        break;
    }
    return {};
}

} // namespace HistoricoClientesRegras
