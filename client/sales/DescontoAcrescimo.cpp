#include "client/sales/DescontoAcrescimo.h"

#include "client/sales/DescontoAcrescimoRegras.h"
#include "platform/data/DataSet.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Numeric.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace AtendimentoPedidoRegras;

namespace {

const QString SavepointDesconto = u"DESCONTO_ACRESCIMO"_s;

} // namespace

TFDescontoAcrescimo::TFDescontoAcrescimo(const TScreenContext &context, const TDadosPedido &pedido,
                                         DataSet *TPedidoItem, const QList<qint64> &itensSelecionados, QWidget *parent)
    : QDialog(parent)
    , edPDesconto(named(new TQNNumber(this), "edPDesconto"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "botoes"))
    , m_context(context)
    , m_pedido(pedido)
    , m_itens(TPedidoItem)
    , m_selecionados(itensSelecionados)
{
    setObjectName(u"FDescontoAcrescimo"_s);
    setWindowTitle(u"Desconto/Acréscimo (%)"_s);
    edPDesconto->setDecimalPlaces(2);
    edPDesconto->setMinValue(-100);
    edPDesconto->setMaxValue(99999.99);
    edPDesconto->setDisplayFormat(u"####0.00"_s);
    named(botoes->button(QDialogButtonBox::Ok), "btnOk")->setText(u"OK"_s);
    named(botoes->button(QDialogButtonBox::Cancel), "btnCancelar")->setText(u"Cancelar"_s);
    connect(botoes, &QDialogButtonBox::accepted, this, &TFDescontoAcrescimo::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TFDescontoAcrescimo::reject);

    auto *layout = new QFormLayout(this);
    layout->addRow(u"Desconto/Acréscimo (%)"_s, edPDesconto);
    layout->addRow(botoes);
}

TFDescontoAcrescimo::~TFDescontoAcrescimo() = default;

void TFDescontoAcrescimo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edPDesconto->setFocus();
}

void TFDescontoAcrescimo::accept()
{
    bOkClick();
}

void TFDescontoAcrescimo::bOkClick()
{
    try {
        if (!aplicar(edPDesconto->value()))
            return;
    } catch (const Exception &error) {
        m_context.ShowError(error);
        return;
    }
    QDialog::accept();
}

bool TFDescontoAcrescimo::aplicar(double percentual)
{
    if (percentual == 0)
        return true;
    FbTransaction &transacao = m_context.transaction();
    DataSet &itens = *m_itens;
    const auto irPara = [&itens](qint64 id) {
        if (!itens.locate(u"ID_PEDIDO_ITEM", id))
            throw Exception(u"Item %1 não encontrado no pedido."_s.arg(id));
    };
    // The selected items with their table and customer rows.
    QList<DescontoAcrescimoRegras::TItemSelecionado> selecionados;
    QList<std::pair<QString, double>> produtos; // product and quantity of each
    for (qint64 id : m_selecionados) {
        irPara(id);
        const QString produto = itens.fieldByName(u"CD_PRODUTO").asString();
        const qint64 tabela = itens.fieldByName(u"ID_TABELA_PRECO").asLargeInt();
        DescontoAcrescimoRegras::TItemSelecionado item;
        item.CODREF = itens.fieldByName(u"CODREF").asString();
        item.DS_PRODUTO = itens.fieldByName(u"DS_PRODUTO").asString();
        item.VL_UNITARIO = itens.fieldByName(u"VL_UNITARIO").asFloat();
        item.VL_UNITARIO_ORIGINAL = itens.fieldByName(u"VL_UNITARIO_ORIGINAL").asFloat();
        item.PC_DESCONTO = itens.fieldByName(u"PC_DESCONTO").asFloat();
        item.tabela = TValidaPrecos(transacao, tabela, produto, m_pedido.cdEmpresa);
        item.cliente = TValidaPorClienteSalvar(transacao, m_pedido.idPessoa, tabela, produto, m_pedido.cdEmpresa);
        selecionados << item;
        produtos << std::pair{ produto, itens.fieldByName(u"QT_PRODUTO").asFloat() };
    }
    const bool aVista = CondicaoAVista(m_pedido.tpCondicao);
    const auto faixa = [&](qsizetype indice, double novoPreco) {
        irPara(m_selecionados[indice]);
        TParametrosComissao parametros;
        parametros.PID_TABELA = itens.fieldByName(u"ID_TABELA_PRECO").asLargeInt();
        parametros.PCD_EMPRESA = m_pedido.cdEmpresa;
        parametros.PCD_PRODUTO = produtos[indice].first;
        parametros.PQUANTIDADE = produtos[indice].second;
        parametros.PPZ_MEDIO = m_pedido.prazoMedio;
        parametros.PAVISTA = aVista;
        parametros.PVL_PRODUTO = novoPreco;
        return TPrecoComissao(transacao, parametros);
    };
    const auto resultado = DescontoAcrescimoRegras::AplicarDesconto(percentual, selecionados, aVista,
                                                                    !m_pedido.nrProtocolo.trimmed().isEmpty(), faixa);
    if (resultado.mensagem) {
        m_context.Mensagem(*resultado.mensagem, QNMessageDlg::mtWarning);
        edPDesconto->setFocus();
        return false;
    }
    // Every item or none: a failed post takes back the ones before it.
    transacao.executeImmediate(u"SAVEPOINT "_s + SavepointDesconto);
    try {
        for (qsizetype i = 0; i < m_selecionados.size(); ++i) {
            irPara(m_selecionados[i]);
            const auto &novo = resultado.itens[i];
            itens.edit();
            itens.fieldByName(u"PC_DESCONTO").setAsNumeric(Numeric::fromDouble(novo.PC_DESCONTO, 2));
            TItemPedidoValores valores = LerItemPedido(itens);
            valores.VL_UNITARIO = novo.VL_UNITARIO;
            const TFontesImposto fontes = LerFontesImposto(transacao, m_pedido.cdEmpresa, produtos[i].first,
                                                           m_pedido.idPessoa, m_pedido.boIpiBaseCalculo);
            GravarItemPedido(itens, calculaImposto(calcularProdutos(valores, fontes.produto.PC_IPI), fontes));
            itens.post();
        }
        transacao.executeImmediate(u"RELEASE SAVEPOINT "_s + SavepointDesconto);
    } catch (const Exception &) {
        if (itens.isEditing())
            itens.cancel();
        transacao.executeImmediate(u"ROLLBACK TO SAVEPOINT "_s + SavepointDesconto);
        itens.refresh();
        throw;
    }
    return true;
}
