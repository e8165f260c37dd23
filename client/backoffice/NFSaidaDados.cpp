/*
 * Holds the data sets behind the invoice form and the lookups that find an invoice in one branch.
 * The constructor prepares the statements and links the details to the invoice and the colours to
 * the current item, so AbrirNotaFiscal mainly has to reload the invoice. ProcurarNumero and
 * ProcurarModeloSerie only translate what was typed into the internal NOTAFISC, which the caller
 * then passes to AbrirNotaFiscal. Consultar fills a separate result list and does not touch the
 * open invoice. All data sets share the context's transaction.
 */
#include "client/backoffice/NFSaidaDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/NFSaidaRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/InscricaoEstadual.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;
namespace RegrasNF = NFSaidaRegras;

namespace {

// The invoice with its payment condition and collection type; its customer
// with the state's registration mask.
const TelasLeitura::ColunasCabecalho ColunasCabecalhoNF{
    u"N.*, T.DESCRICAO AS TRANSACAO, C.SIGLA AS CONDPAGAMENTO, B.DESCRICAO AS TIPOCOBRANCA"_s,
    u"LEFT JOIN TBCONDPAG C ON C.CODEMP = N.CODEMP AND C.CODCPG = N.CODCPG "
    u"LEFT JOIN TBTIPCOBR B ON B.CODEMP = N.CODEMP AND B.TIPOCOB = N.TIPOCOB "_s,
    u"C.*, CI.CIDADE, CI.ESTADO, E.MASCARA_INSC, E.PAIS"_s,
    u"LEFT JOIN TBESTADOS E ON E.PAIS = CI.PAIS AND E.ESTADO = CI.ESTADO "_s,
};

} // namespace

// Each data set is created just before the source that wraps it, and both have this object as
// parent, so Qt deletes them. The two lookup data sets have no source, as only this class reads
// them.
TNFSaidaDados::TNFSaidaDados(const TDataContext &context, const TContextoPedidos &filial, QObject *parent)
    : QObject(parent)
    , m_TFTNFSaida(TelasLeitura::novaConsulta(this, "TFTNFSaida"))
    , m_dsFTNFSaida(named(new DataSource(m_TFTNFSaida, this), "dsFTNFSaida"))
    , m_TFTNFSaidaPro(TelasLeitura::novaConsulta(this, "TFTNFSaidaPro"))
    , m_dsFTNFSaidaPro(named(new DataSource(m_TFTNFSaidaPro, this), "dsFTNFSaidaPro"))
    , m_TFTNFSaidaCor(TelasLeitura::novaConsulta(this, "TFTNFSaidaCor"))
    , m_dsFTNFSaidaCor(named(new DataSource(m_TFTNFSaidaCor, this), "dsFTNFSaidaCor"))
    , m_TFTNFSaidaDup(TelasLeitura::novaConsulta(this, "TFTNFSaidaDup"))
    , m_dsFTNFSaidaDup(named(new DataSource(m_TFTNFSaidaDup, this), "dsFTNFSaidaDup"))
    , m_TTBClientes(TelasLeitura::novaConsulta(this, "TTBClientes"))
    , m_dsTBClientes(named(new DataSource(m_TTBClientes, this), "dsTBClientes"))
    , m_TTBReprese(TelasLeitura::novaConsulta(this, "TTBReprese"))
    , m_dsTBReprese(named(new DataSource(m_TTBReprese, this), "dsTBReprese"))
    , m_TFTNFSaidaProcura(TelasLeitura::novaConsulta(this, "TFTNFSaidaProcura"))
    , m_TFTNFSaidaConsulta(TelasLeitura::novaConsulta(this, "TFTNFSaidaConsulta"))
    , m_TConsulta(TelasLeitura::novaConsulta(this, "TConsulta"))
    , m_dsConsulta(named(new DataSource(m_TConsulta, this), "dsConsulta"))
    , m_filial(filial)
{
    using namespace TelasLeitura;
    FbTransaction &t = context.transaction();
    // The invoice, its customer and its representative.
    cabecalhoNotaFiscal(t, { m_TFTNFSaida, m_dsFTNFSaida, m_TTBClientes, m_TTBReprese }, ColunasCabecalhoNF);
    // The details follow the invoice's row, the colours the item's.
    consulta(*m_TFTNFSaidaPro, t, RegrasNF::SqlItens(), m_dsFTNFSaida, u"CODEMP;CODFIL;NOTAFISC"_s,
             u"CODEMP;CODFIL;NOTAFISC"_s);
    consulta(*m_TFTNFSaidaCor, t, RegrasNF::SqlCores(), m_dsFTNFSaidaPro, u"CODEMP;CODFIL;NOTAFISC;CODPRO"_s,
             u"CODEMP;CODFIL;NOTAFISC;CODPRO"_s);
    consulta(*m_TFTNFSaidaDup, t, RegrasNF::SqlDuplicatas(), m_dsFTNFSaida, u"CODEMP;CODFIL;NOTAFISC"_s,
             u"CODEMP;CODFIL;NOTAFISC"_s);
    consulta(*m_TFTNFSaidaProcura, t, RegrasNF::SqlProcuraNumero());
    consulta(*m_TFTNFSaidaConsulta, t, RegrasNF::SqlProcuraModeloSerie());
    m_TConsulta->setTransaction(&t); // its text is made at every search
    // These statements keep their text, so the branch is bound once and later calls change only
    // the other parameters. TConsulta is left out: its text changes and its parameters are bound
    // at each search.
    for (QueryDataSet *dados : { m_TFTNFSaida, m_TFTNFSaidaProcura, m_TFTNFSaidaConsulta })
        parametrosFilial(*dados);
    // No invoice is chosen yet; the parameter stays null until AbrirNotaFiscal receives a number.
    m_TFTNFSaida->paramByName(u"NOTAFISC").setValue(QVariant());

    // The field has to exist before the callback below writes to it.
    m_TFTNFSaidaDup->addCalculatedField({ u"TIPOVENC"_s, FieldType::String, 12 });
    m_TFTNFSaidaDup->addCallback(DataSetCallback::CalcFields, [](DataSet &dup) {
        // A null NDIAS gives an empty text, which keeps it apart from a term of 0 days: that one
        // goes through TipoVencimento.
        const Field &dias = dup.fieldByName(u"NDIAS");
        dup.fieldByName(u"TIPOVENC")
            .setValue(dias.isNull() ? QString() : RegrasNF::TipoVencimento(int(dias.asLargeInt())));
    });
}

TNFSaidaDados::~TNFSaidaDados() = default;

void TNFSaidaDados::parametrosFilial(QueryDataSet &dados) const
{
    dados.paramByName(u"CODEMP").setValue(m_filial.codEmp);
    dados.paramByName(u"CODFIL").setValue(m_filial.codFil);
}

bool TNFSaidaDados::AbrirNotaFiscal(qint64 notaFisc)
{
    // Closed first so that the new number takes effect when it is opened again. The invoice opens
    // before its details because they follow its row. Details are opened on the first call only;
    // later they are active already and follow by themselves. They stay open even when no invoice
    // is found and the result is false.
    m_TFTNFSaida->close();
    m_TFTNFSaida->paramByName(u"NOTAFISC").setValue(notaFisc);
    m_TFTNFSaida->open();
    for (QueryDataSet *detalhe : { m_TFTNFSaidaPro, m_TFTNFSaidaCor, m_TFTNFSaidaDup, m_TTBClientes, m_TTBReprese })
        if (!detalhe->isActive())
            detalhe->open();
    return temLinhas(*m_TFTNFSaida);
}

void TNFSaidaDados::AbrirCores()
{
    // The form calls this when it is shown, possibly before any invoice was opened, and again on
    // later shows, so an active data set is left alone.
    if (!m_TFTNFSaidaCor->isActive())
        m_TFTNFSaidaCor->open();
}

std::optional<qint64> TNFSaidaDados::ProcurarNumero(qint64 numero)
{
    m_TFTNFSaidaProcura->close();
    m_TFTNFSaidaProcura->paramByName(u"NR_NOTAFISCAL").setValue(numero);
    m_TFTNFSaidaProcura->open();
    // Only an exact single match counts. No row and two rows, such as number 1234 in two series,
    // both return nothing, and the caller cannot tell them apart.
    if (m_TFTNFSaidaProcura->recordCount() != 1)
        return std::nullopt;
    return m_TFTNFSaidaProcura->fieldByName(u"NOTAFISC").asLargeInt();
}

std::optional<qint64> TNFSaidaDados::ProcurarModeloSerie(qint64 numero, const QString &modelo, const QString &serie)
{
    m_TFTNFSaidaConsulta->close();
    m_TFTNFSaidaConsulta->paramByName(u"NR_NOTAFISCAL").setValue(numero);
    m_TFTNFSaidaConsulta->paramByName(u"CD_MODDOC_GOV").setValue(modelo);
    m_TFTNFSaidaConsulta->paramByName(u"SERIE").setValue(serie);
    m_TFTNFSaidaConsulta->open();
    // Here the first row is enough, since number, model and series together narrow the search.
    if (!temLinhas(*m_TFTNFSaidaConsulta))
        return std::nullopt;
    return m_TFTNFSaidaConsulta->fieldByName(u"NOTAFISC").asLargeInt();
}

QString TNFSaidaDados::Consultar(qint64 cliente, const QDate &inicio, const QDate &fim)
{
    const RegrasNF::Consulta pesquisa = RegrasNF::MontarConsulta(cliente, inicio, fim);
    // Leaves before anything is closed, so a refused search keeps the previous results.
    if (!pesquisa.erro.isEmpty())
        return pesquisa.erro;
    m_TConsulta->close();
    // The new text comes before any parameter is set, because the parameters belong to it.
    // Customer and period are bound only when the flags say that the text contains them.
    m_TConsulta->setSql(pesquisa.sql);
    parametrosFilial(*m_TConsulta);
    if (pesquisa.porCliente)
        m_TConsulta->paramByName(u"CODCLI").setValue(cliente);
    if (pesquisa.porPeriodo) {
        m_TConsulta->paramByName(u"PERIODO1").setValue(inicio);
        m_TConsulta->paramByName(u"PERIODO2").setValue(fim);
    }
    m_TConsulta->open();
    return {};
}

bool TNFSaidaDados::InscricaoEstadualValida() const
{
    // Without a customer there is nothing to validate, and true keeps the form from showing its
    // warning. Otherwise the registration is checked against the rules of the customer's own
    // state.
    if (!temLinhas(*m_TTBClientes))
        return true;
    return InscricaoEstadual::ValidarInscricaoEstadual(m_TTBClientes->fieldByName(u"INSCEST").asString(),
                                                       m_TTBClientes->fieldByName(u"ESTADO").asString());
}
