/*
 * Fills the older TB* and VD* tables with a small, consistent set of rows and builds the matching
 * context for the order editing code. semearPedidosAntigos writes the rows, and
 * contextoPedidosAntigos returns the ids of the logged company, branch, region, representative and
 * company type that those rows use. The two are linked only by these literal numbers, so a change
 * in one has to be made in the other. Run the seeding before any code that looks up the context's
 * ids.
 */
#pragma once

#include "client/sales/PedidosEdicao.h"
#include "support/ScreenTestContext.h"

#include <QString>

// A small older table set: company 1, branch 1, region 7 (representative 9);
// customer 100 of region 7 with a contact, 200 of region 8, 300 with an
// expired SUFRAMA; the modality 5, the condition "30", the charge type 1; the
// product reference 101 (code 010010001, IPI 10 %) priced 100 in table 1,
// made in colour 3 ("AZU"); order 500 with one line of 2 in colour 3, and
// order 600 already sent.
inline void semearPedidosAntigos(ScreenTestContext &db)
{
    // The braced list lives until the loop ends, so the reference to each element stays valid. Its
    // element type is deduced, which works only while every entry is a QString: close each new
    // statement with _qs. Statements run in the order written, masters first and orders last.
    for (
        const QString &sql : {
            // The figures of order 500 agree across its tables: 2 pieces at 100 give TOT_PRODUTO
            // 200, 10 % IPI on that gives 20, and TOT_LIQUIDO 220 returns as VALOR_NOTA in the
            // header. The colour row also carries quantity 2, equal to its line. Change one and
            // the others must follow. Order 600 has a header only, with ENVIADO 'S' and no lines
            // or totals. Condition "60" is tied to customer 100 by a TBREGIOESCONDPAGCLI row,
            // while "30" has no such row, so the pair can show whether that link is respected.
            u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC) VALUES (1, 'MOVELARIA DEMO')"_qs,
            u"INSERT INTO TBFILIAIS (CODEMP, CODFIL, RAZSOC, VLRMINPED) VALUES (1, 1, 'MATRIZ', 0)"_qs,
            u"INSERT INTO TBREGIOES (CODEMP, CODREG, DESCRICAO, ULTIMO_CODREP) VALUES (1, 7, 'NORTE', 9)"_qs,
            u"INSERT INTO TBREPRESE (CODEMP, CODREP, RAZSOC) VALUES (1, 9, 'REPRESENTANTE NOVE')"_qs,
            u"INSERT INTO TBCOMP_PLUVAN (IDCOMP, DESCRICAO) VALUES (4, 'CONTADOR')"_qs,
            u"INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO, PAIS) VALUES ('3550308', 'SAO PAULO', 'SP', 'BR')"_qs,
            u"INSERT INTO TBESTADOS (PAIS, ESTADO, ICMSSAI_CONT) VALUES ('BR', 'SP', 12)"_qs,
            u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, TIPOCLI, RAZSOC, CGC, INSCEST, CODCID, CODREG, TIPOCOB, "
            "SITUACAO) VALUES (1, 100, 'JURIDICA', 'MOVEIS CENTRO', '11222333000181', 'ISENTO', '3550308', 7, 1, "
            "'A')"_qs,
            u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, CODCID, CODREG) VALUES (1, 200, 'OUTRA REGIAO', "
            "'3550308', 8)"_qs,
            u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, CODCID, CODREG, SUFRAMA) VALUES (1, 300, 'ZONA FRANCA', "
            "'3550308', 7, '123456789')"_qs,
            u"INSERT INTO TBCLIENTESCONT (CODEMP, CODCLI, SEQUENCIA, NOME) VALUES (1, 100, 1, 'JOAO')"_qs,
            u"INSERT INTO TBCLIENTESCONT (CODEMP, CODCLI, SEQUENCIA, NOME) VALUES (1, 200, 1, 'ANA')"_qs,
            u"INSERT INTO TBCLIENTESCONT (CODEMP, CODCLI, SEQUENCIA, NOME) VALUES (1, 300, 1, 'RUI')"_qs,
            u"INSERT INTO TBTRANSEMP (CODEMP, CODFIL, CODTNS, DESCRICAO, VDIPI_BASESUBST, VDDESCICMS_PERC) "
            "VALUES (1, 1, 5, 'VENDA', 'N', 0)"_qs,
            u"INSERT INTO TBCONDPAG (CODEMP, CODCPG, SIGLA, TP_CONDICAO) VALUES (1, '30', '30 DIAS', 'P')"_qs,
            u"INSERT INTO TBREGIOESCONDPAG (CODEMP, CODREG, CODCPG) VALUES (1, 7, '30')"_qs,
            u"INSERT INTO TBCONDPAG (CODEMP, CODCPG, SIGLA, TP_CONDICAO) VALUES (1, '60', '60 DIAS', 'P')"_qs,
            u"INSERT INTO TBREGIOESCONDPAG (CODEMP, CODREG, CODCPG) VALUES (1, 7, '60')"_qs,
            u"INSERT INTO TBREGIOESCONDPAGCLI (CODEMP, CODREG, CODCPG, CODCLI) VALUES (1, 7, '60', 100)"_qs,
            u"INSERT INTO TBTIPCOBR (CODEMP, TIPOCOB, DESCRICAO) VALUES (1, 1, 'CARTEIRA')"_qs,
            u"INSERT INTO TBREGIOESTIPCOBR (CODEMP, CODREG, TIPOCOB) VALUES (1, 7, 1)"_qs,
            u"INSERT INTO TBPRODUTOS (CODEMP, CODPRO, DESCRICAO, CODREF, PESOBRUTO, PESOLIQUIDO, CUBICO, CODTIP, "
            "CODFAM, FLINHA, VALORIPI, PMINIMO, PMAXIMO) VALUES (1, '010010001', 'MESA JANTAR', 101, 30, 25, 0.5, "
            "'MS', 'MES', 'N', 10, 0, 0)"_qs,
            u"INSERT INTO TBTABPRECO (CODEMP, CODFIL, CODREG, CODTAB, NOME_TABELA) VALUES (1, 1, 7, 1, 'TABELA UM')"_qs,
            u"INSERT INTO TBTABPRECPRO (CODEMP, CODFIL, CODREG, CODTAB, CODPRO, SEQUENCIA, PVENDA, VL_ABAIXO, "
            "VL_ACIMA, VL_MINIMO_AVISTA) VALUES (1, 1, 7, 1, '010010001', 1, 100, 0, 0, 0)"_qs,
            u"INSERT INTO TBCORES (CODEMP, COR, SIGLA, FLINHA, FESTOQUE) VALUES (1, 3, 'AZUL', 'N', 'N')"_qs,
            u"INSERT INTO TBPRODUTOSCOR (CODEMP, CODPRO, COR) VALUES (1, '010010001', 3)"_qs,
            u"INSERT INTO TBREGIOESCORES (CODEMP, CODREG, COR) VALUES (1, 7, 3)"_qs,
            u"INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, DTPEDIDO, DTSISTEMA, DTEMISSAO, SITUACAO, CODCLI, "
            "CODREG, CODREP, CODTNS, CODCPG, TIPOCOB, ENVIADO, CONFIRMADO, NOME_CONTATO, TOTAL_PRODS, VALOR_NOTA) "
            "VALUES (1, 1, 500, 'P', '2026-12-14', '2026-12-14', '2026-12-14', 'BLOQUEADO', 100, 7, 9, 5, '30', 1, "
            "'N', 'S', 'JOAO', 200, 220)"_qs,
            u"INSERT INTO VDPEDIDOSPRO (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, QUANT, PVENDA, PRECO_ORIGINAL, ALIQIPI, "
            "BASEIPI, VALORIPI, TOT_PRODUTO, TOT_LIQUIDO, CODTAB) VALUES (1, 1, 500, 'P', '010010001', 2, 100, 100, "
            "10, 200, 20, 200, 220, 1)"_qs,
            u"INSERT INTO VDPEDIDOSCOR (CODEMP, CODFIL, PEDIDO, TIPO, CODPRO, COR, COR2, QUANT) VALUES (1, 1, 500, "
            u"'P', "
            "'010010001', 3, 0, 2)"_qs,
            u"INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, DTPEDIDO, DTSISTEMA, DTEMISSAO, CODCLI, CODREG, "
            "CODREP, CODTNS, CODCPG, TIPOCOB, ENVIADO, CONFIRMADO, NOME_CONTATO) VALUES (1, 1, 600, 'P', '2026-12-14', "
            "'2026-12-14', '2026-12-14', 100, 7, 9, 5, '30', 1, 'S', 'S', 'JOAO')"_qs,
        })
        db.run(sql);
}

// Returned by value, so each test can alter its own copy, for instance to log in another region,
// without touching other tests.
inline TContextoPedidos contextoPedidosAntigos()
{
    TContextoPedidos contexto;
    contexto.codEmp = 1;
    contexto.codFil = 1;
    // Customers 100 and 300 belong to this region; customer 200 is in region 8 and so falls
    // outside it.
    contexto.codReg = 7;
    // Equals ULTIMO_CODREP of the region row and the CODREP of both orders.
    contexto.ultimoCodRep = 9;
    // Refers to the TBCOMP_PLUVAN row 'CONTADOR', the only one seeded.
    contexto.idComp = 4;
    return contexto;
}
