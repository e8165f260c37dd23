/*
 * Builds a dialog around one number edit and closes it with acceptance on OK or on Enter in the
 * edit. Each show event puts the number back to 0, so a caller reads pedido() after acceptance and
 * before showing the dialog again.
 */
#include "client/backoffice/ComposicaoLan.h"

#include "qn/controls/edits/QNNumber.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFComposicaoLan::TFComposicaoLan(QWidget *parent)
    : QDialog(parent)
    , edPedido(named(new TQNNumber(this), "edPedido"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "botoes"))
{
    setObjectName(u"FComposicaoLan"_s);
    setWindowTitle(u"Informe "_s);
    edPedido->setDisplayFormat(u"######0"_s);
    named(botoes->button(QDialogButtonBox::Ok), "btnOk");
    named(botoes->button(QDialogButtonBox::Cancel), "btnCancela")->setText(u"Cancela"_s);
    auto *layout = new QFormLayout(this);
    layout->addRow(u"Pedido"_s, edPedido);
    layout->addRow(botoes);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A key press reaches the focused edit before the dialog, so the filter sits on the edit to
    // see Enter first.
    edPedido->installEventFilter(this);
}

bool TFComposicaoLan::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edPedido && event->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main keyboard's key and Key_Enter the keypad's. Returning true keeps
        // the press from the edit, so one Enter is handled once.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

qint64 TFComposicaoLan::pedido() const
{
    return qint64(edPedido->value());
}

void TFComposicaoLan::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

// Each showing starts from 0 with the focus in the number.
void TFComposicaoLan::FormActivate()
{
    edPedido->setValue(0);
    edPedido->setFocus();
    edPedido->selectAll();
}
