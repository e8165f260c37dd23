/*
 * Provides a small sales database as one script and the open datasets that order dialogs edit on
 * top of it. The script is a single EXECUTE BLOCK, so all its inserts run as one statement, and it
 * must have run before PedidoDialogosDados is built, because the constructor reads order 500 at
 * once. The datasets share the context's transaction, and two of them complete new rows through
 * callbacks, so an appended item and its derivation row are already linked before a dialog fills
 * them in. The order's net total of 430.55 is the sum of its items' 220 and 210.55.
 */
#pragma once

#include "support/ScreenTestContext.h"

#include "platform/data/QueryDataSet.h"

#include <QString>

#include <memory>

// Company 1, region 10, customer 1 (a company in SAO PAULO, ICMS 12 %).
// Price table 1 (valid) with MESA (ref 100, IPI 10 %, variant 5 NOGUEIRA,
// floor 90, cash floor 85, ceiling 120), ARMARIO (ref 200, group ARMARIO)
// and CADEIRA (ref 300, list price 50; customer 1 has it at 45 with floor 44).
// Order 500 of call 70: MESA 2 × 100.00 and ARMARIO 1 × 200.00, priced; card
// and delivery address 60 set. Modalities 1 and 2 of region 10 (3 of another
// region), conditions of 1, 2, 3 and 4 instalments, two card brands.
inline const QString PedidoDialogosFixture = QStringLiteral(R"(EXECUTE BLOCK AS BEGIN
INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS, ALIQ_ICMS_CONTRIBUINTE, ALIQ_ICMS_CONSUMIDOR, BO_DESCONTO_ICMS)
  VALUES ('3550308', 'SAO PAULO', 'SP', 'BR', 12, 18, 'N');
INSERT INTO CIDADE_REGIAO (ID_REGIAO, CODCID, BO_EXCECAO_CONTRATO) VALUES (10, '3550308', 'N');
INSERT INTO TIPO_LOGRADOURO (ID_TPLOGRADOURO, DS_TPLOGRADOURO) VALUES (1, 'RUA');
INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, TP_CLIENTE, BO_CONSUMIDOR_FINAL) VALUES (1, 'LOJA UM', 'JURIDICA', 'N');
INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, ID_TPLOGRADOURO, DS_LOGRADOURO, NR_LOGRADOURO, BAIRRO, CODCID, CEP,
  INSC_ESTADUAL, BO_ENDERECO_PRINCIPAL, BO_ENDERECO_ENTREGA, BO_ENDERECO_COBRANCA, BO_ENDERECO_RETIRADA,
  BO_ENDERECO_FATURAMENTO, BO_ENDERECO_CORRESPONDENCIA, TP_STATUS, ID_SINCRONISMO, CAMPOS_ALTERADOS)
  VALUES (60, 1, 1, 'PAULISTA', '100', 'BELA VISTA', '3550308', '01310100', 'ISENTO', 'S', 'S', 'N', 'N', 'N', 'N',
  'ATIVO', 0, 'NNNNNNNNNNNNNNNN');
INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI, GRUPO_DIVISAO_PEDIDO)
  VALUES (1, 'P100', 100, 'MESA', 10, 'OUTROS');
INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI, GRUPO_DIVISAO_PEDIDO)
  VALUES (1, 'P200', 200, 'ARMARIO', 5, 'ARMARIO');
INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI, GRUPO_DIVISAO_PEDIDO)
  VALUES (1, 'P300', 300, 'CADEIRA', 0, 'OUTROS');
INSERT INTO DERIVACAO (CD_EMPRESA, CD_DERIVACAO, DS_DERIVACAO, SIGLA) VALUES (1, 5, 'NOGUEIRA', 'NOG');
INSERT INTO DERIVACAO (CD_EMPRESA, CD_DERIVACAO, DS_DERIVACAO, SIGLA) VALUES (1, 6, 'BRANCO', 'BRA');
INSERT INTO PRODUTO_DERIVACAO (CD_EMPRESA, CD_PRODUTO, CD_DERIVACAO) VALUES (1, 'P100', 5);
INSERT INTO PRODUTO_DERIVACAO (CD_EMPRESA, CD_PRODUTO, CD_DERIVACAO) VALUES (1, 'P200', 6);
INSERT INTO TABELA_PRECO (ID_TABELA_PRECO, DESCRICAO, BO_TABELA_MOSTRUARIO) VALUES (1, 'TABELA VAREJO', 'N');
INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, QUANTIDADE,
  VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, VL_PRECO_VENDA, VL_PRECO_VENDA_ACIMA, PC_COMISSAO,
  PRAZO_MEDIO, BO_PRINCIPAL) VALUES (11, 1, 1, 'P100', 0, 90, 85, 100, 120, 5, 60, 'S');
INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, QUANTIDADE,
  VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, VL_PRECO_VENDA, VL_PRECO_VENDA_ACIMA, PC_COMISSAO,
  PRAZO_MEDIO, BO_PRINCIPAL) VALUES (12, 1, 1, 'P200', 0, 180, 180, 200, 0, 5, 30, 'S');
INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, QUANTIDADE,
  VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, VL_PRECO_VENDA, VL_PRECO_VENDA_ACIMA, PC_COMISSAO,
  PRAZO_MEDIO, BO_PRINCIPAL) VALUES (13, 1, 1, 'P300', 0, 0, 0, 50, 0, 5, 90, 'S');
INSERT INTO TABELA_PRECO_ITEM_CLIENTE (ID_TABELA_PRECO_ITEM_CLIENTE, ID_PESSOA, ID_TABELA_PRECO_ITEM, QUANTIDADE,
  VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, VL_PRECO_VENDA, VL_PRECO_VENDA_ACIMA)
  VALUES (21, 1, 13, 0, 44, 43, 45, 60);
INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, ID_ATENDIMENTO, ID_ENDERECO_LOCAL_ENTREGA, CD_EMPRESA,
  CD_CONDICAO_PGTO, TIPOCOB, DT_PEDIDO, SITUACAO, ID_MODALIDADE_NEGOCIACAO, ID_REGIAO, ID_SINCRONISMO,
  NR_CARTAOBNDES, DS_BANDEIRA_CARTAOBNDES, DT_VALIDADE_CARTAOBNDES, VL_TOTAL_LIQUIDO)
  VALUES (500, 501, 1, 70, 60, 1, '3X', 2, '2026-12-01 10:00:00', 'DIGITADO', 1, 10, -1,
  '4111222233334444', 'VISA', '2028-05-31', 430.55);
INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, ID_TABELA_PRECO, QT_PRODUTO, VL_UNITARIO,
  VL_UNITARIO_ORIGINAL, VL_TOTAL_BRUTO, VL_IPI, VL_TOTAL_LIQUIDO, VL_ICMS, PC_DESCONTO, ID_SINCRONISMO)
  VALUES (601, 500, 1, 'P100', 1, 2, 100, 100, 200, 20, 220, 24, 0, -1);
INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, ID_TABELA_PRECO, QT_PRODUTO, VL_UNITARIO,
  VL_UNITARIO_ORIGINAL, VL_TOTAL_BRUTO, VL_IPI, VL_TOTAL_LIQUIDO, VL_ICMS, PC_DESCONTO, ID_SINCRONISMO)
  VALUES (602, 500, 1, 'P200', 1, 1, 200, 200, 200, 10, 210.55, 24, 0, -1);
INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME, BO_MODALIDADE_VENDA) VALUES (1, 'VENDA', 'S');
INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME, BO_MOSTRUARIO) VALUES (2, 'MOSTRUARIO', 'S');
INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME) VALUES (3, 'BRINDE');
INSERT INTO REGIAO_MODALIDADE_NEGOCIACAO (ID_REGIAO_MODALID_NEGOCIO, ID_REGIAO, ID_MODALIDADE_NEGOCIACAO)
  VALUES (1, 10, 2);
INSERT INTO REGIAO_MODALIDADE_NEGOCIACAO (ID_REGIAO_MODALID_NEGOCIO, ID_REGIAO, ID_MODALIDADE_NEGOCIACAO)
  VALUES (2, 10, 1);
INSERT INTO REGIAO_MODALIDADE_NEGOCIACAO (ID_REGIAO_MODALID_NEGOCIO, ID_REGIAO, ID_MODALIDADE_NEGOCIACAO)
  VALUES (3, 11, 3);
INSERT INTO CONDICAO_PAGAMENTO (CD_EMPRESA, CD_CONDICAO_PGTO, DS_CONDICAO_PGTO, QT_PARCELAS, PRAZOMEDIO, TP_CONDICAO)
  VALUES (1, '1X', 'A VISTA', 1, 0, 'A VISTA');
INSERT INTO CONDICAO_PAGAMENTO (CD_EMPRESA, CD_CONDICAO_PGTO, DS_CONDICAO_PGTO, QT_PARCELAS, PRAZOMEDIO, TP_CONDICAO)
  VALUES (1, '2X', '30/60', 2, 45, 'PRAZO');
INSERT INTO CONDICAO_PAGAMENTO (CD_EMPRESA, CD_CONDICAO_PGTO, DS_CONDICAO_PGTO, QT_PARCELAS, PRAZOMEDIO, TP_CONDICAO)
  VALUES (1, '3X', '30/60/90', 3, 60, 'PRAZO');
INSERT INTO CONDICAO_PAGAMENTO (CD_EMPRESA, CD_CONDICAO_PGTO, DS_CONDICAO_PGTO, QT_PARCELAS, PRAZOMEDIO, TP_CONDICAO)
  VALUES (1, '4X', '30/60/90/120', 4, 75, 'PRAZO');
INSERT INTO BANDEIRA_CARTAO (ID_BANCOBANDEIRACARTAOCREDITO, BANDEIRA, CD_CONDPAGTO) VALUES (1, 'ELO', 'BN12');
INSERT INTO BANDEIRA_CARTAO (ID_BANCOBANDEIRACARTAOCREDITO, BANDEIRA, CD_CONDPAGTO) VALUES (2, 'VISA', 'BN24');
END)");

// The order screen's datasets the dialogs work on, over order 500 of the
// fixture, in the context's transaction; new items and derivation rows get
// their keys and links as the order screen gives them.
class PedidoDialogosDados
{
public:
    // Builds the datasets over rows that already exist; it does not run the script itself. The
    // callbacks below capture this object's address, so it must stay where it was built for as
    // long as the datasets are used, and the context must outlive it.
    explicit PedidoDialogosDados(ScreenTestContext &db)
        : m_db(db)
    {
        using namespace Qt::StringLiterals;
        TPedido = conjunto("TPedido", u"SELECT * FROM PEDIDO WHERE ID_PEDIDO = 500"_s, u"PEDIDO"_s, u"ID_PEDIDO"_s);
        TPedido->open();
        // The left join keeps an item whose product is not found, and CODREF and DS_PRODUTO are
        // there for display only, since changes go to PEDIDO_ITEM by its key. Sorting by CODREF
        // puts item 601 (ref 100) before 602 (ref 200).
        TPedidoItem = conjunto("TPedidoItem",
                               u"SELECT I.*, P.CODREF, P.DS_PRODUTO FROM PEDIDO_ITEM I LEFT JOIN PRODUTO P "
                               u"ON P.CD_PRODUTO = I.CD_PRODUTO AND P.CD_EMPRESA = I.CD_EMPRESA "
                               u"WHERE I.ID_PEDIDO = 500 ORDER BY P.CODREF"_s,
                               u"PEDIDO_ITEM"_s, u"ID_PEDIDO_ITEM"_s);
        // Registered before the dataset opens, so that no appended item can miss its keys.
        TPedidoItem->addCallback(DataSetCallback::NewRecord, [this](DataSet &item) {
            // The key is given when the row is created, not when it is saved, because novoItem()
            // reads it straight after the append to link the derivation row.
            item.fieldByName(u"ID_PEDIDO_ITEM").setValue(qint64(m_db.context.GerarNovoId()));
            // Must match the 500 in the query above, or the new item would vanish from the list
            // when it is read again.
            item.fieldByName(u"ID_PEDIDO").setValue(500);
            // The joins to product and derivation compare the company as well, so a row without it
            // would find neither.
            item.fieldByName(u"CD_EMPRESA").setValue(1);
            // The same marker that the script gives order 500 and its two items.
            item.fieldByName(u"ID_SINCRONISMO").setValue(-1);
        });
        TPedidoItem->open();
        // Left closed here, because its parameter needs an item's key; novoItem() sets it and
        // opens the dataset. The script writes no derivation rows, so for items 601 and 602 it
        // comes up empty.
        TItemDerivacaoConsulta
            = conjunto("TItemDerivacaoConsulta",
                       u"SELECT D.*, V.SIGLA, V.DS_DERIVACAO FROM PEDIDO_ITEM_DERIVACAO D LEFT JOIN DERIVACAO V "
                       u"ON V.CD_EMPRESA = D.CD_EMPRESA AND V.CD_DERIVACAO = D.CD_DERIVACAO "
                       u"WHERE D.ID_PEDIDO_ITEM = :PID_PEDIDO_ITEM"_s,
                       u"PEDIDO_ITEM_DERIVACAO"_s, u"ID_PEDIDO_DERIVACAO"_s);
        TItemDerivacaoConsulta->addCallback(DataSetCallback::NewRecord, [this](DataSet &derivacao) {
            derivacao.fieldByName(u"ID_PEDIDO_DERIVACAO").setValue(qint64(m_db.context.GerarNovoId()));
            // Takes the key from the item TPedidoItem stands on at that moment, so the item must
            // be current before a derivation row is appended. Moving to another item in between
            // would link the row to the wrong one.
            derivacao.fieldByName(u"ID_PEDIDO_ITEM").setValue(TPedidoItem->fieldByName(u"ID_PEDIDO_ITEM").value());
            derivacao.fieldByName(u"CD_EMPRESA").setValue(1);
            derivacao.fieldByName(u"ID_SINCRONISMO").setValue(-1);
        });
        // Given no table or key, so it serves for choosing a price table and not for editing one.
        TTabelaPrecoCliente = conjunto(
            "TTabelaPrecoCliente", u"SELECT ID_TABELA_PRECO, DESCRICAO FROM TABELA_PRECO ORDER BY ID_TABELA_PRECO"_s);
        TTabelaPrecoCliente->open();
    }

    // A dataset of the order screen over `sql`, editable when given its table.
    std::unique_ptr<QueryDataSet> conjunto(const char *nome, const QString &sql, const QString &tabela = {},
                                           const QString &chave = {}) const
    {
        // The dataset gets no parent object; the returned pointer is its sole owner. It comes back
        // closed, which leaves the caller time to add callbacks or set parameters before opening
        // it.
        auto dados = std::make_unique<QueryDataSet>();
        dados->setObjectName(QString::fromLatin1(nome));
        // All the datasets work in this one transaction, so they see each other's saved changes
        // before anything is committed.
        dados->setTransaction(&m_db.context.transaction());
        dados->setSql(sql);
        // The update table and key name a single table even where the query joins others, so the
        // joined columns are not part of what is written.
        dados->setUpdateTable(tabela);
        dados->setKeyFields(chave);
        return dados;
    }

    // Appends an item and its derivation row, as the order screen's add.
    void novoItem()
    {
        // This comes first: the append fires the callback that gives the item its key, and the
        // steps below depend on that key.
        TPedidoItem->append();
        // Closed before the parameter changes, so that the rows of the previous item are dropped
        // and the query runs again for the new one.
        TItemDerivacaoConsulta->close();
        TItemDerivacaoConsulta->paramByName(u"PID_PEDIDO_ITEM")
            .setValue(TPedidoItem->fieldByName(u"ID_PEDIDO_ITEM").value());
        // The new key has no derivation rows yet, so this opens empty and the append below makes
        // the first one. If the new item's key is -70, the callback writes -70 as that row's
        // ID_PEDIDO_ITEM too.
        TItemDerivacaoConsulta->open();
        // Neither of the two appended rows is posted here; the caller fills in the product,
        // quantity and derivation and then saves or cancels them.
        TItemDerivacaoConsulta->append();
    }

    // Public because tests and dialogs work on the datasets directly. Each member has the same
    // name as the object name given to its dataset, so rename both together.
    std::unique_ptr<QueryDataSet> TPedido;
    std::unique_ptr<QueryDataSet> TPedidoItem;
    // Declared after TPedidoItem, so it is destroyed first and its callback never outlives the
    // item dataset it reads.
    std::unique_ptr<QueryDataSet> TItemDerivacaoConsulta;
    std::unique_ptr<QueryDataSet> TTabelaPrecoCliente;

private:
    // Borrowed, not owned. It is set before the constructor's body runs, which lets conjunto() use
    // it from there.
    ScreenTestContext &m_db;
};
