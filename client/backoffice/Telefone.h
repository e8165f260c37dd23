#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSet;
class DataSource;
class QDialogButtonBox;
class QLabel;
class TQNDBComboBox;
class TQNDBEdit;

// "Telefone": one TELEFONE row of the caller's dataset, already in insert
// or edit. OK checks the number and the type; the caller posts the row on
// OK (the post writes its change mask) and cancels it otherwise.
//
//     TFTelefone telefone(context(), *TEnderecoTelefone, this);
//     if (telefone.exec() == QDialog::Accepted) TEnderecoTelefone->post(); else TEnderecoTelefone->cancel();
class TFTelefone : public QDialog
{
    Q_OBJECT

public:
    TFTelefone(const TScreenContext &context, DataSet &telefone, QWidget *parent = nullptr);

    // OK: the checks of the row; a refusal is shown and the dialog stays.
    void accept() override;

    DataSource *const dsTelefone;
    TQNDBEdit *const dbNR_TELEFONE;
    TQNDBComboBox *const dbTP_TELEFONE;
    TQNDBComboBox *const dbTP_STATUS;
    QDialogButtonBox *const botoes;

private:
    void bOkClick();

    TScreenContext m_context;
};
