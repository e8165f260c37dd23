/*
 * Shows a message and one button: a click emits `cancelar` first and then hides the window, so
 * whoever listens decides what giving up means. Closing it in another way emits nothing here.
 */
#include "client/sync/AtualizacaoDadosStatus.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFAtualizacaoDadosStatus::TFAtualizacaoDadosStatus(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"FAtualizacaoDadosStatus"_s);
    setWindowTitle(u"Aguarde..."_s);
    auto *texto = new QLabel(u"Conectando Servidor..."_s, this);
    auto *botao = new QPushButton(u"Cancelar"_s, this);
    botao->setObjectName(u"btnCancelar"_s);
    connect(botao, &QPushButton::clicked, this, [this] {
        emit cancelar();
        hide();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(texto);
    layout->addWidget(botao, 0, Qt::AlignCenter);
}
