#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The error of a synchronisation run: the cleaned text above, the whole
// text below behind "Detalhes >>".
class TFMensagemErro : public QDialog
{
    Q_OBJECT
public:
    TFMensagemErro(const QString &texto, const QString &detalhe, QWidget *parent = nullptr);

    QPlainTextEdit *const mmo1;
    QPlainTextEdit *const mmo2;
    QPushButton *const btnDetalhesMais;
    QPushButton *const btnDetalhesMenos;
};
