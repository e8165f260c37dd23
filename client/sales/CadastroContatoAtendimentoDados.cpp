/*
 * Keeps the four record sets of a new customer contact: the contact, its link to the customer, one
 * phone and one e-mail. Abrir() opens them with a fresh row in each, whose keys come from
 * NewRecord callbacks; Verificar() checks the typed values, and Gravar() posts all four under a
 * savepoint or puts everything back for another try. The sets share the context's transaction,
 * which is not committed here. The contact's key ties the rows together, so the order in which the
 * rows are created matters.
 */
#include "client/sales/CadastroContatoAtendimentoDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/sales/AtendimentoTelefoneRegras.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/data/Savepoint.h"
#include "qn/utils/QNNamed.h"

using namespace Qt::StringLiterals;

namespace {

// Common setup of the four sets: each is owned by `dono`, reads with its own query and writes to
// the one table named, finding its rows by `chaves` (separated by ";" when there are several).
QueryDataSet *tabelaContato(QObject *dono, const char *nome, const QString &sql, const QString &tabela,
                            const QString &chaves, FbTransaction &transacao)
{
    auto *dados = named(new QueryDataSet(dono), nome);
    dados->setTransaction(&transacao);
    dados->setSql(sql);
    dados->setUpdateTable(tabela);
    dados->setKeyFields(chaves);
    return dados;
}

const QString SavepointContato = u"CONTATO_ATENDIMENTO"_s;

} // namespace

// Mind the names: m_TContatoDados is the CONTATO row itself, while m_TContato is the
// CLIENTE_CONTATO link between contact and customer. The data sources come last in the list
// because they are built on the sets. Nothing is opened here.
TCadastroContatoAtendimentoDados::TCadastroContatoAtendimentoDados(const TDataContext &context, qint64 idPessoa,
                                                                   QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_idPessoa(idPessoa)
    , m_TContatoDados(tabelaContato(this, "TContatoDados",
                                    u"SELECT ID_CONTATO, DS_NOME, ID_SINCRONISMO, CAMPOS_ALTERADOS FROM CONTATO "
                                    u"WHERE ID_CONTATO = :PID_CONTATO"_s,
                                    u"CONTATO"_s, u"ID_CONTATO"_s, context.transaction()))
    , m_TContato(tabelaContato(this, "TContato",
                               u"SELECT ID_CONTATO, ID_PESSOA, ID_SINCRONISMO FROM CLIENTE_CONTATO "
                               u"WHERE ID_PESSOA = :PID_PESSOA"_s,
                               u"CLIENTE_CONTATO"_s, u"ID_CONTATO;ID_PESSOA"_s, context.transaction()))
    , m_TContatoTelefone(
          tabelaContato(this, "TContatoTelefone",
                        u"SELECT ID_TELEFONE, NUMERO, TP_TELEFONE, ID_ENDERECO, ID_CONTATO, CAMPOS_ALTERADOS, "
                        u"ID_SINCRONISMO FROM TELEFONE WHERE ID_CONTATO = :PID_CONTATO"_s,
                        u"TELEFONE"_s, u"ID_TELEFONE"_s, context.transaction()))
    , m_TContatoEmail(
          tabelaContato(this, "TContatoEmail",
                        u"SELECT ID_ENDERECO_EMAIL, ID_ENDERECO, DS_EMAIL, TP_FINALIDADE, ID_CONTATO, "
                        u"ID_SINCRONISMO, CAMPOS_ALTERADOS FROM ENDERECO_EMAIL WHERE ID_CONTATO = :PID_CONTATO"_s,
                        u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s, context.transaction()))
    , m_dsContatoDados(named(new DataSource(m_TContatoDados, this), "dsContatoDados"))
    , m_dsContatoTelefone(named(new DataSource(m_TContatoTelefone, this), "dsContatoTelefone"))
    , m_dsContatoEmail(named(new DataSource(m_TContatoEmail, this), "dsContatoEmail"))
{
    // New rows: keys from GerarNovoId, tied to the contact.
    m_TContatoDados->addCallback(DataSetCallback::NewRecord, [this](DataSet &contato) {
        contato.fieldByName(u"ID_CONTATO").setValue(qint64(m_context.GerarNovoId()));
    });
    m_TContato->addCallback(DataSetCallback::NewRecord, [this](DataSet &clienteContato) {
        // Copies the key from the contact's current row, so that row must already have been
        // appended when the link is.
        clienteContato.fieldByName(u"ID_CONTATO").setValue(m_TContatoDados->fieldByName(u"ID_CONTATO").value());
        clienteContato.fieldByName(u"ID_PESSOA").setAsLargeInt(m_idPessoa);
    });
    for (auto [dados, chave] :
         { std::pair{ m_TContatoTelefone, u"ID_TELEFONE" }, std::pair{ m_TContatoEmail, u"ID_ENDERECO_EMAIL" } }) {
        // `chave` is captured by value because the loop variable is gone when the callback runs;
        // it points to a string literal, which lives as long as the program.
        dados->addCallback(DataSetCallback::NewRecord, [this, chave = chave](DataSet &linha) {
            linha.fieldByName(chave).setValue(qint64(m_context.GerarNovoId()));
            // Takes the contact's key from the link row, not from the contact itself, so the link
            // has to be appended before the phone and the e-mail.
            linha.fieldByName(u"ID_CONTATO").setValue(m_TContato->fieldByName(u"ID_CONTATO").value());
        });
    }
}

TCadastroContatoAtendimentoDados::~TCadastroContatoAtendimentoDados() = default;

// The position in this list matters: Gravar() saves the typed values in this order and abrir()
// finds them again by index. It differs from the order in which abrir() opens the sets.
QList<QueryDataSet *> TCadastroContatoAtendimentoDados::conjuntos() const
{
    return { m_TContato, m_TContatoDados, m_TContatoTelefone, m_TContatoEmail };
}

void TCadastroContatoAtendimentoDados::Abrir()
{
    // Does nothing when the sets are already open, so a repeated call does not discard what has
    // been typed.
    if (!m_TContatoDados->isActive())
        abrir({});
}

bool TCadastroContatoAtendimentoDados::Editando() const
{
    return m_TContatoDados->isEditing();
}

// Closes and reopens each set and appends one row, then lays `valores` over the defaults set by
// NewRecord. Each set is finished before the next is appended, so a restored contact key is in
// place when the link copies it.
void TCadastroContatoAtendimentoDados::abrir(const QList<QVariantMap> &valores)
{
    m_TContato->paramByName(u"PID_PESSOA").setValue(m_idPessoa);
    // The contact first: the link and the rows below take its key.
    for (QueryDataSet *conjunto : { m_TContatoDados, m_TContato, m_TContatoTelefone, m_TContatoEmail }) {
        conjunto->close();
        conjunto->open();
        conjunto->append();
        // value() answers an empty map for an index outside the list, so with no saved values, as
        // in Abrir(), the new row keeps just its defaults.
        const QVariantMap linha = valores.value(int(conjuntos().indexOf(conjunto)));
        for (auto it = linha.cbegin(); it != linha.cend(); ++it)
            conjunto->fieldByName(it.key()).setValue(it.value());
    }
}

// Reads copies of the current values and posts nothing, so after a refusal the user can go on
// typing in the same rows.
std::optional<TelefoneEmailRegras::TRecusa> TCadastroContatoAtendimentoDados::Verificar()
{
    const QVariantMap contato = valoresRegistro(*m_TContatoDados);
    const QVariantMap telefone = valoresRegistro(*m_TContatoTelefone);
    const QVariantMap email = valoresRegistro(*m_TContatoEmail);
    return AtendimentoTelefoneRegras::VerificaContato(
        contato.value(u"DS_NOME"_s).toString(), telefone.value(u"NUMERO"_s).toString(),
        telefone.value(u"TP_TELEFONE"_s).toString(), email.value(u"DS_EMAIL"_s).toString(),
        email.value(u"TP_FINALIDADE"_s).toString());
}

void TCadastroContatoAtendimentoDados::Gravar()
{
    QList<QVariantMap> valores;
    // Copied before the first post, because after a failure abrir() closes the sets and the typed
    // values would be gone.
    for (QueryDataSet *conjunto : conjuntos())
        valores << valoresRegistro(*conjunto);
    FbTransaction &transacao = m_context.transaction();
    Savepoint ponto(transacao, SavepointContato);
    try {
        for (QueryDataSet *conjunto : conjuntos())
            conjunto->post();
        ponto.release();
    } catch (const Exception &) {
        // Undoes in the database whatever was posted before the failure, then rebuilds the four
        // rows with the typed values. The exception goes on to the caller, who still has to report
        // it.
        ponto.rollback();
        abrir(valores);
        throw;
    }
    // Reached only when all four posts went through, so a failed attempt leaves m_idContato as it
    // was.
    m_idContato = m_TContatoDados->fieldByName(u"ID_CONTATO").asLargeInt();
}

void TCadastroContatoAtendimentoDados::Cancelar()
{
    // Only rows still in edit are cancelled; rows that Gravar() has posted stay in the
    // transaction.
    for (QueryDataSet *conjunto : conjuntos())
        if (conjunto->isEditing())
            conjunto->cancel();
}
