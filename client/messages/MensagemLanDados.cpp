/*
 * Keeps one message as three datasets (message, recipients, attachments) that share a single
 * transaction, with the rules for changing them. NovaMensagem, ResponderMensagem or
 * VisualizarMensagem comes first and settles which message id is open and whether it may be
 * edited. Rows posted while writing stay uncommitted until Enviar validates and commits them or
 * Cancelar rolls them back; VisualizarMensagem commits its read mark itself. Recipient and
 * attachment rows take their message id from the current message row, so that row must exist
 * before they are added.
 */
#include "client/messages/MensagemLanDados.h"

#include "platform/Exception.h"
#include "platform/core/Windows1252.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/Savepoint.h"
#include "qn/archive/QNAttachmentRules.h"

using namespace Qt::StringLiterals;

namespace {

const QString Quebra = u"\r\n"_s;

QString textoDe(const QByteArray &bytes)
{
    return Windows1252::decode(bytes);
}

} // namespace

// Without a user row the result keeps its defaults, all false. Otherwise the writing actions
// follow podeAlterar, while forwarding and replying follow its opposite. Reading a received
// message without attachments gives Encaminhar, Responder and ResponderTodos and nothing else;
// from another box, only Encaminhar.
THabilitacaoMensagemLan HabilitarAcoes(bool usuarioEncontrado, bool podeAlterar, const QString &caixa, bool temAnexos)
{
    THabilitacaoMensagemLan h;
    if (!usuarioEncontrado)
        return h;
    const bool escrevendo = podeAlterar;
    h.Enviar = h.Pessoas = h.AdicionarUsuario = h.RemoverDestinatario = h.AdicionarAnexo = h.Digitalizar = h.Login
        = escrevendo;
    h.Encaminhar = !escrevendo;
    h.Responder = h.ResponderTodos = !escrevendo && caixa == MensagemRegras::CaixaRecebida;
    h.RemoverAnexo = escrevendo && temAnexos;
    h.SalvarAnexo = h.SalvarTodos = h.VisualizarAnexo = temAnexos;
    return h;
}

TMensagemLanDados::TMensagemLanDados(const TDataContext &context, TUsuarioMensagem usuario, QObject *parent)
    : QObject(parent)
    , m_TMensagem(new QueryDataSet(this))
    , m_TDestino(new QueryDataSet(this))
    , m_TAnexo(new QueryDataSet(this))
    , m_dsMensagem(new DataSource(m_TMensagem, this))
    , m_dsDestino(new DataSource(m_TDestino, this))
    , m_dsAnexo(new DataSource(m_TAnexo, this))
    , m_context(context)
    , m_usuario(std::move(usuario))
    , m_transacao(std::make_unique<FbTransaction>(context.attachment()))
{
    m_TMensagem->setObjectName(u"TMensagem"_s);
    m_TMensagem->setTransaction(m_transacao.get());
    m_TMensagem->setSql(u"SELECT ID_MENSAGEM, ID_ATENDIMENTO, ID_REMETENTE, DH_ENVIO, TIPO_MENSAGEM, ASSUNTO, TEXTO, "
                        u"DH_MENSAGEM, PRIORIDADE_MENSAGEM, ID_SINCRONISMO FROM MENSAGEM "
                        u"WHERE ID_MENSAGEM = :ID_MENSAGEM"_s);
    m_TMensagem->setUpdateTable(u"MENSAGEM"_s);
    m_TMensagem->setKeyFields(u"ID_MENSAGEM"_s);
    m_dsMensagem->setAutoEdit(false);
    m_TDestino->setObjectName(u"TDestino"_s);
    m_TDestino->setTransaction(m_transacao.get());
    m_TDestino->setSql(u"SELECT ID_MENSAGEMDESTINO, ID_MENSAGEM, ID_DESTINATARIO, NOME_EMAIL, EMAIL, DH_RECEBIMENTO, "
                       u"DH_LEITURA, BO_LIDA, ID_SINCRONISMO FROM MENSAGEM_DESTINO "
                       u"WHERE ID_MENSAGEM = :ID_MENSAGEM"_s);
    m_TDestino->setUpdateTable(u"MENSAGEM_DESTINO"_s);
    m_TDestino->setKeyFields(u"ID_MENSAGEMDESTINO"_s);
    m_TAnexo->setObjectName(u"TAnexo"_s);
    m_TAnexo->setTransaction(m_transacao.get());
    // The attachments frame's card fields that ANEXO has not (TAMANHO_ARQUIVO
    // stays empty): kept in the rows, never written.
    m_TAnexo->setSql(
        u"SELECT ID_ANEXO, DS_ANEXO, NOME_ARQUIVO, TP_CONTEUDO, TAMANHO_ARQUIVO, CONTEUDO, ID_ATENDIMENTO, "
        u"ID_MENSAGEM, ID_SINCRONISMO, CAST(NULL AS DOUBLE PRECISION) AS TAMANHO_KB, "
        u"CAST(NULL AS TIMESTAMP) AS DH_MODIFICACAO_ARQUIVO, CAST(NULL AS VARCHAR(30)) AS SENHA, "
        u"CAST(NULL AS VARCHAR(250)) AS USUARIO_INCLUIU, CAST(NULL AS VARCHAR(250)) AS TAGS "
        u"FROM ANEXO WHERE ID_MENSAGEM = :ID_MENSAGEM"_s);
    m_TAnexo->setUpdateTable(u"ANEXO"_s);
    m_TAnexo->setKeyFields(u"ID_ANEXO"_s);
    // Rows added here or by the attachments frame.
    m_TAnexo->addCallback(DataSetCallback::NewRecord, [this](DataSet &anexo) {
        // Key and owner are set as the row is created, so AdicionarAnexo need not supply them.
        // idMensagem is read at that moment, which ties the row to the message then open.
        anexo.fieldByName(u"ID_ANEXO").setValue(m_context.GerarNovoId());
        anexo.fieldByName(u"ID_MENSAGEM").setValue(idMensagem());
    });

    FbStatement consulta(*m_transacao, u"SELECT NOME, LOGIN FROM USUARIO WHERE ID_USUARIO = :ID_USUARIO"_s);
    consulta.setInt64(u"ID_USUARIO", m_usuario.ID_USUARIO);
    consulta.open();
    // Stays false when the user has no row: NovaMensagem and ResponderMensagem then return without
    // opening a message, and Habilitacao disables every action.
    m_usuarioEncontrado = consulta.fetch();
}

// Members are destroyed before QObject deletes its children, so datasets left to their parent
// would outlive m_transacao. Deleting a child here also takes it off the parent's list, so it is
// not deleted twice.
TMensagemLanDados::~TMensagemLanDados()
{
    // The datasets go before the transaction they read in.
    delete m_TMensagem;
    delete m_TDestino;
    delete m_TAnexo;
}

void TMensagemLanDados::abrir(const QVariant &id)
{
    for (QueryDataSet *dados : { m_TMensagem, m_TDestino, m_TAnexo }) {
        dados->close();
        dados->paramByName(u"ID_MENSAGEM").setValue(id);
        dados->open();
    }
}

// The message's controls take typing only while it is written.
void TMensagemLanDados::setPodeAlterar(bool podeAlterar)
{
    m_podeAlterar = podeAlterar;
    m_dsMensagem->setAutoEdit(podeAlterar);
}

// Opens the datasets on the new id before appending, so that a later close and open, as in
// AdicionarUsuarios, reads this message's rows again. Leaves the row unposted: the caller fills in
// the rest and posts it.
void TMensagemLanDados::novaLinhaMensagem(const QString &tipo, const QDateTime &dhMensagem)
{
    const QVariant id = m_context.GerarNovoId();
    abrir(id);
    m_TMensagem->append();
    m_TMensagem->fieldByName(u"ID_MENSAGEM").setValue(id);
    m_TMensagem->fieldByName(u"ID_REMETENTE").setValue(m_usuario.ID_USUARIO);
    m_TMensagem->fieldByName(u"DH_ENVIO").setAsDateTime(m_context.now());
    m_TMensagem->fieldByName(u"DH_MENSAGEM").setAsDateTime(dhMensagem);
    m_TMensagem->fieldByName(u"TIPO_MENSAGEM").setAsString(tipo);
}

void TMensagemLanDados::NovaMensagem(const QString &assunto, const QString &texto)
{
    if (!m_usuarioEncontrado)
        return;
    setPodeAlterar(true);
    m_caixa.clear();
    // A new message is dated at midnight of today, whereas an answer carries the current time;
    // DH_ENVIO holds the current time in both.
    novaLinhaMensagem(u"EMAIL"_s, QDateTime(m_context.today(), QTime(0, 0)));
    m_TMensagem->fieldByName(u"PRIORIDADE_MENSAGEM").setAsString(u"1"_s);
    m_TMensagem->fieldByName(u"ASSUNTO").setAsString(assunto);
    setTexto(Quebra + texto);
    m_TMensagem->post();
    m_titulo = m_usuario.NOME + u" - Nova Mensagem"_s;
}

// The order matters: read the original, open the datasets on a new id, post the message row, then
// copy attachments and recipients under it. The original is read through separate statements
// because abrir moves the datasets to the new message. A failure inside the try block ends in
// Cancelar, so no half-made answer remains.
void TMensagemLanDados::ResponderMensagem(const QString &tipoOperacao, const QVariant &id)
{
    static const QStringList tipos = { u"RESPONDER"_s, u"RESPONDER_TODOS"_s, u"ENCAMINHAR"_s };
    if (!tipos.contains(tipoOperacao)) {
        m_transacao->rollbackRetaining();
        throw Exception(u"Tipo de Operação \"%1\" invalida!"_s.arg(tipoOperacao));
    }
    if (!m_usuarioEncontrado)
        return;
    try {
        // The LEFT JOIN still finds a message whose sender has no USUARIO row; login and name are
        // then null.
        FbStatement origem(*m_transacao,
                           u"SELECT M.ASSUNTO, M.TEXTO, M.PRIORIDADE_MENSAGEM, M.ID_REMETENTE, U.LOGIN, U.NOME "
                           u"FROM MENSAGEM M LEFT JOIN USUARIO U ON U.ID_USUARIO = M.ID_REMETENTE "
                           u"WHERE M.ID_MENSAGEM = :ID_MENSAGEM"_s);
        origem.setValue(u"ID_MENSAGEM", id);
        origem.open();
        if (!origem.fetch())
            throw Exception(u"Mensagem não encontrada."_s);
        const QString assunto = origem.getString(0);
        const QString texto = textoDe(origem.getBytes(1));

        setPodeAlterar(true);
        m_caixa.clear();
        novaLinhaMensagem(u"NORMAL"_s, m_context.now());
        m_TMensagem->fieldByName(u"PRIORIDADE_MENSAGEM").setValue(origem.value(2));
        setTexto(Quebra + Quebra + Quebra + texto);
        const QString prefixo = tipoOperacao == u"ENCAMINHAR"_s ? u"ENC: "_s : u"RES: "_s;
        m_TMensagem->fieldByName(u"ASSUNTO").setAsString(prefixo + assunto);
        m_TMensagem->post();

        FbStatement anexos(*m_transacao,
                           u"SELECT DS_ANEXO, NOME_ARQUIVO, TP_CONTEUDO, CONTEUDO FROM ANEXO "
                           u"WHERE ID_MENSAGEM = :ID_MENSAGEM"_s);
        anexos.setValue(u"ID_MENSAGEM", id);
        anexos.open();
        while (anexos.fetch())
            AdicionarAnexo(anexos.getString(0), anexos.getString(1), anexos.getString(2), anexos.getBytes(3));

        // A forward starts with no recipients. Both kinds of reply begin with the original's
        // sender, read from origem, which is still on its row.
        if (tipoOperacao != u"ENCAMINHAR"_s)
            adicionarDestinatario(origem.value(3), origem.getString(4), origem.getString(5));
        if (tipoOperacao == u"RESPONDER_TODOS"_s) {
            FbStatement destinos(*m_transacao,
                                 u"SELECT ID_DESTINATARIO, EMAIL, NOME_EMAIL FROM MENSAGEM_DESTINO "
                                 u"WHERE ID_MENSAGEM = :ID_MENSAGEM"_s);
            destinos.setValue(u"ID_MENSAGEM", id);
            destinos.open();
            while (destinos.fetch()) {
                // An id that is null, 0 or negative is passed on as null, and the recipient is
                // then carried over by EMAIL and NOME_EMAIL alone.
                const bool temId = !destinos.isNull(0) && destinos.getInt64(0) > 0;
                adicionarDestinatario(temId ? destinos.value(0) : QVariant(), destinos.getString(1),
                                      destinos.getString(2));
            }
        }
        m_TDestino->first();
        m_titulo = m_TMensagem->fieldByName(u"ASSUNTO").asString();
    } catch (...) {
        Cancelar();
        throw;
    }
}

// Looks for the first recipient row whose EMAIL equals the user's login and whose BO_LIDA is "N".
// The mark is committed at once because reading does not end in Enviar, and a later Cancelar would
// take it back. When no row qualifies, as for a message already read, nothing is written.
void TMensagemLanDados::VisualizarMensagem(const QString &caixa, const QVariant &id)
{
    setPodeAlterar(false);
    m_caixa = caixa;
    abrir(id);
    m_titulo = m_usuario.NOME + u" - Mensagem: "_s + m_TMensagem->fieldByName(u"ASSUNTO").asString();
    for (m_TDestino->first(); !m_TDestino->eof(); m_TDestino->next()) {
        if (m_TDestino->fieldByName(u"EMAIL").asString() != m_usuario.LOGIN
            || m_TDestino->fieldByName(u"BO_LIDA").asString() != u"N"_s)
            continue;
        try {
            m_TDestino->edit();
            m_TDestino->fieldByName(u"BO_LIDA").setAsString(u"S"_s);
            m_TDestino->fieldByName(u"DH_RECEBIMENTO").setAsDateTime(QDateTime(m_context.today(), QTime(0, 0)));
            m_TDestino->fieldByName(u"DH_LEITURA").setAsDateTime(QDateTime(m_context.today(), QTime(0, 0)));
            m_TDestino->post();
            m_transacao->commitRetaining();
        } catch (...) {
            if (m_TDestino->isEditing())
                m_TDestino->cancel();
            m_transacao->rollbackRetaining();
            throw;
        }
        break;
    }
    m_TDestino->first();
}

// Without the recordCount call, fetchedRowCount could stop short and miss a recipient. The
// comparison is exact, case included, so callers pass the LOGIN stored in USUARIO, not the one
// typed.
bool TMensagemLanDados::jaDestinatario(const QString &login) const
{
    m_TDestino->recordCount(); // every row read
    for (int linha = 0; linha < m_TDestino->fetchedRowCount(); ++linha) {
        DataSet::RowScope escopo(*m_TDestino, linha);
        if (m_TDestino->fieldByName(u"EMAIL").asString() == login)
            return true;
    }
    return false;
}

// BO_LIDA starts as "N", the value VisualizarMensagem looks for and ContarNaoLidas counts. No
// duplicate check is made here; the methods that add by login or by id ask jaDestinatario first.
void TMensagemLanDados::adicionarDestinatario(const QVariant &idUsuario, const QString &login, const QString &nome)
{
    m_TDestino->append();
    m_TDestino->fieldByName(u"ID_MENSAGEMDESTINO").setValue(m_context.GerarNovoId());
    m_TDestino->fieldByName(u"ID_MENSAGEM").setValue(idMensagem());
    m_TDestino->fieldByName(u"BO_LIDA").setAsString(u"N"_s);
    m_TDestino->fieldByName(u"ID_DESTINATARIO").setValue(idUsuario);
    m_TDestino->fieldByName(u"EMAIL").setAsString(login);
    m_TDestino->fieldByName(u"NOME_EMAIL").setAsString(nome);
    m_TDestino->post();
}

// NaoCadastrado covers both an unknown login and a user whose BO_ENVIA_MENSAGEM is not 'S';
// pending message edits are then left unposted.
TMensagemLanDados::TResultadoLogin TMensagemLanDados::AdicionarDestinatarioLogin(const QString &login)
{
    FbStatement usuario(*m_transacao,
                        u"SELECT ID_USUARIO, LOGIN, NOME FROM USUARIO "
                        u"WHERE LOGIN = :LOGIN AND BO_ENVIA_MENSAGEM = 'S'"_s);
    usuario.setString(u"LOGIN", login);
    usuario.open();
    if (!usuario.fetch())
        return TResultadoLogin::NaoCadastrado;
    if (m_TMensagem->isEditing())
        m_TMensagem->post();
    if (jaDestinatario(usuario.getString(1)))
        return TResultadoLogin::JaDestinatario;
    adicionarDestinatario(usuario.value(0), usuario.getString(1), usuario.getString(2));
    return TResultadoLogin::Adicionado;
}

// Ids without a user and users already listed are skipped without an error. If 9 is already a
// recipient and 7 is not, the ids 7, 7, 9 return 1: the second 7 finds the row just posted.
int TMensagemLanDados::AdicionarUsuarios(const QList<QVariant> &ids)
{
    // Posted before the savepoint is set, so that rolling back to it leaves the typed message in
    // place.
    if (m_TMensagem->isEditing())
        m_TMensagem->post();
    // A failure takes back this pick only, never the message written so far.
    Savepoint ponto(*m_transacao, u"DESTINATARIOS"_s);
    int adicionados = 0;
    try {
        FbStatement usuario(*m_transacao,
                            u"SELECT ID_USUARIO, LOGIN, NOME FROM USUARIO WHERE ID_USUARIO = :ID_USUARIO"_s);
        for (const QVariant &id : ids) {
            usuario.setValue(u"ID_USUARIO", id);
            usuario.open();
            if (usuario.fetch() && !jaDestinatario(usuario.getString(1))) {
                adicionarDestinatario(usuario.value(0), usuario.getString(1), usuario.getString(2));
                ++adicionados;
            }
            usuario.close();
        }
        ponto.release();
    } catch (...) {
        if (m_TDestino->isEditing())
            m_TDestino->cancel();
        ponto.rollback();
        // The savepoint rollback undoes rows in the database, not those the dataset has in memory;
        // reopening with the same ID_MENSAGEM reads what is left.
        m_TDestino->close();
        m_TDestino->open();
        throw;
    }
    return adicionados;
}

void TMensagemLanDados::RemoverDestinatario()
{
    if (m_podeAlterar && m_TDestino->isActive() && !m_TDestino->isEmpty())
        m_TDestino->deleteRecord();
}

// ID_ANEXO and ID_MENSAGEM come from the NewRecord callback. Both names pass through SafeFileName,
// also when ResponderMensagem copies them from another message.
void TMensagemLanDados::AdicionarAnexo(const QString &descricao, const QString &nomeArquivo,
                                       const QString &tipoConteudo, const QByteArray &conteudo)
{
    m_TAnexo->append();
    m_TAnexo->fieldByName(u"DS_ANEXO").setAsString(QNAttachments::SafeFileName(descricao));
    m_TAnexo->fieldByName(u"NOME_ARQUIVO").setAsString(QNAttachments::SafeFileName(nomeArquivo));
    m_TAnexo->fieldByName(u"TP_CONTEUDO").setAsString(tipoConteudo);
    m_TAnexo->fieldByName(u"CONTEUDO").setValue(conteudo);
    m_TAnexo->post();
}

void TMensagemLanDados::RemoverAnexo()
{
    if (m_podeAlterar && m_TAnexo->isActive() && !m_TAnexo->isEmpty())
        m_TAnexo->deleteRecord();
}

// Answers the first refusal only. Whitespace counts as nothing: a new message without text holds
// just its leading line break, trims to empty and is refused.
QString TMensagemLanDados::Validar() const
{
    if (m_TDestino->isEmpty())
        return u"Informe ao menos um destinatário para a mensagem."_s;
    if (m_TMensagem->fieldByName(u"ASSUNTO").asString().trimmed().isEmpty())
        return u"Informe o assunto para a mensagem."_s;
    if (Texto().trimmed().isEmpty())
        return u"Informe o conteúdo para a mensagem."_s;
    return {};
}

void TMensagemLanDados::postarPendentes()
{
    for (QueryDataSet *dados : { m_TMensagem, m_TDestino, m_TAnexo })
        if (dados->isEditing())
            dados->post();
}

// Pending edits are posted before validation, so the checks and the commit see the same values. A
// refusal throws without rolling back, so the message can be completed and sent again.
void TMensagemLanDados::Enviar()
{
    postarPendentes();
    const QString erro = Validar();
    if (!erro.isEmpty())
        throw Exception(erro);
    m_transacao->commitRetaining();
    // Reached only when the commit succeeds, so a failed commit leaves the message unsent and
    // still editable.
    m_enviada = true;
}

// Edits are cancelled first, then posted rows are rolled back, and last the datasets are closed,
// since they could still show rows that no longer exist. Committed work, such as a sent message or
// a read mark, stays. Afterwards idMensagem is null and Texto empty.
void TMensagemLanDados::Cancelar()
{
    for (QueryDataSet *dados : { m_TMensagem, m_TDestino, m_TAnexo })
        if (dados->isEditing())
            dados->cancel();
    m_transacao->rollbackRetaining();
    for (QueryDataSet *dados : { m_TMensagem, m_TDestino, m_TAnexo })
        dados->close();
}

QVariant TMensagemLanDados::idMensagem() const
{
    return m_TMensagem->isActive() ? m_TMensagem->fieldByName(u"ID_MENSAGEM").value() : QVariant();
}

QString TMensagemLanDados::NomeRemetente() const
{
    if (!m_TMensagem->isActive() || m_TMensagem->isEmpty())
        return {};
    FbStatement consulta(*m_transacao, u"SELECT NOME FROM USUARIO WHERE ID_USUARIO = :ID_USUARIO"_s);
    consulta.setValue(u"ID_USUARIO", m_TMensagem->fieldByName(u"ID_REMETENTE").value());
    consulta.open();
    return consulta.fetch() ? consulta.getString(0) : QString();
}

QString TMensagemLanDados::Texto() const
{
    if (!m_TMensagem->isActive() || m_TMensagem->isEmpty())
        return {};
    return textoDe(m_TMensagem->fieldByName(u"TEXTO").asBytes());
}

// Puts the message into edit when needed but does not post; that is left to the caller or to
// postarPendentes. The encoding must match the decoding in textoDe.
void TMensagemLanDados::setTexto(const QString &texto)
{
    if (!m_TMensagem->isEditing())
        m_TMensagem->edit();
    m_TMensagem->fieldByName(u"TEXTO").setValue(Windows1252::encode(texto, u"TEXTO"_s));
}

// Once sent, a message counts as read-only here although m_podeAlterar stays true: the writing
// actions go false and Encaminhar goes true, while Responder stays false because m_caixa is empty
// for a message written here.
THabilitacaoMensagemLan TMensagemLanDados::Habilitacao() const
{
    const bool temAnexos = m_TAnexo->isActive() && !m_TAnexo->isEmpty();
    return HabilitarAcoes(m_usuarioEncontrado, m_podeAlterar && !m_enviada, m_caixa, temAnexos);
}
