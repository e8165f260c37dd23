/*
 * Prepares the dashboard's seven read-only queries on one transaction and opens them page by page.
 * Shares are calculated row by row in callbacks that take their divisor from a separate totals
 * query, so the totals have to be open before the details. The logged region reaches a query as
 * PID_REGIAO, set by abrir() or, for the summary query, by its own BeforeOpen callback.
 */
#include "client/backoffice/VolumeNegocioDados.h"

#include "client/backoffice/ClientesConsultaRegras.h"
#include "client/backoffice/ContasReceberRegras.h"
#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/VolumeNegocioRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;
using namespace VolumeNegocioRegras;
using TelasLeitura::novaConsulta;

// Each DataSource is built from a query initialised before it, so the header must keep declaring
// the query ahead of its source. The sources have this object as parent, so they are not deleted
// by hand.
TVolumeNegocioDados::TVolumeNegocioDados(const TDataContext &context, QObject *parent)
    : QObject(parent)
    , m_TGrupoVolumeNegocio(novaConsulta(this, "TGrupoVolumeNegocio"))
    , m_dsGrupoVolumeNegocio(named(new DataSource(m_TGrupoVolumeNegocio, this), "dsGrupoVolumeNegocio"))
    , m_TGrupoVolumeNegocioGrafico(novaConsulta(this, "TGrupoVolumeNegocioGrafico"))
    , m_TGrupoVolumeNegocioPaineis(novaConsulta(this, "TGrupoVolumeNegocioPaineis"))
    , m_TClientesFamiliaTotal(novaConsulta(this, "TClientesFamiliaTotal"))
    , m_TClientesFamilia(novaConsulta(this, "TClientesFamilia"))
    , m_dsClientesFamilia(named(new DataSource(m_TClientesFamilia, this), "dsClientesFamilia"))
    , m_TClienteCarteiraTotal(novaConsulta(this, "TClienteCarteiraTotal"))
    , m_TCarteiraCliente(novaConsulta(this, "TCarteiraCliente"))
    , m_dsCarteiraCliente(named(new DataSource(m_TCarteiraCliente, this), "dsCarteiraCliente"))
    , m_context(context)
{
    // Each statement, and the table its sums add up: a sum shows as its column.
    const QList<std::tuple<QueryDataSet *, QString, QStringView>> consultas
        = { { m_TGrupoVolumeNegocio, SqlGrupoVolumeNegocio(), u"GRUPO_VOLUME_NEGOCIO" },
            { m_TGrupoVolumeNegocioGrafico, SqlGrupoVolumeNegocioGrafico(), u"GRUPO_VOLUME_NEGOCIO" },
            { m_TGrupoVolumeNegocioPaineis, SqlGrupoVolumeNegocioPaineis(), u"GRUPO_VOLUME_NEGOCIO" },
            { m_TClientesFamiliaTotal, SqlClientesFamiliaTotal(), u"SITUACAO_CLIENTE" },
            { m_TClientesFamilia, SqlClientesFamilia(), u"RESUMO_FAMILIA_CLIENTE" },
            { m_TClienteCarteiraTotal, SqlClienteCarteiraTotal(), u"SITUACAO_CLIENTE" },
            { m_TCarteiraCliente, SqlCarteiraCliente(), u"SITUACAO_CLIENTE" } };
    // The fields are declared while the queries are still closed, because the code below adds
    // calculated fields and looks up SITUACAO_COMERCIAL before any opening.
    for (const auto &[query, sql, tabela] : consultas) {
        query->setTransaction(&context.transaction());
        query->setReadOnly(true);
        query->setSql(sql);
        ContasReceberRegras::DeclararCampos(*query);
        TelasLeitura::somasComoColunas(*query, tabela);
    }
    // The region is set just before the summary grid opens.
    m_TGrupoVolumeNegocio->addCallback(DataSetCallback::BeforeOpen, [this](DataSet &) {
        // Taken from m_context at each opening, so this query gets its region even though it does
        // not pass through abrir().
        m_TGrupoVolumeNegocio->paramByName(u"PID_REGIAO").setValue(m_context.idRegiaoLogado());
    });
    const QStringList percentuais = { u"PC_PRODUTO_SEMANA_ANTERIOR"_s, u"PC_PRODUTO_SEMANA_ATUAL"_s,
                                      u"PC_PRODUTO_MES_ATUAL"_s, u"PC_PRODUTO_ANO_ATUAL"_s };
    for (const QString &nome : percentuais) {
        Field &campo = m_TClientesFamilia->addCalculatedField({ nome, FieldType::Float });
        campo.setDisplayFormat(MoneyFormat);
    }
    // percentuais and clientes are paired by position, so both lists must change together. For i =
    // 0 last week's customers are set against QT_SEMANA_ANTERIOR; for i = 1 to 3 the divisor is
    // TOT_ATUAL. The names are captured by copy because the local list is gone when the callback
    // runs.
    m_TClientesFamilia->addCallback(DataSetCallback::CalcFields, [this, percentuais](DataSet &familia) {
        const QVariant total = m_TClientesFamiliaTotal->fieldByName(u"TOT_ATUAL").value();
        const QVariant semana = m_TClientesFamiliaTotal->fieldByName(u"QT_SEMANA_ANTERIOR").value();
        const QStringList clientes = { u"QT_CLIENTE_SEMANA_ANTERIOR"_s, u"QT_CLIENTE_SEMANA_ATUAL"_s,
                                       u"QT_CLIENTE_MES_ATUAL"_s, u"QT_CLIENTE_ANO_ATUAL"_s };
        for (int i = 0; i < 4; ++i)
            familia.fieldByName(percentuais[i])
                .setValue(Percentual(familia.fieldByName(clientes[i]).value(), i == 0 ? semana : total));
    });
    Field &pcCliente = m_TCarteiraCliente->addCalculatedField({ u"PC_CLIENTE"_s, FieldType::Float });
    pcCliente.setDisplayFormat(MoneyFormat);
    m_TCarteiraCliente->addCallback(DataSetCallback::CalcFields, [this](DataSet &carteira) {
        carteira.fieldByName(u"PC_CLIENTE")
            .setValue(Percentual(carteira.fieldByName(u"QT_ATUAL").value(),
                                 m_TClienteCarteiraTotal->fieldByName(u"TOT_ATUAL").value()));
    });
    m_TCarteiraCliente->fieldByName(u"SITUACAO_COMERCIAL").setOnGetText([](const Field &campo, bool) {
        return ClientesConsultaRegras::DescricaoSituacao(campo.asString());
    });
}

TVolumeNegocioDados::~TVolumeNegocioDados() = default;

void TVolumeNegocioDados::abrir(QueryDataSet &query)
{
    // Closed first so that a page shown again runs its statement again, with the region logged
    // now.
    query.close();
    query.paramByName(u"PID_REGIAO").setValue(m_context.idRegiaoLogado());
    query.open();
}

void TVolumeNegocioDados::AbrirVendas()
{
    // Neither query uses the other's rows, so their order is free. The summary query is not opened
    // here.
    abrir(*m_TGrupoVolumeNegocioGrafico);
    abrir(*m_TGrupoVolumeNegocioPaineis);
}

void TVolumeNegocioDados::AbrirClientesFamilia()
{
    // In the reverse order the shares would be worked out from totals of an earlier opening, or
    // from a query not open yet.
    abrir(*m_TClientesFamiliaTotal);
    abrir(*m_TClientesFamilia);
}

void TVolumeNegocioDados::AbrirCarteira()
{
    // PC_CLIENTE depends on this TOT_ATUAL in the same way.
    abrir(*m_TClienteCarteiraTotal);
    abrir(*m_TCarteiraCliente);
}
