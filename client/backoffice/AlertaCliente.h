#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class DataSource;
class QPushButton;
class QTextEdit;

// "Alerta": the customer's alert (ALERTA_PLUVAN of TBCLIENTES, rich text as
// the company wrote it) read-only, from the current record of the dataset
// the caller gives dsAlertaCliente.
//
//     TFAlertaCliente alerta(context(), this);
//     alerta.dsAlertaCliente->setDataSet(TTBClientes);
//     alerta.exec();
class TFAlertaCliente : public QDialog
{
    Q_OBJECT

public:
    explicit TFAlertaCliente(const TScreenContext &context, QWidget *parent = nullptr);

    DataSource *const dsAlertaCliente;
    QTextEdit *const dbAlerta;
    QPushButton *const btnSair;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    TScreenContext m_context;
};
