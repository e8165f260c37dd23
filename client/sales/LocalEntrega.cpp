/*
 * Edits one address through the inherited form and, once that form has accepted it, makes it the
 * order's delivery address through the order's data module, which also holds the address row.
 */
#include "client/sales/LocalEntrega.h"

#include "client/sales/AtendimentoPedidoDados.h"
#include "platform/data/QueryDataSet.h"

using namespace Qt::StringLiterals;

TFLocalEntrega::TFLocalEntrega(const TScreenContext &context, TAtendimentoPedidoDados &dados, QWidget *parent)
    : TFPessoaEndereco(context, dados.Enderecos().TEndereco(),
                       { double(context.idRegiaoLogado()), dados.TipoCliente(), false, false }, parent)
    , m_context(context)
    , m_dados(dados)
{
    setObjectName(u"FLocalEntrega"_s);
    setWindowTitle(u"Local de Entrega"_s);
}

TFLocalEntrega::~TFLocalEntrega() = default;

void TFLocalEntrega::accept()
{
    TFPessoaEndereco::accept();
    // The inherited accept may refuse, so its result decides whether the order is touched.
    if (result() != QDialog::Accepted)
        return;
    try {
        m_dados.Enderecos().DefinirEndereco();
        m_context.Mensagem(u"O endereço foi definido como o de entrega do pedido."_s, QNMessageDlg::mtInformation);
    } catch (const Exception &error) {
        m_context.ShowError(error);
    }
}
