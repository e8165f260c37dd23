/*
 * Owns the list of receivables per customer and its grand totals, two queries on the context's
 * transaction. The constructor sets their SQL, declares their fields and links them, so that
 * opening the list also reopens the totals. Abrir() therefore touches the list alone, while
 * Fechar() has to close both. No rows are read until Abrir() is called.
 */
#include "client/backoffice/ContasReceberDados.h"

#include "client/backoffice/ContasReceberRegras.h"
#include "client/backoffice/DadosLeitura.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;

namespace {

// Amounts (their statement's NUMERIC(18,2) shows them as money), read only.
void camposValor(DataSet &dados, const QStringList &campos)
{
    for (const QString &campo : campos)
        dados.fieldByName(campo).setReadOnly(true);
}

} // namespace

TContasReceberDados::TContasReceberDados(const TDataContext &context, QObject *parent)
    : QObject(parent)
    , m_TContasPrincipal(named(new QueryDataSet(this), "TContasPrincipal"))
    , m_dsContasPrincipal(named(new DataSource(m_TContasPrincipal, this), "dsContasPrincipal"))
    , m_TTotalGeral(named(new QueryDataSet(this), "TTotalGeral"))
    , m_dsTotalgeral(named(new DataSource(m_TTotalGeral, this), "dsTotalgeral"))
{
    const QStringList quatro = { u"VL_VENCIDO"_s, u"VL_VENCENDO"_s, u"VL_AVENCER"_s, u"VL_CHEQUEDEV"_s };
    m_TContasPrincipal->setTransaction(&context.transaction());
    // The order of these steps counts: declaring the fields prepares the statement, which needs
    // the transaction and the SQL, and the labels and read-only flags look up fields that must
    // already exist.
    m_TContasPrincipal->setSql(ContasReceberRegras::SqlContasPrincipal());
    ContasReceberRegras::DeclararCampos(*m_TContasPrincipal);
    TelasLeitura::rotular(*m_TContasPrincipal,
                          { { u"ID_PESSOA", u"Pessoa" },
                            { u"RAZAO_SOCIAL", u"Razão Social" },
                            { u"VL_VENCIDO", u"Vencido" },
                            { u"VL_VENCENDO", u"Vencendo" },
                            { u"VL_AVENCER", u"A vencer" },
                            { u"VL_CHEQUEDEV", u"Cheque Devolvido" } });
    camposValor(*m_TContasPrincipal, quatro);

    m_TTotalGeral->setTransaction(&context.transaction());
    m_TTotalGeral->setSql(ContasReceberRegras::SqlTotalGeral());
    ContasReceberRegras::DeclararCampos(*m_TTotalGeral);
    // VL_TOTAL is a column of the totals query alone, so it is added here and not to the shared
    // list of four.
    camposValor(*m_TTotalGeral, quatro + QStringList{ u"VL_TOTAL"_s });
    // The totals belong to the moment of the list: read with it, on the
    // thread that reads it.
    connect(
        m_TContasPrincipal, &DataSet::afterOpen, this,
        [this] {
            // The totals may still be open from the previous reading when Abrir() is called again,
            // so they are closed first to make the query run anew.
            m_TTotalGeral->close();
            m_TTotalGeral->open();
        },
        Qt::DirectConnection);
}

TContasReceberDados::~TContasReceberDados() = default;

void TContasReceberDados::Abrir()
{
    // Closing first lets a second call act as a refresh; the open then triggers the handler that
    // rereads the totals.
    m_TContasPrincipal->close();
    m_TContasPrincipal->open();
}

void TContasReceberDados::Fechar()
{
    m_TTotalGeral->close();
    m_TContasPrincipal->close();
}
