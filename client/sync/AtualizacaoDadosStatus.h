#pragma once

#include <QDialog>

// "Aguarde...": shown while the connection is being made; "Cancelar" gives up.
class TFAtualizacaoDadosStatus : public QDialog
{
    Q_OBJECT
public:
    explicit TFAtualizacaoDadosStatus(QWidget *parent = nullptr);

signals:
    void cancelar();
};
