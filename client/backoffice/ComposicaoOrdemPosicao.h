#pragma once

#include <QDialog>

class QDialogButtonBox;
class TQNNumber;

// "Nova Posição": the new delivery position of one stop.
class TFCargasOrdemPosicao : public QDialog
{
    Q_OBJECT

public:
    explicit TFCargasOrdemPosicao(QWidget *parent = nullptr);

    int posicao() const;

    TQNNumber *const edPosicao;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;
};
