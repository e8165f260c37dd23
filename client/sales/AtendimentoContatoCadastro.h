#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>
#include <QVariantMap>

class DataSource;
class QDialogButtonBox;
class QueryDataSet;
class TQNDBComboBox;
class TQNDBEdit;

// "Contato do cliente": a new contact person of the call's customer with
// one phone and one e-mail address. OK checks them and posts the four rows
// (CLIENTE_CONTATO, CONTATO, TELEFONE, ENDERECO_EMAIL, marked -1) in the
// context's transaction, never committing; the caller reads IdContato().
//
//     TFCadastroContatoAtendimento contato(context(), idPessoa, this);
//     if (contato.exec() == QDialog::Accepted) ... contato.IdContato() ...
class TFCadastroContatoAtendimento : public QDialog
{
    Q_OBJECT

public:
    TFCadastroContatoAtendimento(const TScreenContext &context, qint64 idPessoa, QWidget *parent = nullptr);
    ~TFCadastroContatoAtendimento() override;

    // The stored contact's key after OK, else 0.
    qint64 IdContato() const { return m_idContato; }

    void accept() override;
    void reject() override;

    QueryDataSet *const TContatoDados;
    QueryDataSet *const TContato;
    QueryDataSet *const TContatoTelefone;
    QueryDataSet *const TContatoEmail;
    DataSource *const dsContatoDados;
    DataSource *const dsContatoTelefone;
    DataSource *const dsContatoEmail;
    TQNDBEdit *const dbNomeContato;
    TQNDBEdit *const dbNR_TELEFONE;
    TQNDBComboBox *const dbTP_TELEFONE;
    TQNDBEdit *const dbEMAIL;
    TQNDBComboBox *const dbTP_FINALIDADE_EMAIL;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    // Opens the datasets and appends their rows, with `valores` (by dataset)
    // when they come back after a failed post.
    void abrir(const QList<QVariantMap> &valores = {});
    QList<QueryDataSet *> dados() const;
    void bOkClick();
    void bCancelaClick();
    void gravar();

    TScreenContext m_context;
    qint64 m_idPessoa;
    qint64 m_idContato = 0;
};
