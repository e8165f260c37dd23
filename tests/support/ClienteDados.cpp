#include "ClienteDados.h"

#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;

TClienteDados::TClienteDados(const TDataContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_cliente(named(new QueryDataSet(this), "TCliente"))
    , m_dsCliente(named(new DataSource(m_cliente, this), "dsCliente"))
    , m_endereco(named(new QueryDataSet(this), "TEndereco"))
    , m_dsEndereco(named(new DataSource(m_endereco, this), "dsEndereco"))
{
    // The master and its detail, in the context's transaction.
    m_cliente->setTransaction(&context.transaction());
    // A sent table's query reads its marker, and its change mask where it
    // has one: the post writes them (a query without them is refused).
    m_cliente->setSql(u"SELECT ID_PESSOA, RAZAO_SOCIAL, FANTASIA, ID_SINCRONISMO, CAMPOS_ALTERADOS FROM CLIENTE "
                      "ORDER BY RAZAO_SOCIAL"_s);
    m_cliente->setUpdateTable(u"CLIENTE"_s);
    m_cliente->setKeyFields(u"ID_PESSOA"_s);
    m_cliente->addCallback(DataSetCallback::NewRecord, [this](DataSet &cliente) {
        cliente.fieldByName(u"ID_PESSOA").setValue(m_context.GerarNovoId());
    });

    m_endereco->setTransaction(&context.transaction());
    m_endereco->setSql(u"SELECT ID_ENDERECO, ID_PESSOA, DS_LOGRADOURO, NR_LOGRADOURO, BAIRRO, "
                       "ID_SINCRONISMO, CAMPOS_ALTERADOS FROM ENDERECO WHERE ID_PESSOA = :ID_PESSOA "
                       "ORDER BY ID_ENDERECO DESC"_s);
    m_endereco->setUpdateTable(u"ENDERECO"_s);
    m_endereco->setKeyFields(u"ID_ENDERECO"_s);
    m_endereco->setMasterSource(m_dsCliente);
    m_endereco->setMasterFields(u"ID_PESSOA"_s); // ID_PESSOA comes from the customer
    m_endereco->addCallback(DataSetCallback::NewRecord, [this](DataSet &endereco) {
        endereco.fieldByName(u"ID_ENDERECO").setValue(m_context.GerarNovoId());
    });
}
