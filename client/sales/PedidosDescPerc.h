#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

class QDialogButtonBox;
class TQNNumber;

// "Desconto/Acréscimo": asks the percentage the discount dialog applies
// (negative for a discount); the caller reads it after OK.
class TFPedidosDescPerc : public QDialog
{
    Q_OBJECT

public:
    explicit TFPedidosDescPerc(QWidget *parent = nullptr);
    ~TFPedidosDescPerc() override;

    double percentual() const;

    TQNNumber *const edPDesconto;
    QDialogButtonBox *const botoes;

protected:
    void showEvent(QShowEvent *event) override;
    void accept() override;
};
