/*
 * Feeds a screen that shows one instalment with its invoice and customer, the invoice's other
 * instalments, and a search with its total. AbrirDuplicata has to come first, because
 * ExistemParciais and AbrirTodas take their parameters from the row it leaves current. Pesquisar
 * stands apart: it needs only the branch kept in m_filial and the typed values. The SQL texts and
 * the arithmetic come from DuplicatasConsultaRegras, so a parameter renamed there must be renamed
 * here too.
 */
#include "client/backoffice/DuplicatasConsultaDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/NFSaidaRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;
namespace RegrasDup = DuplicatasConsultaRegras;

namespace {

// The instalment's invoice with its representative's name, and its customer.
const TelasLeitura::ColunasCabecalho ColunasCabecalhoDup{
    u"N.CODEMP, N.CODFIL, N.NOTAFISC, N.CODCLI, N.SITUACAO, N.DTEMISSAO, N.DTSAIDA, N.CODTNS, N.CODREP, "
    u"N.NR_NOTAFISCAL, N.CD_MODDOC_GOV, N.SERIE, T.DESCRICAO AS TRANSACAO, R.RAZSOC"_s,
    u"LEFT JOIN TBREPRESE R ON R.CODEMP = N.CODEMP AND R.CODREP = N.CODREP "_s,
    u"C.CODCLI, C.RAZSOC, CI.CIDADE, CI.ESTADO"_s,
    {},
};

} // namespace

// Members are initialised in the order the header declares them, not in the order written here, so
// each query has to stay declared ahead of the DataSource built on it.
TDuplicatasConsultaDados::TDuplicatasConsultaDados(const TDataContext &context, const TContextoPedidos &filial,
                                                   QObject *parent)
    : QObject(parent)
    , m_TFTNFSaidaDup(TelasLeitura::novaConsulta(this, "TFTNFSaidaDup"))
    , m_dsFTNFSaidaDup(named(new DataSource(m_TFTNFSaidaDup, this), "dsFTNFSaidaDup"))
    , m_TFTNFSaida(TelasLeitura::novaConsulta(this, "TFTNFSaida"))
    , m_dsFTNFSaida(named(new DataSource(m_TFTNFSaida, this), "dsFTNFSaida"))
    , m_TTBClientes(TelasLeitura::novaConsulta(this, "TTBClientes"))
    , m_dsTBClientes(named(new DataSource(m_TTBClientes, this), "dsTBClientes"))
    , m_TTodasDup(TelasLeitura::novaConsulta(this, "TTodasDup"))
    , m_dsTodasDup(named(new DataSource(m_TTodasDup, this), "dsTodasDup"))
    , m_TExistemParciais(TelasLeitura::novaConsulta(this, "TExistemParciais"))
    , m_TConsulta(TelasLeitura::novaConsulta(this, "TConsulta"))
    , m_dsConsulta(named(new DataSource(m_TConsulta, this), "dsConsulta"))
    , m_TTotal(TelasLeitura::novaConsulta(this, "TTotal"))
    , m_context(context)
    , m_filial(filial)
{
    using namespace TelasLeitura;
    FbTransaction &t = context.transaction();
    // The instalment: only the columns the user may change are written back.
    consulta(*m_TFTNFSaidaDup, t, RegrasDup::SqlDuplicata());
    // These four columns are the ones the update looks up as :OLD_CODEMP, :OLD_CODFIL,
    // :OLD_DUPLICATA and :OLD_NOTAFISC, so a change to the key has to be made in both places.
    m_TFTNFSaidaDup->setKeyFields(u"CODEMP;CODFIL;DUPLICATA;NOTAFISC"_s);
    m_TFTNFSaidaDup->setEditSql(RegrasDup::SqlAlteraDuplicata());
    m_TFTNFSaidaDup->addCalculatedField({ u"TIPOVENC"_s, FieldType::String, 12 });
    m_TFTNFSaidaDup->addCalculatedField({ u"SUBTOTAL"_s, FieldType::Float });
    m_TFTNFSaidaDup->addCalculatedField({ u"VLTOTAL"_s, FieldType::Float });
    formatar(*m_TFTNFSaidaDup, { u"SUBTOTAL"_s, u"VLTOTAL"_s }, MoneyFormat);
    // Fills the three calculated fields from the row's own columns. A null NDIAS leaves TIPOVENC
    // empty instead of being converted as 0, and DTBAIXA counts only by being null or not: it
    // decides whether VLTOTAL holds an amount or 0.
    m_TFTNFSaidaDup->addCallback(DataSetCallback::CalcFields, [](DataSet &dup) {
        const Field &dias = dup.fieldByName(u"NDIAS");
        dup.fieldByName(u"TIPOVENC")
            .setValue(dias.isNull() ? QString() : NFSaidaRegras::TipoVencimento(int(dias.asLargeInt())));
        const double valor = dup.fieldByName(u"VALOR").asFloat();
        const double abatimento = dup.fieldByName(u"ABATIMENTO").asFloat();
        dup.fieldByName(u"SUBTOTAL").setValue(RegrasDup::SubTotal(valor, abatimento));
        dup.fieldByName(u"VLTOTAL")
            .setValue(RegrasDup::ValorPago(!dup.fieldByName(u"DTBAIXA").isNull(), valor, abatimento,
                                           dup.fieldByName(u"DESCONTOS").asFloat(),
                                           dup.fieldByName(u"JUROS").asFloat()));
    });
    // Done at every opening, since AbrirDuplicata changes the SQL and opens the query again. The
    // list is the one the UPDATE is built from, so a field left open for typing is also a field
    // that gets written.
    connect(m_TFTNFSaidaDup, &DataSet::afterOpen, this, [this] {
        const QStringList &editaveis = RegrasDup::CamposEditaveis();
        for (Field *campo : m_TFTNFSaidaDup->fields())
            campo->setReadOnly(!editaveis.contains(campo->fieldName()));
    });
    // The close at the start of AbrirDuplicata passes through here as well, so the invoice of the
    // previous instalment does not stay open beside the new one.
    connect(m_TFTNFSaidaDup, &DataSet::afterClose, this, [this] { m_TFTNFSaida->close(); });

    cabecalhoNotaFiscal(t, { m_TFTNFSaida, m_dsFTNFSaida, m_TTBClientes }, ColunasCabecalhoDup, m_dsFTNFSaidaDup);
    consulta(*m_TTodasDup, t, RegrasDup::SqlTodasDuplicatas());
    consulta(*m_TExistemParciais, t, RegrasDup::SqlParciais());
    m_TConsulta->setTransaction(&t); // its text is made at every search
    m_TTotal->setTransaction(&t);
}

TDuplicatasConsultaDados::~TDuplicatasConsultaDados() = default;

bool TDuplicatasConsultaDados::AbrirDuplicata(bool porNossoNum, const QString &valor)
{
    // Closed before the text is replaced; the parameters are bound after setSql because the two
    // texts differ in their last parameter name.
    m_TFTNFSaidaDup->close();
    m_TFTNFSaidaDup->setSql(porNossoNum ? RegrasDup::SqlDuplicataNossoNum() : RegrasDup::SqlDuplicata());
    m_TFTNFSaidaDup->paramByName(u"PCODEMP").setValue(m_filial.codEmp);
    m_TFTNFSaidaDup->paramByName(u"PCODFIL").setValue(m_filial.codFil);
    // The name has to follow the same choice as the SQL above: one text holds only :PNOSSONUM, the
    // other only :PDUPLICATA.
    m_TFTNFSaidaDup->paramByName(porNossoNum ? u"PNOSSONUM" : u"PDUPLICATA").setValue(valor);
    m_TFTNFSaidaDup->open();
    // Either query may already be open at this point, so only the inactive ones are opened. This
    // happens even when no instalment was found; the result tells the caller about that.
    for (QueryDataSet *detalhe : { m_TFTNFSaida, m_TTBClientes })
        if (!detalhe->isActive())
            detalhe->open();
    return temLinhas(*m_TFTNFSaidaDup);
}

// Needs a current row in TFTNFSaidaDup, whose branch and number it reads.
bool TDuplicatasConsultaDados::ExistemParciais()
{
    m_TExistemParciais->close();
    m_TExistemParciais->paramByName(u"CODEMP").setValue(m_TFTNFSaidaDup->fieldByName(u"CODEMP").value());
    m_TExistemParciais->paramByName(u"CODFIL").setValue(m_TFTNFSaidaDup->fieldByName(u"CODFIL").value());
    m_TExistemParciais->paramByName(u"PPADRAO")
        .setValue(RegrasDup::PadraoParciais(m_TFTNFSaidaDup->fieldByName(u"DUPLICATA").asString()));
    m_TExistemParciais->open();
    // The instalment itself matches its own pattern in the usual case, so one match means no
    // split: with 12345A and 12345B stored, "12345%" counts 2 and gives true, while 12345A alone
    // counts 1 and gives false. COUNT returns a row even when nothing matches, so QUANT can be
    // read without testing for rows.
    return m_TExistemParciais->fieldByName(u"QUANT").asLargeInt() > 1;
}

double TDuplicatasConsultaDados::AbrirTodas()
{
    m_TTodasDup->close();
    // The parameters carry the same names as the columns they are read from, so one loop serves
    // both sides.
    for (const char16_t *campo : { u"CODEMP", u"CODFIL", u"NOTAFISC" })
        m_TTodasDup->paramByName(campo).setValue(m_TFTNFSaidaDup->fieldByName(campo).value());
    m_TTodasDup->open();
    double soma = 0;
    // The sum is made by moving the dataset's own cursor, which ends past the last row; the call
    // to first() after the loop puts it back at the start for whatever is bound to dsTodasDup.
    // With no rows the sum stays 0.
    for (m_TTodasDup->first(); !m_TTodasDup->eof(); m_TTodasDup->next())
        soma += m_TTodasDup->fieldByName(u"VALOR").asFloat();
    m_TTodasDup->first();
    return soma;
}

// Runs the list and its total as two statements with the same inputs, bound in one loop so that
// they cannot drift apart. The inputs are taken as they come; PodeSelecionar is the separate test
// of whether they suffice for the mode.
double TDuplicatasConsultaDados::Pesquisar(RegrasDup::Modo modo, const RegrasDup::Entradas &entradas)
{
    const RegrasDup::Pesquisa pesquisa = RegrasDup::MontarPesquisa(modo);
    m_TConsulta->close();
    m_TConsulta->setSql(pesquisa.sql);
    m_TTotal->close();
    m_TTotal->setSql(pesquisa.sqlTotal);
    for (QueryDataSet *dados : { m_TConsulta, m_TTotal }) {
        dados->paramByName(u"PCODEMP").setValue(m_filial.codEmp);
        dados->paramByName(u"PCODFIL").setValue(m_filial.codFil);
        // Each mode's text holds only its own parameters, so a name that is absent is passed over.
        // The branch parameters above are in every text and are therefore fetched directly.
        const auto ligar = [dados](const char16_t *nome, const QVariant &valor) {
            if (QueryParam *parametro = dados->findParam(nome))
                parametro->setValue(valor);
        };
        // toLongLong gives 0 for text that is not a number, so such input searches for customer 0
        // and raises no conversion error.
        ligar(u"PCODCLI", entradas.cliente.toLongLong());
        ligar(u"PDUPLICATA", entradas.duplicata);
        ligar(u"PNOSSONUM1", entradas.nossoNum1);
        ligar(u"PNOSSONUM2", entradas.nossoNum2);
        ligar(u"PNOTAFISC", entradas.notaFisc.toLongLong());
        ligar(u"PPERIODO1", entradas.vencimento1);
        ligar(u"PPERIODO2", entradas.vencimento2);
        ligar(u"PVALOR1", entradas.valor1);
        ligar(u"PVALOR2", entradas.valor2);
        // The day comes from the context, not from the database server's clock.
        ligar(u"PDATAHOJE", m_context.today());
        dados->open();
    }
    // A SUM without GROUP BY returns one row even when no instalment matches, so there is a row to
    // read here.
    return m_TTotal->fieldByName(u"TOTAL").asFloat();
}
