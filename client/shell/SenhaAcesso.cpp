/*
 * Asks for a password and accepts the dialog once EntradaRegras approves the text against the two
 * values given at construction. The OK button reaches bOkClick through ApplicationErrors::guard;
 * an empty or wrong password leaves by exception before accept(), so the dialog stays open for
 * another try.
 */
#include "client/shell/SenhaAcesso.h"

#include "client/shell/Entrada.h"
#include "client/shell/EntradaRegras.h"
#include "platform/Exception.h"
#include "platform/ui/ApplicationErrors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Customised hints with only the title leave the caption without a close button; the user leaves
// by the buttons or Esc.
TFSenhaAcesso::TFSenhaAcesso(QString senhaUsuario, QString codigoMestre, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , edSenha(new TQNEdit(this))
    , bOk(new QPushButton(QStringLiteral("OK"), this))
    , bCancela(new QPushButton(QStringLiteral("Cancela"), this))
    , m_senhaUsuario(std::move(senhaUsuario))
    , m_codigoMestre(std::move(codigoMestre))
{
    setObjectName(QStringLiteral("FSenhaAcesso"));
    setWindowTitle(QStringLiteral("Informe a senha"));
    edSenha->setObjectName(QStringLiteral("edSenha"));
    bOk->setObjectName(QStringLiteral("bOk"));
    bCancela->setObjectName(QStringLiteral("bCancela"));
    edSenha->setEchoMode(QLineEdit::Password);
    edSenha->setCharCase(ecUpperCase);

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Senha:"), edSenha);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bOk);
    botoes->addWidget(bCancela);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    bOk->setDefault(true);

    // bOkClick reports refusals by throwing, and Qt does not support exceptions leaving a slot,
    // hence the wrapper.
    connect(bOk, &QPushButton::clicked, this, [this] { ApplicationErrors::guard([this] { bOkClick(); }); });
    connect(bCancela, &QPushButton::clicked, this, &QDialog::reject);
}

void TFSenhaAcesso::bOkClick()
{
    const QString senha = edSenha->text();
    if (senha.isEmpty())
        throw Exception(QStringLiteral("Informe a senha para o acesso!"));
    // Starts as a refusal and is set by reference inside the check, so the call below must have
    // finished its work when it returns.
    bool aceita = false;
    ConferirSenhaSemCongelar([&] { aceita = EntradaRegras::SenhaAceita(senha, m_senhaUsuario, m_codigoMestre); });
    if (!aceita)
        throw Exception(QStringLiteral("Senha incorreta. Tente novamente!"));
    accept();
}
