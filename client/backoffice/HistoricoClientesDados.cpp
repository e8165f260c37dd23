/*
 * Runs every query behind the customer history inside one transaction owned by the object. The
 * constructor hands each query its SQL and field formats, and nothing is read until abrir fills
 * the parameters from the branch, the held customer code and the clock. The expected order is
 * setCodCli, then AbrirCliente, then AbrirSituacao and VerificarInscricao, which both look at the
 * register row; the list methods follow on demand. Data sources wrap the queries whose rows are
 * shown, while the three status queries are only read here and turned into one Situacao by the
 * rules.
 */
#include "client/backoffice/HistoricoClientesDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/DuplicatasResumoRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/InscricaoEstadual.h"
#include "qn/utils/QNNamed.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace TelasLeitura;
namespace Regras = HistoricoClientesRegras;

namespace {

DataSource *fonteHistoricoClientes(QueryDataSet *dados, QObject *dono, const char *nome)
{
    return named(new DataSource(dados, dono), nome);
}

} // namespace

// Members are initialised in the header's order, so each query exists before the data source that
// takes it. The context and branch copies come last: no earlier initialiser may use m_context or
// m_filial, which is why the transaction is built from the parameter.
THistoricoClientesDados::THistoricoClientesDados(const TDataContext &context, const TContextoPedidos &filial,
                                                 QObject *parent)
    : QObject(parent)
    , m_transacao(std::make_unique<FbTransaction>(context.attachment()))
    , m_TTBClientes(novaConsulta(this, "TTBClientes"))
    , m_dsTBClientes(fonteHistoricoClientes(m_TTBClientes, this, "dsTBClientes"))
    , m_TObservacoes(novaConsulta(this, "TObservacoes"))
    , m_TConsultaCredito(novaConsulta(this, "TConsultaCredito"))
    , m_TQuantDev(novaConsulta(this, "TQuantDev"))
    , m_TFTNFSaidaDup(novaConsulta(this, "TFTNFSaidaDup"))
    , m_dsFTNFSaidaDup(fonteHistoricoClientes(m_TFTNFSaidaDup, this, "dsFTNFSaidaDup"))
    , m_TTotaisDuplicatas(novaConsulta(this, "TTotaisDuplicatas"))
    , m_dsTotaisDuplicatas(fonteHistoricoClientes(m_TTotaisDuplicatas, this, "dsTotaisDuplicatas"))
    , m_TMediaAtraso(novaConsulta(this, "TMediaAtraso"))
    , m_dsMediaAtraso(fonteHistoricoClientes(m_TMediaAtraso, this, "dsMediaAtraso"))
    , m_TCRChequesDev(novaConsulta(this, "TCRChequesDev"))
    , m_dsCRChequesDev(fonteHistoricoClientes(m_TCRChequesDev, this, "dsCRChequesDev"))
    , m_TTotalChequesDev(novaConsulta(this, "TTotalChequesDev"))
    , m_dsTotalChequesDev(fonteHistoricoClientes(m_TTotalChequesDev, this, "dsTotalChequesDev"))
    , m_TVDPedidos(novaConsulta(this, "TVDPedidos"))
    , m_dsVDPedidos(fonteHistoricoClientes(m_TVDPedidos, this, "dsVDPedidos"))
    , m_TTotaisPedidos(novaConsulta(this, "TTotaisPedidos"))
    , m_dsTotaisPedidos(fonteHistoricoClientes(m_TTotaisPedidos, this, "dsTotaisPedidos"))
    , m_TTBUltimosProdutos(novaConsulta(this, "TTBUltimosProdutos"))
    , m_dsTBUltimosProdutos(fonteHistoricoClientes(m_TTBUltimosProdutos, this, "dsTBUltimosProdutos"))
    , m_context(context)
    , m_filial(filial)
{
    m_transacao->start();
    FbTransaction &t = *m_transacao;
    // These calls only pair each query with its statement and the shared transaction; no rows are
    // read until abrir opens them.
    consulta(*m_TTBClientes, t, Regras::SqlCliente());
    consulta(*m_TObservacoes, t, Regras::SqlObservacaoBloqueio());
    consulta(*m_TConsultaCredito, t, Regras::SqlConsultaPendente());
    consulta(*m_TQuantDev, t, Regras::SqlQuantChequesDev());
    consulta(*m_TFTNFSaidaDup, t, Regras::SqlDuplicatas(false));
    consulta(*m_TTotaisDuplicatas, t, Regras::SqlTotaisDuplicatas());
    consulta(*m_TMediaAtraso, t, Regras::SqlMediaAtraso());
    consulta(*m_TCRChequesDev, t, Regras::SqlChequesDev(false));
    consulta(*m_TTotalChequesDev, t, Regras::SqlTotalChequesDev());
    consulta(*m_TVDPedidos, t, Regras::SqlPedidos(false));
    consulta(*m_TTotaisPedidos, t, Regras::SqlTotaisPedidos());
    consulta(*m_TTBUltimosProdutos, t, Regras::SqlProdutos(false));
    // Null until the first abrir, which overwrites those of these names that it finds in the
    // statement.
    for (const char16_t *parametro : { u"PCODEMP", u"PCODREG", u"PCODCLI", u"PAGORA" })
        m_TTBClientes->paramByName(parametro).setValue(QVariant());

    // Throwing before the edit begins keeps the register out of edit mode, whichever control asks
    // for it.
    m_TTBClientes->addCallback(DataSetCallback::BeforeEdit, [](DataSet &) { throw Exception(Regras::SomenteLeitura); });

    // The invoice's emission (a moment elsewhere) and the last payment's day
    // shown as dates.
    formatar(*m_TFTNFSaidaDup, { u"DTEMISSAO"_s, u"DATABAIXA"_s }, DateDisplayFormat);
    // Both fields have to exist before the callback below runs, since it looks them up by name on
    // each row.
    m_TFTNFSaidaDup->addCalculatedField({ u"TIPOVENC"_s, FieldType::String, 12 });
    m_TFTNFSaidaDup->addCalculatedField({ u"DIAS_ATRASO"_s, FieldType::Integer });
    // Works out the due type and the days late from the row's term, due date and whether DTBAIXA
    // is filled. It captures this because the lateness is measured against the context's current
    // day.
    m_TFTNFSaidaDup->addCallback(DataSetCallback::CalcFields, [this](DataSet &dup) {
        const int dias = int(dup.fieldByName(u"NDIAS").asLargeInt());
        const QDate vencimento = dup.fieldByName(u"DTVENC").asDateTime().date();
        dup.fieldByName(u"TIPOVENC").setValue(DuplicatasResumoRegras::TipoVencimento(dias, vencimento));
        const int atraso = DuplicatasResumoRegras::DiasAtraso(dias, vencimento, !dup.fieldByName(u"DTBAIXA").isNull(),
                                                              m_context.today());
        // Zero or negative lateness becomes null, not a number: 5 stays 5, while 0 and -3 leave
        // the field empty.
        dup.fieldByName(u"DIAS_ATRASO").setValue(atraso > 0 ? QVariant(atraso) : QVariant());
    });
    // The last products' prices in money (elsewhere with the decimals they
    // have), their invoice's emission as a date.
    formatar(*m_TTBUltimosProdutos, { u"PVENDA"_s }, MoneyFormat);
    formatar(*m_TTBUltimosProdutos, { u"DTEMISSAO"_s }, DateDisplayFormat);
}

// This body runs before m_transacao is destroyed, but the queries, as QObject children, are
// deleted after it by the base class. Without the detaching here they would still point at a
// transaction that is gone. A query created with another parent would be missed by the search.
THistoricoClientesDados::~THistoricoClientesDados()
{
    // The queries end before the transaction does.
    for (QueryDataSet *dados : findChildren<QueryDataSet *>(Qt::FindDirectChildrenOnly)) {
        dados->close();
        dados->setTransaction(nullptr);
    }
}

// Closing first makes a repeated call read the rows again with the present values. The customer
// code is whatever setCodCli left, 0 if it was never called.
void THistoricoClientesDados::abrir(QueryDataSet &dados)
{
    dados.close();
    const QList<std::pair<const char16_t *, QVariant>> valores{
        { u"PCODEMP", m_filial.codEmp }, { u"PCODFIL", m_filial.codFil }, { u"PCODREG", m_filial.codReg },
        { u"PCODCLI", m_codCli },        { u"PHOJE", m_context.today() }, { u"PAGORA", m_context.now() },
    };
    // One set of values serves every statement: a name the statement lacks is skipped, so a query
    // without PHOJE, for instance, opens just the same. A parameter outside this list keeps its
    // earlier value.
    for (const auto &[nome, valor] : valores)
        if (QueryParam *parametro = dados.findParam(nome))
            parametro->setValue(valor);
    dados.open();
}

// Call setCodCli first. The lists stay closed until their own method opens them, so rows of two
// customers never mix. The three status queries are not closed here; AbrirSituacao reopens them.
void THistoricoClientesDados::AbrirCliente()
{
    // The previous customer's lists go with it.
    for (QueryDataSet *lista : { m_TFTNFSaidaDup, m_TTotaisDuplicatas, m_TMediaAtraso, m_TCRChequesDev,
                                 m_TTotalChequesDev, m_TVDPedidos, m_TTotaisPedidos, m_TTBUltimosProdutos })
        lista->close();
    abrir(*m_TTBClientes);
}

// Depends on the register opened by AbrirCliente. With no customer row the status queries are
// still opened but their results are ignored, and the rules receive an empty situation, no
// observation, no consultation and 0 cheques.
Regras::Situacao THistoricoClientesDados::AbrirSituacao()
{
    const bool cliente = temLinhas(*m_TTBClientes);
    std::optional<Regras::Observacao> observacao;
    // Within this method the name hides the consulta function used in the constructor.
    std::optional<Regras::Consulta> consulta;
    qint64 cheques = 0;
    for (QueryDataSet *dados : { m_TObservacoes, m_TConsultaCredito, m_TQuantDev })
        abrir(*dados);
    // Only the row the query stands on after opening is used, so the statement's order decides
    // which observation counts.
    if (cliente && !m_TObservacoes->isEmpty())
        observacao = Regras::Observacao{ m_TObservacoes->fieldByName(u"SEQUENCIA").asLargeInt(),
                                         m_TObservacoes->fieldByName(u"DATAOBS").asDateTime().date(),
                                         m_TObservacoes->fieldByName(u"HORAOBS").asDateTime().time(),
                                         m_TObservacoes->fieldByName(u"USUARIO").asString() };
    if (cliente && !m_TConsultaCredito->isEmpty())
        consulta = Regras::Consulta{ m_TConsultaCredito->fieldByName(u"DATACONS").asDateTime(),
                                     m_TConsultaCredito->fieldByName(u"ORGAO").asString() };
    if (cliente)
        cheques = m_TQuantDev->fieldByName(u"QUANT").asLargeInt();
    return Regras::SituacaoCliente(cliente ? m_TTBClientes->fieldByName(u"SITUACAO").asString() : QString(), observacao,
                                   consulta, cheques);
}

// Works on the current register row, so AbrirCliente comes first. The mask is set on every call,
// which also removes the one left by the previous customer.
bool THistoricoClientesDados::VerificarInscricao()
{
    // The state's mask, over a registration of digits ("ISENTO" stays as written).
    const QString mascara = m_TTBClientes->fieldByName(u"MASCARA_INSC").asString();
    const QString inscricao = m_TTBClientes->fieldByName(u"INSCEST").asString();
    // An empty registration counts as digits too, because all_of is true over nothing.
    const bool digitos = std::all_of(inscricao.cbegin(), inscricao.cend(), [](QChar c) { return c.isDigit(); });
    // With the mask 999.999, the registration 123456 gets "999.999;0;_", while ISENTO or 12-3 gets
    // no mask.
    m_TTBClientes->fieldByName(u"INSCEST").setEditMask(mascara.isEmpty() || !digitos ? QString() : mascara + u";0;_"_s);
    // The validator can throw as well as answer false; both reach the caller as false.
    try {
        return InscricaoEstadual::ValidarInscricaoEstadual(m_TTBClientes->fieldByName(u"INSCEST").asString(),
                                                           m_TTBClientes->fieldByName(u"ESTADO").asString());
    } catch (const Exception &) {
        return false; // a registration of the wrong length
    }
}

// The signal goes out after all three queries are open, so a listener can read the totals and the
// average at once. If an opening throws, it is not sent.
void THistoricoClientesDados::AbrirDuplicatas()
{
    for (QueryDataSet *dados : { m_TFTNFSaidaDup, m_TTotaisDuplicatas, m_TMediaAtraso })
        abrir(*dados);
    emit duplicatasAbertas();
}

// List and total are opened together, so both belong to the same customer code.
void THistoricoClientesDados::AbrirCheques()
{
    abrir(*m_TCRChequesDev);
    abrir(*m_TTotalChequesDev);
}

void THistoricoClientesDados::AbrirPedidos()
{
    abrir(*m_TVDPedidos);
    abrir(*m_TTotaisPedidos);
}

void THistoricoClientesDados::AbrirProdutos()
{
    abrir(*m_TTBUltimosProdutos);
}
