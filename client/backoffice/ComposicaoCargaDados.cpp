/*
 * Keeps the datasets behind the load composition screen and passes the load's writes to
 * ComposicaoCargaRegras. The loads query is the one edited as a dataset; the orders, totals,
 * summaries and company are read-only queries run again for the current load's key, so the loads
 * must stand on the right row before a step is called. Steps that add or remove orders leave the
 * shared transaction open, and the queries see those rows because they run in the same
 * transaction. ExcluirCarga and MarcarEnvio commit it themselves.
 */
#include "client/backoffice/ComposicaoCargaDados.h"

#include "client/backoffice/ContasReceberRegras.h"
#include "client/backoffice/DadosLeitura.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"
#include "schema/EstadoSincronismo.h"

using namespace Qt::StringLiterals;
using namespace ComposicaoCargaRegras;

namespace {

// The key is set between close and open, so the query runs again for that load. Without a load
// idCarga gives 0, and the query is still opened with that key.
void reabrir(QueryDataSet &query, const QVariant &carga)
{
    query.close();
    query.paramByName(u"PID_COMPOSICAOCARGA").setValue(carga);
    query.open();
}

} // namespace

// Each data source takes the query initialised just before it, so the declaration order in the
// header must keep a query ahead of its source. The objects are children of this one and go with
// it, which is why the destructor frees nothing.
TComposicaoCargaDados::TComposicaoCargaDados(const TDataContext &context, QObject *parent)
    : QObject(parent)
    , m_TComposicaoCarga(named(new QueryDataSet(this), "TComposicaoCarga"))
    , m_dsComposicaoCarga(named(new DataSource(m_TComposicaoCarga, this), "dsComposicaoCarga"))
    , m_TComposicaoCargaPedido(named(new QueryDataSet(this), "TComposicaoCargaPedido"))
    , m_dsCoposicaoCargaPedido(named(new DataSource(m_TComposicaoCargaPedido, this), "dsCoposicaoCargaPedido"))
    , m_TTotal(named(new QueryDataSet(this), "TTotal"))
    , m_dsTotal(named(new DataSource(m_TTotal, this), "dsTotal"))
    , m_TResumoProduto(named(new QueryDataSet(this), "TResumoProduto"))
    , m_dsResumoProduto(new DataSource(m_TResumoProduto, this))
    , m_TResumoFamilia(named(new QueryDataSet(this), "TResumoFamilia"))
    , m_dsResumoFamilia(new DataSource(m_TResumoFamilia, this))
    , m_TEmpresa(named(new QueryDataSet(this), "TEmpresa"))
    , m_TComposicaoCargaPedidoMem(named(new MemTable(this), "TComposicaoCargaPedidoMem"))
    , m_context(context)
{
    FbTransaction *transacao = &context.transaction();
    m_TComposicaoCarga->setTransaction(transacao);
    m_TComposicaoCarga->setSql(SqlCargas());
    // Table and key are given here because edits of a load go through the dataset itself. The
    // order rows, in contrast, are written by the statements of ComposicaoCargaRegras.
    m_TComposicaoCarga->setUpdateTable(u"COMPOSICAOCARGA"_s);
    m_TComposicaoCarga->setKeyFields(u"ID_COMPOSICAOCARGA"_s);
    ContasReceberRegras::DeclararCampos(*m_TComposicaoCarga);
    TelasLeitura::rotular(*m_TComposicaoCarga,
                          { { u"NR_COMPOSICAO", u"Nº Composição" },
                            { u"DT_COMPOSICAO", u"Data composição" },
                            { u"BO_ENVIAR", u"Enviar para empresa?" },
                            { u"BO_ENVIADO", u"Enviado para empresa?" } });
    // Released shows SIM, composed shows NÃO, and a null or any other state stays blank.
    // VERIFICA_ENVIO below reads the same field by another rule: there a value that is no number
    // gives SIM.
    m_TComposicaoCarga->fieldByName(u"ID_SINCRONISMO").setOnGetText([](const Field &field, bool) {
        return field.isNull()                                        ? QString()
            : field.asLargeInt() == EstadoSincronismo::CargaLiberada ? u"SIM"_s
            : field.asLargeInt() == EstadoSincronismo::CargaComposta ? u"NÃO"_s
                                                                     : QString();
    });
    // Not a column of the select: CalcFields fills it from the row's ID_SINCRONISMO. Three
    // characters hold both answers, SIM and NÃO.
    Field &envio = m_TComposicaoCarga->addCalculatedField({ u"VERIFICA_ENVIO"_s, FieldType::String, 3 });
    envio.setDisplayLabel(u"Enviado para empresa?"_s);
    m_TComposicaoCarga->addCallback(DataSetCallback::CalcFields, [](DataSet &carga) {
        carga.fieldByName(u"VERIFICA_ENVIO").setValue(VerificaEnvio(carga.fieldByName(u"ID_SINCRONISMO").value()));
    });
    m_TComposicaoCarga->addCallback(DataSetCallback::NewRecord, [this](DataSet &carga) { novaCarga(carga); });

    for (auto [query, sql] :
         { std::pair{ m_TComposicaoCargaPedido, SqlCargaPedidos() }, std::pair{ m_TTotal, SqlTotal() },
           std::pair{ m_TResumoProduto, SqlResumoProduto() }, std::pair{ m_TResumoFamilia, SqlResumoFamilia() },
           std::pair{ m_TEmpresa, SqlEmpresa() } }) {
        // Sharing the loads' transaction lets these queries read order rows that are written but
        // not yet committed, so the totals follow a load while it is being composed.
        query->setTransaction(transacao);
        query->setReadOnly(true);
        query->setSql(sql);
        ContasReceberRegras::DeclararCampos(*query);
    }
    TelasLeitura::rotular(*m_TComposicaoCargaPedido,
                          { { u"NR_PEDIDO", u"Pedido" },
                            { u"SITUACAOPEDIDO", u"Situação" },
                            { u"RAZAO_SOCIAL", u"Cliente" },
                            { u"CIDADE", u"Cidade" },
                            { u"BAIRRO", u"Bairro" },
                            { u"SEQUENCIAENTREGA", u"Sequência de entrega" },
                            { u"QT_PECAS", u"Quantidade de peças" },
                            { u"TOTALPRODUTOS", u"Total de produtos" },
                            { u"PESOBRUTO", u"Peso bruto" },
                            { u"CUBICO", u"Cúbico" } });
    // Both summaries are built from the same select and differ in their grouping columns, so these
    // three labels fit both.
    for (QueryDataSet *resumo : { m_TResumoProduto, m_TResumoFamilia }) {
        TelasLeitura::rotular(
            *resumo,
            { { u"QT_PRODUTO", u"Quantidade" }, { u"PESO_BRUTO", u"Peso bruto" }, { u"CUBICO_TOTAL", u"Cúbico" } });
    }
    TelasLeitura::rotular(*m_TResumoProduto, { { u"CD_PRODUTO", u"Código" }, { u"DS_PRODUTO", u"Descrição" } });
    TelasLeitura::rotular(*m_TResumoFamilia, { { u"DS_FAMILIA", u"Família produto" } });
}

TComposicaoCargaDados::~TComposicaoCargaDados() = default;

qint64 TComposicaoCargaDados::idEmpresa() const
{
    // -1 means not read yet. A region without a company gives 0, which is kept as an answer and
    // not asked for again.
    if (m_idEmpresa < 0)
        m_idEmpresa = EmpresaRegiao(m_context.transaction(), m_context.idRegiaoLogado());
    return m_idEmpresa;
}

double TComposicaoCargaDados::idCarga() const
{
    // A load being added to an empty list already has the key novaCarga gave it, so editing counts
    // as having a load even when the dataset is empty. Keys travel as double, which holds whole
    // numbers exactly up to 2^53.
    if (!m_TComposicaoCarga->isActive() || (m_TComposicaoCarga->isEmpty() && !editando()))
        return 0;
    return m_TComposicaoCarga->fieldByName(u"ID_COMPOSICAOCARGA").asFloat();
}

bool TComposicaoCargaDados::editando() const
{
    return m_TComposicaoCarga->isEditing();
}

// Runs on NewRecord, before the user sees the row, so the key exists by the time the first order
// is written under it.
void TComposicaoCargaDados::novaCarga(DataSet &carga)
{
    // The day is read once, so that the month searched, the month in the number and the stored
    // date agree even around midnight.
    const QDate hoje = m_context.today();
    const int ultimo = UltimaSequencia(m_context.transaction(), idEmpresa(), hoje);
    carga.fieldByName(u"ID_REGIAO").setValue(m_context.idRegiaoLogado());
    carga.fieldByName(u"ID_COMPOSICAOCARGA").setValue(m_context.GerarNovoId());
    carga.fieldByName(u"ID_EMPRESA").setValue(idEmpresa());
    // An invalid time beside a valid date becomes midnight in QDateTime, so the load is dated at
    // the start of the day.
    carga.fieldByName(u"DT_COMPOSICAO").setValue(QDateTime(hoje, {}));
    // With 7 as the highest sequence of the company in March, the new load is 008/03.
    carga.fieldByName(u"NR_COMPOSICAO").setValue(NumeroComposicao(ultimo + 1, hoje.month()));
    carga.fieldByName(u"BO_ENVIAR").setValue(u"N"_s);
    carga.fieldByName(u"BO_ENVIADO").setValue(u"N"_s);
    // A new load starts as composed, so estadoNovosPedidos gives its orders Recebido until
    // MarcarEnvio releases it.
    carga.fieldByName(u"ID_SINCRONISMO").setValue(EstadoSincronismo::CargaComposta);
}

void TComposicaoCargaDados::AbrirPedidos()
{
    const double carga = idCarga();
    reabrir(*m_TComposicaoCargaPedido, carga);
    reabrir(*m_TTotal, carga);
    AbrirResumosCarga();
}

void TComposicaoCargaDados::AbrirResumosCarga()
{
    const double carga = idCarga();
    reabrir(*m_TResumoProduto, carga);
    reabrir(*m_TResumoFamilia, carga);
}

QString TComposicaoCargaDados::TituloComposicao() const
{
    // Asked before any field is read, because a closed or empty list has no row to take the number
    // from. A load numbered 008/03 gives "Composição Nº 008/03  de: " and its date.
    const bool temCarga = m_TComposicaoCarga->isActive() && (editando() || !m_TComposicaoCarga->isEmpty());
    const QString numero = temCarga ? m_TComposicaoCarga->fieldByName(u"NR_COMPOSICAO").asString() : QString();
    return numero.isEmpty() ? QString()
                            : u"Composição Nº "_s + numero + u"  de: "_s
            + m_TComposicaoCarga->fieldByName(u"DT_COMPOSICAO").asDateTime().date().toString(DateDisplayFormat);
}

void TComposicaoCargaDados::ReabrirCargas(const QVariant &carga)
{
    // Closing loses the current row, so a caller that wants to stay on a load passes its key; the
    // default, an invalid variant, skips the search.
    m_TComposicaoCarga->close();
    m_TComposicaoCarga->open();
    if (carga.isValid())
        m_TComposicaoCarga->locate(u"ID_COMPOSICAOCARGA", carga);
}

// The step must report failure with Exception, the type caught here. The rollback takes back what
// is uncommitted in the shared transaction, earlier order rows of the load included, not just the
// failed step.
void TComposicaoCargaDados::Escrever(const std::function<void()> &passo)
{
    try {
        passo();
    } catch (const Exception &) {
        try {
            m_context.transaction().rollbackRetaining();
        } catch (const Exception &) {
            // the first error is the one to raise
        }
        // The inner handler has ended by now, so this raises the step's own error even when the
        // rollback failed too.
        throw;
    }
}

TCargaAtual TComposicaoCargaDados::cargaAtual() const
{
    // The number comes from the row in memory, so a load not yet stored can still be named when an
    // order is refused.
    return { idCarga(), m_TComposicaoCarga->fieldByName(u"NR_COMPOSICAO").asString() };
}

int TComposicaoCargaDados::estadoNovosPedidos() const
{
    // Rows added to a released load go with it at the next synchronisation.
    return m_TComposicaoCarga->fieldByName(u"ID_SINCRONISMO").asLargeInt() == EstadoSincronismo::CargaLiberada
        ? int(EstadoSincronismo::CargaLiberada)
        : int(EstadoSincronismo::Recebido);
}

// Looks the order up, and only without a refusal sums its items, inserts the row and reads the
// lists again. Database errors leave as exceptions, so a caller that wants the rollback runs this
// inside Escrever.
TPedidoEncontrado TComposicaoCargaDados::AdicionarPedidoPorNumero(qint64 numero)
{
    FbTransaction &transacao = m_context.transaction();
    const TPedidoEncontrado pedido
        = ProcurarPedido(transacao, idEmpresa(), numero, QString::number(numero), cargaAtual());
    if (pedido.recusa.isEmpty()) {
        AdicionarPedido(transacao, m_context.GerarNovoId(), cargaAtual(), pedido.idPedido,
                        SomaPedido(transacao, idEmpresa(), pedido.idPedido), estadoNovosPedidos());
        AbrirPedidos();
    }
    return pedido;
}

void TComposicaoCargaDados::AdicionarPedidos(const QList<std::pair<qint64, TSomaPedido>> &pedidos)
{
    // Read once, so the whole batch gets the same state. Each insert takes the next free position:
    // two orders added to a load of three become 4 and 5. The lists are not read again here;
    // AbrirPedidos does that.
    const int estado = estadoNovosPedidos();
    for (const auto &[idPedido, soma] : pedidos)
        AdicionarPedido(m_context.transaction(), m_context.GerarNovoId(), cargaAtual(), idPedido, soma, estado);
}

void TComposicaoCargaDados::RemoverPedidoAtual()
{
    // The row removed is the current one of the orders query, which keeps showing it until
    // AbrirPedidos runs.
    RemoverPedido(m_context.transaction(), idCarga(),
                  m_TComposicaoCargaPedido->fieldByName(u"ID_COMPOSICAOCARGAPEDIDO").asFloat());
}

void TComposicaoCargaDados::RemoverTodosPedidos()
{
    // The namespace has to be written out: inside the class the bare name finds this method and
    // hides the function.
    ComposicaoCargaRegras::RemoverTodosPedidos(m_context.transaction(), idCarga());
}

void TComposicaoCargaDados::ExcluirCarga()
{
    ComposicaoCargaRegras::ExcluirCarga(m_context.transaction(), idCarga());
    // The commit covers the whole shared transaction, so other writes still pending in it are made
    // permanent as well. The loads dataset keeps the removed row until ReabrirCargas.
    m_context.transaction().commitRetaining();
}

void TComposicaoCargaDados::MarcarEnvio(int estado)
{
    ComposicaoCargaRegras::MarcarEnvio(m_context.transaction(), idCarga(), estado);
    m_context.transaction().commitRetaining();
}

void TComposicaoCargaDados::CopiarPedidosParaRota()
{
    m_TComposicaoCargaPedidoMem->close();
    // Definitions of an earlier copy are dropped before the new one is loaded. The route dialog
    // then edits this copy, and the stored positions change when GravarSequencias runs.
    m_TComposicaoCargaPedidoMem->fieldDefs().clear();
    m_TComposicaoCargaPedido->disableControls();
    m_TComposicaoCargaPedidoMem->loadFromDataSet(*m_TComposicaoCargaPedido);
    m_TComposicaoCargaPedido->enableControls();
    m_TComposicaoCargaPedidoMem->first();
}

void TComposicaoCargaDados::FecharRota()
{
    m_TComposicaoCargaPedidoMem->close();
}

void TComposicaoCargaDados::AbrirEmpresa()
{
    m_TEmpresa->close();
    // Takes the company from the load itself, not from the logged region.
    m_TEmpresa->paramByName(u"PCODEMP").setValue(m_TComposicaoCarga->fieldByName(u"ID_EMPRESA").value());
    m_TEmpresa->open();
}
