#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class QLineEdit;

// The middleware login: user and password, typed in upper case.
class TFSincronizacaoDadosLogin : public QDialog
{
    Q_OBJECT
public:
    // "Informe o usuário e senha !" goes through the context.
    explicit TFSincronizacaoDadosLogin(const TScreenContext &context, QWidget *parent = nullptr);

    QLineEdit *const eUserName;
    QLineEdit *const ePassword;

    void accept() override; // only with both texts

private:
    const TScreenContext m_context;
};
