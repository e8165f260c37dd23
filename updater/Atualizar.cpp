#include "updater/Atualizar.h"

TFAtualizar::TFAtualizar(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FAtualizar"));
    setWindowTitle(QStringLiteral("Atualizar"));
}
