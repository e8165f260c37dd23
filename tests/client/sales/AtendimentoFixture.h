/*
 * Seeds one call with its dependent rows and counts those rows again table by table, so that a
 * test can compare the counts before and after an operation on the call. Both functions rest on
 * the same fixed negative keys: a row added under another key in the first is not seen by the
 * second until its condition is widened. Right after seeding, the counts are 1, 1, 1, 2, 2, 1, 2,
 * 1, 1, and they would all be 0 once the call and its dependants are gone.
 */
#pragma once

#include "support/ScreenTestContext.h"

#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"

#include <QStringList>

// A call (-10) of customer -20 in region 7 with everything that hangs on it:
// an attachment, a no-sale reason, an order with two items and their
// derivations, a request with an item, its manufacture date and a second
// item of another reason. Committed.
inline void semearAtendimento(ScreenTestContext &db)
{
    using namespace Qt::StringLiterals;
    // Each row comes after the rows it refers to, an order to keep when adding more. Reason 2 and
    // modality 2 are referred to by no other row here. The order's gross 300 lies below the
    // region's minimum of 500, which semearAssistencia later sets to 0.
    const QStringList linhas{
        u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA, VL_MINIMO_PEDIDO) VALUES (7, 'NORTE', 1, 500)"_s,
        u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (-20, 'MOVEIS / IRMAOS', 7)"_s,
        u"INSERT INTO CONTATO (ID_CONTATO, DS_NOME) VALUES (-30, 'ANA')"_s,
        u"INSERT INTO CLIENTE_CONTATO (ID_CONTATO, ID_PESSOA) VALUES (-30, -20)"_s,
        u"INSERT INTO MOTIVO_NAO_VENDA (ID_MOTIVO, DS_MOTIVO) VALUES (1, 'SEM ESTOQUE')"_s,
        u"INSERT INTO MOTIVO_NAO_VENDA (ID_MOTIVO, DS_MOTIVO) VALUES (2, 'PRECO')"_s,
        u"INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME) VALUES (1, 'VENDA')"_s,
        u"INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME) VALUES (2, 'BONIFICACAO')"_s,
        u"INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_PESSOA, ID_CONTATO, ID_REGIAO, TP_MODALIDADE_ATENDIMENTO, "
        "ID_SINCRONISMO) VALUES (-10, -20, -30, 7, 'PRESENCIAL', -1)"_s,
        u"INSERT INTO ANEXO (ID_ANEXO, ID_ATENDIMENTO, DS_ANEXO) VALUES (-40, -10, 'AnexoClienteID-20')"_s,
        u"INSERT INTO ATENDIMENTO_MOTIVO_NVENDA (ID_MOTIVO, ID_ATENDIMENTO, ID_SINCRONISMO) VALUES (1, -10, -1)"_s,
        u"INSERT INTO PEDIDO (ID_PEDIDO, ID_ATENDIMENTO, ID_PESSOA, ID_MODALIDADE_NEGOCIACAO, VL_TOTAL_BRUTO) "
        "VALUES (-50, -10, -20, 1, 300)"_s,
        u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO) VALUES (-51, -50)"_s,
        u"INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO) VALUES (-52, -50)"_s,
        u"INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM) VALUES (-53, -51)"_s,
        u"INSERT INTO PEDIDO_ITEM_DERIVACAO (ID_PEDIDO_DERIVACAO, ID_PEDIDO_ITEM) VALUES (-54, -52)"_s,
        u"INSERT INTO ASSISTENCIA (ID_ASSISTENCIA, ID_ATENDIMENTO, ID_PESSOA) VALUES (-60, -10, -20)"_s,
        u"INSERT INTO ASSISTENCIA_PRODUTO (ID_ASSISTENCIA_PRODUTO, ID_ASSISTENCIA, MOTIVO) VALUES (-61, -60, 'A')"_s,
        u"INSERT INTO ASSISTENCIA_PRODUTO (ID_ASSISTENCIA_PRODUTO, ID_ASSISTENCIA, MOTIVO) VALUES (-62, -60, 'B')"_s,
        u"INSERT INTO ASSISTENCIA_DTFABRICACAO (ID_DERIVACAODATAFABRICACAO, ID_ASSISTENCIA_PRODUTO, DT_FABRICACAO, "
        "QUANTIDADE) VALUES (-63, -61, '2026-01-02', 1)"_s,
    };
    for (const QString &linha : linhas)
        db.run(linha);
}

// The rows that hang on call -10, table by table, as committed.
inline QStringList contagemAtendimento(const ScreenTestContext &db)
{
    using namespace Qt::StringLiterals;
    // The order of the tables below is the order of the counts, so callers compare by position.
    QStringList contagem;
    // Items, derivations and request products are found by their parents' literal keys, not by a
    // join to the call. Rows left behind after their parent was deleted are therefore still
    // counted: with order -50 gone but its items kept, PEDIDO gives 0 and PEDIDO_ITEM still 2.
    for (const QString &tabela :
         { u"ANEXO WHERE ID_ATENDIMENTO = -10"_s, u"ATENDIMENTO_MOTIVO_NVENDA WHERE ID_ATENDIMENTO = -10"_s,
           u"PEDIDO WHERE ID_ATENDIMENTO = -10"_s, u"PEDIDO_ITEM WHERE ID_PEDIDO = -50"_s,
           u"PEDIDO_ITEM_DERIVACAO WHERE ID_PEDIDO_ITEM IN (-51, -52)"_s, u"ASSISTENCIA WHERE ID_ATENDIMENTO = -10"_s,
           u"ASSISTENCIA_PRODUTO WHERE ID_ASSISTENCIA = -60"_s,
           u"ASSISTENCIA_DTFABRICACAO WHERE ID_ASSISTENCIA_PRODUTO = -61"_s,
           u"ATENDIMENTO WHERE ID_ATENDIMENTO = -10"_s })
        contagem << db.committedValue(u"SELECT COUNT(*) FROM "_s + tabela).toString();
    return contagem;
}
