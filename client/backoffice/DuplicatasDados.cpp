/*
 * Lists the unpaid instalments of a region's invoices, for a grid and a printed report. The
 * constructor sets up the query once, with its calculated columns and labels; Selecionar then
 * binds the region and dates and opens it again, as often as wanted. On each row calcular puts the
 * amount under overdue or under still to fall due, judged by the context's current day. TemDados
 * tells whether the last selection left anything to print.
 */
#include "client/backoffice/DuplicatasDados.h"

#include "client/backoffice/ContasReceberRegras.h"
#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/EnderecosCliente.h"
#include "platform/data/Field.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/QueryDataSet.h"

using namespace Qt::StringLiterals;

namespace {

Field &calculado(DataSet &dados, const FieldDef &def, const QString &rotulo)
{
    Field &campo = dados.addCalculatedField(def);
    campo.setDisplayLabel(rotulo);
    return campo;
}

} // namespace

// Pairs an instalment with its invoice by the invoice's printed number; the
// collection type is required to exist, its first description shown (the
// table is keyed by company too, so a join would repeat the instalment).
// The invoice is found by its number alone: through the index of issue dates
// too, every invoice issued before the date was read again for each
// instalment (+ 0 keeps that index out).
TDuplicatasDados::TDuplicatasDados(const TDataContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_TDuplicatas(new QueryDataSet(this))
{
    m_TDuplicatas->setObjectName(u"TDuplicatas"_s);
    m_TDuplicatas->setTransaction(&context.transaction());
    // The customer, main address and city are plain joins, so an invoice whose customer has no
    // address marked 'S' is not listed. An instalment with a cheque number appears only when
    // BO_CHEQUE_DEV is 'S'; COALESCE makes a null number count as an empty one. FIRST 1 keeps a
    // customer with several contacts from making the subquery return several rows. NOTAFISC and
    // NR_NOTAFISCAL hold the same number, since the join equates them. The %1 is replaced at the
    // end by the telephone expression.
    m_TDuplicatas->setSql(
        u"SELECT N.ID_PESSOA AS CODCLI, CAST(C.RAZAO_SOCIAL AS VARCHAR(40)) AS RAZSOC, N.ID_REGIAO AS CODREG, "
        u"%1 AS FONE1, "
        u"E.CODCID, R.NR_NOTAFISCAL AS NOTAFISC, R.DUPLICATA, CAST(R.DT_VENCIMENTO AS DATE) AS DTVENC, "
        u"R.NOSSO_NUMERO AS NOSSONUM, CAST(R.DT_BAIXA AS DATE) AS DTBAIXA, R.VL_DUPLICATA AS VALOR, "
        u"CAST(N.DT_EMISSAO AS DATE) AS DTEMISSAO, R.TP_BAIXA AS TPBAIXA, R.VL_JUROS AS JUROS, "
        u"R.VL_DESCONTO AS DESCONTOS, R.VL_ABATIMENTO AS ABATIMENTO, R.BO_CARTORIO AS CARTORIO, "
        u"R.BO_PROTESTO AS PROTESTADO, CAST(R.DT_CARTORIO AS DATE) AS DT_CARTORIO, "
        u"CAST(R.DT_PROTESTO AS DATE) AS DT_PROTESTO, CAST(R.DT_REMESSA AS DATE) AS DATA_REMESSA, R.TIPOCOB, "
        u"R.NR_CHEQUE AS CHEQUE_NUM, CAST(R.DT_VENCIMENTO_CHEQUE AS DATE) AS CHEQUE_VCT, R.BO_CHEQUE_DEV AS "
        u"CHEQUE_DEV, "
        u"R.CHEQUE_BCO, (SELECT FIRST 1 TC.DS_TIPOCOBRANCA FROM TIPO_COBRANCA TC WHERE TC.TIPOCOB = R.TIPOCOB "
        u"ORDER BY TC.CD_EMPRESA) AS COBRANCA, CI.DS_CIDADE AS CIDADE, "
        u"(SELECT FIRST 1 CO.DS_NOME FROM CLIENTE_CONTATO CC JOIN CONTATO CO ON CO.ID_CONTATO = CC.ID_CONTATO "
        u"WHERE CC.ID_PESSOA = N.ID_PESSOA) AS NOME_CONTATO, N.NR_NOTAFISCAL "
        u"FROM CONTASRECEBER R "
        u"JOIN NOTAFISCALSAIDA N ON N.NR_NOTAFISCAL = R.NR_NOTAFISCAL "
        u"JOIN CLIENTE C ON C.ID_PESSOA = N.ID_PESSOA "
        u"JOIN ENDERECO E ON E.ID_PESSOA = N.ID_PESSOA AND E.BO_ENDERECO_PRINCIPAL = 'S' "
        u"JOIN CIDADE CI ON CI.CODCID = E.CODCID "
        u"WHERE N.ID_REGIAO = :PCODREG AND R.DT_BAIXA IS NULL "
        u"AND R.DT_VENCIMENTO >= :PPERIODO1 AND R.DT_VENCIMENTO < :PPERIODO2 AND N.DT_EMISSAO + 0 < :PDTEMITIDA "
        u"AND R.NR_DIAS BETWEEN 0 AND 998 AND (COALESCE(R.NR_CHEQUE, '') = '' OR R.BO_CHEQUE_DEV = 'S') "
        u"AND EXISTS (SELECT 1 FROM TIPO_COBRANCA TC WHERE TC.TIPOCOB = R.TIPOCOB) "
        u"ORDER BY E.CODCID, C.RAZAO_SOCIAL, R.DT_VENCIMENTO"_s.arg(EnderecosCliente::SqlPrimeiroTelefone()));
    calculado(*m_TDuplicatas, { u"VENCIDOS"_s, FieldType::Numeric, 0, 18, 2 }, u"Valores Vencidos"_s);
    calculado(*m_TDuplicatas, { u"AVENCER"_s, FieldType::Numeric, 0, 18, 2 }, u"Valores a Vencer"_s);
    calculado(*m_TDuplicatas, { u"NDIAS"_s, FieldType::Integer }, u"Nº Dias"_s);
    calculado(*m_TDuplicatas, { u"CONTATO"_s, FieldType::String, 30 }, u"Contato"_s);
    calculado(*m_TDuplicatas, { u"CD_MODDOC_GOV"_s, FieldType::String, 5 }, u"Modelo"_s);
    calculado(*m_TDuplicatas, { u"SERIE"_s, FieldType::String, 3 }, u"Série"_s);
    // The callback goes through this object because calcular needs m_context for the current day.
    m_TDuplicatas->addCallback(DataSetCallback::CalcFields, [this](DataSet &linha) { calcular(linha); });
    ContasReceberRegras::DeclararCampos(*m_TDuplicatas);
    TelasLeitura::rotular(*m_TDuplicatas,
                          { { u"CODCLI", u"Cód." },
                            { u"RAZSOC", u"Razão Social" },
                            { u"CODREG", u"Região" },
                            { u"FONE1", u"Fone" },
                            { u"CODCID", u"Cód. Cidade" },
                            { u"NOTAFISC", u"Nota Fiscal" },
                            { u"DUPLICATA", u"Nº Duplicata" },
                            { u"DTVENC", u"Data Vencimento" },
                            { u"NOSSONUM", u"Nosso Numero" },
                            { u"DTBAIXA", u"Data Baixa" },
                            { u"VALOR", u"Valor" },
                            { u"DTEMISSAO", u"Data Emissão" },
                            { u"TPBAIXA", u"Tipo Baixa" },
                            { u"CHEQUE_NUM", u"Nº Cheque" },
                            { u"COBRANCA", u"Tipo Cobrança" },
                            { u"CIDADE", u"Cidade" },
                            { u"NR_NOTAFISCAL", u"Nº Nota Fiscal" } });
}

TDuplicatasDados::~TDuplicatasDados() = default;

void TDuplicatasDados::Selecionar(qint64 regiao, const QDate &inicio, const QDate &fim, const QDate &emitidasAte)
{
    // An invalid date becomes a null parameter. A comparison with null is never true in SQL, so
    // the query then opens without rows and without an error.
    const auto inicioDoDia = [](const QDate &dia) { return dia.isValid() ? QVariant(dia.startOfDay()) : QVariant(); };
    m_TDuplicatas->close();
    m_TDuplicatas->paramByName(u"PCODREG").setValue(regiao);
    m_TDuplicatas->paramByName(u"PPERIODO1").setValue(inicioDoDia(inicio));
    // The query compares with "<", so the bound is the start of the following day: a last day of
    // 31 January becomes 1 February at 00:00, and an instalment due on the 31st at 15:00 is still
    // listed. Adding a day to an invalid date leaves it invalid, so the null case above still
    // holds.
    m_TDuplicatas->paramByName(u"PPERIODO2").setValue(inicioDoDia(fim.addDays(1)));
    // The same step makes the issue date inclusive: invoices issued at any hour of that day are
    // kept.
    m_TDuplicatas->paramByName(u"PDTEMITIDA").setValue(inicioDoDia(emitidasAte.addDays(1)));
    m_TDuplicatas->open();
}

bool TDuplicatasDados::TemDados() const
{
    // The test for an open query comes first, so that before the first selection the answer is
    // false without asking a closed dataset for its rows.
    return m_TDuplicatas->isActive() && !m_TDuplicatas->isEmpty();
}

// Due today counts as overdue here, with 0 days.
void TDuplicatasDados::calcular(DataSet &linha) const
{
    // Cut to 30 characters, the size CONTATO was declared with in the constructor; the two have to
    // change together.
    linha.fieldByName(u"CONTATO").setAsString(linha.fieldByName(u"NOME_CONTATO").asString().left(30));
    // The period condition of the query already drops null due dates, so a listed row has a date
    // here.
    const QDate vencimento = linha.fieldByName(u"DTVENC").asDateTime().date();
    const QDate hoje = m_context.today();
    const QVariant valor = linha.fieldByName(u"VALOR").value();
    const bool vencido = hoje >= vencimento;
    // The column that does not apply is left null, not 0, so each row shows its amount in one
    // column only and a sum over either column takes in just its own rows.
    linha.fieldByName(u"VENCIDOS").setValue(vencido ? valor : QVariant());
    linha.fieldByName(u"AVENCER").setValue(vencido ? QVariant() : valor);
    // Positive when overdue and negative when still to fall due: with today at 15 March, a due
    // date of 10 March gives 5 and one of 20 March gives -5.
    linha.fieldByName(u"NDIAS").setAsInteger(int(vencimento.daysTo(hoje)));
}
