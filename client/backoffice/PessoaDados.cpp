/*
 * Holds the register's data sets on one transaction and ties them in a tree: the customer drives
 * its addresses and contacts, and the selected address or contact drives its own phones and
 * e-mails. The constructor sets how each list is read, then `editavel` makes it writable and gives
 * new rows their key and defaults. A contact lives in two sets, its data in CONTATO and its link
 * to the customer in CLIENTE_CONTATO, and the methods for contacts keep the two in step. Rules and
 * multi-table deletions go to PessoaRegras with the keys of the current rows, so the cursor
 * positions of these sets are part of the input of many calls.
 */
#include "client/backoffice/PessoaDados.h"

#include "client/backoffice/DadosLeitura.h"
#include "client/backoffice/EnderecosCliente.h"
#include "client/shell/ClientesNaoEnviados.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "qn/utils/QNNamed.h"
#include "schema/CamposAlterados.h"

using namespace Qt::StringLiterals;

// Members are initialised in the order the header declares them, and a DataSource takes the
// pointer of its data set at once. A set must therefore stay declared before its source there, or
// the source would get a pointer not yet set.
TPessoaDados::TPessoaDados(const TDataContext &context, std::function<double()> IdRegiaoLogado, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_idRegiaoLogado(std::move(IdRegiaoLogado))
    , m_cliente(named(new QueryDataSet(this), "TCliente"))
    , m_dsClientes(named(new DataSource(m_cliente, this), "dsTBClientes"))
    , m_endereco(named(new QueryDataSet(this), "TEndereco"))
    , m_dsEndereco(named(new DataSource(m_endereco, this), "dsEndereco"))
    , m_enderecoTelefone(named(new QueryDataSet(this), "TEnderecoTelefone"))
    , m_dsEnderecoTelefone(named(new DataSource(m_enderecoTelefone, this), "dsEnderecoTelefone"))
    , m_enderecoEmail(named(new QueryDataSet(this), "TEnderecoEmail"))
    , m_dsEnderecoEmail(named(new DataSource(m_enderecoEmail, this), "dsEnderecoEmail"))
    , m_contato(named(new QueryDataSet(this), "TContato"))
    , m_contatoDados(named(new QueryDataSet(this), "TContatoDados"))
    , m_dsContatoDados(named(new DataSource(m_contatoDados, this), "dsContatoDados"))
    , m_contatoTelefone(named(new QueryDataSet(this), "TContatoTelefone"))
    , m_dsContatoTelefone(named(new DataSource(m_contatoTelefone, this), "dsContatoTelefone"))
    , m_contatoEmail(named(new QueryDataSet(this), "TContatoEmail"))
    , m_dsContatoEmail(named(new DataSource(m_contatoEmail, this), "dsContatoEmail"))
    , m_ramoAtividade(named(new QueryDataSet(this), "TRamoAtividade"))
    , m_dsRamoAtividade(named(new DataSource(m_ramoAtividade, this), "dsRamoAtividade"))
    , m_resumoCliente(named(new QueryDataSet(this), "TResumoCliente"))
{
    setObjectName(u"PessoaDados"_s);
    FbTransaction *transacao = &m_context.transaction();
    m_cliente->setTransaction(transacao);
    m_cliente->setSql(u"SELECT ID_PESSOA, TP_CLIENTE, RAZAO_SOCIAL, FANTASIA, CNPJ, CPF, RG, TP_SEXO, "
                      "ID_RAMO_ATIVIDADE_INTERNO, DT_CADASTRO, DT_FUNDACAO, AREA_FISICA_COMERCIAL, "
                      "AREA_FISICA_ESTOQUE, VL_CAPITAL, VL_RECEITA_ANUAL, NR_FUNCIONARIOS, BO_CLIENTEPOTENCIAL, "
                      "BO_CONSUMIDOR_FINAL, BO_MICROEMPREENDEDOR, SITUACAO, ID_REGIAO, BO_POSSUI_DESCONTO_ICMS, "
                      "BO_POSSUI_DESCONTO_PISCOFINS, BO_CALCULA_ICMS_SUBST, CAMPOS_ALTERADOS, ID_SINCRONISMO, "
                      "SITUACAO_COMERCIAL FROM CLIENTE WHERE ID_PESSOA = :PID_PESSOA"_s);
    m_cliente->setUpdateTable(u"CLIENTE"_s);
    m_cliente->setKeyFields(u"ID_PESSOA"_s);
    m_cliente->addCallback(DataSetCallback::NewRecord, [this](DataSet &cliente) { novoCliente(cliente); });
    // A customer made here is recorded as not sent, with its own save.
    m_cliente->addCallback(DataSetCallback::BeforePost, [this](DataSet &cliente) {
        // Only an insert is recorded; the post of an edit passes by. The record is written through
        // the customer's own transaction, so a rollback drops it together with the row.
        if (cliente.state() == DataSetState::Insert)
            ClientesNaoEnviados::Registrar(m_context.transaction(), cliente.fieldByName(u"ID_PESSOA").asLargeInt());
    });
    // The customer enters edit by an explicit call, not because a bound control was touched.
    m_dsClientes->setAutoEdit(false);

    // All the addresses, newest first, each with its city and street type.
    EnderecosCliente::TOpcoes enderecos;
    enderecos.comCidadeETipo = true;
    enderecos.recentesPrimeiro = true;
    // `m_dsClientes` is the master here, so the addresses change with the customer, and the phones
    // and e-mails with the selected address. The `editavel` calls below add what writing needs:
    // table, key and new-row defaults.
    EnderecosCliente::Ler(*m_endereco, *m_dsEndereco, *m_enderecoTelefone, *m_enderecoEmail, *transacao, enderecos,
                          m_dsClientes);
    editavel(*m_endereco, u"ENDERECO"_s, u"ID_ENDERECO"_s);
    editavel(*m_enderecoTelefone, u"TELEFONE"_s, u"ID_TELEFONE"_s);
    editavel(*m_enderecoEmail, u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s);
    // The link alone, keyed by both columns. It is a set of its own because the next list writes
    // to CONTATO only and could not insert the link.
    montarLista(*m_contato,
                u"SELECT ID_CONTATO, ID_PESSOA, ID_SINCRONISMO FROM CLIENTE_CONTATO WHERE ID_PESSOA = :ID_PESSOA"_s,
                u"CLIENTE_CONTATO"_s, u"ID_CONTATO;ID_PESSOA"_s, m_dsClientes, u"ID_PESSOA"_s);
    // The inner join is what limits the contacts to this customer. A CONTATO row posted without
    // its CLIENTE_CONTATO row would not come back on the next read, which is why `NovoContato`
    // appends both.
    montarLista(*m_contatoDados,
                u"SELECT CAST('' AS VARCHAR(1)) AS SELECTED, C.ID_CONTATO, C.DS_NOME, C.TP_STATUS, C.ID_SINCRONISMO, "
                u"C.CAMPOS_ALTERADOS, L.ID_PESSOA "
                "FROM CONTATO C JOIN CLIENTE_CONTATO L ON L.ID_CONTATO = C.ID_CONTATO "
                "WHERE L.ID_PESSOA = :ID_PESSOA ORDER BY C.ID_CONTATO DESC"_s,
                u"CONTATO"_s, u"ID_CONTATO"_s, m_dsClientes, u"ID_PESSOA"_s);
    // These follow the source of `m_contatoDados`, not that of the customer: moving to another
    // contact changes the phones and e-mails shown.
    EnderecosCliente::LerTelefonesEmails(*m_contatoTelefone, *m_contatoEmail, *m_dsContatoDados, u"ID_CONTATO"_s,
                                         *transacao, true);
    editavel(*m_contatoTelefone, u"TELEFONE"_s, u"ID_TELEFONE"_s);
    editavel(*m_contatoEmail, u"ENDERECO_EMAIL"_s, u"ID_ENDERECO_EMAIL"_s);

    m_ramoAtividade->setTransaction(transacao);
    m_ramoAtividade->setSql(u"SELECT ID_RAMO_ATIVIDADE_INTERNO, DS_RAMO_ATIVIDADE_INTERNO FROM RAMO_ATIVIDADE_INTERNO "
                            "ORDER BY DS_RAMO_ATIVIDADE_INTERNO"_s);
    m_resumoCliente->setTransaction(transacao);
    // Has no master: `Situacoes` sets the parameter and reads it again on each call.
    m_resumoCliente->setSql(u"SELECT SITUACAO_FISCAL, SITUACAO_CREDITO FROM CLIENTERESUMO WHERE ID_PESSOA = :ID"_s);
}

QList<QueryDataSet *> TPessoaDados::Detalhes() const
{
    // Lines of business and the summary are left out because nothing is written through them;
    // `AbrirRamos` and `Situacoes` open them on their own.
    return { m_endereco,     m_enderecoTelefone, m_enderecoEmail, m_contato,
             m_contatoDados, m_contatoTelefone,  m_contatoEmail };
}

// A list of the customer: its rows follow the master's record.
void TPessoaDados::montarLista(QueryDataSet &lista, const QString &sql, const QString &tabela, const QString &chave,
                               DataSource *mestre, const QString &campoMestre)
{
    TelasLeitura::consulta(lista, m_context.transaction(), sql, mestre, campoMestre);
    editavel(lista, tabela, chave);
}

// A list written here: its new rows take a new key and are active.
void TPessoaDados::editavel(QueryDataSet &lista, const QString &tabela, const QString &chave)
{
    lista.setUpdateTable(tabela);
    lista.setKeyFields(chave);
    // The column that receives the new key: the first of a list such as "ID_CONTATO;ID_PESSOA", or
    // the whole text when the key has one column, as in "ID_TELEFONE".
    const QString campoChave = chave.section(u';', 0, 0);
    // The link's SELECT has no TP_STATUS either, so the callback below does not fit it.
    if (&lista == m_contato)
        return; // the link takes the contact's key
    // `campoChave` is captured by value because the callback runs long after this call has
    // returned.
    lista.addCallback(DataSetCallback::NewRecord, [this, campoChave](DataSet &linha) {
        linha.fieldByName(campoChave).setValue(m_context.GerarNovoId());
        linha.fieldByName(u"TP_STATUS").setAsString(u"ATIVO"_s);
        // Only addresses have these flags. They start at "N" instead of null, so a new address is
        // of no type until the user marks one.
        if (&linha == m_endereco) {
            for (const QString &tipo :
                 { u"BO_ENDERECO_ENTREGA"_s, u"BO_ENDERECO_COBRANCA"_s, u"BO_ENDERECO_PRINCIPAL"_s,
                   u"BO_ENDERECO_RETIRADA"_s, u"BO_ENDERECO_FATURAMENTO"_s, u"BO_ENDERECO_CORRESPONDENCIA"_s })
                linha.fieldByName(tipo).setAsString(u"N"_s);
        }
    });
}

void TPessoaDados::novoCliente(DataSet &cliente)
{
    // Taken once and kept, since the row and the signal at the end must carry the same key.
    const double id = m_context.GerarNovoId();
    cliente.fieldByName(u"ID_PESSOA").setValue(id);
    cliente.fieldByName(u"DT_CADASTRO").setAsDateTime(m_context.now());
    cliente.fieldByName(u"ID_REGIAO").setValue(m_idRegiaoLogado ? m_idRegiaoLogado() : 0.0);
    cliente.fieldByName(u"SITUACAO").setAsString(u"HABILITADO"_s);
    for (const QString &campo : { u"BO_CONSUMIDOR_FINAL"_s, u"BO_CLIENTEPOTENCIAL"_s, u"BO_MICROEMPREENDEDOR"_s })
        cliente.fieldByName(campo).setAsString(u"N"_s);
    // Sent last, so whoever listens finds the key and the defaults already in the row.
    emit clienteNovo(qint64(id));
}

qint64 TPessoaDados::idPessoa() const
{
    // The set must be open before its field is looked at, hence the order of the tests. A row
    // whose key is still null also counts as no customer.
    return m_cliente->isActive() && !m_cliente->fieldByName(u"ID_PESSOA").isNull()
        ? m_cliente->fieldByName(u"ID_PESSOA").asLargeInt()
        : 0;
}

bool TPessoaDados::AbrirCliente(qint64 id)
{
    // The set is closed first so that the new parameter is read on opening. When the code does not
    // exist the set stays open and empty: the customer loaded before is gone even though the
    // result is false.
    m_cliente->close();
    m_cliente->paramByName(u"PID_PESSOA").setValue(id);
    m_cliente->open();
    return !m_cliente->isEmpty();
}

void TPessoaDados::DefinirCliente(qint64 id)
{
    // Only stores the key; nothing is read until the set is next opened. A later `AbrirCliente`
    // replaces it.
    m_cliente->paramByName(u"PID_PESSOA").setValue(id);
}

void TPessoaDados::AbrirRamos()
{
    // Closed first, so that rows added since the last opening are read.
    m_ramoAtividade->close();
    m_ramoAtividade->open();
}

TPessoaDados::TSituacoes TPessoaDados::Situacoes()
{
    TSituacoes situacoes;
    const qint64 id = idPessoa();
    // The fiscal and credit situations come from CLIENTERESUMO, the commercial one from the
    // customer's own row further down. A customer with no summary row keeps those two empty and
    // can still have the third.
    if (id != 0) {
        m_resumoCliente->close();
        m_resumoCliente->paramByName(u"ID").setValue(id);
        m_resumoCliente->open();
        if (!m_resumoCliente->isEmpty()) {
            situacoes.fiscal = m_resumoCliente->fieldByName(u"SITUACAO_FISCAL").asString();
            situacoes.credito = m_resumoCliente->fieldByName(u"SITUACAO_CREDITO").asString();
        }
    }
    if (!m_cliente->isEmpty())
        situacoes.comercial = m_cliente->fieldByName(u"SITUACAO_COMERCIAL").asString();
    return situacoes;
}

void TPessoaDados::LimparDocumentos(const QString &TP_CLIENTE)
{
    // An empty type tells nothing about which documents to drop, and outside an edit the fields
    // must not be written.
    if (TP_CLIENTE.isEmpty() || !m_cliente->isEditing())
        return;
    // "FISICA" clears just the CNPJ. Every other non-empty type is taken as a company and clears
    // CPF, RG and TP_SEXO.
    const QStringList limpar
        = TP_CLIENTE == u"FISICA" ? QStringList{ u"CNPJ"_s } : QStringList{ u"CPF"_s, u"RG"_s, u"TP_SEXO"_s };
    for (const QString &campo : limpar)
        m_cliente->fieldByName(campo).clear();
}

std::optional<PessoaRegras::TRecusa> TPessoaDados::VerificarCliente(const QVariantMap &cliente) const
{
    // A list without rows is passed on as key 0. The contact's key is read from its data, not from
    // the link, because that is the set the user moves in.
    const qint64 endereco = m_endereco->isEmpty() ? 0 : m_endereco->fieldByName(u"ID_ENDERECO").asLargeInt();
    const qint64 contato = m_contatoDados->isEmpty() ? 0 : m_contatoDados->fieldByName(u"ID_CONTATO").asLargeInt();
    return PessoaRegras::VerificaCliente(m_context.transaction(), cliente, endereco, contato);
}

void TPessoaDados::PrepararGravacao()
{
    // A negative key marks a customer made here; one with a positive key keeps the taxes it has.
    if (idPessoa() < 0) {
        const QVariantMap impostos = PessoaRegras::CopiaImpostosCidade(m_context.transaction(), idPessoa());
        // The map's keys are used as column names, so each must be in the SELECT of `m_cliente`.
        // The customer must already be in edit or insert when this runs.
        for (auto imposto = impostos.begin(); imposto != impostos.end(); ++imposto)
            m_cliente->fieldByName(imposto.key()).setValue(imposto.value());
    }
}

ClientesNaoEnviados::TEnvio TPessoaDados::EnvioCliente() const
{
    return ClientesNaoEnviados::Envio(m_context.transaction(), idPessoa());
}

bool TPessoaDados::PossuiAtendimento() const
{
    return PessoaRegras::PossuiAtendimento(m_context.transaction(), idPessoa());
}

void TPessoaDados::RemoverCliente()
{
    // The key is read from the open row, so the removal comes before the close. With the parameter
    // then cleared, ID_PESSOA is compared with null, which matches no row: the set reopens empty
    // and its lists have no customer to follow.
    PessoaRegras::RemoverCliente(m_context.transaction(), idPessoa());
    m_cliente->close();
    m_cliente->paramByName(u"PID_PESSOA").clear();
    m_cliente->open();
}

void TPessoaDados::CancelarAlteracoes()
{
    // The restore works on the tables, not through these sets, which go on showing the old values
    // until they are refreshed. The customer goes first, being the master of the addresses.
    CamposAlterados::CancelarAlteracoes(m_context.transaction(), idPessoa());
    m_cliente->refresh();
    m_endereco->refresh();
}

QVariant TPessoaDados::PedidoDoEndereco() const
{
    return PessoaRegras::PedidoDoEndereco(m_context.transaction(),
                                          m_endereco->fieldByName(u"ID_ENDERECO").asLargeInt());
}

void TPessoaDados::ExcluirEndereco()
{
    // The phones and e-mails go first, while the selected row still gives the address key. After
    // `deleteRecord` the cursor is no longer on that address.
    PessoaRegras::ExcluirListasEndereco(m_context.transaction(), m_endereco->fieldByName(u"ID_ENDERECO").asLargeInt());
    m_endereco->deleteRecord();
}

QVariant TPessoaDados::AtendimentoDoContato() const
{
    return PessoaRegras::AtendimentoDoContato(m_context.transaction(),
                                              m_contatoDados->fieldByName(u"ID_CONTATO").asLargeInt());
}

void TPessoaDados::ExcluirContato()
{
    // Same order as for an address: the key has to be read before the row is deleted.
    PessoaRegras::ExcluirListasContato(m_context.transaction(),
                                       m_contatoDados->fieldByName(u"ID_CONTATO").asLargeInt());
    m_contatoDados->deleteRecord();
    // The link was removed in the database and not through `m_contato`, so that set is read again
    // to let go of the row.
    m_contato->refresh();
}

void TPessoaDados::NovoContato()
{
    // The contact comes first because its NewRecord callback makes the key. The link gets no key
    // of its own and copies this one; in the other order there would be nothing to copy.
    m_contatoDados->append();
    m_contato->append();
    m_contato->fieldByName(u"ID_CONTATO").setValue(m_contatoDados->fieldByName(u"ID_CONTATO").value());
}

void TPessoaDados::EditarContato()
{
    m_contatoDados->edit();
    // The two sets have separate cursors, so the link is looked up by key instead of trusting its
    // current row. When none is found, only the contact's data goes into edit.
    if (m_contato->locate(u"ID_CONTATO", m_contatoDados->fieldByName(u"ID_CONTATO").value()))
        m_contato->edit();
}
