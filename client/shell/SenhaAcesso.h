#pragma once

#include "qn/controls/edits/QNEdit.h"

#include <QDialog>

class QPushButton;

// "Informe a senha": the main user's password (or the master access code)
// before a restricted screen.
class TFSenhaAcesso : public QDialog
{
    Q_OBJECT

public:
    TFSenhaAcesso(QString senhaUsuario, QString codigoMestre, QWidget *parent = nullptr);

    // Raises Exception ("Informe a senha para o acesso!", "Senha incorreta.
    // Tente novamente!") and stays open; otherwise closes with OK.
    void bOkClick();

    TQNEdit *const edSenha; // typed in capitals
    QPushButton *const bOk;
    QPushButton *const bCancela;

private:
    QString m_senhaUsuario;
    QString m_codigoMestre;
};
