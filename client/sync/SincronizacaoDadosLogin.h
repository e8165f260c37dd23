#pragma once

#include "qn/controls/edits/QNEdit.h"

#include <QDialog>

// The middleware login: user and password, typed in upper case.
class TFSincronizacaoDadosLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFSincronizacaoDadosLogin(QWidget *parent = nullptr);

    TQNEdit *const eUserName;
    TQNEdit *const ePassword;

    void accept() override; // only with both texts
};
