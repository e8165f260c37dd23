#pragma once

#include "qn/appframe/ScreenContext.h"
#include "qn/controls/edits/QNEdit.h"

#include <QDialog>

// The middleware login: user and password, typed in upper case.
class TFSincronizacaoDadosLogin : public QDialog
{
    Q_OBJECT
public:
    // "Informe o usuário e senha !" goes through the context.
    explicit TFSincronizacaoDadosLogin(const TScreenContext &context, QWidget *parent = nullptr);

    TQNEdit *const eUserName;
    TQNEdit *const ePassword;

    void accept() override; // only with both texts

private:
    const TScreenContext m_context;
};
