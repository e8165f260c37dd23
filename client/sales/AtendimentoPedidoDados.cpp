/*
 * Runs the data behind one order of a sales call: it builds the datasets of the order's items,
 * variants, customer, totals and payment lists, and loads, edits, splits, saves or cancels the
 * order. The order row itself lives in a dataset borrowed from the call, and the datasets created
 * here work in the context's one transaction. An order is first opened or appended, then its lists
 * are read from the header, items are worked on one at a time, and the save checks everything
 * before it posts. When the items need it, the save moves some of them into a second order under a
 * savepoint, so giving up halfway returns to the state before. Refusals and questions go through
 * the callbacks passed to the save, while signals tell listeners that header, items or totals
 * changed.
 */
#include "client/sales/AtendimentoPedidoDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/EnderecosCliente.h"
#include "client/sales/EnderecosEntregaPedido.h"
#include "client/sales/ItemPedidoDados.h"
#include "client/sales/PedidoDivisao.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "client/sync/CartaoBNDESCodigo.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/Savepoint.h"

#include <QScopeGuard>

#include <limits>

using namespace Qt::StringLiterals;
using namespace AtendimentoPedidoEdicao;

namespace AtendimentoPedidoDadosAux {

// The order row's fields a split and its condition change.
const QStringList CamposDivisao
    = { u"TIPOCOB"_s, u"CD_CONDICAO_PGTO"_s, u"VL_TOTAL_LIQUIDO"_s, u"VL_TOTAL_BRUTO"_s,    u"VL_IPI"_s,
        u"VL_ICMS"_s, u"VL_ICMS_SUBST"_s,    u"VL_ICMS_DESC"_s,     u"VL_DESC_PIS_COFINS"_s };

} // namespace AtendimentoPedidoDadosAux

using namespace AtendimentoPedidoDadosAux;

// The order dataset is only pointed at and stays with the call; the datasets made here are
// children of this object and go with it. The item helper receives references to three of them, so
// those members must be declared before it in the class.
TAtendimentoPedidoDados::TAtendimentoPedidoDados(const TDataContext &context, IChamadaPedido &chamada, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_chamada(chamada)
    , m_TPedido(&chamada.TPedido())
    , m_TPedidoItem(new QueryDataSet(this))
    , m_TItemDerivacaoConsulta(new QueryDataSet(this))
    , m_TConsultaPedido(new QueryDataSet(this))
    , m_TClienteRegiao(new QueryDataSet(this))
    , m_TValoresPedido(new QueryDataSet(this))
    , m_TModalidade(new QueryDataSet(this))
    , m_TTipoCobranca(new QueryDataSet(this))
    , m_TCondicaoPagamento(new QueryDataSet(this))
    , m_TTabelaPrecoCliente(new QueryDataSet(this))
    , m_TPedidoAtendimentoDivisao(new QueryDataSet(this))
    , m_dsPedido(new DataSource(m_TPedido, this))
    , m_dsPedidoItem(new DataSource(m_TPedidoItem, this))
    , m_dsItemDerivacao(new DataSource(m_TItemDerivacaoConsulta, this))
    , m_itemPedido(
          new TItemPedidoDados(context, *m_TPedidoItem, *m_TItemDerivacaoConsulta, *m_TTabelaPrecoCliente, this))
    , m_enderecos(new TEnderecosEntregaPedido(context, chamada.TPedido(), this))
{
    const std::pair<QObject *, const char *> nomes[] = {
        { m_TPedidoItem, "TPedidoItem" },
        { m_TItemDerivacaoConsulta, "TItemDerivacaoConsulta" },
        { m_TConsultaPedido, "TConsultaPedido" },
        { m_TClienteRegiao, "TClienteRegiao" },
        { m_TValoresPedido, "TValoresPedido" },
        { m_TModalidade, "TModalidade" },
        { m_TTipoCobranca, "TTipoCobranca" },
        { m_TCondicaoPagamento, "TCondicaoPagamento" },
        { m_TTabelaPrecoCliente, "TTabelaPrecoCliente" },
        { m_TPedidoAtendimentoDivisao, "TPedidoAtendimentoDivisao" },
        { m_dsPedido, "dsPedido" },
        { m_dsPedidoItem, "dsPedidoItem" },
        { m_dsItemDerivacao, "dsItemDerivacao" },
    };
    for (const auto &[objeto, nome] : nomes)
        objeto->setObjectName(QString::fromLatin1(nome));
    // The statements and callbacks are in place before any handler is connected, and before
    // anything can be opened.
    montarDados();

    connect(m_enderecos, &TEnderecosEntregaPedido::falha, this, &TAtendimentoPedidoDados::falha);
    // Another item: its variant.
    connect(m_TPedidoItem, &DataSet::afterScroll, this, [this] {
        // Nothing is read while an item is being entered, because its variant row may be in edit
        // too and a reopen would replace it. During a batch the reads are skipped as well, which
        // saves one query for each item passed.
        seguirLinha([this] {
            if (m_TPedidoItem->isEditing() || m_emLote)
                return;
            ReabrirDerivacao();
        });
    });
}

TAtendimentoPedidoDados::~TAtendimentoPedidoDados()
{
    // The order dataset can outlive this object. Cutting its connections here does it while the
    // members still exist; the QObject destructor would do it only after they are gone.
    disconnect(m_TPedido, nullptr, this, nullptr);
}

// A listener of a move between rows throws nothing: a failure is handed on.
void TAtendimentoPedidoDados::seguirLinha(const std::function<void()> &passo)
{
    try {
        // Only the platform's Exception is turned into the signal. Code that needs the failure as
        // an exception must call the step directly, as ItemGravado does with the variant.
        passo();
    } catch (const Exception &erro) {
        emit falha(erro);
    }
}

void TAtendimentoPedidoDados::montarDados()
{
    // One shared transaction lets these datasets see each other's unsaved rows, and lets a
    // savepoint rollback take back what any of them wrote. The order dataset is not in the list,
    // as it is not created here.
    FbTransaction *transacao = &context().transaction();
    for (QueryDataSet *dados :
         { m_TPedidoItem, m_TItemDerivacaoConsulta, m_TConsultaPedido, m_TClienteRegiao, m_TValoresPedido,
           m_TModalidade, m_TTipoCobranca, m_TCondicaoPagamento, m_TTabelaPrecoCliente, m_TPedidoAtendimentoDivisao })
        dados->setTransaction(transacao);

    // The left join keeps an item whose product is not found, and FIRST 1 keeps an item with
    // several variants to a single row. Weights are per unit times quantity: 2.5 with a quantity
    // of 4 gives 10.000.
    m_TPedidoItem->setSql(u"SELECT I.*, P.CODREF, P.DS_PRODUTO, P.PC_IPI, P.GRUPO_DIVISAO_PEDIDO, "
                          "CAST(P.PESOBRUTO_TOTAL * I.QT_PRODUTO AS NUMERIC(15,3)) AS PESOBRUTO, "
                          "CAST(P.CUBICO_TOTAL * I.QT_PRODUTO AS NUMERIC(15,3)) AS PESOCUBICO, "
                          "(SELECT FIRST 1 D.DS_DERIVACAO FROM PEDIDO_ITEM_DERIVACAO ID JOIN DERIVACAO D "
                          "ON D.CD_DERIVACAO = ID.CD_DERIVACAO AND D.CD_EMPRESA = ID.CD_EMPRESA "
                          "WHERE ID.ID_PEDIDO_ITEM = I.ID_PEDIDO_ITEM) AS DS_DERIVACAO, "
                          "CAST('' AS VARCHAR(1)) AS SELECTED FROM PEDIDO_ITEM I "
                          "LEFT JOIN PRODUTO P ON P.CD_PRODUTO = I.CD_PRODUTO AND P.CD_EMPRESA = I.CD_EMPRESA "
                          "WHERE I.ID_PEDIDO = :PID_PEDIDO ORDER BY P.CODREF, I.ID_PEDIDO_ITEM"_s);
    // The select mixes in columns of other tables, so the table and key to write to are named
    // outright.
    m_TPedidoItem->setUpdateTable(u"PEDIDO_ITEM"_s);
    m_TPedidoItem->setKeyFields(u"ID_PEDIDO_ITEM"_s);
    m_TPedidoItem->addCallback(DataSetCallback::NewRecord, [this](DataSet &item) {
        // The key is drawn when the row is appended, not when it is stored, so that a variant row
        // can refer to the item before either is posted.
        item.fieldByName(u"ID_PEDIDO_ITEM").setValue(context().GerarNovoId());
        item.fieldByName(u"ID_PEDIDO").setValue(idPedido());
        item.fieldByName(u"CD_EMPRESA").setValue(m_chamada.IdEmpresaLogado());
        item.fieldByName(u"PC_DESCONTO").setAsNumeric(Numeric(0, 2));
    });
    // An item belongs to the order in edit on this screen: never one without it.
    m_TPedidoItem->addCallback(DataSetCallback::BeforePost, [this](DataSet &item) {
        // A null order id counts as 0, which stands for no order. With order 120 in edit, an item
        // carrying 119 or 0 is refused, and so is one carrying 120 once the order has left edit.
        // The throw stops the post, so nothing is written.
        const qint64 pedido = item.fieldByName(u"ID_PEDIDO").isNull() ? 0 : item.fieldByName(u"ID_PEDIDO").asLargeInt();
        if (pedido == 0 || !pedidoEmEdicao() || pedido != idPedido())
            throw Exception(u"O item não pertence a um pedido em edição."_s);
    });

    // The description is looked up in the company passed as parameter. A variant without a match
    // there keeps its row, with SIGLA and DS_DERIVACAO null.
    m_TItemDerivacaoConsulta->setSql(u"SELECT ID.*, D.SIGLA, D.DS_DERIVACAO FROM PEDIDO_ITEM_DERIVACAO ID "
                                     "LEFT JOIN DERIVACAO D ON D.CD_DERIVACAO = ID.CD_DERIVACAO "
                                     "AND D.CD_EMPRESA = :PCD_EMPRESA WHERE ID.ID_PEDIDO_ITEM = :PID_PEDIDO_ITEM"_s);
    m_TItemDerivacaoConsulta->setUpdateTable(u"PEDIDO_ITEM_DERIVACAO"_s);
    m_TItemDerivacaoConsulta->setKeyFields(u"ID_PEDIDO_DERIVACAO"_s);
    m_TItemDerivacaoConsulta->addCallback(DataSetCallback::NewRecord, [this](DataSet &derivacao) {
        derivacao.fieldByName(u"ID_PEDIDO_DERIVACAO").setValue(context().GerarNovoId());
        // Taken from the item that is current at this moment, so the item must be appended or
        // selected before a variant is.
        derivacao.fieldByName(u"ID_PEDIDO_ITEM").setValue(inteiroCampo(*m_TPedidoItem, u"ID_PEDIDO_ITEM"));
        derivacao.fieldByName(u"CD_EMPRESA").setValue(m_chamada.IdEmpresaLogado());
    });

    m_TConsultaPedido->setSql(u"SELECT P.*, CP.DS_CONDICAO_PGTO, TC.DS_TIPOCOBRANCA, M.NOME AS NOME_MODALIDADE "
                              "FROM PEDIDO P LEFT JOIN CONDICAO_PAGAMENTO CP ON CP.CD_CONDICAO_PGTO = "
                              "P.CD_CONDICAO_PGTO AND CP.CD_EMPRESA = P.CD_EMPRESA "
                              "LEFT JOIN TIPO_COBRANCA TC ON TC.TIPOCOB = P.TIPOCOB AND TC.CD_EMPRESA = P.CD_EMPRESA "
                              "LEFT JOIN MODALIDADE_NEGOCIACAO M ON M.ID_MODALIDADE_NEGOCIACAO = "
                              "P.ID_MODALIDADE_NEGOCIACAO WHERE P.ID_PEDIDO = :PID_PEDIDO"_s);
    // The left joins keep a customer without region, main address or city. FIRST 1 holds the
    // result to one row even if several addresses are marked as main. The city of the main address
    // also supplies the flag that makes the save consider a split.
    m_TClienteRegiao->setSql(u"SELECT FIRST 1 C.*, R.DS_REGIAO, E.CEP, E.BAIRRO, E.DS_LOGRADOURO, E.COMPLEMENTO, "
                             "E.INSC_ESTADUAL, E.NR_LOGRADOURO, CI.DS_CIDADE, CI.SIGLA, CI.BO_EXIGE_DIVIDIR_PEDIDOS, "
                             "TL.DS_TPLOGRADOURO, %1 AS NR_TELEFONE FROM CLIENTE C "
                             "LEFT JOIN REGIAO R ON R.ID_REGIAO = C.ID_REGIAO "
                             "LEFT JOIN ENDERECO E ON E.ID_PESSOA = C.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S' "
                             "LEFT JOIN CIDADE CI ON CI.CODCID = E.CODCID "
                             "LEFT JOIN TIPO_LOGRADOURO TL ON TL.ID_TPLOGRADOURO = E.ID_TPLOGRADOURO "
                             "WHERE C.ID_PESSOA = :PID_PESSOA"_s.arg(EnderecosCliente::SqlPrimeiroTelefone()));
    // A sum without GROUP BY yields one row even for an order without items, and COALESCE makes
    // its figures 0 instead of null, so the totals can be copied to the order without a special
    // case.
    m_TValoresPedido->setSql(
        u"SELECT COALESCE(SUM(I.VL_TOTAL_LIQUIDO), 0) AS VALORLIQUIDO, "
        "COALESCE(SUM(I.VL_IPI), 0) AS IPI, COALESCE(SUM(I.VL_TOTAL_BRUTO), 0) AS VALORBRUTO, "
        "COALESCE(SUM(I.VL_ICMS), 0) AS VALORICMS, COALESCE(SUM(I.VL_ICMS_SUBST), 0) AS VLICMSSUBS, "
        "COALESCE(SUM(I.VL_DESC_PISCOFINS), 0) AS DESCPISCOFINS, "
        "COALESCE(SUM(I.VL_DESC_ICMS), 0) AS DESCICMS, "
        "COALESCE(SUM(I.VL_DESCONTO), 0) AS VALORDESCONTO, "
        "CAST(COALESCE(SUM(P.PESOBRUTO_TOTAL * I.QT_PRODUTO), 0) AS NUMERIC(15,3)) AS PESOBRUTO, "
        "CAST(COALESCE(SUM(P.CUBICO_TOTAL * I.QT_PRODUTO), 0) AS NUMERIC(15,3)) AS CUBICO "
        "FROM PEDIDO_ITEM I LEFT JOIN PRODUTO P ON P.CD_EMPRESA = I.CD_EMPRESA "
        "AND P.CD_PRODUTO = I.CD_PRODUTO WHERE I.ID_PEDIDO = :PID_PEDIDO"_s);
    // The authorisation flag belongs to the pair of modality and region. Where the pair has no row
    // the modality is still read, with that flag null.
    m_TModalidade->setSql(u"SELECT M.*, RM.BO_EXIGE_AUTORIZACAO FROM MODALIDADE_NEGOCIACAO M "
                          "LEFT JOIN REGIAO_MODALIDADE_NEGOCIACAO RM ON RM.ID_MODALIDADE_NEGOCIACAO = "
                          "M.ID_MODALIDADE_NEGOCIACAO AND RM.ID_REGIAO = :PID_REGIAO "
                          "WHERE M.ID_MODALIDADE_NEGOCIACAO = :PID_ID_MODALIDADE"_s);
    // The inner join lists only what is assigned to the region, so a collection type stored on an
    // order may be absent from this list.
    m_TTipoCobranca->setSql(
        u"SELECT T.TIPOCOB, T.DS_TIPOCOBRANCA, T.BO_BORDERO, T.BO_TIPOCOBRBNDES FROM TIPO_COBRANCA T "
        "JOIN REGIAO_TIPO_COBRANCA R ON R.TIPOCOB = T.TIPOCOB AND R.CD_EMPRESA = T.CD_EMPRESA "
        "WHERE R.ID_REGIAO = :PID_REGIAO ORDER BY T.DS_TIPOCOBRANCA"_s);
    // The customer's own conditions when it has any, else the region's.
    m_TCondicaoPagamento->setSql(
        u"SELECT C.CD_CONDICAO_PGTO, C.DS_CONDICAO_PGTO, C.QT_PARCELAS, C.PRAZOMEDIO, C.TP_CONDICAO "
        "FROM CONDICAO_PAGAMENTO C WHERE C.CD_EMPRESA = :PCD_EMPRESA AND ("
        "(EXISTS (SELECT 1 FROM CLIENTE_CONDICAO_PAGAMENTO X WHERE X.ID_PESSOA = :PID_PESSOA "
        "AND X.CD_EMPRESA = C.CD_EMPRESA) AND EXISTS (SELECT 1 FROM CLIENTE_CONDICAO_PAGAMENTO X "
        "WHERE X.ID_PESSOA = :PID_PESSOA AND X.CD_EMPRESA = C.CD_EMPRESA AND X.CD_CONDICAO_PGTO = "
        "C.CD_CONDICAO_PGTO)) OR (NOT EXISTS (SELECT 1 FROM CLIENTE_CONDICAO_PAGAMENTO X WHERE "
        "X.ID_PESSOA = :PID_PESSOA AND X.CD_EMPRESA = C.CD_EMPRESA) AND EXISTS (SELECT 1 FROM "
        "REGIAO_CONDICAO_PAGAMENTO R WHERE R.ID_REGIAO = :PID_REGIAO AND R.CD_EMPRESA = C.CD_EMPRESA "
        "AND R.CD_CONDICAO_PGTO = C.CD_CONDICAO_PGTO))) ORDER BY C.DS_CONDICAO_PGTO"_s);
    // The unrestricted text is kept apart because reabrirCondicoes builds the list's SQL from it
    // on every call. Building on the dataset's current SQL would add the same restrictions again
    // each time.
    m_sqlCondicoes = m_TCondicaoPagamento->sql();
    m_TTabelaPrecoCliente->setSql(SqlTabelasPreco());
    // Holds the new order made by a split, so that its condition can be written while the original
    // order is still in edit in its own dataset.
    m_TPedidoAtendimentoDivisao->setSql(u"SELECT * FROM PEDIDO WHERE ID_PEDIDO = :PID_PEDIDO"_s);
    m_TPedidoAtendimentoDivisao->setUpdateTable(u"PEDIDO"_s);
    m_TPedidoAtendimentoDivisao->setKeyFields(u"ID_PEDIDO"_s);
}

qint64 TAtendimentoPedidoDados::idPedido() const
{
    return inteiroCampo(*m_TPedido, u"ID_PEDIDO");
}

qint64 TAtendimentoPedidoDados::idPessoa() const
{
    return inteiroCampo(*m_TPedido, u"ID_PESSOA");
}

bool TAtendimentoPedidoDados::pedidoEmEdicao() const
{
    return m_TPedido->isEditing();
}

bool TAtendimentoPedidoDados::modalidadeVenda() const
{
    return AtendimentoPedidoRegras::Sim(textoCampo(*m_TModalidade, u"BO_MODALIDADE_VENDA"));
}

QString TAtendimentoPedidoDados::NomeModalidade() const
{
    return textoCampo(*m_TModalidade, u"NOME");
}

bool TAtendimentoPedidoDados::cobrancaBndes() const
{
    const qint64 tipoCob = inteiroCampo(*m_TPedido, u"TIPOCOB");
    // The lookup moves the cursor of the shared list, although the method is const: afterwards the
    // list stands on the order's collection type. A type that the list does not hold gives false.
    return temLinhas(*m_TTipoCobranca) && m_TTipoCobranca->locate(u"TIPOCOB", QVariant(tipoCob))
        && textoCampo(*m_TTipoCobranca, u"BO_TIPOCOBRBNDES") == u"S";
}

TDadosPedido TAtendimentoPedidoDados::DadosPedido() const
{
    TDadosPedido dados;
    dados.idPessoa = idPessoa();
    // The company is the one logged in, not the one on the order row.
    dados.cdEmpresa = m_chamada.IdEmpresaLogado();
    dados.nrProtocolo = textoCampo(TPedido(), u"NR_PROTOCOLO");
    dados.boIpiBaseCalculo = textoCampo(*m_TModalidade, u"BO_IPI_BASECALCULO");
    const QString condicao = textoCampo(TPedido(), u"CD_CONDICAO_PGTO");
    // Without a condition, or with one the current list does not hold, the condition type and
    // average term keep the defaults of TDadosPedido. After a split the list is narrower, so the
    // same code may no longer be found. A hit leaves the list's cursor on that condition.
    if (!condicao.isEmpty() && temLinhas(*m_TCondicaoPagamento)
        && m_TCondicaoPagamento->locate(u"CD_CONDICAO_PGTO", QVariant(condicao))) {
        dados.tpCondicao = textoCampo(*m_TCondicaoPagamento, u"TP_CONDICAO");
        dados.prazoMedio = m_TCondicaoPagamento->fieldByName(u"PRAZOMEDIO").asFloat();
    }
    return dados;
}

QString TAtendimentoPedidoDados::TipoCliente() const
{
    return textoCampo(*m_TClienteRegiao, u"TP_CLIENTE");
}

TEstadoPedido TAtendimentoPedidoDados::EstadoPedido() const
{
    // A snapshot: it has to be taken again after a change. The order and the call have separate
    // edit states, and either can be on without the other.
    TEstadoPedido estado;
    estado.pedidoEmEdicao = pedidoEmEdicao();
    estado.atendimentoEmEdicao = m_chamada.Editando();
    estado.temItens = temLinhas(*m_TPedidoItem);
    estado.temEnderecos = m_enderecos->temEnderecos();
    estado.temTelefones = temLinhas(m_enderecos->TEnderecoTelefone());
    estado.temEmails = temLinhas(m_enderecos->TEnderecoEmail());
    estado.modalidadeVenda = modalidadeVenda();
    estado.nomeModalidade = NomeModalidade();
    estado.NR_PROTOCOLO = textoCampo(TPedido(), u"NR_PROTOCOLO");
    estado.ID_SINCRONISMO = inteiroCampo(TPedido(), u"ID_SINCRONISMO");
    return estado;
}

bool TAtendimentoPedidoDados::ImpressaoPermitida() const
{
    FbStatement configuracao(context().transaction(),
                             u"SELECT FIRST 1 BO_IMPRIMIR_PEDIDO FROM USUARIO ORDER BY ID_USUARIO"_s);
    configuracao.open();
    // With no row to read, printing is allowed; with one, only the text S allows it.
    return !configuracao.fetch() || configuracao.getString(0) == u"S";
}

void TAtendimentoPedidoDados::log(const QString &linha) const
{
    m_chamada.gravarLog(linha);
}

// --- Opening ------------------------------------------------------------------

void TAtendimentoPedidoDados::IniciarNovoPedido()
{
    // Id 0 opens the dataset with its columns but no order, ready for the append.
    reabrir(TPedido(), { { u"PID_PEDIDO"_s, 0 } });
    TPedido().append(); // the call screen sets the new order's defaults
    // Must follow the append, since the customer id is read from the new row.
    reabrir(*m_TClienteRegiao, { { u"PID_PESSOA"_s, idPessoa() } });
}

void TAtendimentoPedidoDados::DesistirNovoPedido()
{
    // Only the pending row is dropped. Unlike Cancelar, this leaves the call's transaction alone.
    TPedido().cancel();
}

void TAtendimentoPedidoDados::CarregarNovoPedido()
{
    // Expects the new order to be appended already: the modality, the customer and the order id
    // used here all come from that row.
    abrirListas();
    reabrir(*m_TPedidoItem, { { u"PID_PEDIDO"_s, idPedido() } });
    reabrir(*m_TValoresPedido, { { u"PID_PEDIDO"_s, idPedido() } });
}

void TAtendimentoPedidoDados::EditarPedido(qint64 id)
{
    reabrir(TPedido(), { { u"PID_PEDIDO"_s, id } });
    // The edit starts before the loading because the condition list takes the customer only from
    // an order in edit. In the other order it would be opened for customer 0 and miss the
    // customer's own conditions.
    TPedido().edit();
    carregarPedido(id);
}

void TAtendimentoPedidoDados::VisualizarPedido(qint64 id)
{
    reabrir(TPedido(), { { u"PID_PEDIDO"_s, id } });
    // The order is not in edit here, so the condition list is opened for customer 0 instead of the
    // order's customer.
    carregarPedido(id);
}

// Loading an order: its items, customer, totals, current derivation,
// addresses, lists and modality.
void TAtendimentoPedidoDados::carregarPedido(qint64 id)
{
    // Read first because the customer id for the steps below comes from it. The variant has no
    // step of its own here; it is left to the scroll handler of the item list.
    reabrir(*m_TConsultaPedido, { { u"PID_PEDIDO"_s, id } });
    reabrir(*m_TPedidoItem, { { u"PID_PEDIDO"_s, id } });
    reabrir(*m_TClienteRegiao, { { u"PID_PESSOA"_s, inteiroCampo(*m_TConsultaPedido, u"ID_PESSOA") } });
    reabrir(*m_TValoresPedido, { { u"PID_PEDIDO"_s, id } });
    m_enderecos->AbrirEnderecos(inteiroCampo(*m_TConsultaPedido, u"ID_PESSOA"));
    abrirListas();
    emit dadosAlterados();
}

void TAtendimentoPedidoDados::abrirListas()
{
    // The modality is read for the region on the order, while the collection types and conditions
    // follow the region logged in.
    reabrir(*m_TModalidade,
            { { u"PID_ID_MODALIDADE"_s, inteiroCampo(TPedido(), u"ID_MODALIDADE_NEGOCIACAO") },
              { u"PID_REGIAO"_s, inteiroCampo(TPedido(), u"ID_REGIAO") } });
    reabrir(*m_TTipoCobranca, { { u"PID_REGIAO"_s, context().idRegiaoLogado() } });
    reabrirCondicoes();
    emit cabecalhoAlterado();
}

// The condition list with the restrictions of this screen's splits.
void TAtendimentoPedidoDados::reabrirCondicoes()
{
    // Each restriction adds a level with its own numbered parameters: two of them need
    // PQT_PARCELAS1 and PPRAZO_MEDIO1, then PQT_PARCELAS2 and PPRAZO_MEDIO2. The names bound below
    // must match those that RestringirCondicoes writes into the text.
    QString sql = m_sqlCondicoes;
    for (qsizetype nivel = 1; nivel <= m_restricoes.size(); ++nivel)
        sql = PedidoDivisao::RestringirCondicoes(sql, int(nivel));
    m_TCondicaoPagamento->close();
    m_TCondicaoPagamento->setSql(sql);
    // The text was just replaced, so every parameter is bound again before the open, the unchanged
    // ones included.
    m_TCondicaoPagamento->paramByName(u"PCD_EMPRESA").setValue(m_chamada.IdEmpresaLogado());
    m_TCondicaoPagamento->paramByName(u"PID_PESSOA").setValue(pedidoEmEdicao() ? idPessoa() : 0);
    m_TCondicaoPagamento->paramByName(u"PID_REGIAO").setValue(context().idRegiaoLogado());
    for (qsizetype nivel = 1; nivel <= m_restricoes.size(); ++nivel) {
        // Levels count from 1, the list from 0.
        const auto &[parcelas, prazo] = m_restricoes[nivel - 1];
        m_TCondicaoPagamento->paramByName(u"PQT_PARCELAS"_s + QString::number(nivel)).setValue(parcelas);
        m_TCondicaoPagamento->paramByName(u"PPRAZO_MEDIO"_s + QString::number(nivel)).setValue(prazo);
    }
    m_TCondicaoPagamento->open();
}

// The conditions an order of a split may take: at most the instalments its
// total allows (or a single one), an average term not above the smallest of
// its price-table rows. On top of the restrictions before.
void TAtendimentoPedidoDados::restringirCondicoes(qint64 id, double total)
{
    FbTransaction &transacao = context().transaction();
    // The collection type is that of the order in edit, even when the id and total belong to the
    // new order of a split.
    const int parcelas = MaximoParcelasPedido(transacao, total, inteiroCampo(TPedido(), u"TIPOCOB"),
                                              context().idRegiaoLogado(), m_chamada.IdEmpresaLogado());
    // Items of no price-table row leave the term free.
    const double prazo = PedidoDivisao::MenorPrazoMedio(transacao, id).value_or(std::numeric_limits<int>::max());
    // Levels add up and none is replaced. With {3, 45} for the first order of a split and {6, 30}
    // for the second, the second may only take conditions of at most 3 instalments and an average
    // term of at most 30.
    m_restricoes.append({ parcelas, prazo });
    reabrirCondicoes();
}

// --- Items ----------------------------------------------------------------------

void TAtendimentoPedidoDados::NovoItem()
{
    reabrir(*m_TPedidoItem, { { u"PID_PEDIDO"_s, idPedido() } });
    m_TPedidoItem->append();
    // Item id 0 gives an empty variant set to append to. The item is appended before it, because
    // the new variant row copies the item's id.
    reabrir(*m_TItemDerivacaoConsulta,
            { { u"PCD_EMPRESA"_s, m_chamada.IdEmpresaLogado() }, { u"PID_PEDIDO_ITEM"_s, qint64(0) } });
    m_TItemDerivacaoConsulta->append();
    // The header data is gathered anew at each start of an item, so a condition or modality
    // changed since the last item is taken into account.
    m_itemPedido->setPedido(DadosPedido());
}

void TAtendimentoPedidoDados::EditarItem()
{
    m_TPedidoItem->edit();
    // An item may have no variant row, and then there is nothing to put in edit.
    if (temLinhas(*m_TItemDerivacaoConsulta))
        m_TItemDerivacaoConsulta->edit();
    m_itemPedido->setPedido(DadosPedido());
}

void TAtendimentoPedidoDados::CancelarItem(bool novo)
{
    // The variant is dropped first, while its item is still current. Cancelling the item can move
    // the cursor, and the scroll handler may then read the variant set again.
    m_TItemDerivacaoConsulta->cancel();
    m_TPedidoItem->cancel();
    // Back on an item: its variant, not the cancelled one's.
    if (novo)
        ReabrirDerivacao();
}

void TAtendimentoPedidoDados::ExcluirItem()
{
    // The variant row refers to the item, so it goes first; the other way round it would be left
    // pointing at a deleted item. Totals are not read again here, ItemGravado does that.
    if (temLinhas(*m_TItemDerivacaoConsulta))
        m_TItemDerivacaoConsulta->deleteRecord();
    m_TPedidoItem->deleteRecord();
}

// After an item is stored: the lists and totals read again.
void TAtendimentoPedidoDados::ItemGravado()
{
    // Remembers the item by id, since a reopened list does not keep its position. If item 57 was
    // current, the list is searched for 57 again; with an empty list the value stays invalid and
    // the search is skipped.
    const QVariant atual = m_TPedidoItem->isActive() && !m_TPedidoItem->isEmpty()
        ? m_TPedidoItem->fieldByName(u"ID_PEDIDO_ITEM").value()
        : QVariant();
    reabrir(*m_TPedidoItem, { { u"PID_PEDIDO"_s, idPedido() } });
    if (atual.isValid())
        m_TPedidoItem->locate(u"ID_PEDIDO_ITEM", atual);
    reabrir(*m_TValoresPedido, { { u"PID_PEDIDO"_s, idPedido() } });
    // Called outright instead of relying on the scroll handler, which does nothing during a batch.
    // A failure here reaches the caller as an exception and not as the signal.
    ReabrirDerivacao();
    emit dadosAlterados();
}

void TAtendimentoPedidoDados::ReabrirDerivacao()
{
    // The parameter is the item current now, so the list must already stand on the wanted row.
    reabrir(*m_TItemDerivacaoConsulta,
            { { u"PCD_EMPRESA"_s, m_chamada.IdEmpresaLogado() },
              { u"PID_PEDIDO_ITEM"_s, inteiroCampo(*m_TPedidoItem, u"ID_PEDIDO_ITEM") } });
}

bool TAtendimentoPedidoDados::AbrirTabelasPreco()
{
    // Needs the modality to be open already. Its showroom flag is passed on as S only when it is
    // exactly S, and anything else becomes N. False tells the caller that no price table applies
    // to this customer today.
    reabrir(*m_TTabelaPrecoCliente,
            { { u"PID_REGIAO"_s, context().idRegiaoLogado() },
              { u"PID_PESSOA"_s, idPessoa() },
              { u"PID_MOSTRUARIO"_s, textoCampo(*m_TModalidade, u"BO_MOSTRUARIO") == u"S" ? u"S"_s : u"N"_s },
              { u"PHOJE"_s, context().today() } });
    return temLinhas(*m_TTabelaPrecoCliente);
}

DescontoAcrescimoRegras::TResultadoDesconto TAtendimentoPedidoDados::AplicarDescontoAcrescimo(
    double percentual, const QList<qint64> &itens)
{
    // Zero returns an empty result before any item is touched.
    if (percentual == 0)
        return {};
    return AplicarDescontoItens(context().transaction(), DadosPedido(), *m_TPedidoItem, percentual, itens);
}

void TAtendimentoPedidoDados::VoltarPrecoOriginal(const QList<qint64> &itens)
{
    // One pass over the items, the list and totals read once at the end.
    setEmLote(true);
    // Ends the batch on every way out, an exception included. Otherwise the list's controls would
    // stay disabled and the variant would no longer follow the current item. It runs when the
    // method returns, so the totals are read while the batch is still on.
    const auto fim = qScopeGuard([this] { setEmLote(false); });
    VoltarPrecoOriginalItens(context().transaction(), *m_TPedidoItem, itens, m_chamada.IdEmpresaLogado(), idPessoa(),
                             textoCampo(*m_TModalidade, u"BO_IPI_BASECALCULO"));
    // The items hold their stored figures already: only the totals are read again.
    reabrir(*m_TValoresPedido, { { u"PID_PEDIDO"_s, idPedido() } });
}

void TAtendimentoPedidoDados::setEmLote(bool emLote)
{
    // The flag changes before the controls do, so the scroll handler works again by the time they
    // come back. It is a plain flag and does not count: the end of an inner batch would also end
    // an outer one.
    m_emLote = emLote;
    if (emLote)
        m_TPedidoItem->disableControls();
    else
        m_TPedidoItem->enableControls();
}

// --- Save ---------------------------------------------------------------------------

bool TAtendimentoPedidoDados::Salvar(const TPassosSalvarPedido &passos)
{
    // True comes only after the order row is posted. Nothing here commits, so the outcome still
    // depends on the call's transaction. The refusals before the split change no row, and the
    // order stays in edit after them.
    const qint64 id = idPedido();
    FbTransaction &transacao = context().transaction();
    // Copied from the row once, up front. The later steps use these values even after the split or
    // the protocol has changed the row.
    TPedidoSalvar pedido;
    pedido.temItens = temLinhas(*m_TPedidoItem);
    pedido.modalidadeVenda = modalidadeVenda();
    pedido.TIPOCOB = inteiroCampo(TPedido(), u"TIPOCOB");
    pedido.CD_CONDICAO_PGTO = textoCampo(TPedido(), u"CD_CONDICAO_PGTO");
    pedido.NR_PROTOCOLO = textoCampo(TPedido(), u"NR_PROTOCOLO");
    pedido.cobrancaBndes = cobrancaBndes();
    pedido.NR_CARTAOBNDES = textoCampo(TPedido(), u"NR_CARTAOBNDES");
    pedido.temEnderecoEntrega = inteiroCampo(TPedido(), u"ID_ENDERECO_LOCAL_ENTREGA") != 0;
    pedido.enderecoSemTelefone = m_enderecos->enderecoSemTelefone();
    // Each check returns a message when it refuses and nothing when it passes, so the first
    // refusal ends the save.
    if (auto recusa = VerificaAntesSalvar(pedido)) {
        passos.Avisar(*recusa);
        return false;
    }
    PedidoDivisao::TPedidoGrupos grupos;
    grupos.grupos = GruposDoPedido(transacao, id);
    // Any one of the three flags is enough to make the modality a special one.
    grupos.modalidadeEspecial = textoCampo(*m_TModalidade, u"BO_MODALIDADE_GARANTIA_TROCA") == u"S"
        || textoCampo(*m_TModalidade, u"BO_MODALIDADE_VERBA_PROPAGANDA") == u"S"
        || textoCampo(*m_TModalidade, u"BO_MOSTRUARIO") == u"S";
    grupos.modalidadeVenda = pedido.modalidadeVenda;
    grupos.cidadeExigeDivisao = textoCampo(*m_TClienteRegiao, u"BO_EXIGE_DIVIDIR_PEDIDOS") == u"S";
    grupos.temProtocolo = !pedido.NR_PROTOCOLO.isEmpty();
    // Decided before any question is asked, because the limit check needs to know whether one
    // order or two will be stored.
    const PedidoDivisao::TExigenciaDivisao exigencia = PedidoDivisao::ExigeDivisao(grupos);
    // A total no order takes is said before the question: of each order the
    // save stores, the split's two when it splits.
    reabrir(*m_TValoresPedido, { { u"PID_PEDIDO"_s, id } });
    // Relies on the totals reopened just above, which may date from before the last item changes.
    if (auto recusa = limiteDosPedidos(id, exigencia)) {
        passos.Avisar(*recusa);
        return false;
    }
    if (passos.perguntarGravar && !passos.Confirmar(u"Gravar o Pedido ?"_s))
        return false;
    if (auto recusa = VerificaAutorizacao(textoCampo(*m_TModalidade, u"BO_EXIGE_AUTORIZACAO") == u"S", NomeModalidade(),
                                          pedido.NR_PROTOCOLO)) {
        passos.Avisar(*recusa);
        return false;
    }
    // Copied out now, since later steps move or narrow the condition list. If the code is not in
    // the list the defaults of TCondicao are used.
    TCondicao condicao;
    if (temLinhas(*m_TCondicaoPagamento)
        && m_TCondicaoPagamento->locate(u"CD_CONDICAO_PGTO", QVariant(pedido.CD_CONDICAO_PGTO))) {
        condicao.TP_CONDICAO = textoCampo(*m_TCondicaoPagamento, u"TP_CONDICAO");
        condicao.PRAZOMEDIO = m_TCondicaoPagamento->fieldByName(u"PRAZOMEDIO").asFloat();
        condicao.QT_PARCELAS = int(m_TCondicaoPagamento->fieldByName(u"QT_PARCELAS").asLargeInt());
    }
    // An order with a protocol is not measured against the floors.
    if (pedido.NR_PROTOCOLO.isEmpty()) {
        if (auto recusa = VerificaPisos(transacao, id, m_chamada.IdEmpresaLogado(), idPessoa(), condicao)) {
            passos.Avisar(*recusa);
            return false;
        }
    }
    bool dividido = false;
    // What the split changes on the order row, put back when it is cancelled.
    QVariantList pedidoAntes;
    // Values are stored by position in CamposDivisao, 0 being TIPOCOB and 1 CD_CONDICAO_PGTO, and
    // desfazerDivisao puts them back by the same index.
    for (const QString &campo : CamposDivisao)
        pedidoAntes << TPedido().fieldByName(campo).value();
    // A full split adds two restrictions. If there were none before, cancelling it cuts the list
    // from 2 back to 0.
    const qsizetype restricoesAntes = m_restricoes.size();
    // Stays empty unless a split starts, so it may be dereferenced only on paths where one did.
    std::optional<Savepoint> pontoDivisao;
    switch (exigencia) {
    case PedidoDivisao::TExigenciaDivisao::RecusarProtocolo:
        passos.Avisar(PedidoDivisao::ProtocoloRecusado);
        return false;
    case PedidoDivisao::TExigenciaDivisao::Dividir: {
        // Declining the split declines the whole save, as such an order is not stored undivided by
        // choice.
        if (!passos.Confirmar(PedidoDivisao::PerguntaDivisao))
            return false;
        // Set after the answer and before the first row of the split is written. Without it a
        // cancelled split could only be undone by rolling back the whole transaction, with the
        // other changes of the call.
        pontoDivisao.emplace(transacao, PedidoDivisao::PontoDivisao);
        TDivisao divisao = TDivisao::Nenhuma;
        try {
            divisao = dividir(id, passos);
        } catch (const Exception &) {
            pontoDivisao->release(); // as far as it went, as the order row keeps it
            throw;
        }
        if (divisao == TDivisao::Cancelada) {
            desfazerDivisao(*pontoDivisao, pedidoAntes, restricoesAntes);
            return false;
        }
        // When no second order came out of it, the savepoint is released at once and the save goes
        // on as for an undivided order. After a real split it stays open, since the choice of the
        // second condition can still cancel everything.
        dividido = divisao == TDivisao::Feita;
        if (!dividido)
            pontoDivisao->release();
        break;
    }
    case PedidoDivisao::TExigenciaDivisao::Nenhuma:
        break;
    }
    try {
        if (!pedido.NR_PROTOCOLO.isEmpty()) {
            // An order under a protocol keeps neither collection type nor condition.
            TPedido().fieldByName(u"TIPOCOB").setAsLargeInt(0);
            TPedido().fieldByName(u"CD_CONDICAO_PGTO").setAsString({});
        }
        // The items' sums read for the limit above, which the labels show and
        // the order keeps; read again only where the split moved items away.
        if (dividido)
            reabrir(*m_TValoresPedido, { { u"PID_PEDIDO"_s, id } });
        // Must come before the steps below, which read the net total back from the order row.
        // After a split that total covers only the items left in this order.
        GravarTotais(TPedido(), LerTotais(*m_TValoresPedido));
        if (dividido) {
            restringirCondicoes(id, TPedido().fieldByName(u"VL_TOTAL_LIQUIDO").asFloat());
            // Asked for a sale modality only, and only when the caller supplied the dialog. Giving
            // up here also takes back the new order, although its own condition was already chosen
            // and posted.
            if (pedido.modalidadeVenda && passos.CondicaoOUTROS
                && !escolherCondicaoGrupo(u"OUTROS"_s, TPedido(), passos)) {
                desfazerDivisao(*pontoDivisao, pedidoAntes, restricoesAntes);
                return false;
            }
            // Both orders have their conditions, so from here the split can no longer be cancelled
            // on its own.
            pontoDivisao->release();
        } else if (!dividido && pedido.NR_PROTOCOLO.isEmpty()) {
            // An undivided order has its chosen instalments checked against its total. A split
            // needs no such check here, because its conditions come from a list already restricted
            // by the totals.
            const double total = TPedido().fieldByName(u"VL_TOTAL_LIQUIDO").asFloat();
            if (auto recusa
                = VerificaParcelasPedido(transacao, total, pedido.TIPOCOB, context().idRegiaoLogado(),
                                         m_chamada.IdEmpresaLogado(), pedido.modalidadeVenda, condicao.QT_PARCELAS)) {
                passos.Avisar(*recusa);
                return false;
            }
        }
        // The post is the last step that can fail, so a refusal above leaves the order row in
        // edit.
        TPedido().post();
        log(u"Salvou pedido ID "_s + QString::number(id));
        return true;
    } catch (const Exception &erro) {
        // A split stays as far as it went, as the order row keeps it.
        if (pontoDivisao)
            pontoDivisao->release();
        // Failures in this last part are shown and become false. Those that dividir lets through
        // leave the method as exceptions instead.
        passos.Informar(erro.message());
        return false;
    }
}

// The refusal of a total past what an order takes, for each order the save
// stores: the order as it is, or the two a split makes of it (refused for a
// protocol, the save stores nothing then).
std::optional<QString> TAtendimentoPedidoDados::limiteDosPedidos(qint64 id,
                                                                 PedidoDivisao::TExigenciaDivisao exigencia) const
{
    switch (exigencia) {
    case PedidoDivisao::TExigenciaDivisao::RecusarProtocolo:
        return std::nullopt;
    case PedidoDivisao::TExigenciaDivisao::Dividir:
        // When there is a split to measure, the whole order's total is not tested, only its parts:
        // an order above the limit passes if both parts fit. Without split totals the check falls
        // through to the order as it is.
        if (const auto divisao = PedidoDivisao::TotaisDivisao(context().transaction(), id)) {
            // The first part over the limit gives the message, so the second is looked at only
            // when the first fits.
            if (auto recusa = VerificaLimiteTotais(divisao->armario, u"ARMARIO"_s))
                return recusa;
            return VerificaLimiteTotais(divisao->outros, u"OUTROS"_s);
        }
        break;
    case PedidoDivisao::TExigenciaDivisao::Nenhuma:
        break;
    }
    return VerificaLimiteTotais(LerTotais(*m_TValoresPedido));
}

// The cabinet items into a new order of the call; its condition chosen for a
// sale modality. Cancelada when that choice was given up or impossible.
TAtendimentoPedidoDados::TDivisao TAtendimentoPedidoDados::dividir(qint64 id, const TPassosSalvarPedido &passos)
{
    // The split code gets its company, region, id source and copying of the card's security code
    // from here, and so works with the same transaction and numbering as the rest of the order.
    PedidoDivisao::TDadosDivisao dados;
    dados.cdEmpresa = m_chamada.IdEmpresaLogado();
    dados.idRegiao = context().idRegiaoLogado();
    dados.GerarNovoId = [this] { return qint64(context().GerarNovoId()); };
    dados.copiarCodigoSeguranca = [this](qint64 origem, qint64 destino) {
        TCodigoSegurancaCartao(context().transaction()).Copiar(origem, destino);
    };
    qint64 idNovo = 0;
    try {
        idNovo = PedidoDivisao::dividirPedido(context().transaction(), TPedido(), dados);
    } catch (const Exception &erro) {
        passos.Informar(erro.message());
        // The failure has been shown, and Nenhuma makes the save continue with the order
        // undivided.
        return TDivisao::Nenhuma;
    }
    // Id 0 means that no new order was created.
    if (idNovo == 0)
        return TDivisao::Nenhuma;
    reabrir(*m_TPedidoAtendimentoDivisao, { { u"PID_PEDIDO"_s, idNovo } });
    // Uses the new order's own total, and must come before the choice so that the dialog offers
    // only what that order may take.
    restringirCondicoes(idNovo, m_TPedidoAtendimentoDivisao->fieldByName(u"VL_TOTAL_LIQUIDO").asFloat());
    if (modalidadeVenda() && passos.CondicaoARMARIO) {
        m_TPedidoAtendimentoDivisao->edit();
        // Returning here leaves the new order's row in edit; desfazerDivisao cancels it.
        if (!escolherCondicaoGrupo(u"ARMARIO"_s, *m_TPedidoAtendimentoDivisao, passos))
            return TDivisao::Cancelada;
        m_TPedidoAtendimentoDivisao->post();
    }
    // The moved items now belong to the other order, so the list and totals of this one are read
    // again.
    ItemGravado();
    return TDivisao::Feita;
}

// The condition of one order of a split, from the restricted list; false
// when the list is empty (said here) or the dialog was cancelled.
bool TAtendimentoPedidoDados::escolherCondicaoGrupo(const QString &grupo, QueryDataSet &pedido,
                                                    const TPassosSalvarPedido &passos)
{
    if (!temLinhas(*m_TCondicaoPagamento)) {
        passos.Avisar(PedidoDivisao::SemCondicoes(grupo));
        return false;
    }
    // The old condition may not be in the restricted list, so the row goes to the dialog without
    // one. If the dialog is cancelled, undoing the split restores it.
    pedido.fieldByName(u"CD_CONDICAO_PGTO").setAsString({});
    // Any name other than ARMARIO selects the second dialog. Both callers test that their dialog
    // is set before they call.
    const auto &escolher = grupo == u"ARMARIO" ? passos.CondicaoARMARIO : passos.CondicaoOUTROS;
    return escolher(pedido, *m_TCondicaoPagamento);
}

// A cancelled split: its rows taken back, the order row, the condition list
// and the items as they were before the save; the order stays in edit.
void TAtendimentoPedidoDados::desfazerDivisao(Savepoint &ponto, const QVariantList &pedidoAntes,
                                              qsizetype restricoesAntes)
{
    // The new order's row is about to vanish with the rollback, so its pending edit and its
    // dataset are closed first.
    if (m_TPedidoAtendimentoDivisao->isEditing())
        m_TPedidoAtendimentoDivisao->cancel();
    m_TPedidoAtendimentoDivisao->close();
    ponto.rollback();
    // The rollback reaches only rows in the database. The order row is still an unposted edit, so
    // its fields are put back by hand.
    for (qsizetype i = 0; i < CamposDivisao.size(); ++i)
        TPedido().fieldByName(CamposDivisao[i]).setValue(pedidoAntes[i]);
    m_restricoes.resize(restricoesAntes);
    // The SQL is rebuilt from the shortened list, which brings back the conditions the split had
    // excluded.
    reabrirCondicoes();
    emit cabecalhoAlterado();
    // Comes after the rollback, so the items read are again those of the whole order.
    ItemGravado();
}

void TAtendimentoPedidoDados::Cancelar()
{
    // Logged before the cancel, because a new order's row, and its id with it, is gone afterwards.
    log(u"Cancelou pedido ID "_s + QString::number(idPedido()));
    TPedido().cancel();
    // Comes last, when the order no longer has an edit pending.
    m_chamada.VoltarTransacao();
}

// --- E-mail copy and printout --------------------------------------------------------

QString TAtendimentoPedidoDados::EnviarCopia()
{
    // Works on the attachment instead of the shared transaction, and takes a newly drawn id along
    // with the customer and the order.
    return VisualizarPedidoRegras::EnviarCopia(context().attachment(), idPessoa(), idPedido(),
                                               qint64(context().GerarNovoId()));
}

bool TAtendimentoPedidoDados::PrepararRelatorio()
{
    const qint64 id = idPedido();
    // Always read again, since the order may have been changed since it was loaded.
    reabrir(*m_TConsultaPedido, { { u"PID_PEDIDO"_s, id } });
    // The totals are read again whenever an item is stored.
    if (!m_TValoresPedido->isActive())
        reabrir(*m_TValoresPedido, { { u"PID_PEDIDO"_s, id } });
    // The result is the address part's answer alone; the reads above do not affect it.
    return m_enderecos->IrParaEntrega();
}
