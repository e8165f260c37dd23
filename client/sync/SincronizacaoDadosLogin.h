#pragma once

#include "qn/appframe/ScreenContext.h"
#include "qn/controls/edits/QNEdit.h"

#include <QDialog>

#include <functional>
#include <optional>

// The middleware login: user and password, typed in upper case.
class TFSincronizacaoDadosLogin : public QDialog
{
    Q_OBJECT
public:
    // "Informe o usuário e senha !" goes through the context. With `usuario`
    // (the database's main user, who alone may connect) the user is shown,
    // not asked, and the focus goes to the password.
    explicit TFSincronizacaoDadosLogin(const TScreenContext &context, QWidget *parent = nullptr,
                                       const QString &usuario = {});

    TQNEdit *const eUserName;
    TQNEdit *const ePassword;

    void accept() override; // only with both texts

private:
    const TScreenContext m_context;
};

// Shows the login through `executar` (default: exec): user and password, or
// nothing on Cancel.
std::optional<std::pair<QString, QString>> PedirLoginSincronizacao(const TScreenContext &context, QWidget *parent,
                                                                   const QString &usuario,
                                                                   const std::function<int(QDialog &)> &executar = {});
