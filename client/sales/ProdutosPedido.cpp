#include "client/sales/ProdutosPedido.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/sales/ProdutosPedidoRegras.h"
#include "client/sales/ProdutosTabela.h"
#include "platform/data/DataSource.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/Numeric.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDBLookupComboBox.h"
#include "qn/controls/edits/QNDBNumber.h"
#include "qn/controls/edits/QNEdit.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace AtendimentoPedidoRegras;

namespace {

// Kept for the whole run, as the representative adds one item after another.
qint64 ultimaTabela = 0;

QueryDataSet *consulta(QObject *dono, const char *nome, FbTransaction &transacao, const QString &sql)
{
    auto *dados = named(new QueryDataSet(dono), nome);
    dados->setTransaction(&transacao);
    dados->setSql(sql);
    dados->setReadOnly(true);
    return dados;
}

// The price columns of a table or customer row of a dataset.
TLimitePreco limite(const DataSet &linha)
{
    const auto valor = [&linha](QStringView coluna) { return linha.fieldByName(coluna).asFloat(); };
    TLimitePreco limite;
    limite.VL_PRECO_VENDA = valor(u"VL_PRECO_VENDA");
    limite.VL_PRECO_VENDA_ABAIXO = valor(u"VL_PRECO_VENDA_ABAIXO");
    limite.VL_PRECO_VENDA_ABAIXO_AVISTA = valor(u"VL_PRECO_VENDA_ABAIXO_AVISTA");
    limite.VL_PRECO_VENDA_ACIMA = valor(u"VL_PRECO_VENDA_ACIMA");
    return limite;
}

void gravarValor(DataSet &dados, QStringView coluna, double valor)
{
    dados.fieldByName(coluna).setAsNumeric(Numeric::fromDouble(valor, 2));
}

const QString ColunasTabela
    = u"T.CD_PRODUTO, T.CD_EMPRESA, P.CODREF, P.DS_PRODUTO, T.VL_PRECO_VENDA, "
      u"T.VL_PRECO_VENDA_ABAIXO, T.VL_PRECO_VENDA_ABAIXO_AVISTA, T.VL_PRECO_VENDA_ACIMA, "
      u"T.BO_PRINCIPAL = 'S' AS BO_PRINCIPAL FROM TABELA_PRECO_ITEM T JOIN PRODUTO P ON P.CD_PRODUTO = T.CD_PRODUTO "
      u"AND P.CD_EMPRESA = T.CD_EMPRESA WHERE T.ID_TABELA_PRECO = :TAB"_s;

} // namespace

TFProdutosPedido::TFProdutosPedido(const TScreenContext &context, const TDadosPedido &pedido, DataSet *TPedidoItem,
                                   DataSet *TItemDerivacaoConsulta, DataSet *TTabelaPrecoCliente, QWidget *parent)
    : QDialog(parent)
    , TVerificaTabelaPossuiProduto(consulta(
          this, "TVerificaTabelaPossuiProduto", context.transaction(),
          u"SELECT "_s + ColunasTabela + u" AND P.CODREF = :PCOD_REF ORDER BY P.CODREF, T.BO_PRINCIPAL DESC"_s))
    , TProdutosTabela(consulta(this, "TProdutosTabela", context.transaction(),
                               u"SELECT "_s + ColunasTabela + u" ORDER BY P.CODREF, T.BO_PRINCIPAL DESC"_s))
    , TProdutoDerivacao(
          consulta(this, "TProdutoDerivacao", context.transaction(),
                   u"SELECT D.CD_DERIVACAO, D.DS_DERIVACAO, D.SIGLA FROM PRODUTO_DERIVACAO PD "
                   u"JOIN DERIVACAO D ON D.CD_EMPRESA = PD.CD_EMPRESA AND D.CD_DERIVACAO = PD.CD_DERIVACAO "
                   u"WHERE PD.CD_PRODUTO = :PID_PRODUTO AND PD.CD_EMPRESA = :PCD_EMPRESA "
                   u"ORDER BY D.CD_DERIVACAO"_s))
    , TTabelaCliente(consulta(this, "TTabelaCliente", context.transaction(),
                              u"SELECT I.CD_PRODUTO, C.VL_PRECO_VENDA, C.VL_PRECO_VENDA_ABAIXO, "
                              u"C.VL_PRECO_VENDA_ABAIXO_AVISTA, C.VL_PRECO_VENDA_ACIMA "
                              u"FROM TABELA_PRECO_ITEM_CLIENTE C "
                              u"JOIN TABELA_PRECO_ITEM I ON I.ID_TABELA_PRECO_ITEM = C.ID_TABELA_PRECO_ITEM "
                              u"JOIN TABELA_PRECO T ON T.ID_TABELA_PRECO = I.ID_TABELA_PRECO "
                              u"WHERE I.ID_TABELA_PRECO = :ID_TABELA AND C.ID_PESSOA = :PID_CLIENTE "
                              u"AND I.CD_PRODUTO = :CD_PRODUTO"_s))
    , TProdutoPossuiPedido(consulta(this, "TProdutoPossuiPedido", context.transaction(),
                                    u"SELECT ID_PEDIDO_ITEM FROM PEDIDO_ITEM WHERE ID_PEDIDO = :PID_PEDIDO "
                                    u"AND CD_PRODUTO = :PCD_PRODUTO"_s))
    , dsPedidoItem(named(new DataSource(TPedidoItem, this), "dsPedidoItem"))
    , dsTabelaPrecoCliente(named(new DataSource(TTabelaPrecoCliente, this), "dsTabelaPrecoCliente"))
    , dsProdutosTabela(named(new DataSource(TProdutosTabela, this), "dsProdutosTabela"))
    , dbRamoAtv(named(new TQNDBLookupComboBox(this), "dbRamoAtv"))
    , dbIdProduto(named(new TQNEdit(this), "dbIdProduto"))
    , bCodCliente(named(new QToolButton(this), "bCodCliente"))
    , dbDesProduto(named(new TQNEdit(this), "dbDesProduto"))
    , dbDerivacao(named(new TQNEdit(this), "dbDerivacao"))
    , dbQuantidade(named(new TQNNumber(this), "dbQuantidade"))
    , dbPrecoUnid(named(new TQNDBNumber(this), "dbPrecoUnid"))
    , dbRazSoc(named(new TQNDBEdit(this), "dbRazSoc"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
    , m_pedido(pedido)
    , m_item(TPedidoItem)
    , m_derivacao(TItemDerivacaoConsulta)
    , m_tabelas(TTabelaPrecoCliente)
{
    setObjectName(u"FProdutosPedido"_s);
    setWindowTitle(u"Produtos do Pedido"_s);
    Field &precoVenda = TProdutosTabela->addField({ u"VL_PRECO_VENDA"_s });
    precoVenda.setDisplayFormat(MoneyFormat);
    precoVenda.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The main row shows as a check box alone.
    TProdutosTabela->addField({ u"BO_PRINCIPAL"_s }).setOnGetText([](const Field &, bool) { return QString(); });
    montarTela();

    connect(dbRamoAtv, &TQNDBLookupComboBox::activated, this, &TFProdutosPedido::dbRamoAtvExit);
    connect(bCodCliente, &QToolButton::clicked, this, &TFProdutosPedido::bCodClienteClick);
    connect(dbIdProduto, &TQNEdit::exited, this, &TFProdutosPedido::dbIdProdutoExit);
    // Any key typed into the reference makes it a typed product again.
    connect(dbIdProduto, &TQNEdit::changed, this, [this] {
        if (dbIdProduto->hasFocus() && !m_mostrandoProduto)
            m_escolhidoLista = false;
    });
    dbIdProduto->installEventFilter(this);
}

TFProdutosPedido::~TFProdutosPedido() = default;

void TFProdutosPedido::montarTela()
{
    dbRamoAtv->setDataSource(dsPedidoItem);
    dbRamoAtv->setDataField(u"ID_TABELA_PRECO"_s);
    dbRamoAtv->setLookupSource(dsTabelaPrecoCliente);
    dbRamoAtv->setLookupField(u"ID_TABELA_PRECO"_s);
    dbRamoAtv->setLookupDisplay(u"DESCRICAO;ID_TABELA_PRECO"_s);
    dbIdProduto->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,18}"_s), dbIdProduto));
    bCodCliente->setText(u"..."_s);
    bCodCliente->setToolTip(u"Consulta [F5]"_s);
    bCodCliente->setFocusPolicy(Qt::NoFocus); // Tab goes on to the quantity; F5 opens the search
    for (TQNEdit *somenteLeitura : { dbDesProduto, dbDerivacao }) {
        somenteLeitura->setReadOnly(true);
        somenteLeitura->setFocusPolicy(Qt::NoFocus);
    }
    dbQuantidade->setDecimalPlaces(2);
    dbQuantidade->setMaxValue(999999.99);
    dbPrecoUnid->setDataSource(dsPedidoItem);
    dbPrecoUnid->setDataField(u"VL_UNITARIO"_s);
    dbRazSoc->setDataSource(dsPedidoItem);
    dbRazSoc->setDataField(u"NR_ITEMORDEMCOMPRA"_s);
    dbRazSoc->setCharCase(ecUpperCase);

    auto *produto = new QHBoxLayout;
    produto->addWidget(dbIdProduto);
    produto->addWidget(bCodCliente);
    produto->addWidget(dbDesProduto, 1);
    auto *layout = new QFormLayout(this);
    layout->addRow(u"Tabela de preço"_s, dbRamoAtv);
    layout->addRow(u"Produto"_s, produto);
    layout->addRow(u"Derivação"_s, dbDerivacao);
    layout->addRow(u"Quantidade"_s, dbQuantidade);
    layout->addRow(u"Preço Und."_s, dbPrecoUnid);
    layout->addRow(u"Ord. Compra Item"_s, dbRazSoc);
    layout->addRow(botoes);
    resize(560, sizeHint().height());
}

void TFProdutosPedido::LimparEstado()
{
    ultimaTabela = 0;
}

bool TFProdutosPedido::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dbIdProduto && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        bCodClienteClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFProdutosPedido::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_ativado) {
        m_ativado = true;
        FormActivate();
    }
}

void TFProdutosPedido::FormActivate()
{
    try {
        if (m_item->state() == DataSetState::Insert) {
            // Only a table this order offers: another customer's, the other
            // kind of order's or yesterday's would price the item unseen.
            const qint64 inicial = ProdutosPedidoRegras::TabelaInicial(ultimaTabela, tabelasOferecidas());
            if (inicial != 0)
                m_item->fieldByName(u"ID_TABELA_PRECO").setValue(inicial);
        } else if (m_item->isEditing()) {
            m_precoAtivacao = m_item->fieldByName(u"VL_UNITARIO").value();
            m_produtoAtivacao = m_item->fieldByName(u"CD_PRODUTO").asString();
            // The item query brings the product's reference and name.
            if (m_item->findField(u"CODREF"))
                dbIdProduto->setText(m_item->fieldByName(u"CODREF").asString());
            if (m_item->findField(u"DS_PRODUTO"))
                dbDesProduto->setText(m_item->fieldByName(u"DS_PRODUTO").asString());
            if (m_derivacao->findField(u"DS_DERIVACAO"))
                dbDerivacao->setText(m_derivacao->fieldByName(u"DS_DERIVACAO").asString());
            dbQuantidade->setValue(m_item->fieldByName(u"QT_PRODUTO").asFloat());
        }
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
    dbIdProduto->setFocus();
}

qint64 TFProdutosPedido::idTabela() const
{
    return m_item->fieldByName(u"ID_TABELA_PRECO").asLargeInt();
}

QList<qint64> TFProdutosPedido::tabelasOferecidas() const
{
    return ProdutosPedidoRegras::TabelasOferecidas(*m_tabelas);
}

std::optional<QString> TFProdutosPedido::recusaTabela() const
{
    return ProdutosPedidoRegras::VerificaTabela(idTabela(), tabelasOferecidas());
}

bool TFProdutosPedido::aVista() const
{
    return CondicaoAVista(m_pedido.tpCondicao);
}

void TFProdutosPedido::dbRamoAtvExit()
{
    ultimaTabela = idTabela();
    // The product shown is priced from the table now chosen.
    if (m_tabela && m_tabelaLida != idTabela()) {
        m_escolhidoLista = false;
        dbIdProdutoExit();
    }
}

void TFProdutosPedido::bCodClienteClick()
{
    try {
        if (const auto recusa = recusaTabela()) {
            m_context.Mensagem(*recusa, QNMessageDlg::mtWarning);
            return;
        }
        m_escolhidoLista = true;
        TProdutosTabela->close();
        TProdutosTabela->paramByName(u"TAB").setValue(idTabela());
        TProdutosTabela->open();
        TFProdutosTabela lista(dsProdutosTabela, this);
        if (lista.exec() != QDialog::Accepted || TProdutosTabela->isEmpty()) {
            m_escolhidoLista = false;
            return;
        }
        escolherProduto(*TProdutosTabela);
        dbIdProduto->setFocus();
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}

void TFProdutosPedido::dbIdProdutoExit()
{
    if (m_escolhidoLista)
        return;
    try {
        const QString referencia = dbIdProduto->text().trimmed();
        if (!referencia.isEmpty() && referencia.toLongLong() != 0) {
            if (const auto recusa = recusaTabela()) {
                m_context.Mensagem(*recusa, QNMessageDlg::mtWarning);
                dbRamoAtv->setFocus();
                return;
            }
            TVerificaTabelaPossuiProduto->close();
            TVerificaTabelaPossuiProduto->paramByName(u"TAB").setValue(idTabela());
            TVerificaTabelaPossuiProduto->paramByName(u"PCOD_REF").setValue(referencia.toLongLong());
            TVerificaTabelaPossuiProduto->open();
            if (TVerificaTabelaPossuiProduto->isEmpty()) {
                m_tabela.reset();
                m_cliente.reset();
                m_context.Mensagem(u"Produto não encontrado na tabela de preço selecionada!"_s,
                                   QNMessageDlg::mtWarning);
                dbIdProduto->setFocus();
                return;
            }
            escolherProduto(*TVerificaTabelaPossuiProduto);
        }
        // An edited item keeping its product keeps its negotiated price.
        if (m_item->state() == DataSetState::Edit && !m_produtoAtivacao.isEmpty()
            && m_item->fieldByName(u"CD_PRODUTO").asString() == m_produtoAtivacao) {
            m_item->fieldByName(u"VL_UNITARIO").setValue(m_precoAtivacao);
            m_item->fieldByName(u"CD_PRODUTO").setAsString(m_produtoAtivacao);
        }
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}

void TFProdutosPedido::escolherProduto(DataSet &linhaTabela)
{
    const QString produto = linhaTabela.fieldByName(u"CD_PRODUTO").asString();
    m_tabela = limite(linhaTabela);
    m_tabelaLida = idTabela();
    m_codRef = linhaTabela.fieldByName(u"CODREF").asString();
    m_dsProduto = linhaTabela.fieldByName(u"DS_PRODUTO").asString();
    m_item->fieldByName(u"CD_PRODUTO").setAsString(produto);
    m_item->fieldByName(u"VL_UNITARIO").setValue(linhaTabela.fieldByName(u"VL_PRECO_VENDA").value());
    m_mostrandoProduto = true;
    dbIdProduto->setText(m_codRef);
    m_mostrandoProduto = false;
    dbDesProduto->setText(m_dsProduto);
    TProdutoDerivacao->close();
    TProdutoDerivacao->paramByName(u"PID_PRODUTO").setValue(produto);
    TProdutoDerivacao->paramByName(u"PCD_EMPRESA").setValue(m_pedido.cdEmpresa);
    TProdutoDerivacao->open();
    dbDerivacao->setText(TProdutoDerivacao->isEmpty() ? QString()
                                                      : TProdutoDerivacao->fieldByName(u"DS_DERIVACAO").asString());
    aplicarCliente();
}

// A customer row overrides the table's price and limits.
void TFProdutosPedido::aplicarCliente()
{
    TTabelaCliente->close();
    TTabelaCliente->paramByName(u"ID_TABELA").setValue(idTabela());
    TTabelaCliente->paramByName(u"PID_CLIENTE").setValue(m_pedido.idPessoa);
    TTabelaCliente->paramByName(u"CD_PRODUTO").setValue(m_item->fieldByName(u"CD_PRODUTO").asString());
    TTabelaCliente->open();
    m_cliente.reset();
    if (TTabelaCliente->isEmpty())
        return;
    m_cliente = limite(*TTabelaCliente);
    m_item->fieldByName(u"CD_PRODUTO").setAsString(TTabelaCliente->fieldByName(u"CD_PRODUTO").asString());
    m_item->fieldByName(u"VL_UNITARIO").setValue(TTabelaCliente->fieldByName(u"VL_PRECO_VENDA").value());
}

void TFProdutosPedido::accept()
{
    bOkClick();
}

void TFProdutosPedido::reject()
{
    bCancelaClick();
}

void TFProdutosPedido::bOkClick()
{
    const auto recusar = [this](const QString &texto, QWidget *foco) {
        m_context.Mensagem(texto, QNMessageDlg::mtWarning);
        if (foco)
            foco->setFocus();
    };
    try {
        // What the focused edit holds reaches the row first.
        emit dsPedidoItem->updateData(dsPedidoItem);
        if (const auto recusa = recusaTabela())
            return recusar(*recusa, dbRamoAtv);
        const QString produto = m_item->fieldByName(u"CD_PRODUTO").asString();
        if (produto.isEmpty())
            return recusar(u"Produto não informado."_s, dbIdProduto);
        const double quantidade = dbQuantidade->value();
        if (const auto recusa = ProdutosPedidoRegras::VerificaQuantidade(quantidade))
            return recusar(*recusa, dbQuantidade);
        if (m_item->state() == DataSetState::Insert) {
            TProdutoPossuiPedido->close();
            TProdutoPossuiPedido->paramByName(u"PID_PEDIDO").setValue(m_item->fieldByName(u"ID_PEDIDO").value());
            TProdutoPossuiPedido->paramByName(u"PCD_PRODUTO").setValue(produto);
            TProdutoPossuiPedido->open();
            if (!TProdutoPossuiPedido->isEmpty())
                return recusar(u"O pedido já possui o produto informado."_s, dbIdProduto);
        }
        if (!m_tabela || m_tabelaLida != idTabela()) {
            // An edited item shown again, or another table chosen after the
            // product: its row in the item's table by its reference.
            m_escolhidoLista = false;
            dbIdProdutoExit();
            if (!m_tabela)
                return;
        }
        if (const auto recusa = gravarItem(quantidade))
            return recusar(*recusa, dbPrecoUnid);
    } catch (const Exception &error) {
        m_context.ShowError(error);
        return;
    }
    QDialog::accept();
}

std::optional<QString> TFProdutosPedido::gravarItem(double quantidade)
{
    DataSet &item = *m_item;
    const QString produto = item.fieldByName(u"CD_PRODUTO").asString();
    item.fieldByName(u"ID_SINCRONISMO").setAsLargeInt(-1);
    if (!TProdutoDerivacao->isActive() || TProdutoDerivacao->fieldByName(u"CD_DERIVACAO").asString().isEmpty()) {
        TProdutoDerivacao->close();
        TProdutoDerivacao->paramByName(u"PID_PRODUTO").setValue(produto);
        TProdutoDerivacao->paramByName(u"PCD_EMPRESA").setValue(m_pedido.cdEmpresa);
        TProdutoDerivacao->open();
    }
    if (m_derivacao->isEditing()) {
        TProdutoDerivacao->first();
        if (!TProdutoDerivacao->isEmpty())
            m_derivacao->fieldByName(u"CD_DERIVACAO").setValue(TProdutoDerivacao->fieldByName(u"CD_DERIVACAO").value());
        gravarValor(*m_derivacao, u"QT_DERIVACAO", quantidade);
    }
    gravarValor(item, u"QT_PRODUTO", quantidade);

    TItemPedidoValores valores = LerItemPedido(item);
    TParametrosComissao comissao;
    comissao.PID_TABELA = idTabela();
    comissao.PCD_EMPRESA = m_pedido.cdEmpresa;
    comissao.PCD_PRODUTO = produto;
    comissao.PQUANTIDADE = quantidade;
    comissao.PPZ_MEDIO = m_pedido.prazoMedio;
    comissao.PAVISTA = aVista();
    comissao.PVL_PRODUTO = valores.VL_UNITARIO;
    const auto faixa = TPrecoComissao(m_context.transaction(), comissao);
    if (m_pedido.nrProtocolo.trimmed().isEmpty()) {
        const auto recusa = ProdutosPedidoRegras::VerificaLimites(
            valores.VL_UNITARIO, ProdutosPedidoRegras::LimitesItem(aVista(), *m_tabela, m_cliente, faixa), m_codRef,
            m_dsProduto);
        if (recusa)
            return recusa;
    }
    valores.VL_UNITARIO_ORIGINAL = m_cliente ? m_cliente->VL_PRECO_VENDA : m_tabela->VL_PRECO_VENDA;
    gravarValor(item, u"VL_UNITARIO_ORIGINAL", valores.VL_UNITARIO_ORIGINAL);
    const TFontesImposto fontes = LerFontesImposto(m_context.transaction(), m_pedido.cdEmpresa, produto,
                                                   m_pedido.idPessoa, m_pedido.boIpiBaseCalculo);
    GravarItemPedido(item, calculaImposto(calcularProdutos(valores, fontes.produto.PC_IPI), fontes));
    if (m_derivacao->isEditing())
        m_derivacao->post();
    if (item.state() == DataSetState::Edit && produto != m_produtoAtivacao)
        gravarValor(item, u"PC_DESCONTO", 0);
    if (item.isEditing())
        item.post();
    return std::nullopt;
}

void TFProdutosPedido::bCancelaClick()
{
    try {
        for (DataSet *dados : { m_derivacao, m_item })
            if (dados->isEditing())
                dados->cancel();
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
    QDialog::reject();
}
