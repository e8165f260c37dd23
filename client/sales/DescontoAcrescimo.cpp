#include "client/sales/DescontoAcrescimo.h"

#include "client/sales/AtendimentoPedidoEdicao.h"
#include "client/sales/DescontoAcrescimoRegras.h"
#include "platform/data/DataSet.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Numeric.h"
#include "platform/data/Savepoint.h"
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
    m_todosAplicados = true;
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
        const auto precos = AtendimentoPedidoEdicao::LerPrecosItem(
            transacao, m_pedido, itens.fieldByName(u"ID_TABELA_PRECO").asLargeInt(), produto);
        DescontoAcrescimoRegras::TItemSelecionado item;
        item.CODREF = itens.fieldByName(u"CODREF").asString();
        item.DS_PRODUTO = itens.fieldByName(u"DS_PRODUTO").asString();
        item.VL_UNITARIO = itens.fieldByName(u"VL_UNITARIO").asFloat();
        item.VL_UNITARIO_ORIGINAL = itens.fieldByName(u"VL_UNITARIO_ORIGINAL").asFloat();
        item.PC_DESCONTO = itens.fieldByName(u"PC_DESCONTO").asFloat();
        item.tabela = precos.tabela;
        item.cliente = precos.cliente;
        selecionados << item;
        produtos << std::pair{ produto, itens.fieldByName(u"QT_PRODUTO").asFloat() };
    }
    const auto faixa = [&](qsizetype indice, double novoPreco) {
        irPara(m_selecionados[indice]);
        return AtendimentoPedidoEdicao::FaixaItem(transacao, m_pedido,
                                                  itens.fieldByName(u"ID_TABELA_PRECO").asLargeInt(),
                                                  produtos[indice].first, produtos[indice].second, novoPreco);
    };
    const auto resultado
        = DescontoAcrescimoRegras::AplicarDesconto(percentual, selecionados, CondicaoAVista(m_pedido.tpCondicao),
                                                   !m_pedido.nrProtocolo.trimmed().isEmpty(), faixa);
    if (resultado.percentualRecusado) {
        m_context.Mensagem(*resultado.mensagem, QNMessageDlg::mtWarning);
        edPDesconto->setFocus();
        return false;
    }
    // The items before a stop are posted; a failed post takes back those
    // posted before it.
    Savepoint ponto(transacao, SavepointDesconto);
    try {
        for (qsizetype i = 0; i < resultado.aplicados; ++i) {
            irPara(m_selecionados[i]);
            const auto &novo = resultado.itens[i];
            itens.edit();
            itens.fieldByName(u"PC_DESCONTO").setAsNumeric(Numeric::fromDouble(novo.PC_DESCONTO, 2));
            itens.fieldByName(u"VL_UNITARIO").setAsNumeric(Numeric::fromDouble(novo.VL_UNITARIO, 2));
            AtendimentoPedidoEdicao::RecalcularItem(itens, transacao, m_pedido.cdEmpresa, m_pedido.idPessoa,
                                                    m_pedido.boIpiBaseCalculo);
            itens.post();
        }
        ponto.release();
    } catch (const Exception &) {
        if (itens.isEditing())
            itens.cancel();
        ponto.rollback();
        itens.refresh();
        throw;
    }
    // Stopped at a limit: said, and the dialog closes all the same.
    if (resultado.mensagem) {
        m_todosAplicados = false;
        m_context.Mensagem(*resultado.mensagem, QNMessageDlg::mtWarning);
    }
    return true;
}
