/*
 * Loads, edits and saves the datasets behind one assistance request, all on the transaction of the
 * given context. The request's own record stays in the call's data module, reached through
 * TAssistencia(), while view mode reads a separate query, m_consultaAssistencia, chosen by
 * m_visualizar. Reloading runs from parent to child: the request gives the key for the items, the
 * current item gives the key for its dates, and the customer gives the addresses with their phones
 * and e-mails. Two savepoints guard the work: m_pontoItem spans the editing of an item between
 * SalvarTransacao and Voltar_Transacao, and a local one makes Salvar all or nothing.
 */
#include "client/sales/AtendimentoAssistenciaDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/EnderecosCliente.h"
#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "client/sales/AtendimentoDados.h"
#include "client/sales/AtendimentoRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"
#include "schema/EstadoSincronismo.h"

using namespace Qt::StringLiterals;
namespace Regras = AtendimentoAssistenciaRegras;

namespace {

// Names the table and key that posts are written to, and hands the dataset back so the call can
// sit inside the constructor's list of queries.
QueryDataSet *atualizavel(QueryDataSet *dados, const QString &tabela, const QString &chave)
{
    dados->setUpdateTable(tabela);
    dados->setKeyFields(chave);
    return dados;
}

} // namespace

TAtendimentoAssistenciaDados::TAtendimentoAssistenciaDados(const TDataContext &context, TAtendimentoDados &atendimento,
                                                           qint64 idEmpresaLogado, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_atendimento(atendimento)
    , m_idEmpresaLogado(idEmpresaLogado)
    , m_pontoItem(context.transaction(), Regras::PontoItem)
    , m_consultaAssistencia(named(new QueryDataSet(this), "TConsultaAssistencia"))
    , m_clienteRegiao(named(new QueryDataSet(this), "TClienteRegiao"))
    , m_dsClienteRegiao(named(new DataSource(m_clienteRegiao, this), "dsClienteRegiao"))
    , m_itensAssistencia(named(new QueryDataSet(this), "TitensAssistencia"))
    , m_dsitensAssistencia(named(new DataSource(m_itensAssistencia, this), "dsitensAssistencia"))
    , m_dtAssistenciaRetirada(named(new QueryDataSet(this), "TDtAssistenciaRetirada"))
    , m_dsDtAssistencia(named(new DataSource(m_dtAssistenciaRetirada, this), "dsDtAssistencia"))
    , m_produtosAssistencia(named(new QueryDataSet(this), "TProdutosAssistencia"))
    , m_dsProdAssistencia(named(new DataSource(m_produtosAssistencia, this), "dsProdAssistencia"))
    , m_produtosAssistenciaMap(named(new QueryDataSet(this), "TProdutosAssistenciaMap"))
    , m_dsProdutosAssistenciaMap(named(new DataSource(m_produtosAssistenciaMap, this), "dsProdutosAssistenciaMap"))
    , m_endereco(named(new QueryDataSet(this), "TEndereco"))
    , m_dsEndereco(named(new DataSource(m_endereco, this), "dsEndereco"))
    , m_enderecoTelefone(named(new QueryDataSet(this), "TEnderecoTelefone"))
    , m_dsEnderecoTelefone(named(new DataSource(m_enderecoTelefone, this), "dsEnderecoTelefone"))
    , m_enderecoEmail(named(new QueryDataSet(this), "TEnderecoEmail"))
    , m_dsEnderecoEmail(named(new DataSource(m_enderecoEmail, this), "dsEnderecoEmail"))
{
    FbTransaction *transacao = &context.transaction();
    // Only the items and the dates are given an update table here. The transaction and SQL of all
    // six are set in the loop below, but none is opened until a request is loaded.
    const std::pair<QueryDataSet *, QString> consultas[] = {
        { m_consultaAssistencia, Regras::SqlConsultaAssistencia() },
        { m_clienteRegiao, Regras::SqlClienteRegiao() },
        { atualizavel(m_itensAssistencia, u"ASSISTENCIA_PRODUTO"_s, u"ID_ASSISTENCIA_PRODUTO"_s), Regras::SqlItens() },
        { atualizavel(m_dtAssistenciaRetirada, u"ASSISTENCIA_DTFABRICACAO"_s, u"ID_DERIVACAODATAFABRICACAO"_s),
          Regras::SqlDatas() },
        { m_produtosAssistencia, Regras::SqlProdutosRetirar() },
        { m_produtosAssistenciaMap, Regras::SqlProdutosTrocar() },
    };
    for (const auto &[dados, sql] : consultas) {
        dados->setTransaction(transacao);
        dados->setSql(sql);
    }
    Regras::MostrarDataEHora(*m_consultaAssistencia);
    // The customer's delivery addresses; a new one, its phones and e-mails are the register's.
    EnderecosCliente::TOpcoes entrega;
    entrega.somenteEntrega = true;
    EnderecosCliente::Ler(*m_endereco, *m_dsEndereco, *m_enderecoTelefone, *m_enderecoEmail, *transacao, entrega);
    // With auto-edit off, typing in a bound control does not start an edit of the address; the
    // code has to put the dataset in edit itself.
    m_dsEndereco->setAutoEdit(false);
    m_itensAssistencia->addCallback(DataSetCallback::NewRecord, [this](DataSet &item) { novoItem(item); });
    // A new date takes its parent key from the item that is current at that moment, so the item
    // must exist, with its key set, before a date is appended.
    m_dtAssistenciaRetirada->addCallback(DataSetCallback::NewRecord, [this](DataSet &data) {
        data.fieldByName(u"ID_DERIVACAODATAFABRICACAO").setValue(m_context.GerarNovoId());
        data.fieldByName(u"ID_ASSISTENCIA_PRODUTO")
            .setValue(m_itensAssistencia->fieldByName(u"ID_ASSISTENCIA_PRODUTO").value());
    });
    // The customer is passed as a function, not a value, because no request is loaded yet when the
    // constructor runs; it is read from TAssistencia() each time it is asked for.
    EditarEnderecosEntrega(m_context, *m_endereco, *m_enderecoTelefone, *m_enderecoEmail,
                           [this] { return TAssistencia().fieldByName(u"ID_PESSOA").value(); });
}

TAtendimentoAssistenciaDados::~TAtendimentoAssistenciaDados() = default;

QueryDataSet &TAtendimentoAssistenciaDados::TAssistencia() const
{
    return m_atendimento.TAssistencia();
}

DataSource &TAtendimentoAssistenciaDados::dsAssistencia() const
{
    return m_atendimento.dsAssistencia();
}

// Runs for each appended item and fills its keys before the user types anything. The item's key is
// therefore known before it is posted, which lets ReabrirDatas and new dates refer to it.
void TAtendimentoAssistenciaDados::novoItem(DataSet &item)
{
    item.fieldByName(u"ID_ASSISTENCIA_PRODUTO").setValue(m_context.GerarNovoId());
    item.fieldByName(u"ID_ASSISTENCIA").setAsLargeInt(IdAssistencia());
    item.fieldByName(u"CD_EMPRESA").setAsLargeInt(m_idEmpresaLogado);
}

// Answers from whichever record is on show, or 0 when that dataset has no rows. For example,
// viewing request 57 while the call stands on request 60 gives 57; with m_visualizar off it gives
// 60.
qint64 TAtendimentoAssistenciaDados::IdAssistencia() const
{
    DataSet &assistencia = m_visualizar ? *m_consultaAssistencia : TAssistencia();
    return temLinhas(assistencia) ? assistencia.fieldByName(u"ID_ASSISTENCIA").asLargeInt() : 0;
}

bool TAtendimentoAssistenciaDados::Editando() const
{
    return !m_visualizar && TAssistencia().isEditing();
}

// --- The three ways in

void TAtendimentoAssistenciaDados::NovaAssistencia()
{
    QueryDataSet &assistencia = TAssistencia();
    assistencia.close();
    assistencia.open();
    assistencia.append();
    // Comes after the append because Carregar reads ID_PESSOA from the record; the customer must
    // already be filled in when append returns.
    Carregar();
}

void TAtendimentoAssistenciaDados::EditarAssistencia(qint64 idAssistencia)
{
    QueryDataSet &assistencia = TAssistencia();
    reabrir(assistencia, { { u"PID_ASSISTENCIA"_s, idAssistencia } });
    assistencia.edit();
    reabrir(*m_consultaAssistencia, { { u"PID_ASSISTENCIA"_s, idAssistencia } });
    Carregar();
}

void TAtendimentoAssistenciaDados::VisualizarAssistencia(qint64 idAssistencia)
{
    // From here on the readers of the request use m_consultaAssistencia, and Editando answers
    // false even if the call's own request is in edit.
    m_visualizar = true;
    reabrir(*m_consultaAssistencia, { { u"PID_ASSISTENCIA"_s, idAssistencia } });
}

// Needs the request's record to be current already, since the customer's region, the items and the
// addresses are all looked up from it. The two product lists get no parameter here and are simply
// read again.
void TAtendimentoAssistenciaDados::Carregar()
{
    DataSet &assistencia = m_visualizar ? *m_consultaAssistencia : TAssistencia();
    reabrir(*m_clienteRegiao, { { u"PID_PESSOA"_s, assistencia.fieldByName(u"ID_PESSOA").asLargeInt() } });
    ReabrirItens();
    for (QueryDataSet *lista : { m_produtosAssistencia, m_produtosAssistenciaMap }) {
        lista->close();
        lista->open();
    }
    ReabrirEnderecos();
}

// Closes the items without checking for an edit in progress, so an item being typed should be
// posted or cancelled first. The dates follow at the end because the current item may have
// changed.
void TAtendimentoAssistenciaDados::ReabrirItens()
{
    m_itensAssistencia->close();
    m_itensAssistencia->paramByName(u"PID_ASSISTENCIA").setValue(IdAssistencia());
    m_itensAssistencia->paramByName(u"PID_EMPRESA").setValue(m_idEmpresaLogado);
    m_itensAssistencia->open();
    ReabrirDatas();
}

void TAtendimentoAssistenciaDados::ReabrirDatas()
{
    // Reopening would throw away a date that is still being typed, so the list stays as it is
    // until that edit ends.
    if (m_dtAssistenciaRetirada->isEditing())
        return;
    reabrir(*m_dtAssistenciaRetirada,
            { { u"PID_ASSIS_PRODUC"_s,
                temLinhas(*m_itensAssistencia) || m_itensAssistencia->state() == DataSetState::Insert
                    ? m_itensAssistencia->fieldByName(u"ID_ASSISTENCIA_PRODUTO").value()
                    : QVariant() } });
}

// Leaves an address under edit untouched, for the same reason as ReabrirDatas. Otherwise the
// phones and e-mails are opened after the address list they belong to.
void TAtendimentoAssistenciaDados::ReabrirEnderecos()
{
    if (m_endereco->isEditing())
        return;
    DataSet &assistencia = m_visualizar ? *m_consultaAssistencia : TAssistencia();
    reabrir(
        *m_endereco,
        { { u"PID_PESSOA"_s, temLinhas(assistencia) ? assistencia.fieldByName(u"ID_PESSOA").value() : QVariant() } });
    EnderecosCliente::Abrir(*m_enderecoTelefone, *m_enderecoEmail);
}

void TAtendimentoAssistenciaDados::ReabrirContatos()
{
    EnderecosCliente::Reler(*m_enderecoTelefone, *m_enderecoEmail);
}

void TAtendimentoAssistenciaDados::AbrirProdutos(QueryDataSet &produtos)
{
    produtos.close();
    produtos.open();
}

// Marks the point Voltar_Transacao returns to, so it has to be called before the item's first
// change is written.
void TAtendimentoAssistenciaDados::SalvarTransacao()
{
    m_pontoItem.set();
}

void TAtendimentoAssistenciaDados::Voltar_Transacao()
{
    m_pontoItem.rollback();
    // The rollback undoes rows in the database, not those already held by the datasets, so items
    // and dates are read again to match.
    ReabrirItens();
}

// --- Save and cancel

bool TAtendimentoAssistenciaDados::PrecisaDividir() const
{
    return Regras::PrecisaDividir(m_context.transaction(), IdAssistencia());
}

// Splits the request first when asked, then posts the record if it is in edit. Both happen under
// one savepoint: if the post fails after a split, the split is undone too and the exception goes
// on to the caller. Success only releases the savepoint; nothing is committed here.
void TAtendimentoAssistenciaDados::Salvar(bool dividir)
{
    FbTransaction &transacao = m_context.transaction();
    Savepoint ponto(transacao, u"GRAVARASSISTENCIA"_s);
    try {
        QueryDataSet &assistencia = TAssistencia();
        if (dividir) {
            // The second request gets a fresh key but keeps the customer, call and date of the
            // current one; its region is that of the logged-in user.
            Regras::TNovaAssistencia nova;
            nova.idAssistencia = qint64(m_context.GerarNovoId());
            nova.idPessoa = assistencia.fieldByName(u"ID_PESSOA").asLargeInt();
            nova.idAtendimento = assistencia.fieldByName(u"ID_ATENDIMENTO").asLargeInt();
            nova.dtAssistencia = assistencia.fieldByName(u"DT_ASSISTENCIA").value();
            nova.idRegiao = m_context.idRegiaoLogado();
            Regras::DividirAssistencia(transacao, IdAssistencia(), nova);
        }
        if (assistencia.isEditing())
            assistencia.post();
        ponto.release();
    } catch (const Exception &) {
        ponto.rollback();
        throw;
    }
}

void TAtendimentoAssistenciaDados::Cancelar()
{
    // The pending edit is dropped first, then the call's data module takes its transaction back.
    TAssistencia().cancel();
    m_atendimento.VoltarTransacao();
}

void TAtendimentoAssistenciaDados::RecarregarAtendimento()
{
    // Calls the after-scroll step directly, so the call's dependent data is refreshed without
    // moving to another record.
    m_atendimento.TAtendimentoCadastroAfterScroll();
}

// --- Items and delivery address

bool TAtendimentoAssistenciaDados::FaltaTelefone() const
{
    DataSet &assistencia = TAssistencia();
    // A request being edited counts even when the row check finds nothing, so its chosen address
    // is still read; otherwise the rule receives a null address.
    return Regras::FaltaTelefone(temLinhas(assistencia) || assistencia.isEditing()
                                     ? assistencia.fieldByName(u"ID_ENDERECO_ENTREGA").value()
                                     : QVariant(),
                                 temLinhas(*m_endereco), temLinhas(*m_enderecoTelefone));
}

// Changes only the request's record in memory, which must be in edit; the choice reaches the
// database when Salvar posts it.
void TAtendimentoAssistenciaDados::DefinirEnderecoEntrega()
{
    TAssistencia().fieldByName(u"ID_ENDERECO_ENTREGA").setValue(m_endereco->fieldByName(u"ID_ENDERECO").value());
}

std::optional<QString> TAtendimentoAssistenciaDados::RecusaExcluirEndereco()
{
    return AtendimentoRegras::RecusaExcluirEnderecoEntrega(m_context.transaction(),
                                                           m_endereco->fieldByName(u"ID_ENDERECO").asLargeInt(), 0,
                                                           TAssistencia().fieldByName(u"ID_ASSISTENCIA").asLargeInt());
}

// Returns the reason when the deletion is refused, leaving the request and the lists alone, and
// nullopt when it went through.
std::optional<QString> TAtendimentoAssistenciaDados::ExcluirEndereco()
{
    DataSet &assistencia = TAssistencia();
    // Taken before the deletion because it is needed again afterwards, to tell whether the request
    // pointed at this address.
    const QVariant endereco = m_endereco->fieldByName(u"ID_ENDERECO").value();
    if (auto recusa = AtendimentoRegras::ExcluirEnderecoEntrega(
            m_context.transaction(), endereco.toLongLong(), 0, assistencia.fieldByName(u"ID_ASSISTENCIA").asLargeInt()))
        return recusa;
    // If address 12 was deleted and the request under edit delivers to 12, the field is cleared so
    // the later post does not refer to a missing address; a request delivering to 15 keeps it.
    if (assistencia.isEditing() && assistencia.fieldByName(u"ID_ENDERECO_ENTREGA").value() == endereco)
        assistencia.fieldByName(u"ID_ENDERECO_ENTREGA").clear();
    ReabrirEnderecos();
    return std::nullopt;
}

// Deletes through the transaction rather than the dataset, so the items are reopened to drop the
// row and bring the dates in line with the new current item.
void TAtendimentoAssistenciaDados::ExcluirItem()
{
    Regras::ExcluirItem(m_context.transaction(),
                        m_itensAssistencia->fieldByName(u"ID_ASSISTENCIA_PRODUTO").asLargeInt());
    ReabrirItens();
}
