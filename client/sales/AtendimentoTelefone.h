#pragma once

#include "client/sales/AtendimentoTelefoneRegras.h"
#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSource;
class QDialogButtonBox;
class QueryDataSet;
class TQNcxGridDBTableView;

// "Atendimento telefone": the customer's active phones that are too short
// (TValidaTelefone), to correct the number or switch the status to
// "INATIVO". OK checks them and marks them for sending in the context's
// transaction, never committing; Accepted means the call's save may go on.
//
//     TFAtendimentoTelefone telefones(context(), idPessoa, this);
//     if (telefones.exec() != QDialog::Accepted) return; // the save ends
class TFAtendimentoTelefone : public QDialog
{
    Q_OBJECT

public:
    TFAtendimentoTelefone(const TScreenContext &context, qint64 idPessoa, QWidget *parent = nullptr);
    ~TFAtendimentoTelefone() override;

    void accept() override;

    QueryDataSet *const TValidaTelefone;
    DataSource *const dsValidaTelefone;
    TQNcxGridDBTableView *const GConsultaDBTableView;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void bOkClick();

    TScreenContext m_context;
    qint64 m_idPessoa;
    AtendimentoTelefoneRegras::TRetrato m_antes; // the rows as shown
};
