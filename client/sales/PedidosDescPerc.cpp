/*
 * Asks for one percentage with two decimals and keeps it readable after the dialog closes. OK goes
 * through accept(), which closes only when the field check passes.
 */
#include "client/sales/PedidosDescPerc.h"

#include "client/backoffice/DialogoRegistro.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>

using namespace Qt::StringLiterals;

TFPedidosDescPerc::TFPedidosDescPerc(QWidget *parent)
    : QDialog(parent)
    , edPDesconto(named(new TQNNumber(this), "edPDesconto"))
    , botoes(DialogoRegistro::Botoes(*this))
{
    setObjectName(u"FPedidosDescPerc"_s);
    setWindowTitle(u"Desconto/Acréscimo"_s);
    edPDesconto->setDecimalPlaces(2);
    // The lower bound of -100 takes off the whole price; anything below it would mean a negative
    // price.
    edPDesconto->setMinValue(-100);
    edPDesconto->setMaxValue(99999.99);
    edPDesconto->setDisplayFormat(u"####0.00"_s);
    auto *layout = new QFormLayout(this);
    layout->addRow(u"% Desc/Acrésc"_s, edPDesconto);
    layout->addRow(botoes);
}

TFPedidosDescPerc::~TFPedidosDescPerc() = default;

// A value of 0 is a valid answer here, but btnCalcularClick treats it like a cancel.
double TFPedidosDescPerc::percentual() const
{
    return edPDesconto->value();
}

// A percentage its field refused closes nothing (the refusal is said once).
void TFPedidosDescPerc::accept()
{
    if (QNExitCheck::CheckBeforePost(*this))
        QDialog::accept();
}

void TFPedidosDescPerc::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edPDesconto->setFocus();
}
