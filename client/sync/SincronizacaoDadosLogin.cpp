/*
 * Asks for a user and password in a dialog and hands both back as a pair. PedirLoginSincronizacao
 * keeps the dialog on its stack, runs it and reads the two edits only after an accepted result.
 * The Ok button ends in accept(), which holds the dialog open until both texts are filled.
 */
#include "client/sync/SincronizacaoDadosLogin.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFSincronizacaoDadosLogin::TFSincronizacaoDadosLogin(const TScreenContext &context, QWidget *parent,
                                                     const QString &usuario)
    : QDialog(parent)
    , eUserName(new TQNEdit(this))
    , ePassword(new TQNEdit(this))
    , m_context(context)
{
    setObjectName(u"FSincronizacaoDadosLogin"_s);
    setWindowTitle(u"Login"_s);
    eUserName->setObjectName(u"eUserName"_s);
    ePassword->setObjectName(u"ePassword"_s);
    ePassword->setEchoMode(QLineEdit::Password);
    eUserName->setCharCase(ecUpperCase);
    ePassword->setCharCase(ecUpperCase);

    auto *painel = new QGroupBox(u"Informe"_s, this);
    auto *campos = new QFormLayout(painel);
    campos->addRow(u"Usuário"_s, eUserName);
    campos->addRow(u"Senha"_s, ePassword);
    auto *ok = new QPushButton(u"Ok"_s, this);
    ok->setObjectName(u"btnOk"_s);
    ok->setDefault(true);
    auto *cancelar = new QPushButton(u"Cancelar"_s, this);
    cancelar->setObjectName(u"btnCancelar"_s);
    // QDialog::accept is virtual, so the click reaches the override below with its check for empty
    // texts.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(painel);
    layout->addLayout(botoes);
    // Without a given user the field stays editable; the early return skips the locking that
    // follows.
    if (usuario.isEmpty()) {
        eUserName->setFocus();
        return;
    }
    eUserName->setText(usuario);
    eUserName->setReadOnly(true);
    // Read-only alone would still let Tab or a click bring the focus here.
    eUserName->setFocusPolicy(Qt::NoFocus);
    ePassword->setFocus();
}

void TFSincronizacaoDadosLogin::accept()
{
    if (eUserName->text().isEmpty() || ePassword->text().isEmpty()) {
        m_context.Mensagem(u"Informe o usuário e senha !"_s, QNMessageDlg::mtError);
        return;
    }
    QDialog::accept();
}

std::optional<std::pair<QString, QString>> PedirLoginSincronizacao(const TScreenContext &context, QWidget *parent,
                                                                   const QString &usuario,
                                                                   const std::function<int(QDialog &)> &executar)
{
    TFSincronizacaoDadosLogin dialogo(context, parent, usuario);
    // `executar` must return the dialog's result code; anything but Accepted, such as closing the
    // window, yields nothing.
    if ((executar ? executar(dialogo) : dialogo.exec()) != QDialog::Accepted)
        return std::nullopt;
    return std::pair{ dialogo.eUserName->text(), dialogo.ePassword->text() };
}
