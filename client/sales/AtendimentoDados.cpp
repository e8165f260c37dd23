/*
 * Reads and writes a service call and what hangs on it in one shared transaction: the list of
 * calls, the call record, its orders, requests, no-sale reasons and attachments. The two item
 * lists act as masters: a scroll in one reopens the single-row dataset that the editors write to,
 * and a post there rereads the list. AbrirAtendimento loads the call record alone;
 * TAtendimentoCadastroAfterScroll then brings the dependent lists to that call and signals it. New
 * rows take their keys and links through NewRecord callbacks. Checks and removals go to
 * AtendimentoRegras with the same transaction.
 */
#include "client/sales/AtendimentoDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/AtendimentoAssistenciaRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"
#include "schema/EstadoSincronismo.h"

using namespace Qt::StringLiterals;
using namespace AtendimentoRegras;

namespace {

// The order with its payment condition, charge type and modality names;
// `onde` picks the orders.
QString sqlPedido(const QString &onde)
{
    // The LEFT JOINs keep an order that has no payment condition, charge type or modality yet; the
    // missing names are null. Condition and charge type are matched on the company too, so a code
    // is looked up within the order's own company.
    return u"SELECT P.*, CP.DS_CONDICAO_PGTO, TC.DS_TIPOCOBRANCA, M.NOME AS NOME_MODALIDADE, "
           "CAST('' AS VARCHAR(1)) AS SELECTED FROM PEDIDO P "
           "LEFT JOIN CONDICAO_PAGAMENTO CP ON CP.CD_CONDICAO_PGTO = P.CD_CONDICAO_PGTO "
           "AND CP.CD_EMPRESA = P.CD_EMPRESA "
           "LEFT JOIN TIPO_COBRANCA TC ON TC.TIPOCOB = P.TIPOCOB AND TC.CD_EMPRESA = P.CD_EMPRESA "
           "LEFT JOIN MODALIDADE_NEGOCIACAO M ON M.ID_MODALIDADE_NEGOCIACAO = P.ID_MODALIDADE_NEGOCIACAO "_s
        + onde;
}

} // namespace

// Members are initialised in the order the class declares them, and each DataSource takes the
// dataset built before it, so a dataset must stay declared ahead of its source.
TAtendimentoDados::TAtendimentoDados(const TDataContext &context, qint64 idEmpresaLogado,
                                     std::function<void(const QString &)> gravarLog, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_idEmpresaLogado(idEmpresaLogado)
    , m_gravarLog(std::move(gravarLog))
    , m_ponto(context.transaction(), AtendimentoRegras::PontoEditores)
    , m_atendimentoCadastro(named(new QueryDataSet(this), "TAtendimentoCadastro"))
    , m_dsAtendimentos(named(new DataSource(m_atendimentoCadastro, this), "dsAtendimentos"))
    , m_atendimentoConsulta(named(new QueryDataSet(this), "TAtendimentoConsulta"))
    , m_dsAtendimentoConsulta(named(new DataSource(m_atendimentoConsulta, this), "dsAtendimentoConsulta"))
    , m_pedido(named(new QueryDataSet(this), "TPedido"))
    , m_consultaPedido(named(new QueryDataSet(this), "TConsultaPedido"))
    , m_dsConsultaPedido(named(new DataSource(m_consultaPedido, this), "dsConsultaPedido"))
    , m_assistencia(named(new QueryDataSet(this), "TAssistencia"))
    , m_dsAssistencia(named(new DataSource(m_assistencia, this), "dsAssistencia"))
    , m_consultaAssistencia(named(new QueryDataSet(this), "TConsultaAssistencia"))
    , m_dsConsultaAssistencia(named(new DataSource(m_consultaAssistencia, this), "dsConsultaAssistencia"))
    , m_consultaMotivoNVenda(named(new QueryDataSet(this), "TConsultaMotivoNVenda"))
    , m_dsConsultaMotivoNVenda(named(new DataSource(m_consultaMotivoNVenda, this), "dsConsultaMotivoNVenda"))
    , m_anexo(named(new QueryDataSet(this), "TAnexo"))
    , m_dsAnexo(named(new DataSource(m_anexo, this), "dsAnexo"))
    , m_rota(named(new QueryDataSet(this), "TRota"))
    , m_clienteRegiao(named(new QueryDataSet(this), "TClienteRegiao"))
    , m_contato(named(new QueryDataSet(this), "TContato"))
{
    // With one transaction for all of them, a list reread after a post sees the row before
    // anything is committed, and a rollback to m_ponto also covers what was written through these
    // datasets.
    for (QueryDataSet *dados :
         { m_atendimentoCadastro, m_atendimentoConsulta, m_pedido, m_consultaPedido, m_assistencia,
           m_consultaAssistencia, m_consultaMotivoNVenda, m_anexo, m_rota, m_clienteRegiao, m_contato })
        dados->setTransaction(&context.transaction());

    m_atendimentoCadastro->setSql(u"SELECT ID_ATENDIMENTO, DH_INICIO, DH_CONCLUSAO, TP_MODALIDADE_ATENDIMENTO, "
                                  "COMENTARIO, ID_CONTATO, ID_PESSOA, ID_ROTA, ID_REGIAO, LATITUDE, LONGITUDE, "
                                  "ID_SINCRONISMO FROM ATENDIMENTO WHERE ID_ATENDIMENTO = :PID_ATENDIMENTO"_s);
    m_atendimentoCadastro->setUpdateTable(u"ATENDIMENTO"_s);
    m_atendimentoCadastro->setKeyFields(u"ID_ATENDIMENTO"_s);
    m_atendimentoCadastro->addCallback(DataSetCallback::NewRecord,
                                       [this](DataSet &atendimento) { novoAtendimento(atendimento); });
    m_dsAtendimentos->setAutoEdit(false);
    // A refusal of the comment's text names it as the screen does.
    connect(m_atendimentoCadastro, &DataSet::afterOpen, this, [](DataSet *atendimento) {
        if (Field *comentario = atendimento->findField(u"COMENTARIO"_s))
            comentario->setDisplayLabel(u"Comentário"_s);
    });

    m_atendimentoConsulta->setSql(SqlConsulta());
    // BO_ROTA is worked out per row from NR_ROTEIRO, so a query handed to AbrirConsulta has to
    // select NR_ROTEIRO as well.
    m_atendimentoConsulta->addCalculatedField({ u"BO_ROTA"_s, FieldType::String, 1 });
    m_atendimentoConsulta->addCallback(DataSetCallback::CalcFields, [](DataSet &lista) {
        lista.fieldByName(u"BO_ROTA").setAsString(BoRota(lista.fieldByName(u"NR_ROTEIRO").value()));
    });
    // The filter panel finds a typed condition's field by its label.
    connect(m_atendimentoConsulta, &DataSet::afterOpen, this, [](DataSet *lista) {
        // findField lets a filter field that the current query does not select pass without an
        // error.
        for (const TFieldFilter &campo : CamposFiltro())
            if (Field *field = lista->findField(campo.FieldName))
                field->setDisplayLabel(campo.DisplayLabel);
    });

    m_pedido->setSql(sqlPedido(u"WHERE P.ID_PEDIDO = :PID_PEDIDO"_s));
    // The select joins three more tables for their names; only PEDIDO is written, by its key.
    m_pedido->setUpdateTable(u"PEDIDO"_s);
    m_pedido->setKeyFields(u"ID_PEDIDO"_s);
    m_pedido->addCallback(DataSetCallback::NewRecord, [this](DataSet &pedido) { novoPedido(pedido); });
    m_consultaPedido->setSql(
        sqlPedido(u"WHERE P.ID_ATENDIMENTO = :PID_ATENDIMENTO ORDER BY P.DT_PEDIDO, P.ID_PEDIDO"_s));
    m_assistencia->setSql(u"SELECT A.*, CAST('' AS VARCHAR(1)) AS SELECTED FROM ASSISTENCIA A "
                          "WHERE A.ID_ASSISTENCIA = :PID_ASSISTENCIA"_s);
    m_assistencia->setUpdateTable(u"ASSISTENCIA"_s);
    m_assistencia->setKeyFields(u"ID_ASSISTENCIA"_s);
    AtendimentoAssistenciaRegras::MostrarDataEHora(*m_assistencia);
    // The new request is tied to the call and customer shown at the moment of the append, so the
    // call must be loaded first; with none shown both links would be 0.
    m_assistencia->addCallback(DataSetCallback::NewRecord, [this](DataSet &assistencia) {
        assistencia.fieldByName(u"ID_ASSISTENCIA").setValue(m_context.GerarNovoId());
        assistencia.fieldByName(u"ID_PESSOA").setValue(idPessoa());
        assistencia.fieldByName(u"ID_ATENDIMENTO").setValue(idAtendimento());
        assistencia.fieldByName(u"DT_ASSISTENCIA").setValue(m_context.now());
        assistencia.fieldByName(u"ID_REGIAO").setValue(m_context.idRegiaoLogado());
    });
    // The join gives one row per product and DISTINCT folds the equal ones. A request with three
    // products, two with reason X and one with reason Y, shows as two rows, X and Y, both with the
    // same ID_ASSISTENCIA.
    m_consultaAssistencia->setSql(
        u"SELECT DISTINCT A.ID_ASSISTENCIA, A.DT_ASSISTENCIA, AP.MOTIVO, A.SITUACAO, A.CARGA, "
        "A.ORDEM_PRODUCAO, CAST('' AS VARCHAR(1)) AS SELECTED FROM ASSISTENCIA A "
        "LEFT JOIN ASSISTENCIA_PRODUTO AP ON AP.ID_ASSISTENCIA = A.ID_ASSISTENCIA "
        "WHERE A.ID_ATENDIMENTO = :PID_ATENDIMENTO"_s);
    m_consultaMotivoNVenda->setSql(
        u"SELECT AM.ID_MOTIVO, AM.ID_ATENDIMENTO, AM.ID_SINCRONISMO, M.DS_MOTIVO, "
        "CAST('' AS VARCHAR(1)) AS SELECTED FROM ATENDIMENTO_MOTIVO_NVENDA AM "
        "JOIN MOTIVO_NAO_VENDA M ON M.ID_MOTIVO = AM.ID_MOTIVO WHERE AM.ID_ATENDIMENTO = :PID_ATENDIMENTO"_s);
    m_consultaMotivoNVenda->setUpdateTable(u"ATENDIMENTO_MOTIVO_NVENDA"_s);
    // The key needs both fields, because the same reason can be given on many calls.
    m_consultaMotivoNVenda->setKeyFields(u"ID_MOTIVO;ID_ATENDIMENTO"_s);
    // The attachments frame's card fields that ANEXO has not: kept in the rows, never written.
    m_anexo->setSql(u"SELECT ID_ANEXO, DS_ANEXO, NOME_ARQUIVO, TP_CONTEUDO, TAMANHO_ARQUIVO, CONTEUDO, "
                    "ID_ATENDIMENTO, ID_MENSAGEM, ID_SINCRONISMO, "
                    "CAST(NULL AS TIMESTAMP) AS DH_MODIFICACAO_ARQUIVO, CAST(NULL AS VARCHAR(30)) AS SENHA, "
                    "CAST(NULL AS VARCHAR(250)) AS USUARIO_INCLUIU, CAST(NULL AS VARCHAR(250)) AS TAGS "
                    "FROM ANEXO WHERE ID_ATENDIMENTO = :PID_ATENDIMENTO"_s);
    m_anexo->setUpdateTable(u"ANEXO"_s);
    m_anexo->setKeyFields(u"ID_ANEXO"_s);
    m_anexo->addCallback(DataSetCallback::NewRecord, [this](DataSet &anexo) {
        anexo.fieldByName(u"ID_ANEXO").setValue(m_context.GerarNovoId());
        anexo.fieldByName(u"ID_ATENDIMENTO").setValue(idAtendimento());
        // The description carries the customer's key: for customer 42 it is "AnexoClienteID42".
        anexo.fieldByName(u"DS_ANEXO").setAsString(u"AnexoClienteID"_s + QString::number(idPessoa()));
    });
    // The route of the day of the logged region (not any of its routes).
    m_rota->setSql(u"SELECT ID_ROTA, DS_ROTA FROM ROTA WHERE ID_REGIAO = :PID_REGIAO "
                   "AND :AGORA BETWEEN DT_INICIO_ROTA AND DT_FINAL_ROTA ORDER BY DT_INICIO_ROTA, ID_ROTA"_s);
    // Both conditions must hold, so a customer who exists but belongs to another region gives no
    // row.
    m_clienteRegiao->setSql(u"SELECT C.ID_PESSOA, C.RAZAO_SOCIAL, C.FANTASIA, R.ID_REGIAO, R.DS_REGIAO "
                            "FROM CLIENTE C JOIN REGIAO R ON R.ID_REGIAO = C.ID_REGIAO "
                            "WHERE C.ID_PESSOA = :PID_PESSOA AND C.ID_REGIAO = :PID_REGIAO"_s);
    m_contato->setSql(u"SELECT ID_CONTATO, DS_NOME FROM CONTATO WHERE ID_CONTATO = :PID_CONTATO"_s);

    // The lists drive the single-row datasets: the current list row decides which order or request
    // TPedido and TAssistencia hold.
    connect(m_consultaPedido, &DataSet::afterScroll, this, [this] { SeguirPedido(); });
    connect(m_consultaAssistencia, &DataSet::afterScroll, this, [this] { SeguirAssistencia(); });
    // Rereading the list after a post brings in the stored values. The list's scroll then reopens
    // TPedido through SeguirPedido, so code that still needs the posted order should keep its key
    // instead of relying on the current row.
    connect(m_pedido, &DataSet::afterPost, this, [this] {
        reabrir(*m_consultaPedido, { { u"PID_ATENDIMENTO"_s, idAtendimento() } });
    });
    connect(m_assistencia, &DataSet::afterPost, this, [this] {
        reabrir(*m_consultaAssistencia, { { u"PID_ATENDIMENTO"_s, idAtendimento() } });
    });
}

TAtendimentoDados::~TAtendimentoDados() = default;

qint64 TAtendimentoDados::idAtendimento() const
{
    // 0 stands for "no call"; the item queries get it as their key like any other value.
    return temLinhas(*m_atendimentoCadastro) ? m_atendimentoCadastro->fieldByName(u"ID_ATENDIMENTO").asLargeInt() : 0;
}

qint64 TAtendimentoDados::idPessoa() const
{
    return temLinhas(*m_atendimentoCadastro) ? m_atendimentoCadastro->fieldByName(u"ID_PESSOA").asLargeInt() : 0;
}

bool TAtendimentoDados::Editando() const
{
    // This is about the call record; the order's own edit state is not looked at.
    return m_atendimentoCadastro->isEditing();
}

void TAtendimentoDados::SalvarTransacao()
{
    m_ponto.set();
}

void TAtendimentoDados::VoltarTransacao()
{
    m_ponto.rollback();
}

void TAtendimentoDados::RecarregarAtendimento()
{
    // The items are reread before the signal, so the call screen already has the new rows when it
    // is brought to the front.
    TAtendimentoCadastroAfterScroll();
    emit pedidoDevolvido();
}

void TAtendimentoDados::gravarLog(const QString &linha) const
{
    // The log function is optional and empty by default, so it is tested before the call.
    if (m_gravarLog)
        m_gravarLog(linha);
}

void TAtendimentoDados::AbrirConsulta(const QString &sql)
{
    m_atendimentoConsulta->close();
    m_atendimentoConsulta->setSql(sql);
    // The parameter is set after the new text, since it belongs to that query; the text given must
    // contain :PID_REGIAO.
    m_atendimentoConsulta->paramByName(u"PID_REGIAO").setValue(m_context.idRegiaoLogado());
    m_atendimentoConsulta->open();
}

void TAtendimentoDados::AbrirAtendimento(const QVariant &id)
{
    // The item lists still show the previous call after this; the caller runs
    // TAtendimentoCadastroAfterScroll() to bring them along.
    reabrir(*m_atendimentoCadastro, { { u"PID_ATENDIMENTO"_s, id } });
}

void TAtendimentoDados::TAtendimentoCadastroAfterScroll()
{
    // Orders and requests go through ReabrirItens because a single-row dataset follows each of
    // them; reasons and attachments have no follower and are simply reopened. The signal comes
    // last, when the four lists belong to the same call.
    const QVariant id = idAtendimento();
    ReabrirItens(*m_consultaPedido);
    ReabrirItens(*m_consultaAssistencia);
    reabrir(*m_consultaMotivoNVenda, { { u"PID_ATENDIMENTO"_s, id } });
    reabrir(*m_anexo, { { u"PID_ATENDIMENTO"_s, id } });
    emit itensRecarregados();
}

void TAtendimentoDados::ReabrirItens(QueryDataSet &lista)
{
    reabrir(lista, { { u"PID_ATENDIMENTO"_s, idAtendimento() } });
    // An empty list has no row to scroll to, so the signal is sent by hand. Without it, going from
    // a call with order 7 to a call without orders would leave TPedido on order 7, open to being
    // edited or removed under the wrong call.
    if (lista.isEmpty())
        emit lista.afterScroll(&lista);
}

void TAtendimentoDados::ReabrirMotivos()
{
    reabrir(*m_consultaMotivoNVenda, { { u"PID_ATENDIMENTO"_s, idAtendimento() } });
}

void TAtendimentoDados::SeguirPedido()
{
    // With no current row the parameter is null, and a comparison with null matches nothing in
    // SQL, so TPedido ends up open and empty.
    reabrir(*m_pedido,
            { { u"PID_PEDIDO"_s,
                temLinhas(*m_consultaPedido) ? m_consultaPedido->fieldByName(u"ID_PEDIDO").value() : QVariant() } });
}

void TAtendimentoDados::SeguirAssistencia()
{
    // Two list rows of one request, split by their reasons, lead to the same record here.
    reabrir(*m_assistencia,
            { { u"PID_ASSISTENCIA"_s,
                temLinhas(*m_consultaAssistencia) ? m_consultaAssistencia->fieldByName(u"ID_ASSISTENCIA").value()
                                                  : QVariant() } });
}

void TAtendimentoDados::novoAtendimento(DataSet &atendimento)
{
    atendimento.fieldByName(u"ID_ATENDIMENTO").setValue(m_context.GerarNovoId());
    atendimento.fieldByName(u"DH_INICIO").setValue(m_context.now());
    // Without a logged region the append is refused from inside the callback, before a region or
    // route is filled in.
    if (m_context.idRegiaoLogado() == 0)
        throw Exception(u"Região não encontrada!"_s);
    atendimento.fieldByName(u"ID_REGIAO").setValue(m_context.idRegiaoLogado());
    // The route is taken from m_rota as it stands; it is not opened here, so AbrirRota() has to
    // run before the append or the call starts without a route.
    if (temLinhas(*m_rota))
        atendimento.fieldByName(u"ID_ROTA").setValue(m_rota->fieldByName(u"ID_ROTA").value());
}

// A new order of the call; its modality and payment conditions are the order editor's.
void TAtendimentoDados::novoPedido(DataSet &pedido)
{
    // Key and number come from two separate draws; do not expect them to be equal.
    pedido.fieldByName(u"ID_PEDIDO").setValue(m_context.GerarNovoId());
    pedido.fieldByName(u"NR_PEDIDO").setValue(m_context.GerarNovoId());
    pedido.fieldByName(u"CD_EMPRESA").setValue(m_idEmpresaLogado);
    pedido.fieldByName(u"ID_REGIAO").setValue(m_context.idRegiaoLogado());
    pedido.fieldByName(u"ID_ATENDIMENTO").setValue(idAtendimento());
    // The customer is copied as it is now. If the call's customer changes later,
    // AtualizaPessoaDosItens() carries the change to the orders.
    pedido.fieldByName(u"ID_PESSOA").setValue(idPessoa());
    pedido.fieldByName(u"DT_PEDIDO").setValue(m_context.now());
    pedido.fieldByName(u"SITUACAO").setAsString(u"DIGITADO"_s);
    pedido.fieldByName(u"BO_CLIENTE_RETIRAR_PRODUTO").setAsString(u"N"_s);
}

bool TAtendimentoDados::AbrirRota()
{
    // BETWEEN includes both ends, and overlapping routes are sorted by their start: with routes
    // for days 1 to 10 and 5 to 15, day 7 makes the one starting on day 1 current.
    m_rota->close();
    m_rota->paramByName(u"PID_REGIAO").setValue(m_context.idRegiaoLogado());
    m_rota->paramByName(u"AGORA").setValue(m_context.now());
    m_rota->open();
    return !m_rota->isEmpty();
}

QString TAtendimentoDados::DsRota() const
{
    // Reads the route AbrirRota() left open; before that call the name is empty.
    return temLinhas(*m_rota) ? m_rota->fieldByName(u"DS_ROTA").asString() : QString();
}

bool TAtendimentoDados::AbrirClienteRegiao()
{
    m_clienteRegiao->close();
    m_clienteRegiao->paramByName(u"PID_PESSOA").setValue(idPessoa());
    m_clienteRegiao->paramByName(u"PID_REGIAO").setValue(m_context.idRegiaoLogado());
    m_clienteRegiao->open();
    return !m_clienteRegiao->isEmpty();
}

QString TAtendimentoDados::AbrirContato()
{
    // A call without a contact passes null, which matches no row and gives the empty name.
    reabrir(*m_contato, { { u"PID_CONTATO"_s, m_atendimentoCadastro->fieldByName(u"ID_CONTATO").value() } });
    return m_contato->isEmpty() ? QString() : m_contato->fieldByName(u"DS_NOME").asString();
}

QString TAtendimentoDados::NomeUsuarioPrincipal() const
{
    // One fetch only: the first row flagged as main user gives the name.
    FbStatement usuario(m_context.transaction(), u"SELECT NOME FROM USUARIO WHERE BO_USUARIO_PRINCIPAL = 'S'"_s);
    usuario.open();
    return usuario.fetch() ? usuario.getString(0) : QString();
}

bool TAtendimentoDados::ClienteDaRegiao() const
{
    // The namespace is spelled out because the method's own name hides the rule of the same name,
    // in spite of the using directive.
    return AtendimentoRegras::ClienteDaRegiao(m_context.transaction(), idPessoa(), m_context.idRegiaoLogado());
}

QString TAtendimentoDados::VerificaMinimoRegiao() const
{
    return AtendimentoRegras::VerificaMinimoRegiao(m_context.transaction(), idAtendimento(), m_context.idRegiaoLogado(),
                                                   m_idEmpresaLogado);
}

bool TAtendimentoDados::FiltroExiste(const QString &nome) const
{
    return AtendimentoRegras::FiltroExiste(m_context.transaction(), nome);
}

void TAtendimentoDados::EscreverMotivos(const QList<qint64> &motivos)
{
    // The rule gets the transaction, not the dataset, so the open list learns of the new reasons
    // only by being read again.
    GravarMotivos(m_context.transaction(), idAtendimento(), motivos);
    ReabrirMotivos();
}

void TAtendimentoDados::AtualizaPessoaDosItens()
{
    // Without the customer check an emptied customer would be written to the items as 0. The open
    // lists are not reread here.
    if (Editando() && idPessoa() != 0 && (temLinhas(*m_consultaPedido) || temLinhas(*m_consultaAssistencia)))
        AtendimentoRegras::AtualizaPessoaDosItens(m_context.transaction(), idAtendimento(), idPessoa());
}

void TAtendimentoDados::Concluir()
{
    // Only fills the fields, so the call must already be in edit and the caller posts it. The
    // region becomes the logged one even if the call was started under another.
    m_atendimentoCadastro->fieldByName(u"DH_CONCLUSAO").setValue(m_context.now());
    m_atendimentoCadastro->fieldByName(u"ID_REGIAO").setValue(m_context.idRegiaoLogado());
}

void TAtendimentoDados::ExcluirAtendimento(const TLog &log)
{
    // The open datasets are not touched here and keep showing the call until the caller reads them
    // again.
    AtendimentoRegras::ExcluirAtendimento(m_context.transaction(), idAtendimento(), log);
}

void TAtendimentoDados::ExcluirPedido(const TLog &log)
{
    // The order removed is the one in TPedido, which follows the list's current row. The rule
    // receives m_ponto, the same savepoint object the editors use, so do not call this while an
    // editor still counts on being able to roll back to its own point.
    AtendimentoRegras::ExcluirPedido(m_context.transaction(), m_ponto, m_pedido->fieldByName(u"ID_PEDIDO").asLargeInt(),
                                     log);
}

void TAtendimentoDados::ExcluirAssistencia()
{
    AtendimentoRegras::ExcluirAssistencia(m_context.transaction(), m_ponto,
                                          m_assistencia->fieldByName(u"ID_ASSISTENCIA").asLargeInt());
}
