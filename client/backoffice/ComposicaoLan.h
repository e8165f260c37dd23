#pragma once

#include <QDialog>

class QDialogButtonBox;
class TQNNumber;

// "Informe ": one order number typed for the load being composed.
class TFComposicaoLan : public QDialog
{
    Q_OBJECT

public:
    explicit TFComposicaoLan(QWidget *parent = nullptr);

    // The number typed; 0 when none.
    qint64 pedido() const;

    TQNNumber *const edPedido;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;
    // Enter in the number confirms it, as OK does.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate();
};
