/*
 * Reads one order and what hangs on it as a tree of linked queries. The order is the root; items,
 * addresses and totals take their parameters from its row, variants from the current item, and
 * phones and e-mails from the delivery address. Abrir supplies the root's key and opens the tree
 * from the top, and Fechar closes it from the leaves. The queries share the context's transaction,
 * while the request for a copy goes through the attachment instead.
 */
#include "client/sales/VisualizarPedidoDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/EnderecosCliente.h"
#include "client/sales/VisualizarPedidoRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;
using namespace TelasLeitura;
namespace RegrasVisualizar = VisualizarPedidoRegras;

// Each DataSource is built from the query initialized just before it, so the declaration order in
// the class must keep every query ahead of its source.
TVisualizarPedidoDados::TVisualizarPedidoDados(const TDataContext &context, QObject *parent)
    : QObject(parent)
    , m_TPedido(novaConsulta(this, "TPedido"))
    , m_dsPedido(named(new DataSource(m_TPedido, this), "dsPedido"))
    , m_TPedidoItem(novaConsulta(this, "TPedidoItem"))
    , m_dsPedidoItem(named(new DataSource(m_TPedidoItem, this), "dsPedidoItem"))
    , m_TPedidoDerivacao(novaConsulta(this, "TPedidoDerivacao"))
    , m_dsPedidoDerivacao(named(new DataSource(m_TPedidoDerivacao, this), "dsPedidoDerivacao"))
    , m_TEnderecoCliente(novaConsulta(this, "TEnderecoCliente"))
    , m_dsEnderecoCliente(named(new DataSource(m_TEnderecoCliente, this), "dsEnderecoCliente"))
    , m_TEnderecoEntrega(novaConsulta(this, "TEnderecoEntrega"))
    , m_dsEnderecoEntrega(named(new DataSource(m_TEnderecoEntrega, this), "dsEnderecoEntrega"))
    , m_TEnderecoTelefone(novaConsulta(this, "TEnderecoTelefone"))
    , m_dsEnderecoTelefone(named(new DataSource(m_TEnderecoTelefone, this), "dsEnderecoTelefone"))
    , m_TEnderecoEmail(novaConsulta(this, "TEnderecoEmail"))
    , m_dsEnderecoEmail(named(new DataSource(m_TEnderecoEmail, this), "dsEnderecoEmail"))
    , m_TTotal(novaConsulta(this, "TTotal"))
    , m_dsTotal(named(new DataSource(m_TTotal, this), "dsTotal"))
    , m_TConfiguracao(novaConsulta(this, "TConfiguracao"))
    , m_context(context)
{
    FbTransaction &transacao = context.transaction();
    consulta(*m_TPedido, transacao, RegrasVisualizar::SqlPedido());
    // Each detail follows its master's row (the order's, the item's, the address').
    consulta(*m_TPedidoItem, transacao, RegrasVisualizar::SqlItens(), m_dsPedido, u"ID_PEDIDO;CD_EMPRESA"_s,
             u"PID_PEDIDO;PID_EMPRESA"_s);
    // The field and parameter lists pair up by position: ID_PEDIDO_ITEM fills PID_PEDIDOITEM. The
    // source is the item's, so moving to another item changes the variants.
    consulta(*m_TPedidoDerivacao, transacao, RegrasVisualizar::SqlDerivacoes(), m_dsPedidoItem,
             u"ID_PEDIDO_ITEM;CD_EMPRESA"_s, u"PID_PEDIDOITEM;CD_EMPRESA"_s);
    consulta(*m_TEnderecoCliente, transacao, RegrasVisualizar::SqlEnderecoCliente(), m_dsPedido, u"ID_PESSOA"_s,
             u"PID_PESSOA"_s);
    // An order with no delivery address passes a null key, which equals no row in SQL, so this set
    // stays empty.
    consulta(*m_TEnderecoEntrega, transacao, RegrasVisualizar::SqlEnderecoEntrega(), m_dsPedido,
             u"ID_ENDERECO_LOCAL_ENTREGA"_s, u"PEDIDO_END"_s);
    EnderecosCliente::LerTelefonesEmails(*m_TEnderecoTelefone, *m_TEnderecoEmail, *m_dsEnderecoEntrega,
                                         u"ID_ENDERECO"_s, transacao);
    consulta(*m_TTotal, transacao, RegrasVisualizar::SqlTotal(), m_dsPedido, u"ID_PEDIDO"_s, u"PID_PEDIDO"_s);
    consulta(*m_TConfiguracao, transacao, u"SELECT * FROM USUARIO ORDER BY ID_USUARIO"_s);
    // Until Abrir gives real keys the order is asked for with nulls, which match no row.
    m_TPedido->paramByName(u"PID_PEDIDO").setValue(QVariant());
    m_TPedido->paramByName(u"CD_EMPRESA").setValue(QVariant());
}

TVisualizarPedidoDados::~TVisualizarPedidoDados() = default;

void TVisualizarPedidoDados::Abrir(qint64 idPedido, qint64 cdEmpresa)
{
    m_TPedido->close();
    m_TPedido->paramByName(u"PID_PEDIDO").setValue(idPedido);
    m_TPedido->paramByName(u"CD_EMPRESA").setValue(cdEmpresa);
    // On a later call, details still active are skipped below; reopening the order is what moves
    // them.
    m_TPedido->open();
    // The details follow the order from now on.
    for (QueryDataSet *detalhe : { m_TPedidoItem, m_TPedidoDerivacao, m_TEnderecoCliente, m_TEnderecoEntrega,
                                   m_TEnderecoTelefone, m_TEnderecoEmail, m_TTotal })
        if (!detalhe->isActive())
            detalhe->open();
    m_TConfiguracao->close();
    m_TConfiguracao->open();
}

void TVisualizarPedidoDados::Fechar()
{
    // Details close before the query they follow: variants before items, and the order last.
    for (QueryDataSet *dados : { m_TEnderecoEmail, m_TEnderecoTelefone, m_TEnderecoEntrega, m_TEnderecoCliente,
                                 m_TTotal, m_TConfiguracao, m_TPedidoDerivacao, m_TPedidoItem, m_TPedido })
        dados->close();
}

bool TVisualizarPedidoDados::Imprime() const
{
    // The row checks come first, so the field is not read from an empty set.
    return temLinhas(*m_TConfiguracao) && temLinhas(*m_TPedido)
        && m_TConfiguracao->fieldByName(u"BO_IMPRIMIR_PEDIDO").asString() == u"S";
}

bool TVisualizarPedidoDados::Editando() const
{
    return m_TPedido->state() == DataSetState::Edit || m_TPedido->state() == DataSetState::Insert;
}

QString TVisualizarPedidoDados::EnviarCopia()
{
    // Needs the order open, for both keys come from its current row. The new id is drawn before
    // the rules look for a waiting request, so it is used up even when nothing is written.
    return RegrasVisualizar::EnviarCopia(m_context.attachment(), m_TPedido->fieldByName(u"ID_PESSOA").asLargeInt(),
                                         m_TPedido->fieldByName(u"ID_PEDIDO").asLargeInt(),
                                         qint64(m_context.GerarNovoId()));
}
