#pragma once

#include "client/backoffice/TelefoneEmailRegras.h"
#include "qn/appframe/DataContext.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <optional>

class DataSource;
class QueryDataSet;

// The data of the call's new-contact dialog ("Contato do cliente") without
// its widgets: a new contact of the customer with one phone and one e-mail,
// the four rows (CLIENTE_CONTATO, CONTATO, TELEFONE, ENDERECO_EMAIL) keyed
// and marked -1, checked and posted under a savepoint of the context's
// transaction, never committed.
class TCadastroContatoAtendimentoDados : public QObject
{
    Q_OBJECT

public:
    TCadastroContatoAtendimentoDados(const TDataContext &context, qint64 idPessoa, QObject *parent = nullptr);
    ~TCadastroContatoAtendimentoDados() override;

    QueryDataSet &TContatoDados() const { return *m_TContatoDados; }
    QueryDataSet &TContato() const { return *m_TContato; }
    QueryDataSet &TContatoTelefone() const { return *m_TContatoTelefone; }
    QueryDataSet &TContatoEmail() const { return *m_TContatoEmail; }
    DataSource &dsContatoDados() const { return *m_dsContatoDados; }
    DataSource &dsContatoTelefone() const { return *m_dsContatoTelefone; }
    DataSource &dsContatoEmail() const { return *m_dsContatoEmail; }

    // The datasets opened with their new rows appended, unless open already.
    void Abrir();
    bool Editando() const;
    // OK's checks over what was typed: name, phone, its type, e-mail, a valid
    // e-mail, its purpose; the refusal names the column.
    std::optional<TelefoneEmailRegras::TRecusa> Verificar();
    // The four posts under a savepoint; a failure takes back the rows already
    // posted, appends them again with the typed values and raises.
    void Gravar();
    // The stored contact's key after Gravar(), else 0.
    qint64 IdContato() const { return m_idContato; }
    void Cancelar();

private:
    // The order of the posts: the link first, as the company server reads it.
    QList<QueryDataSet *> conjuntos() const;
    void abrir(const QList<QVariantMap> &valores);

    TDataContext m_context;
    qint64 m_idPessoa;
    qint64 m_idContato = 0;
    QueryDataSet *const m_TContatoDados;
    QueryDataSet *const m_TContato;
    QueryDataSet *const m_TContatoTelefone;
    QueryDataSet *const m_TContatoEmail;
    DataSource *const m_dsContatoDados;
    DataSource *const m_dsContatoTelefone;
    DataSource *const m_dsContatoEmail;
};
