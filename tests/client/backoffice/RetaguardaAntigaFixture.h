/*
 * Seeds the older tables in three layers, each calling the one below: semearHistorico runs
 * semearDuplicatas, which runs semearNotas. A test therefore calls just the topmost layer it
 * needs; calling two inserts the same rows twice. Filial and FilialHistorico describe the company,
 * branch and region these rows were written for and are handed to the screens by the test.
 * HojeDuplicatas is likewise only a value: nothing here sets a clock to it. Rows of branch 3 share
 * company 1 with the others, so only the branch column keeps them apart.
 */
#pragma once

#include "client/backoffice/ContextoPedidos.h"
#include "support/ScreenTestContext.h"

#include <QDate>

// The older table set of branch 1/2 for the older back-office screens and
// the customer history: invoices, instalments, returned cheques, orders.
namespace RetaguardaAntigaFixture {

using namespace Qt::StringLiterals;

// Filled by a lambda called on the spot, which lets the object be const although its fields are
// assigned one by one. It has to stay above FilialHistorico, whose initialiser copies it.
inline const TContextoPedidos Filial = [] {
    TContextoPedidos filial;
    filial.codEmp = 1;
    filial.codFil = 2;
    filial.codReg = 10;
    return filial;
}();

// Branch 1/2: invoice 501 (printed 7001, customer 100, two items, the first
// in two colours, three instalments), 502 (7002 model 55 series 1, customer
// 200) and 503 (7002 model 55 series 2, customer 100, emitted on the 20th);
// 504 (7003) belongs to branch 1/3.
inline void semearNotas(ScreenTestContext &db)
{
    // The list runs from top to bottom, so states come before cities, customers before invoices,
    // invoices before their items, and items before the colours and instalments that refer to
    // them.
    for (const QString &sql : {
             // The figures of invoice 501 agree with each other: 3 x 400 + 2 x 150 = 1500, which
             // is VALOR_NOTA and also three instalments of 500. The colours of the first item add
             // up to its quantity, 2 + 1 = 3; the second item has none. Due dates are the issue
             // date plus NDIAS, so 1000 days from 2024-03-10 give 2026-12-05. Invoices 502 and 503
             // share the printed number 7002, so a search by number needs the series as well.
             // Change one of these values and its counterparts have to follow.
             u"INSERT INTO TBESTADOS (PAIS, ESTADO, MASCARA_INSC) VALUES ('BR', 'SC', '999.999.999')"_s,
             u"INSERT INTO TBCIDADES (CODCID, CIDADE, ESTADO, PAIS) VALUES ('4209102', 'BLUMENAU', 'SC', 'BR')"_s,
             u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, TIPOCLI, CGC, CPF, RG, INSCEST, CODCID) "
             u"VALUES (1, 100, 'ALFA MÓVEIS', 'JURIDICA', '12345678000199', NULL, NULL, '251234568', '4209102')"_s,
             u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, TIPOCLI, CGC, CPF, RG, INSCEST, CODCID) "
             u"VALUES (1, 200, 'BETA LAR', 'FISICA', NULL, '12345678909', '4455', NULL, '4209102')"_s,
             u"INSERT INTO TBREPRESE (CODEMP, CODREP, RAZSOC, CONTATO) VALUES (1, 5, 'REPRES SUL', 'ANA')"_s,
             u"INSERT INTO TBTIPCOBR (CODEMP, TIPOCOB, DESCRICAO) VALUES (1, 3, 'BOLETO BANCÁRIO')"_s,
             u"INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO) VALUES (1, '100000001', 11, 'MESA')"_s,
             u"INSERT INTO TBPRODUTOS (CODEMP, CODPRO, CODREF, DESCRICAO) VALUES (1, '100000002', 12, 'CADEIRA')"_s,
             u"INSERT INTO TBCORES (CODEMP, COR, SIGLA) VALUES (1, 1, 'IMBUIA')"_s,
             u"INSERT INTO TBCORES (CODEMP, COR, SIGLA) VALUES (1, 2, 'BRANCO')"_s,
             u"INSERT INTO FTNFSAIDA (CODEMP, CODFIL, NOTAFISC, NR_NOTAFISCAL, CD_MODDOC_GOV, SERIE, CODCLI, CODREP, "
             u"SITUACAO, DTEMISSAO, TIPOCOB, VALOR_NOTA) "
             u"VALUES (1, 2, 501, 7001, '55', '1', 100, 5, 'NORMAL', '2024-03-10 09:00', 3, 1500)"_s,
             u"INSERT INTO FTNFSAIDA (CODEMP, CODFIL, NOTAFISC, NR_NOTAFISCAL, CD_MODDOC_GOV, SERIE, CODCLI, CODREP, "
             u"SITUACAO, DTEMISSAO) VALUES (1, 2, 502, 7002, '55', '1', 200, 5, 'NORMAL', '2024-03-15 09:00')"_s,
             u"INSERT INTO FTNFSAIDA (CODEMP, CODFIL, NOTAFISC, NR_NOTAFISCAL, CD_MODDOC_GOV, SERIE, CODCLI, CODREP, "
             u"SITUACAO, DTEMISSAO) VALUES (1, 2, 503, 7002, '55', '2', 100, 5, 'CANCELADA', '2024-03-20 09:00')"_s,
             u"INSERT INTO FTNFSAIDA (CODEMP, CODFIL, NOTAFISC, NR_NOTAFISCAL, CD_MODDOC_GOV, SERIE, CODCLI, CODREP, "
             u"SITUACAO, DTEMISSAO) VALUES (1, 3, 504, 7003, '55', '1', 100, 5, 'NORMAL', '2024-03-12 09:00')"_s,
             u"INSERT INTO FTNFSAIDAPRO (CODEMP, CODFIL, NOTAFISC, CODPRO, QUANT, PVENDA) "
             u"VALUES (1, 2, 501, '100000001', 3, 400)"_s,
             u"INSERT INTO FTNFSAIDAPRO (CODEMP, CODFIL, NOTAFISC, CODPRO, QUANT, PVENDA) "
             u"VALUES (1, 2, 501, '100000002', 2, 150)"_s,
             u"INSERT INTO FTNFSAIDACOR (CODEMP, CODFIL, NOTAFISC, CODPRO, COR, QUANT) "
             u"VALUES (1, 2, 501, '100000001', 1, 2)"_s,
             u"INSERT INTO FTNFSAIDACOR (CODEMP, CODFIL, NOTAFISC, CODPRO, COR, QUANT) "
             u"VALUES (1, 2, 501, '100000001', 2, 1)"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB) "
             u"VALUES (1, 2, '7001/1', 501, 0, '2024-03-10', 500, 3)"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB) "
             u"VALUES (1, 2, '7001/2', 501, 30, '2024-04-09', 500, 3)"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB) "
             u"VALUES (1, 2, '7001/3', 501, 1000, '2026-12-05', 500, 3)"_s,
         })
        db.run(sql);
}

// The invoices above with more instalments: 7001/2 due on the fixed today,
// 7002/1 of invoice 502 paid, 70022A and 70022B partial siblings, 7009 of
// another branch.
inline void semearDuplicatas(ScreenTestContext &db)
{
    // Has to come first: the UPDATE below changes a row this call inserts, and on an empty table
    // it would change nothing without raising an error.
    semearNotas(db);
    for (const QString &sql : {
             // The numbers overlap on purpose of the search cases: the prefix 7002 matches 7002/1,
             // 70022A and 70022B, while 70022 matches just the last two. 7002/1 fell due on the
             // 20th and was paid on the 21st, one day late. 7009 hangs on invoice 504 and carries
             // branch 3, so a query for branch 2 must not return it.
             u"UPDATE FTNFSAIDADUP SET NOSSONUM = '000123' WHERE DUPLICATA = '7001/2'"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB, DTBAIXA) "
             u"VALUES (1, 2, '7002/1', 502, 5, '2024-03-20', 250, 3, '2024-03-21')"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB) "
             u"VALUES (1, 2, '70022A', 502, 999, '2024-05-20', 80, 3)"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB) "
             u"VALUES (1, 2, '70022B', 502, -1, '2024-05-21', 70, 3)"_s,
             u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, TIPOCOB) "
             u"VALUES (1, 3, '7009', 504, 10, '2024-03-22', 900, 3)"_s,
         })
        db.run(sql);
}

// This is the due date of 7001/2, thirty days after the issue of invoice 501 on 2024-03-10. Moving
// it by a single day leaves no instalment due today and changes the overdue and coming totals.
inline const QDate HojeDuplicatas(2024, 4, 9);

// Customer 100 of region 10 over the invoices and instalments above, seen on
// the fixed today (2024-04-09): open instalments overdue (7001/1, and 7003/1
// of the cancelled invoice), due today (7001/2) and to fall due (7001/3,
// 7001/8); out of the totals 7001/4 (term 999), 7001/5 (a cheque pending),
// 7001/9 (a returned cheque) and two paid late by 5 and 10 days. Returned
// cheques: 11 open, 12 replaced, 13 paid, 14 open but not marked returned,
// 15 of another branch. Orders of type "P" in two situations, one of another
// type, one of another branch. A blocking observation and a pending credit
// consultation; customer 300 belongs to region 20; customer 400 has an
// alert and a registration invalid for its state.
inline void semearHistorico(ScreenTestContext &db)
{
    // The UPDATEs further down rely on customer 100 and on the items of invoice 501 from this
    // call; without those rows they would match nothing and go unnoticed.
    semearDuplicatas(db);
    // Shared start of the instalment rows, whose values must follow this column order. With the
    // exclusions listed above, customer 100 has 500 + 77 = 577 overdue, 500 due today and 500 +
    // 250 = 750 to fall due. The two late payments are 300 paid after 5 days and 100 after 10: a
    // plain mean delay is 7.5 days, one weighted by value (1500 + 1000) / 400 = 6.25.
    const QString dup = u"INSERT INTO FTNFSAIDADUP (CODEMP, CODFIL, DUPLICATA, NOTAFISC, NDIAS, DTVENC, VALOR, "
                        u"TIPOCOB, DTBAIXA, TPBAIXA, CHEQUE_NUM, CHEQUE_DEV, CHEQUE_VCT) VALUES "_s;
    // CHEQUE is the returned cheque's own number, 11 to 15, while CHEQUE_NUM is filled only for
    // cheque 12, the replaced one. Cheque 15 of branch 3 is worth 1000, more than the other four
    // together (330), so a total that forgets the branch stands out.
    const QString cheque = u"INSERT INTO CRCHEQUESDEV (CODEMP, CODFIL, CODCLI, CHEQUE, BANCO, VALOR, DTVENC, "
                           u"CHEQUE_NUM, CHEQUE_DEV, CODREP, DTBAIXA) VALUES "_s;
    // Orders of type P in branch 2 come to 1000.50 + 200.25 = 1200.75 in situation FATURADO and
    // 300 in A PROGRAMAR. Orders 9003 to 9005 have no payment condition, so an inner join to
    // TBCONDPAG loses them.
    const QString pedido = u"INSERT INTO VDPEDIDOS (CODEMP, CODFIL, PEDIDO, TIPO, CODCLI, SITUACAO, CODCPG, "
                           u"VALOR_NOTA, DTPEDIDO, ORDPRO) VALUES "_s;
    // The element type of the list is deduced from its entries, so each one must be a QString: a
    // literal without _s beside the concatenated rows would not compile.
    for (const QString &sql : {
             // Some values differ deliberately enough to show where a screen reads them: the
             // summary in TBCLIENTESRES gives 250 for invoice 7005, the invoice itself 250.5.
             // Against PRECO_ORIGINAL, the first item of 501 sold 50 below (400 for 450) and the
             // second 10 above (150 for 140). Both observations have BLOQCLI 'S', but the second
             // also carries a solution text, so the flag alone does not tell them apart.
             u"UPDATE TBCLIENTES SET CODREG = 10, SITUACAO = 'A', CEP = '89010000', ENDERECO = 'RUA XV', "
             u"BAIRRO = 'CENTRO', TIPOCOB = 3 WHERE CODCLI = 100"_s,
             u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, CODREG, SITUACAO) VALUES (1, 300, 'GAMA', 20, 'A')"_s,
             u"INSERT INTO TBCLIENTES (CODEMP, CODCLI, RAZSOC, CODREG, SITUACAO, INSCEST, CODCID, ALERTA_PLUVAN) "
             u"VALUES (1, 400, 'DELTA', 10, 'I', '123', '4209102', 'Pagar antes de faturar')"_s,
             u"INSERT INTO TBREGIOES (CODEMP, CODREG, DESCRICAO, ULTIMO_CODREP) VALUES (1, 10, 'REGIÃO SUL', 5)"_s,
             u"INSERT INTO TBTIPOSBAIX (TPBAIXA, SIGLA) VALUES (1, 'BANCO')"_s,
             u"INSERT INTO TBCONDPAG (CODEMP, CODCPG, SIGLA) VALUES (1, 'C30', '30 DIAS')"_s,
             u"INSERT INTO TBCLIENTESRES (CODEMP, CODCLI, NUMCOMPRAS, VALORCOMPRAS, NF1, DATA1, VALOR1, NF2, DATA2, "
             u"VALOR2) VALUES (1, 100, 3, 1000, 7001, '2024-03-10', 1500, 7005, '2024-04-01', 250)"_s,
             u"INSERT INTO FTNFSAIDA (CODEMP, CODFIL, NOTAFISC, NR_NOTAFISCAL, CD_MODDOC_GOV, SERIE, CODCLI, "
             u"SITUACAO, DTEMISSAO, CODTNS, VALOR_NOTA) "
             u"VALUES (1, 2, 505, 7005, '55', '1', 100, 'NORMAL', '2024-04-01 08:00', 5101, 250.5)"_s,
             u"UPDATE FTNFSAIDAPRO SET PRECO_ORIGINAL = 450 WHERE NOTAFISC = 501 AND CODPRO = '100000001'"_s,
             u"UPDATE FTNFSAIDAPRO SET PRECO_ORIGINAL = 140 WHERE NOTAFISC = 501 AND CODPRO = '100000002'"_s,
             u"INSERT INTO FTNFSAIDAPRO (CODEMP, CODFIL, NOTAFISC, CODPRO, QUANT, PVENDA, TOT_PRODUTO) "
             u"VALUES (1, 2, 505, '100000002', 1, 250, 250)"_s,
             u"INSERT INTO FTNFSAIDAPRO (CODEMP, CODFIL, NOTAFISC, CODPRO, QUANT, PVENDA) "
             u"VALUES (1, 2, 503, '100000001', 1, 400)"_s,
             dup + u"(1, 2, '7003/1', 503, 10, '2024-04-01', 77, 3, NULL, NULL, NULL, NULL, NULL)"_s,
             dup + u"(1, 2, '7001/4', 501, 999, '2024-03-01', 60, 3, NULL, NULL, NULL, NULL, NULL)"_s,
             dup + u"(1, 2, '7001/5', 501, 15, '2024-03-05', 40, 3, NULL, NULL, '123', 'N', '2024-05-05')"_s,
             dup + u"(1, 2, '7001/6', 501, 20, '2024-02-20', 300, 3, '2024-02-25', 1, NULL, NULL, NULL)"_s,
             dup + u"(1, 2, '7001/7', 501, 25, '2024-02-10', 100, 3, '2024-02-20', 1, NULL, NULL, NULL)"_s,
             dup + u"(1, 2, '7001/8', 501, 30, '2024-05-09', 250, 3, NULL, NULL, NULL, NULL, NULL)"_s,
             dup + u"(1, 2, '7001/9', 501, 10, '2024-03-15', 10, 3, NULL, NULL, '456', 'S', NULL)"_s,
             cheque + u"(1, 2, 100, 11, 1, 150, '2024-03-01', NULL, 'N', 5, NULL)"_s,
             cheque + u"(1, 2, 100, 12, 1, 80, '2024-03-02', '999', 'N', 5, NULL)"_s,
             cheque + u"(1, 2, 100, 13, 1, 60, '2024-03-03', NULL, 'N', 5, '2024-03-20')"_s,
             cheque + u"(1, 2, 100, 14, 1, 40, '2024-03-04', NULL, 'S', 5, NULL)"_s,
             cheque + u"(1, 3, 100, 15, 1, 1000, '2024-03-05', NULL, 'N', 5, NULL)"_s,
             pedido + u"(1, 2, 9001, 'P', 100, 'FATURADO', 'C30', 1000.50, '2024-03-01', 77)"_s,
             pedido + u"(1, 2, 9002, 'P', 100, 'FATURADO', 'C30', 200.25, '2024-03-20', NULL)"_s,
             pedido + u"(1, 2, 9003, 'P', 100, 'A PROGRAMAR', NULL, 300, '2024-04-02', NULL)"_s,
             pedido + u"(1, 2, 9004, 'O', 100, 'FATURADO', NULL, 5000, '2024-04-02', NULL)"_s,
             pedido + u"(1, 3, 9005, 'P', 100, 'FATURADO', NULL, 700, '2024-04-02', NULL)"_s,
             u"INSERT INTO TBCLIENTESOBS (CODEMP, CODCLI, SEQUENCIA, TEXTOOBS, DATAOBS, HORAOBS, BLOQCLI, USUARIO) "
             u"VALUES (1, 100, 1, 'SEM LIMITE', '2024-04-02', '14:30', 'S', 'ANA')"_s,
             u"INSERT INTO TBCLIENTESOBS (CODEMP, CODCLI, SEQUENCIA, TEXTOOBS, DATAOBS, BLOQCLI, USUARIO, TEXTOSOL, "
             u"USUARIO_1) VALUES (1, 100, 2, 'ATRASO', '2024-03-01', 'S', 'JOSE', 'PAGOU', 'ANA')"_s,
             u"INSERT INTO TBCLIENTESCRED (CODEMP, CODCLI, DATACONS, ORGAO, CREDITO_OK, LIBERADO, USUARIO, OBSERV) "
             u"VALUES (1, 100, '2024-04-03 09:00', 'SERASA', 'N', 'N', 'ANA', 'Restrição bancária')"_s,
             u"INSERT INTO TBCLIENTESCRED (CODEMP, CODCLI, DATACONS, ORGAO, CREDITO_OK, LIBERADO, USUARIO) "
             u"VALUES (1, 100, '2024-04-03 10:00', 'SCI', 'S', 'S', 'JOSE')"_s,
             u"INSERT INTO TBCLIENTESCRED (CODEMP, CODCLI, DATACONS, ORGAO, CREDITO_OK, LIBERADO) "
             u"VALUES (1, 100, '2024-01-05 10:00', 'SCI', 'N', 'S')"_s,
         })
        db.run(sql);
}

// Works on a copy, so Filial itself keeps its names unset for the tests that use it directly.
inline const TContextoPedidos FilialHistorico = [] {
    TContextoPedidos filial = Filial;
    filial.razSocFilial = u"MÓVEIS TAVIMOR LTDA"_s;
    filial.siglaFilial = u"MTZ"_s;
    return filial;
}();

} // namespace RetaguardaAntigaFixture
