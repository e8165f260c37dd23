#pragma once

#include "client/sales/CadastroContatoAtendimentoDados.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class QDialogButtonBox;
class TQNDBComboBox;
class TQNDBEdit;

// "Contato do cliente": a new contact person of the call's customer with
// one phone and one e-mail address, over its module: OK asks it to check and
// post the four rows in the context's transaction (never committing) and
// shows its refusal; the caller reads IdContato().
//
//     TFCadastroContatoAtendimento contato(context(), idPessoa, this);
//     if (contato.exec() == QDialog::Accepted) ... contato.IdContato() ...
class TFCadastroContatoAtendimento : public QDialog
{
    Q_OBJECT

public:
    TFCadastroContatoAtendimento(const TScreenContext &context, qint64 idPessoa, QWidget *parent = nullptr);
    ~TFCadastroContatoAtendimento() override;

    TCadastroContatoAtendimentoDados &dados() const { return *m_dados; }
    // The stored contact's key after OK, else 0.
    qint64 IdContato() const;

    void accept() override;
    void reject() override;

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
    void bOkClick();
    void bCancelaClick();

    TScreenContext m_context;
    TCadastroContatoAtendimentoDados *const m_dados;
};
