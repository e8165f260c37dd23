#pragma once

#include "client/backoffice/PessoaRegras.h"
#include "client/shell/ClientesNaoEnviados.h"
#include "qn/appframe/DataContext.h"

#include <QObject>

#include <functional>
#include <optional>

class DataSet;
class DataSource;
class QueryDataSet;

// The people register's data without widgets: the customer (CLIENTE) with
// its addresses and their phones and e-mails, and its contacts with theirs,
// each list following its master's record, all in the context's
// transaction. The form makes the lists details of its standard data form,
// which posts and commits them with the customer.
class TPessoaDados : public QObject
{
    Q_OBJECT

public:
    // `IdRegiaoLogado` gives a new customer its region (0 without it).
    TPessoaDados(const TDataContext &context, std::function<double()> IdRegiaoLogado, QObject *parent = nullptr);

    QueryDataSet &TCliente() const { return *m_cliente; }
    QueryDataSet &TEndereco() const { return *m_endereco; }
    QueryDataSet &TEnderecoTelefone() const { return *m_enderecoTelefone; }
    QueryDataSet &TEnderecoEmail() const { return *m_enderecoEmail; }
    QueryDataSet &TContato() const { return *m_contato; }
    QueryDataSet &TContatoDados() const { return *m_contatoDados; }
    QueryDataSet &TContatoTelefone() const { return *m_contatoTelefone; }
    QueryDataSet &TContatoEmail() const { return *m_contatoEmail; }
    QueryDataSet &TRamoAtividade() const { return *m_ramoAtividade; }
    QueryDataSet &TResumoCliente() const { return *m_resumoCliente; }
    DataSource &dsTBClientes() const { return *m_dsClientes; }
    DataSource &dsEndereco() const { return *m_dsEndereco; }
    DataSource &dsEnderecoTelefone() const { return *m_dsEnderecoTelefone; }
    DataSource &dsEnderecoEmail() const { return *m_dsEnderecoEmail; }
    DataSource &dsContatoDados() const { return *m_dsContatoDados; }
    DataSource &dsContatoTelefone() const { return *m_dsContatoTelefone; }
    DataSource &dsContatoEmail() const { return *m_dsContatoEmail; }
    DataSource &dsRamoAtividade() const { return *m_dsRamoAtividade; }

    // The lists that open, post and roll back with the customer.
    QList<QueryDataSet *> Detalhes() const;

    // The customer's key; 0 when none is open.
    qint64 idPessoa() const;
    // Opens customer `id`; false when there is none.
    bool AbrirCliente(qint64 id);
    // The customer the data opens on when the form opens it.
    void DefinirCliente(qint64 id);
    // (Re)opens the list of lines of business.
    void AbrirRamos();

    // The customer's fiscal, commercial and credit situation (empty where
    // it has none).
    struct TSituacoes
    {
        QString fiscal;
        QString comercial;
        QString credito;
    };
    TSituacoes Situacoes();

    // A person has CPF, RG and sex; a company a CNPJ: what the other kind
    // had is cleared while the customer is edited.
    void LimparDocumentos(const QString &TP_CLIENTE);

    // PessoaRegras::VerificaCliente on `cliente` (the customer's values by
    // column) with the selected address and contact.
    std::optional<PessoaRegras::TRecusa> VerificarCliente(const QVariantMap &cliente) const;
    // After the checks: a new customer's taxes from its principal address's
    // city.
    void PrepararGravacao();

    bool PossuiAtendimento() const;
    // Whether the company holds the loaded customer (so it is never removed
    // here): a server key, or one made here that a send carried; or whether
    // nothing tells (ClientesNaoEnviados::TEnvio).
    ClientesNaoEnviados::TEnvio EnvioCliente() const;
    // Removes the customer with its lists and commits (PessoaRegras::
    // RemoverCliente); the register is left on no customer.
    void RemoverCliente();
    // Brings back what the server sent of the customer and commits
    // (CamposAlterados::CancelarAlteracoes), then reads it again.
    void CancelarAlteracoes();

    // The number of an order delivered to the selected address; null when none.
    QVariant PedidoDoEndereco() const;
    // Deletes the selected address with its phones and e-mails.
    void ExcluirEndereco();
    // A service call naming the selected contact; null when none.
    QVariant AtendimentoDoContato() const;
    // Deletes the selected contact with its phones, e-mails and link.
    void ExcluirContato();
    // A new contact and its link to the customer, both appended.
    void NovoContato();
    // The selected contact and its link in edit.
    void EditarContato();

signals:
    // A new customer row took this key.
    void clienteNovo(qint64 idPessoa);

private:
    void montarLista(QueryDataSet &lista, const QString &sql, const QString &tabela, const QString &chave,
                     DataSource *mestre, const QString &campoMestre);
    void editavel(QueryDataSet &lista, const QString &tabela, const QString &chave);
    void novoCliente(DataSet &cliente);

    TDataContext m_context;
    std::function<double()> m_idRegiaoLogado;
    QueryDataSet *const m_cliente;
    DataSource *const m_dsClientes;
    QueryDataSet *const m_endereco;
    DataSource *const m_dsEndereco;
    QueryDataSet *const m_enderecoTelefone;
    DataSource *const m_dsEnderecoTelefone;
    QueryDataSet *const m_enderecoEmail;
    DataSource *const m_dsEnderecoEmail;
    QueryDataSet *const m_contato;
    QueryDataSet *const m_contatoDados;
    DataSource *const m_dsContatoDados;
    QueryDataSet *const m_contatoTelefone;
    DataSource *const m_dsContatoTelefone;
    QueryDataSet *const m_contatoEmail;
    DataSource *const m_dsContatoEmail;
    QueryDataSet *const m_ramoAtividade;
    DataSource *const m_dsRamoAtividade;
    QueryDataSet *const m_resumoCliente;
};
