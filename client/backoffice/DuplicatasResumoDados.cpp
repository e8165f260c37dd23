/*
 * Reads the instalments, the open amounts by days to the due date and the user's day intervals in
 * one transaction, and turns the amounts into in-memory tables that grids and charts can walk.
 * Abrir() comes first; each Selecionar() then closes the queries, sets their parameters, reads
 * them again and fills the tables through the rules' functions. Interval editing runs between
 * EditarIntervalos() and ConcluirIntervalos(), where a flag set by the data set's signals helps to
 * decide between commit and rollback.
 */
#include "client/backoffice/DuplicatasResumoDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;
namespace RegrasResumo = DuplicatasResumoRegras;

namespace {

// Answers a summary table already open and empty, owned by dono. The bounds and type exist only
// with comFaixa, and encherResumo must get the same flag for the same table, as it looks those
// fields up by name.
MemTable *novoResumo(QObject *dono, const char *nome, bool comFaixa)
{
    auto *tabela = named(new MemTable(dono), nome);
    tabela->fieldDefs().add(u"DESCRICAO"_s, FieldType::String, 30);
    tabela->fieldDefs().add(u"VALOR"_s, FieldType::Float);
    if (comFaixa) {
        tabela->fieldDefs().add(u"INICIAL"_s, FieldType::Integer);
        tabela->fieldDefs().add(u"FINAL"_s, FieldType::Integer);
        tabela->fieldDefs().add(u"TIPO"_s, FieldType::String, 20);
    }
    tabela->createTable();
    tabela->open();
    tabela->fieldByName(u"VALOR").setDisplayFormat(MoneyFormat);
    return tabela;
}

// Replaces all rows, so an empty list leaves the table empty, and ends on the first row.
void encherResumo(MemTable &tabela, const QList<RegrasResumo::LinhaResumo> &linhas, bool comFaixa)
{
    tabela.emptyTable();
    for (const RegrasResumo::LinhaResumo &linha : linhas) {
        tabela.append();
        tabela.fieldByName(u"DESCRICAO").setValue(linha.descricao);
        tabela.fieldByName(u"VALOR").setValue(linha.valor);
        if (comFaixa) {
            tabela.fieldByName(u"INICIAL").setValue(linha.inicial);
            tabela.fieldByName(u"FINAL").setValue(linha.final);
            tabela.fieldByName(u"TIPO").setValue(linha.tipo);
        }
        tabela.post();
    }
    tabela.first();
}

// Walks the query to its end and leaves the cursor there, so a caller that needs a current row
// must call first() again. DIASVENC is negative when overdue: due on the 10th, with today the
// 15th, it is -5.
QList<RegrasResumo::GrupoVencimento> gruposDe(QueryDataSet &dias)
{
    QList<RegrasResumo::GrupoVencimento> grupos;
    for (dias.first(); !dias.eof(); dias.next())
        grupos.append({ int(dias.fieldByName(u"DIASVENC").asLargeInt()), dias.fieldByName(u"VALOR").asFloat() });
    return grupos;
}

} // namespace

TDuplicatasResumoDados::TDuplicatasResumoDados(const TDataContext &context, const TContextoPedidos &filial,
                                               QObject *parent)
    : QObject(parent)
    , m_transacao(std::make_unique<FbTransaction>(context.attachment()))
    , m_TDuplicatas(TelasLeitura::novaConsulta(this, "TDuplicatas"))
    , m_dsDuplicatas(named(new DataSource(m_TDuplicatas, this), "dsDuplicatas"))
    , m_TDiasVenc(TelasLeitura::novaConsulta(this, "TDiasVenc"))
    , m_TDiasVencPeriodo(TelasLeitura::novaConsulta(this, "TDiasVencPeriodo"))
    , m_TIntervalos(TelasLeitura::novaConsulta(this, "TIntervalos"))
    , m_dsIntervalos(named(new DataSource(m_TIntervalos, this), "dsIntervalos"))
    , m_TResumo(novoResumo(this, "TResumo", true))
    , m_dsResumo(named(new DataSource(m_TResumo, this), "dsResumo"))
    , m_TResumoGeral(novoResumo(this, "TResumoGeral", false))
    , m_TResumoPeriodo(novoResumo(this, "TResumoPeriodo", false))
    , m_context(context)
    , m_filial(filial)
{
    using namespace TelasLeitura;
    m_transacao->start();
    FbTransaction &t = *m_transacao;
    // Only a starting text: abrirConsultas replaces it with the chosen kind and order at each
    // selection.
    consulta(*m_TDuplicatas, t, RegrasResumo::SqlDuplicatas(2, 0));
    consulta(*m_TDiasVenc, t, RegrasResumo::SqlDiasVenc(false));
    consulta(*m_TDiasVencPeriodo, t, RegrasResumo::SqlDiasVenc(true));
    consulta(*m_TIntervalos, t, u"SELECT INICIAL, FINAL, TIPO, DESCRICAO FROM INTERVALOS"_s);
    m_TIntervalos->setUpdateTable(u"INTERVALOS"_s);
    // The four columns read are also the key, so a row is identified by all its values together
    // and not by an id.
    m_TIntervalos->setKeyFields(u"INICIAL;FINAL;TIPO;DESCRICAO"_s);
    m_TDuplicatas->addCalculatedField({ u"TIPOVENC"_s, FieldType::String, 12 });
    m_TDuplicatas->addCalculatedField({ u"DIAS_ATRASO"_s, FieldType::Integer });
    // NDIAS, the instalment's term, decides whether TIPOVENC shows a date or a named kind. A
    // filled DTBAIXA means settled, which makes the delay 0.
    m_TDuplicatas->addCallback(DataSetCallback::CalcFields, [this](DataSet &dup) {
        const int dias = int(dup.fieldByName(u"NDIAS").asLargeInt());
        const QDate vencimento = dup.fieldByName(u"DTVENC").asDateTime().date();
        dup.fieldByName(u"TIPOVENC").setValue(RegrasResumo::TipoVencimento(dias, vencimento));
        dup.fieldByName(u"DIAS_ATRASO")
            .setValue(
                RegrasResumo::DiasAtraso(dias, vencimento, !dup.fieldByName(u"DTBAIXA").isNull(), m_context.today()));
    });
    // Only a posted or deleted row counts as a change; a cancelled one leaves the flag as it was.
    connect(m_TIntervalos, &DataSet::afterPost, this, [this] { m_modificou = true; });
    connect(m_TIntervalos, &DataSet::afterDelete, this, [this] { m_modificou = true; });
}

TDuplicatasResumoDados::~TDuplicatasResumoDados() = default;

void TDuplicatasResumoDados::Abrir()
{
    m_TDuplicatas->open(); // no period yet: empty
    m_TIntervalos->open();
}

void TDuplicatasResumoDados::abrirConsultas(int tipo, int ordem, const QDate &inicio, const QDate &fim)
{
    // Taken once, so the queries agree on the day and the moment even if midnight passes between
    // them.
    const QDateTime agora = m_context.now();
    m_TDuplicatas->close();
    // The new text goes in before the parameters are set, because it decides which ones exist:
    // PAGORA is there only for kinds 0 and 1.
    m_TDuplicatas->setSql(RegrasResumo::SqlDuplicatas(tipo, ordem));
    for (QueryDataSet *dados : { m_TDuplicatas, m_TDiasVenc, m_TDiasVencPeriodo }) {
        dados->close();
        dados->paramByName(u"PCODEMP").setValue(m_filial.codEmp);
        dados->paramByName(u"PCODFIL").setValue(m_filial.codFil);
        dados->paramByName(u"PCODREG").setValue(m_filial.codReg);
        // Each query has only some of these parameters, hence the null checks: the list has no
        // PHOJE and the overall totals have no period.
        if (QueryParam *hoje = dados->findParam(u"PHOJE"))
            hoje->setValue(agora.date());
        if (QueryParam *momento = dados->findParam(u"PAGORA"))
            momento->setValue(agora);
        // The bounds cover whole days: 1 to 31 March runs from the 1st at 00:00 to the 31st at
        // 23:59:59.999, so an instalment due on the last afternoon counts.
        if (QueryParam *p1 = dados->findParam(u"PPERIODO1"))
            p1->setValue(QDateTime(inicio, QTime(0, 0)));
        if (QueryParam *p2 = dados->findParam(u"PPERIODO2"))
            p2->setValue(QDateTime(fim, QTime(23, 59, 59, 999)));
        dados->open();
    }
}

// Fills the chart rows and answers the totals, which also carry the open sum that the rows leave
// out.
RegrasResumo::Totais TDuplicatasResumoDados::preencherResumo(QueryDataSet &dias, MemTable &resumo)
{
    const RegrasResumo::Totais totais = RegrasResumo::SomarTotais(gruposDe(dias));
    dias.first();
    encherResumo(resumo, RegrasResumo::ResumoTotais(totais), false);
    return totais;
}

double TDuplicatasResumoDados::Selecionar(int tipo, int ordem, const QDate &inicio, const QDate &fim)
{
    abrirConsultas(tipo, ordem, inicio, fim);
    double soma = 0;
    // Adds up the list as filtered by kind, so the sum can differ from the totals, which count
    // only open instalments of invoices in the NORMAL situation.
    for (m_TDuplicatas->first(); !m_TDuplicatas->eof(); m_TDuplicatas->next())
        soma += m_TDuplicatas->fieldByName(u"VALOR").asFloat();
    m_TDuplicatas->first();
    m_totaisGeral = preencherResumo(*m_TDiasVenc, *m_TResumoGeral);
    m_totaisPeriodo = preencherResumo(*m_TDiasVencPeriodo, *m_TResumoPeriodo);
    if (temLinhas(*m_TIntervalos)) {
        QList<RegrasResumo::Intervalo> intervalos;
        // The list keeps the order of the query, and that order matters: where intervals overlap,
        // the first one that fits takes the amount.
        for (m_TIntervalos->first(); !m_TIntervalos->eof(); m_TIntervalos->next())
            intervalos.append({ int(m_TIntervalos->fieldByName(u"INICIAL").asLargeInt()),
                                int(m_TIntervalos->fieldByName(u"FINAL").asLargeInt()),
                                m_TIntervalos->fieldByName(u"TIPO").asString(),
                                m_TIntervalos->fieldByName(u"DESCRICAO").asString() });
        m_TIntervalos->first();
        // Takes the overall groups and not the period's, so the interval summary covers the open
        // instalments whatever period was chosen.
        encherResumo(*m_TResumo, RegrasResumo::ResumoIntervalos(intervalos, gruposDe(*m_TDiasVenc)), true);
    }
    return soma;
}

void TDuplicatasResumoDados::EditarIntervalos()
{
    // Forgets changes from an earlier edit, so accepting without touching a row commits nothing.
    m_modificou = false;
    if (!m_TIntervalos->isActive())
        m_TIntervalos->open();
}

void TDuplicatasResumoDados::ConcluirIntervalos(bool aceito)
{
    // A row still being typed has not been posted, so it is dropped before the transaction is
    // settled.
    if (m_TIntervalos->isEditing())
        m_TIntervalos->cancel();
    // The retaining forms settle the changes but keep the transaction going, so the list and the
    // other queries can still be used.
    if (aceito && m_modificou)
        m_transacao->commitRetaining();
    else
        m_transacao->rollbackRetaining();
    // Reading again brings back the stored rows; after a rollback the data set would otherwise
    // still show the refused ones.
    m_TIntervalos->close();
    m_TIntervalos->open();
}
