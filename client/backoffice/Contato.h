#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSet;
class DataSource;
class QDialogButtonBox;
class TQNDBComboBox;
class TQNDBEdit;

// "Contato": a contact person of the register's customer, its CONTATO row
// and its CLIENTE_CONTATO link both already in insert or edit. OK checks the
// name and posts the contact (the post writes its change mask), then the
// link; Cancela cancels both. Nothing is committed here.
class TFContato : public QDialog
{
    Q_OBJECT

public:
    TFContato(const TScreenContext &context, DataSet &contato, DataSet &clienteContato, QWidget *parent = nullptr);

    void accept() override;
    void reject() override;

    DataSource *const dsTContato;
    TQNDBEdit *const dbNomeContato;
    TQNDBComboBox *const dbTP_STATUS;
    QDialogButtonBox *const botoes;

private:
    void bOkClick();
    void bCancelaClick();

    DataSet &m_clienteContato;
    TScreenContext m_context;
};
