/*
 * Keeps a customer's delivery addresses, with the phones and e-mails of the current one, beside
 * the order row they serve. Opening the addresses triggers the opening of the two contact lists
 * through afterOpen. The order row supplies the customer and the order's key, and
 * ID_ENDERECO_LOCAL_ENTREGA links it to one of the addresses: DefinirEndereco sets it,
 * ExcluirEndereco may clear it and IrParaEntrega follows it back to the address. All three
 * datasets share the context's transaction, and nothing here commits it.
 */
#include "client/sales/EnderecosEntregaPedido.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/EnderecosCliente.h"
#include "client/sales/AtendimentoRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;

TEnderecosEntregaPedido::TEnderecosEntregaPedido(const TDataContext &context, QueryDataSet &pedido, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_pedido(pedido)
    , m_TEndereco(named(new QueryDataSet(this), "TEndereco"))
    , m_TEnderecoTelefone(named(new QueryDataSet(this), "TEnderecoTelefone"))
    , m_TEnderecoEmail(named(new QueryDataSet(this), "TEnderecoEmail"))
    , m_dsEndereco(named(new DataSource(m_TEndereco, this), "dsEndereco"))
    , m_dsTelefone(named(new DataSource(m_TEnderecoTelefone, this), "dsTelefone"))
    , m_dsEmail(named(new DataSource(m_TEnderecoEmail, this), "dsEmail"))
{
    FbTransaction &transacao = m_context.transaction();
    for (QueryDataSet *dados : { m_TEndereco, m_TEnderecoTelefone, m_TEnderecoEmail })
        dados->setTransaction(&transacao);
    EnderecosCliente::TOpcoes entrega;
    entrega.somenteEntrega = true;
    EnderecosCliente::Ler(*m_TEndereco, *m_dsEndereco, *m_TEnderecoTelefone, *m_TEnderecoEmail, transacao, entrega);
    // The customer is read from the order row whenever an address is added, so the order may
    // change customer after this setup.
    EditarEnderecosEntrega(m_context, *m_TEndereco, *m_TEnderecoTelefone, *m_TEnderecoEmail,
                           [this] { return QVariant(idPessoa()); });
    // The phones and e-mails follow the current address once open; a listener
    // of a move between rows throws nothing: a failure is handed on.
    connect(m_TEndereco, &DataSet::afterOpen, this, [this] {
        try {
            EnderecosCliente::Abrir(*m_TEnderecoTelefone, *m_TEnderecoEmail);
        } catch (const Exception &erro) {
            emit falha(erro);
        }
    });
}

TEnderecosEntregaPedido::~TEnderecosEntregaPedido() = default;

qint64 TEnderecosEntregaPedido::idPessoa() const
{
    return inteiroCampo(m_pedido, u"ID_PESSOA");
}

void TEnderecosEntregaPedido::AbrirEnderecos(qint64 idPessoa)
{
    // The parameter decides only which addresses are listed; a new address still gets the order's
    // customer through the callback set in the constructor.
    reabrir(*m_TEndereco, { { u"PID_PESSOA"_s, idPessoa } });
}

void TEnderecosEntregaPedido::ReabrirEnderecos()
{
    AbrirEnderecos(idPessoa());
}

void TEnderecosEntregaPedido::ReabrirContatos()
{
    EnderecosCliente::Reler(*m_TEnderecoTelefone, *m_TEnderecoEmail);
}

std::optional<QString> TEnderecosEntregaPedido::RecusaExcluirEndereco() const
{
    return AtendimentoRegras::RecusaExcluirEnderecoEntrega(
        m_context.transaction(), inteiroCampo(*m_TEndereco, u"ID_ENDERECO"), inteiroCampo(m_pedido, u"ID_PEDIDO"), 0);
}

std::optional<QString> TEnderecosEntregaPedido::ExcluirEndereco()
{
    // The key is kept before the deletion because it is compared with the order's reference
    // afterwards.
    const qint64 endereco = inteiroCampo(*m_TEndereco, u"ID_ENDERECO");
    if (auto recusa = AtendimentoRegras::ExcluirEnderecoEntrega(m_context.transaction(), endereco,
                                                                inteiroCampo(m_pedido, u"ID_PEDIDO"), 0))
        return recusa;
    // The order row is touched only when it is already in edit and points to the deleted address;
    // unlike DefinirEndereco, this method does not start an edit.
    if (m_pedido.isEditing() && inteiroCampo(m_pedido, u"ID_ENDERECO_LOCAL_ENTREGA") == endereco)
        m_pedido.fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").clear();
    // The deletion works on the transaction by key, not through the dataset, so the list has to be
    // read again to lose the row.
    ReabrirEnderecos();
    return std::nullopt;
}

void TEnderecosEntregaPedido::DefinirEndereco()
{
    // An edit already under way is kept, with its pending changes. The new reference is not posted
    // here; that is left to the caller.
    if (!m_pedido.isEditing())
        m_pedido.edit();
    m_pedido.fieldByName(u"ID_ENDERECO_LOCAL_ENTREGA").setValue(m_TEndereco->fieldByName(u"ID_ENDERECO").value());
}

bool TEnderecosEntregaPedido::temEnderecos() const
{
    return temLinhas(*m_TEndereco);
}

bool TEnderecosEntregaPedido::enderecoSemTelefone() const
{
    // An empty address list answers false, so a missing phone is reported only for an address that
    // exists.
    return temLinhas(*m_TEndereco) && !temLinhas(*m_TEnderecoTelefone);
}

bool TEnderecosEntregaPedido::IrParaEntrega()
{
    // Opens the list on first use; a list already open is not read again.
    if (!m_TEndereco->isActive())
        ReabrirEnderecos();
    const qint64 entrega = inteiroCampo(m_pedido, u"ID_ENDERECO_LOCAL_ENTREGA");
    if (entrega == 0)
        return false;
    // The current row is compared first, and only in a non-empty list. With address 12 current, a
    // stored 12 answers true without moving, while a stored 15 goes to locate(), whose result is
    // the answer.
    return (!m_TEndereco->isEmpty() && inteiroCampo(*m_TEndereco, u"ID_ENDERECO") == entrega)
        || m_TEndereco->locate(u"ID_ENDERECO", QVariant(entrega));
}
