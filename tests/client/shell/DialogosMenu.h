#pragma once

#include "client/shell/Menu.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

#include <functional>

// Answers the dialogs the main form shows, by their object name; a dialog
// without an answer is cancelled.
struct Dialogos
{
    QHash<QString, std::function<int(QDialog &)>> respostas;
    QStringList mostrados;

    TFMenu::TExecutarDialogo executor()
    {
        return [this](QDialog &dialogo) {
            mostrados << dialogo.objectName();
            const auto resposta = respostas.constFind(dialogo.objectName());
            return resposta == respostas.constEnd() ? int(QDialog::Rejected) : (*resposta)(dialogo);
        };
    }
};
