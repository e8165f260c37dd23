#include "client/sales/LocalEntrega.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"

using namespace Qt::StringLiterals;

TFLocalEntrega::TFLocalEntrega(const TScreenContext &context, DataSet *TEndereco, DataSet *TPedido,
                               const QString &TP_CLIENTE, QWidget *parent)
    : TFPessoaEndereco(context, *TEndereco, { double(context.idRegiaoLogado()), TP_CLIENTE, false }, parent)
    , m_context(context)
    , m_pedido(TPedido)
{
    setObjectName(u"FLocalEntrega"_s);
    setWindowTitle(u"Local de Entrega"_s);
}

TFLocalEntrega::~TFLocalEntrega() = default;

void TFLocalEntrega::accept()
{
    TFPessoaEndereco::accept();
    if (result() != QDialog::Accepted)
        return;
    try {
        if (!m_pedido->isEditing())
            m_pedido->edit();
        m_pedido->fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA")
            .setValue(dsTEndereco->dataSet()->fieldByName(u"ID_ENDERECO").value());
        m_context.Mensagem(u"O endereço foi definido como o de entrega do pedido."_s, QNMessageDlg::mtInformation);
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}
