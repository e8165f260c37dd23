#pragma once

#include <QDialog>

class QLineEdit;

// The middleware login: user and password, typed in upper case.
class TFSincronizacaoDadosLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFSincronizacaoDadosLogin(QWidget *parent = nullptr);

    QLineEdit *const eUserName;
    QLineEdit *const ePassword;

    void accept() override; // only with both texts
};
