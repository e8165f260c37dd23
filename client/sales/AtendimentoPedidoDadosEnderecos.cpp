/*
 * Ties the order customer's delivery addresses, with their phones and e-mails, to the order being
 * edited. The list is read by customer, while the chosen address is only a key in the order row,
 * so removing or choosing one has to keep both in step.
 */
#include "client/sales/AtendimentoPedidoDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/EnderecosCliente.h"
#include "client/sales/AtendimentoRegras.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"

using namespace Qt::StringLiterals;
using namespace AtendimentoPedidoEdicao;

// The order's delivery addresses: the customer's, with the current one's phones
// and e-mails; a new one, its phones and e-mails are the register's.
void TAtendimentoPedidoDados::montarEnderecos(FbTransaction &transacao)
{
    EnderecosCliente::TOpcoes entrega;
    entrega.somenteEntrega = true;
    EnderecosCliente::Ler(*m_TEndereco, *m_dsEndereco, *m_TEnderecoTelefone, *m_TEnderecoEmail, transacao, entrega);
    // The customer goes in as a function, so its id is read when that function is called and not
    // fixed during this setup.
    EditarEnderecosEntrega(context(), *m_TEndereco, *m_TEnderecoTelefone, *m_TEnderecoEmail,
                           [this] { return QVariant(idPessoa()); });
}

void TAtendimentoPedidoDados::ReabrirEnderecos()
{
    reabrir(*m_TEndereco, { { u"PID_PESSOA"_s, idPessoa() } });
}

void TAtendimentoPedidoDados::ReabrirContatos()
{
    EnderecosCliente::Reler(*m_TEnderecoTelefone, *m_TEnderecoEmail);
}

std::optional<QString> TAtendimentoPedidoDados::RecusaExcluirEndereco()
{
    return AtendimentoRegras::RecusaExcluirEnderecoEntrega(context().transaction(),
                                                           inteiroCampo(*m_TEndereco, u"ID_ENDERECO"), idPedido(), 0);
}

std::optional<QString> TAtendimentoPedidoDados::ExcluirEndereco()
{
    const qint64 endereco = inteiroCampo(*m_TEndereco, u"ID_ENDERECO");
    // A refusal returns before the order row or the list is touched.
    if (auto recusa = AtendimentoRegras::ExcluirEnderecoEntrega(context().transaction(), endereco, idPedido(), 0))
        return recusa;
    // Without this the order in edit would keep the key of an address just removed.
    if (pedidoEmEdicao() && inteiroCampo(TPedido(), u"ID_ENDERECO_LOCAL_ENTREGA") == endereco)
        TPedido().fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").clear();
    ReabrirEnderecos();
    return std::nullopt;
}

void TAtendimentoPedidoDados::DefinirEndereco()
{
    // An edit already open is reused, and the choice stays unposted with the order's other
    // changes.
    if (!TPedido().isEditing())
        TPedido().edit();
    TPedido().fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").setValue(m_TEndereco->fieldByName(u"ID_ENDERECO").value());
}
