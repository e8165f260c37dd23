#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

// The password prompt of the attachments: "Senha" and a hidden edit.
class TFAttachmentsPassword : public QDialog
{
    Q_OBJECT
public:
    explicit TFAttachmentsPassword(QWidget *parent = nullptr);

    QLineEdit *const edSenha;

    // Shows the prompt with the caption ("Senha anexo" when empty); the typed
    // text after OK, none after Cancel.
    static std::optional<QString> Ask(const QString &caption, QWidget *parent = nullptr);
};
