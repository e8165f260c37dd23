/*
 * Builds a fixed-size password dialog in code and runs it modally through the static Ask, which
 * keeps the dialog on the stack and hands back the text of edSenha.
 */
#include "qn/archive/QNAttachmentsPassword.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFAttachmentsPassword::TFAttachmentsPassword(QWidget *parent)
    : QDialog(parent)
    , edSenha(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FAttachmentsPassword"));
    setWindowTitle(QStringLiteral("Senha anexo"));
    setFixedSize(346, 99);
    auto *label = new QLabel(QStringLiteral("Senha"), this);
    label->setGeometry(16, 12, 60, 16);
    edSenha->setObjectName(QStringLiteral("edSenha"));
    edSenha->setEchoMode(QLineEdit::Password);
    edSenha->setFont(QFont(QStringLiteral("Courier New"), 9));
    // The edit spans x 16 to 16 + 314 = 330, the same right edge as Cancela (255 + 75).
    edSenha->setGeometry(16, 30, 314, 22);
    auto *bOk = new QPushButton(QStringLiteral("OK"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setGeometry(174, 64, 75, 25);
    bOk->setDefault(true);
    auto *bCancela = new QPushButton(QStringLiteral("Cancela"), this);
    bCancela->setObjectName(QStringLiteral("bCancela"));
    bCancela->setGeometry(255, 64, 75, 25);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancela, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> TFAttachmentsPassword::Ask(const QString &caption, QWidget *parent)
{
    TFAttachmentsPassword dialog(parent);
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    // Escape and the window's close button reject the dialog too. OK with nothing typed gives an
    // empty string, not nullopt, so callers must tell the two apart.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.edSenha->text();
}
