/*
 * Seeds a fixed sales scenario and stands in for the call screen, so that order code can run in a
 * test without that screen. semearPedido writes the master rows, pedidoDaChamada builds an order
 * data set whose new rows carry the same company, region, call and customer ids, and
 * TChamadaPedidoTeste hands that data set on through IChamadaPedido. The data set and the
 * savepoint work on one transaction, the context's. The context must outlive the data set, and the
 * data set must outlive the call object, since each holds a reference or pointer to the one before
 * it.
 */
#pragma once

#include "support/ScreenTestContext.h"

#include "client/sales/AtendimentoPedidoDados.h"
#include "client/sales/AtendimentoRegras.h"

#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/Savepoint.h"

#include <QStringList>

#include <functional>
#include <memory>

// Price and tax data of company 1, region 7, for customer -20 of Curitiba
// (contributor 12 %, ICMS discount 5 %, PIS/COFINS discount 2 %) and its
// call -10: chair P1 (IPI 10 %, substitution 18 % over 40 %, variant 11
// "NOGUEIRA"), table T2 (IPI 5 %, own ICMS 7 %, substitution 18 % over
// 30 %) and cabinet P3 (no IPI, group ARMARIO); table 1 with floors 90,
// 200 and 350, showroom table 2, both valid since 2020; modalities VENDA (1),
// MOSTRUARIO (2) and BONIFICACAO (3, authorisation required); charge types
// DUPLICATA (1) and CARTAO BNDES (2);
// conditions "30" (1 instalment) and "4X" (4 instalments). Committed.
inline void semearPedido(ScreenTestContext &db)
{
    using namespace Qt::StringLiterals;
    // A region comes before its customer, a product before its prices and a price table before its
    // items; keep that order when adding rows. The products differ on purpose in their tax rows:
    // T2 has its own PRODUTOICMS rate of 7, P1 has only an ICMSSUBST row, P3 has neither. P1 alone
    // has a cash floor (85) under its normal floor (90), so only P1 can show which of the two was
    // applied. PRAZOMEDIO 75 of "4X" is the mean of its instalments: (30 + 60 + 90 + 120) / 4.
    const QStringList linhas{
        u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO, ID_EMPRESA, VL_MINIMO_PEDIDO, VL_MINIMO_DUPLICATA, "
        "VL_MINIMO_BOLETO) VALUES (7, 'NORTE', 1, 0, 300, 100)"_s,
        // The printout's heading: the logged company's name, not another's.
        u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC) VALUES (1, 'MOVELARIA DEMO')"_s,
        u"INSERT INTO TBEMPRESAS (CODEMP, RAZSOC) VALUES (2, 'OUTRA FABRICA')"_s,
        u"INSERT INTO CIDADE (CODCID, DS_CIDADE, SIGLA, PAIS, ALIQ_ICMS_CONTRIBUINTE, ALIQ_ICMS_CONSUMIDOR, "
        "PC_DESCONTO_ICMS, PC_DESCONTO_PISCOFINS, BO_EXIGE_DIVIDIR_PEDIDOS) "
        "VALUES ('4106902', 'CURITIBA', 'PR', 'BR', 12, 18, 5, 2, 'N')"_s,
        u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, ID_REGIAO, BO_CONSUMIDOR_FINAL, "
        "BO_CALCULA_ICMS_SUBST, BO_POSSUI_DESCONTO_ICMS, BO_POSSUI_DESCONTO_PISCOFINS) "
        "VALUES (-20, 'MOVEIS IRMAOS LTDA', 'IRMAOS', 7, 'N', 'S', 'S', 'S')"_s,
        u"INSERT INTO ENDERECO (ID_ENDERECO, ID_PESSOA, CODCID, DS_LOGRADOURO, NR_LOGRADOURO, BAIRRO, CEP, "
        "BO_ENDERECO_PRINCIPAL, BO_ENDERECO_ENTREGA, TP_STATUS) "
        "VALUES (-21, -20, '4106902', 'RUA DAS FLORES', '100', 'CENTRO', '80000000', 'S', 'S', 'ATIVO')"_s,
        u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI, BO_ISENTO_ICMS, "
        "GRUPO_DIVISAO_PEDIDO, PESOBRUTO_TOTAL, CUBICO_TOTAL) VALUES (1, 'P1', 101, 'CADEIRA', 10, 'N', "
        "'OUTROS', 5, 0.2)"_s,
        u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI, BO_ISENTO_ICMS, "
        "GRUPO_DIVISAO_PEDIDO) VALUES (1, 'T2', 102, 'MESA', 5, 'N', 'OUTROS')"_s,
        u"INSERT INTO PRODUTO (CD_EMPRESA, CD_PRODUTO, CODREF, DS_PRODUTO, PC_IPI, BO_ISENTO_ICMS, "
        "GRUPO_DIVISAO_PEDIDO) VALUES (1, 'P3', 103, 'ARMARIO 2 PORTAS', 0, 'N', 'ARMARIO')"_s,
        u"INSERT INTO DERIVACAO (CD_EMPRESA, CD_DERIVACAO, DS_DERIVACAO, SIGLA) VALUES (1, 11, 'NOGUEIRA', 'NG')"_s,
        u"INSERT INTO PRODUTO_DERIVACAO (CD_EMPRESA, CD_PRODUTO, CD_DERIVACAO) VALUES (1, 'P1', 11)"_s,
        u"INSERT INTO PRODUTOICMS (ID_ICMS, ID_EMPRESA, ID_PRODUTO, PAIS, ESTADO, ALIQUOTA_CONTRIBUINTE, "
        "ALIQUOTA_CONSUMIDOR) VALUES (1, 1, 'T2', 'BR', 'PR', 7, 7)"_s,
        u"INSERT INTO ICMSSUBST (ID_ICMSSUBST, CD_EMPRESA, CD_PRODUTO, PAIS, ESTADO, ALIQUOTA, PERCPREVISTO) "
        "VALUES (1, 1, 'P1', 'BR', 'PR', 18, 40)"_s,
        u"INSERT INTO ICMSSUBST (ID_ICMSSUBST, CD_EMPRESA, CD_PRODUTO, PAIS, ESTADO, ALIQUOTA, PERCPREVISTO) "
        "VALUES (2, 1, 'T2', 'BR', 'PR', 18, 30)"_s,
        u"INSERT INTO TABELA_PRECO (ID_TABELA_PRECO, DESCRICAO, BO_TABELA_MOSTRUARIO) VALUES (1, 'PADRAO', 'N')"_s,
        u"INSERT INTO TABELA_PRECO_RELACIONAMENTO (ID_TABPRECO_RELAC, ID_TABELA_PRECO, ID_REGIAO, TP_RELACIONAMENTO, "
        "DT_INICIO_VIGENCIA) VALUES (1, 1, 7, 'REGIAO', '2020-01-01')"_s,
        u"INSERT INTO TABELA_PRECO (ID_TABELA_PRECO, DESCRICAO, BO_TABELA_MOSTRUARIO) VALUES (2, 'MOSTRUARIO', 'S')"_s,
        u"INSERT INTO TABELA_PRECO_RELACIONAMENTO (ID_TABPRECO_RELAC, ID_TABELA_PRECO, ID_REGIAO, TP_RELACIONAMENTO, "
        "DT_INICIO_VIGENCIA) VALUES (2, 2, 7, 'REGIAO', '2020-01-01')"_s,
        u"INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, QUANTIDADE, "
        "VL_PRECO_VENDA, VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, VL_PRECO_VENDA_ACIMA, PC_COMISSAO, "
        "PRAZO_MEDIO, BO_PRINCIPAL) VALUES (1, 1, 1, 'P1', 0, 100, 90, 85, 120, 5, 999, 'S')"_s,
        u"INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, QUANTIDADE, "
        "VL_PRECO_VENDA, VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, VL_PRECO_VENDA_ACIMA, PC_COMISSAO, "
        "PRAZO_MEDIO, BO_PRINCIPAL) VALUES (2, 1, 1, 'T2', 0, 250, 200, 200, 300, 5, 999, 'S')"_s,
        u"INSERT INTO TABELA_PRECO_ITEM (ID_TABELA_PRECO_ITEM, ID_TABELA_PRECO, CD_EMPRESA, CD_PRODUTO, QUANTIDADE, "
        "VL_PRECO_VENDA, VL_PRECO_VENDA_ABAIXO, VL_PRECO_VENDA_ABAIXO_AVISTA, VL_PRECO_VENDA_ACIMA, PC_COMISSAO, "
        "PRAZO_MEDIO, BO_PRINCIPAL) VALUES (3, 1, 1, 'P3', 0, 400, 350, 350, 500, 5, 999, 'S')"_s,
        u"INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME, BO_MODALIDADE_VENDA, "
        "BO_IPI_BASECALCULO, BO_MOSTRUARIO) VALUES (1, 'VENDA', 'S', 'S', 'N')"_s,
        u"INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME, BO_MODALIDADE_VENDA, "
        "BO_IPI_BASECALCULO, BO_MOSTRUARIO) VALUES (2, 'MOSTRUARIO', 'N', 'N', 'S')"_s,
        u"INSERT INTO MODALIDADE_NEGOCIACAO (ID_MODALIDADE_NEGOCIACAO, NOME, BO_MODALIDADE_VENDA, "
        "BO_IPI_BASECALCULO, BO_MOSTRUARIO) VALUES (3, 'BONIFICACAO', 'S', 'N', 'N')"_s,
        u"INSERT INTO REGIAO_MODALIDADE_NEGOCIACAO (ID_REGIAO_MODALID_NEGOCIO, ID_REGIAO, ID_MODALIDADE_NEGOCIACAO, "
        "BO_EXIGE_AUTORIZACAO) VALUES (1, 7, 1, 'N')"_s,
        u"INSERT INTO REGIAO_MODALIDADE_NEGOCIACAO (ID_REGIAO_MODALID_NEGOCIO, ID_REGIAO, ID_MODALIDADE_NEGOCIACAO, "
        "BO_EXIGE_AUTORIZACAO) VALUES (2, 7, 2, 'N')"_s,
        u"INSERT INTO REGIAO_MODALIDADE_NEGOCIACAO (ID_REGIAO_MODALID_NEGOCIO, ID_REGIAO, ID_MODALIDADE_NEGOCIACAO, "
        "BO_EXIGE_AUTORIZACAO) VALUES (3, 7, 3, 'S')"_s,
        u"INSERT INTO TIPO_COBRANCA (CD_EMPRESA, TIPOCOB, DS_TIPOCOBRANCA, BO_BORDERO, BO_TIPOCOBRBNDES) "
        "VALUES (1, 1, 'DUPLICATA', 'N', 'N')"_s,
        u"INSERT INTO TIPO_COBRANCA (CD_EMPRESA, TIPOCOB, DS_TIPOCOBRANCA, BO_BORDERO, BO_TIPOCOBRBNDES) "
        "VALUES (1, 2, 'CARTAO BNDES', 'N', 'S')"_s,
        u"INSERT INTO REGIAO_TIPO_COBRANCA (ID_REGIAO, CD_EMPRESA, TIPOCOB) VALUES (7, 1, 1)"_s,
        u"INSERT INTO REGIAO_TIPO_COBRANCA (ID_REGIAO, CD_EMPRESA, TIPOCOB) VALUES (7, 1, 2)"_s,
        u"INSERT INTO CONDICAO_PAGAMENTO (CD_EMPRESA, CD_CONDICAO_PGTO, DS_CONDICAO_PGTO, QT_PARCELAS, PRAZOMEDIO, "
        "TP_CONDICAO) VALUES (1, '30', '30 DIAS', 1, 30, 'A PRAZO')"_s,
        u"INSERT INTO CONDICAO_PAGAMENTO (CD_EMPRESA, CD_CONDICAO_PGTO, DS_CONDICAO_PGTO, QT_PARCELAS, PRAZOMEDIO, "
        "TP_CONDICAO) VALUES (1, '4X', '30/60/90/120', 4, 75, 'A PRAZO')"_s,
        u"INSERT INTO REGIAO_CONDICAO_PAGAMENTO (ID_REGIAO, CD_EMPRESA, CD_CONDICAO_PGTO) VALUES (7, 1, '30')"_s,
        u"INSERT INTO REGIAO_CONDICAO_PAGAMENTO (ID_REGIAO, CD_EMPRESA, CD_CONDICAO_PGTO) VALUES (7, 1, '4X')"_s,
        u"INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_PESSOA, ID_REGIAO, ID_SINCRONISMO) VALUES (-10, -20, 7, -1)"_s,
    };
    // The statements run one at a time in list order, so a row may refer to one above it. The ids
    // are fixed, so a second call on the same database would insert the same keys again.
    for (const QString &linha : linhas)
        db.run(linha);
}

// The call screen's order row over `sql` (:PID_PEDIDO), with the call
// screen's defaults of a new order: call -10, customer -20, region 7.
inline std::unique_ptr<QueryDataSet> pedidoDaChamada(ScreenTestContext &db, const QString &sql)
{
    using namespace Qt::StringLiterals;
    // The caller owns the data set. It comes back closed and with :PID_PEDIDO unbound, so the test
    // sets the parameter and opens it.
    auto pedido = std::make_unique<QueryDataSet>();
    // Must be set before a TChamadaPedidoTeste is built on this data set, because that constructor
    // dereferences the transaction.
    pedido->setTransaction(&db.context.transaction());
    pedido->setSql(sql);
    // The SQL is the caller's own text, so the table and key that changes are written back to are
    // named here instead of being left to the query.
    pedido->setUpdateTable(u"PEDIDO"_s);
    pedido->setKeyFields(u"ID_PEDIDO"_s);
    // The callback fills each new row when it is begun, so a test needs to set only the fields it
    // is about. It captures the context by reference and may run long after this function has
    // returned, which is why `db` must outlive the data set.
    pedido->addCallback(DataSetCallback::NewRecord, [&db](DataSet &linha) {
        // The id and the order number come from two separate calls, so a test must not expect them
        // to be equal.
        linha.fieldByName(u"ID_PEDIDO").setValue(db.context.GerarNovoId());
        linha.fieldByName(u"NR_PEDIDO").setValue(db.context.GerarNovoId());
        linha.fieldByName(u"CD_EMPRESA").setValue(1);
        linha.fieldByName(u"ID_REGIAO").setValue(7);
        // The same value that semearPedido gives the call's own ID_SINCRONISMO.
        linha.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
        // Call -10 and customer -20 are the rows semearPedido writes; change the ids in both
        // places or the order points at a customer without data.
        linha.fieldByName(u"ID_ATENDIMENTO").setValue(-10);
        linha.fieldByName(u"ID_PESSOA").setValue(-20);
        linha.fieldByName(u"DT_PEDIDO").setValue(db.context.now());
        linha.fieldByName(u"SITUACAO").setAsString(u"DIGITADO"_s);
        linha.fieldByName(u"BO_CLIENTE_RETIRAR_PRODUTO").setAsString(u"N"_s);
    });
    return pedido;
}

// The call screen's side of the order screen: the order row given, company
// 1, the call not in edit; its savepoint on the order row's transaction, set
// by the test; the reload and log steps do what the test sets and nothing
// otherwise.
class TChamadaPedidoTeste : public IChamadaPedido
{
public:
    // Keeps a reference to the order row and makes the savepoint from its transaction, which must
    // therefore be set already. The savepoint takes its name from AtendimentoRegras instead of a
    // literal, so it follows any change of the name there.
    explicit TChamadaPedidoTeste(QueryDataSet &pedido)
        : m_pedido(pedido)
        , m_ponto(*pedido.transaction(), AtendimentoRegras::PontoEditores)
    {
    }

    // Hands out the test's own data set, not a copy, so what the screen changes in the row can be
    // checked directly on it.
    QueryDataSet &TPedido() override { return m_pedido; }
    // Agrees with the CD_EMPRESA that pedidoDaChamada puts in a new row and with the company of
    // the seeded products and prices.
    qint64 IdEmpresaLogado() const override { return 1; }
    bool Editando() const override { return false; }
    // As the call screen does before the order editor opens.
    void SalvarTransacao() { m_ponto.set(); }
    // Goes back to the point set by SalvarTransacao, so the test calls that first. The savepoint
    // belongs to the whole transaction: other work done on it since then is undone too, not just
    // the order row.
    void VoltarTransacao() override { m_ponto.rollback(); }
    void RecarregarAtendimento() override
    {
        // Calling an empty std::function throws std::bad_function_call, so a test that sets no
        // hook needs this check.
        if (aoRecarregar)
            aoRecarregar();
    }
    void gravarLog(const QString &linha) const override
    {
        // The method is const, yet the hook can still collect lines into a variable of the test,
        // because calling a std::function does not change the member itself.
        if (aoGravarLog)
            aoGravarLog(linha);
    }

    // Both hooks are public and may be assigned or replaced after construction; whatever they
    // capture by reference must live as long as this object can still be called.
    std::function<void()> aoRecarregar;
    std::function<void(const QString &)> aoGravarLog;

private:
    // Not owned: the unique_ptr from pedidoDaChamada, or another owner in the test, has to keep
    // the data set alive.
    QueryDataSet &m_pedido;
    HeldSavepoint m_ponto;
};
