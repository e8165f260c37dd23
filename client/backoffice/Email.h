#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSet;
class DataSource;
class QDialogButtonBox;
class QLabel;
class TQNDBComboBox;
class TQNDBEdit;

// "E-mail": one ENDERECO_EMAIL row of the caller's dataset, already in
// insert or edit, as TFTelefone does for a phone: OK checks the address and
// its purpose; the caller posts or cancels. The note on the order's copy shows for an
// address's e-mails (a dataset named TEnderecoEmail).
class TFEmail : public QDialog
{
    Q_OBJECT

public:
    TFEmail(const TScreenContext &context, DataSet &email, QWidget *parent = nullptr);

    void accept() override;

    DataSource *const dsEmail;
    TQNDBEdit *const dbEMAIL;
    TQNDBComboBox *const dbTP_FINALIDADE_EMAIL;
    TQNDBComboBox *const dbTP_STATUS;
    QLabel *const lblobs;
    QDialogButtonBox *const botoes;

private:
    void FormActivate();
    void bOkClick();

    TScreenContext m_context;
};
