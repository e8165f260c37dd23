/*
 * Works out the product, price and quantity of one order item over the datasets it is given, and
 * posts the item with its variant row. A pick from the table's list and a typed reference meet in
 * escolherProduto, which keeps the row's prices in memory and writes product and price to the
 * item; GravarItem then checks those prices, recalculates and posts. setPedido and Ativar come
 * before the product is chosen: the choice uses the order's data, and Ativar forgets the prices
 * that GravarItem insists on. A failed check comes back as a refusal with its text, not as an
 * exception.
 */
#include "client/sales/ItemPedidoDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/AtendimentoPedidoEdicao.h"
#include "client/sales/ProdutosPedidoRegras.h"
#include "client/shell/MenuDados.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;
using namespace AtendimentoPedidoRegras;
using TelasLeitura::novaConsulta;

namespace {

// The price columns of a table row of a dataset.
TLimitePreco limiteDaLinha(const DataSet &linha)
{
    // The prices are copied out as plain doubles, so they stay usable after the query is reopened
    // or moves to another row.
    const auto valor = [&linha](QStringView coluna) { return linha.fieldByName(coluna).asFloat(); };
    TLimitePreco limite;
    limite.VL_PRECO_VENDA = valor(u"VL_PRECO_VENDA");
    limite.VL_PRECO_VENDA_ABAIXO = valor(u"VL_PRECO_VENDA_ABAIXO");
    limite.VL_PRECO_VENDA_ABAIXO_AVISTA = valor(u"VL_PRECO_VENDA_ABAIXO_AVISTA");
    limite.VL_PRECO_VENDA_ACIMA = valor(u"VL_PRECO_VENDA_ACIMA");
    return limite;
}

// Stores the value as a decimal of scale 2: 12.5 goes in as 12.50.
void gravarValorItem(DataSet &dados, QStringView coluna, double valor)
{
    dados.fieldByName(coluna).setAsNumeric(Numeric::fromDouble(valor, 2));
}

// Shared by both table queries, which put SELECT before it and their own filter and order after
// it. PRODUTO is joined on company as well as code, because a product code can have a row for each
// company and the code alone would multiply the result. The BO_PRINCIPAL DESC that both queries
// add puts 'S' ahead of 'N', so a reference with several price rows opens on its main one.
const QString ColunasTabelaItem
    = u"T.CD_PRODUTO, T.CD_EMPRESA, P.CODREF, P.DS_PRODUTO, T.VL_PRECO_VENDA, "
      u"T.VL_PRECO_VENDA_ABAIXO, T.VL_PRECO_VENDA_ABAIXO_AVISTA, T.VL_PRECO_VENDA_ACIMA, "
      u"T.BO_PRINCIPAL = 'S' AS BO_PRINCIPAL FROM TABELA_PRECO_ITEM T JOIN PRODUTO P ON P.CD_PRODUTO = T.CD_PRODUTO "
      u"AND P.CD_EMPRESA = T.CD_EMPRESA WHERE T.ID_TABELA_PRECO = :TAB"_s;

// The dataset may have been built without this column; findField then answers null and the text
// stays empty.
QString textoSeHouver(const DataSet &dados, QStringView campo)
{
    const Field *field = dados.findField(campo);
    return field ? field->asString() : QString();
}

} // namespace

// The queries run in the context's transaction, so they see rows written there and not yet
// committed. The three datasets are held by reference and must outlive this object.
TItemPedidoDados::TItemPedidoDados(const TDataContext &context, DataSet &item, DataSet &derivacao, DataSet &tabelas,
                                   QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_item(item)
    , m_derivacao(derivacao)
    , m_tabelas(tabelas)
    , m_TVerificaTabelaPossuiProduto(novaConsulta(
          this, "TVerificaTabelaPossuiProduto", context.transaction(),
          u"SELECT "_s + ColunasTabelaItem + u" AND P.CODREF = :PCOD_REF ORDER BY P.CODREF, T.BO_PRINCIPAL DESC"_s))
    , m_TProdutosTabela(novaConsulta(this, "TProdutosTabela", context.transaction(),
                                     u"SELECT "_s + ColunasTabelaItem + u" ORDER BY P.CODREF, T.BO_PRINCIPAL DESC"_s))
    , m_TProdutoDerivacao(
          novaConsulta(this, "TProdutoDerivacao", context.transaction(),
                       u"SELECT D.CD_DERIVACAO, D.DS_DERIVACAO, D.SIGLA FROM PRODUTO_DERIVACAO PD "
                       u"JOIN DERIVACAO D ON D.CD_EMPRESA = PD.CD_EMPRESA AND D.CD_DERIVACAO = PD.CD_DERIVACAO "
                       u"WHERE PD.CD_PRODUTO = :PID_PRODUTO AND PD.CD_EMPRESA = :PCD_EMPRESA "
                       u"ORDER BY D.CD_DERIVACAO"_s))
    , m_TProdutoPossuiPedido(novaConsulta(this, "TProdutoPossuiPedido", context.transaction(),
                                          u"SELECT ID_PEDIDO_ITEM FROM PEDIDO_ITEM WHERE ID_PEDIDO = :PID_PEDIDO "
                                          u"AND CD_PRODUTO = :PCD_PRODUTO"_s))
    , m_dsPedidoItem(named(new DataSource(&item, this), "dsPedidoItem"))
    , m_dsTabelaPrecoCliente(named(new DataSource(&tabelas, this), "dsTabelaPrecoCliente"))
    , m_dsProdutosTabela(named(new DataSource(m_TProdutosTabela, this), "dsProdutosTabela"))
{
    m_TProdutosTabela->addField({ u"VL_PRECO_VENDA"_s }).setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The main row shows as a check box alone.
    m_TProdutosTabela->addField({ u"BO_PRINCIPAL"_s }).setOnGetText([](const Field &, bool) { return QString(); });
}

TItemPedidoDados::~TItemPedidoDados() = default;

void TItemPedidoDados::setSessao(TMenuDados *sessao)
{
    m_sessao = sessao;
}

// The session's table wins when there is a session; the member used otherwise is 0 until
// LembrarTabela sets it.
qint64 TItemPedidoDados::ultimaTabela() const
{
    return m_sessao ? m_sessao->UltimaTabelaItem() : m_ultimaTabela;
}

void TItemPedidoDados::Ativar()
{
    // What was read for the previous item is dropped first, so that its prices cannot be applied
    // to this one. An edited item therefore also needs its product read again before GravarItem
    // accepts it.
    m_tabela.reset();
    m_cliente.reset();
    m_tabelaLida = 0;
    m_codRef.clear();
    m_dsProduto.clear();
    m_dsDerivacao.clear();
    m_precoAtivacao.clear();
    m_produtoAtivacao.clear();
    if (m_item.state() == DataSetState::Insert) {
        // Only a table this order offers: another customer's, the other kind
        // of order's or yesterday's would price the item unseen.
        const qint64 inicial
            = ProdutosPedidoRegras::TabelaInicial(ultimaTabela(), ProdutosPedidoRegras::TabelasOferecidas(m_tabelas));
        // With 0 there is no table to propose, and the field is left as it is.
        if (inicial != 0)
            m_item.fieldByName(u"ID_TABELA_PRECO").setValue(inicial);
    } else if (m_item.isEditing()) {
        m_precoAtivacao = m_item.fieldByName(u"VL_UNITARIO").value();
        m_produtoAtivacao = m_item.fieldByName(u"CD_PRODUTO").asString();
        // The item query brings the product's reference and name.
        m_codRef = textoSeHouver(m_item, u"CODREF");
        m_dsProduto = textoSeHouver(m_item, u"DS_PRODUTO");
        m_dsDerivacao = textoSeHouver(m_derivacao, u"DS_DERIVACAO");
    }
}

double TItemPedidoDados::Quantidade() const
{
    return m_item.fieldByName(u"QT_PRODUTO").asFloat();
}

void TItemPedidoDados::LembrarTabela()
{
    if (m_sessao)
        m_sessao->SetUltimaTabelaItem(idTabela());
    else
        m_ultimaTabela = idTabela();
}

qint64 TItemPedidoDados::idTabela() const
{
    return m_item.fieldByName(u"ID_TABELA_PRECO").asLargeInt();
}

std::optional<QString> TItemPedidoDados::RecusaTabela() const
{
    return ProdutosPedidoRegras::VerificaTabela(idTabela(), ProdutosPedidoRegras::TabelasOferecidas(m_tabelas));
}

bool TItemPedidoDados::TabelaMudou() const
{
    // False while no product has been read; GravarItem tests m_tabela separately for that case.
    return m_tabela && m_tabelaLida != idTabela();
}

void TItemPedidoDados::AbrirProdutosTabela()
{
    reabrir(*m_TProdutosTabela, { { u"TAB"_s, idTabela() } });
}

void TItemPedidoDados::EscolherDaLista()
{
    escolherProduto(*m_TProdutosTabela);
}

std::optional<QString> TItemPedidoDados::ProcurarReferencia(qint64 referencia)
{
    reabrir(*m_TVerificaTabelaPossuiProduto, { { u"TAB"_s, idTabela() }, { u"PCOD_REF"_s, referencia } });
    if (m_TVerificaTabelaPossuiProduto->isEmpty()) {
        // With the earlier product's prices forgotten, GravarItem refuses until a product is
        // found.
        m_tabela.reset();
        m_cliente.reset();
        return u"Produto não encontrado na tabela de preço selecionada!"_s;
    }
    escolherProduto(*m_TVerificaTabelaPossuiProduto);
    return std::nullopt;
}

// Takes effect after escolherProduto, which has put the current list price over the negotiated
// one. For an item stored at 90.00 whose list price is 100.00, reading the same product writes
// 100.00 and this puts 90.00 back. A new item, or an edited one with another product, keeps the
// price just read.
void TItemPedidoDados::ManterPrecoNegociado()
{
    if (m_item.state() == DataSetState::Edit && !m_produtoAtivacao.isEmpty()
        && m_item.fieldByName(u"CD_PRODUTO").asString() == m_produtoAtivacao) {
        m_item.fieldByName(u"VL_UNITARIO").setValue(m_precoAtivacao);
        m_item.fieldByName(u"CD_PRODUTO").setAsString(m_produtoAtivacao);
    }
}

void TItemPedidoDados::abrirDerivacoes(const QString &produto)
{
    // The variants are looked up under the order's company, not the one on the table row, so
    // setPedido must have run.
    reabrir(*m_TProdutoDerivacao, { { u"PID_PRODUTO"_s, produto }, { u"PCD_EMPRESA"_s, m_pedido.cdEmpresa } });
}

void TItemPedidoDados::escolherProduto(DataSet &linhaTabela)
{
    const QString produto = linhaTabela.fieldByName(u"CD_PRODUTO").asString();
    // The table row is the one chosen (a bracket picked from the list keeps
    // its own price); the customer row, read as the save and the discount
    // read it, overrides the table's price and limits.
    m_tabela = limiteDaLinha(linhaTabela);
    m_cliente = AtendimentoPedidoEdicao::LerPrecosItem(m_context.transaction(), m_pedido, idTabela(), produto).cliente;
    // Noted together with the prices, so that TabelaMudou can tell when the item has moved to
    // another table and they no longer apply.
    m_tabelaLida = idTabela();
    m_codRef = linhaTabela.fieldByName(u"CODREF").asString();
    m_dsProduto = linhaTabela.fieldByName(u"DS_PRODUTO").asString();
    m_item.fieldByName(u"CD_PRODUTO").setAsString(produto);
    // m_tabela was filled above, so one of the two has a value. With 95.00 in the customer row and
    // 100.00 in the table row, the item gets 95.00.
    if (const auto &linha = m_cliente ? m_cliente : m_tabela)
        gravarValorItem(m_item, u"VL_UNITARIO", linha->VL_PRECO_VENDA);
    abrirDerivacoes(produto);
    // Just after opening, the current row is the lowest CD_DERIVACAO, the same variant that
    // GravarItem saves.
    m_dsDerivacao
        = m_TProdutoDerivacao->isEmpty() ? QString() : m_TProdutoDerivacao->fieldByName(u"DS_DERIVACAO").asString();
}

std::optional<TItemPedidoDados::TRecusa> TItemPedidoDados::VerificarItem(double quantidade)
{
    if (const auto recusa = RecusaTabela())
        return TRecusa{ TRecusa::Tabela, *recusa };
    const QString produto = m_item.fieldByName(u"CD_PRODUTO").asString();
    if (produto.isEmpty())
        return TRecusa{ TRecusa::Produto, u"Produto não informado."_s };
    // An edited item's quantity as stored before this edit.
    const Field &qtProduto = m_item.fieldByName(u"QT_PRODUTO");
    // A new item, or a null stored quantity, gives the check no earlier quantity to compare with.
    const std::optional<double> guardada = m_item.state() == DataSetState::Edit && !qtProduto.oldValue().isNull()
        ? std::optional(qtProduto.oldValue().value<Numeric>().toDouble())
        : std::nullopt;
    if (const auto recusa = ProdutosPedidoRegras::VerificaQuantidade(quantidade, guardada))
        return TRecusa{ TRecusa::Quantidade, *recusa };
    // Only a new item is looked up: an edited one is already in PEDIDO_ITEM and would be found as
    // its own duplicate.
    if (m_item.state() == DataSetState::Insert) {
        reabrir(*m_TProdutoPossuiPedido,
                { { u"PID_PEDIDO"_s, m_item.fieldByName(u"ID_PEDIDO").value() }, { u"PCD_PRODUTO"_s, produto } });
        if (!m_TProdutoPossuiPedido->isEmpty())
            return TRecusa{ TRecusa::Produto, u"O pedido já possui o produto informado."_s };
    }
    return std::nullopt;
}

std::optional<TItemPedidoDados::TRecusa> TItemPedidoDados::GravarItem(double quantidade)
{
    if (const auto recusa = VerificarItem(quantidade))
        return recusa;
    // A product code in the row is not enough: its prices must have been read, and from the table
    // the item has now. Past this point m_tabela can be dereferenced.
    if (!m_tabela || TabelaMudou())
        return TRecusa{ TRecusa::Produto, u"Produto não informado."_s };
    DataSet &item = m_item;
    const QString produto = item.fieldByName(u"CD_PRODUTO").asString();
    if (!m_TProdutoDerivacao->isActive() || m_TProdutoDerivacao->fieldByName(u"CD_DERIVACAO").asString().isEmpty())
        abrirDerivacoes(produto);
    if (m_derivacao.isEditing()) {
        // The whole quantity goes to one variant, the first by code. A product without variants
        // leaves CD_DERIVACAO as it was.
        m_TProdutoDerivacao->first();
        if (!m_TProdutoDerivacao->isEmpty())
            m_derivacao.fieldByName(u"CD_DERIVACAO")
                .setValue(m_TProdutoDerivacao->fieldByName(u"CD_DERIVACAO").value());
        gravarValorItem(m_derivacao, u"QT_DERIVACAO", quantidade);
    }
    // RecalcularItem receives the row and no quantity, so this has to be written before it.
    gravarValorItem(item, u"QT_PRODUTO", quantidade);

    FbTransaction &transacao = m_context.transaction();
    const double vlUnitario = item.fieldByName(u"VL_UNITARIO").asFloat();
    // A protocol made only of blanks counts as none, and the price limits apply.
    if (m_pedido.nrProtocolo.trimmed().isEmpty()) {
        const auto faixa
            = AtendimentoPedidoEdicao::FaixaItem(transacao, m_pedido, idTabela(), produto, quantidade, vlUnitario);
        const auto recusa = ProdutosPedidoRegras::VerificaLimites(
            vlUnitario,
            ProdutosPedidoRegras::LimitesItem(CondicaoAVista(m_pedido.tpCondicao), *m_tabela, m_cliente, faixa),
            m_codRef, m_dsProduto);
        if (recusa)
            return TRecusa{ TRecusa::Preco, *recusa };
    }
    // The original price is the list price for this customer, not the one negotiated: an item
    // listed at 100.00 and sold at 90.00 gets 100.00 here.
    gravarValorItem(item, u"VL_UNITARIO_ORIGINAL", m_cliente ? m_cliente->VL_PRECO_VENDA : m_tabela->VL_PRECO_VENDA);
    AtendimentoPedidoEdicao::RecalcularItem(item, transacao, m_pedido.cdEmpresa, m_pedido.idPessoa,
                                            m_pedido.boIpiBaseCalculo);
    // The stored discount belonged to the earlier product, so changing the product of an edited
    // item sets it to zero.
    if (item.state() == DataSetState::Edit && produto != m_produtoAtivacao)
        gravarValorItem(item, u"PC_DESCONTO", 0);
    Postar();
    return std::nullopt;
}

void TItemPedidoDados::Postar()
{
    // Rows that are not in edit or insert are passed over, so a call with nothing pending does
    // nothing.
    if (m_derivacao.isEditing())
        m_derivacao.post();
    if (m_item.isEditing()) {
        m_item.post();
    }
}

void TItemPedidoDados::Cancelar()
{
    for (DataSet *dados : { &m_derivacao, &m_item })
        if (dados->isEditing())
            dados->cancel();
}
