#pragma once

#include <QDialog>

class DataSource;
class QPushButton;
class TQNDBEdit;

// "Autorização Negociação": the sale authorisation code (NR_PROTOCOLO) typed
// into the order row; both buttons only close, what was typed stays.
class TFAutorizacao : public QDialog
{
    Q_OBJECT

public:
    TFAutorizacao(DataSource *dsPedido, QWidget *parent = nullptr);

    TQNDBEdit *const edCodigo;
    QPushButton *const btnConfirmar;
    QPushButton *const btnCancelar;
};
