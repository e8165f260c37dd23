/*
 * Builds a dialog around one number edit, with OK and Cancela wired straight to the dialog's
 * accept and reject. The number is not checked against a range here, so the caller of posicao()
 * decides which positions are valid.
 */
#include "client/backoffice/ComposicaoOrdemPosicao.h"

#include "qn/controls/edits/QNNumber.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFCargasOrdemPosicao::TFCargasOrdemPosicao(QWidget *parent)
    : QDialog(parent)
    , edPosicao(named(new TQNNumber(this), "edPosicao"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "botoes"))
{
    setObjectName(u"FCargasOrdemPosicao"_s);
    setWindowTitle(u"Nova Posição"_s);
    edPosicao->setDisplayFormat(u"#####0"_s);
    named(botoes->button(QDialogButtonBox::Ok), "btnOk");
    named(botoes->button(QDialogButtonBox::Cancel), "btnCancela")->setText(u"Cancela"_s);
    auto *layout = new QFormLayout(this);
    layout->addRow(u"Roteiro"_s, edPosicao);
    layout->addRow(botoes);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int TFCargasOrdemPosicao::posicao() const
{
    return int(edPosicao->value());
}

void TFCargasOrdemPosicao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing moves the focus but leaves the number as it is: a value put in edPosicao beforehand
    // is still there, and so is the one typed at an earlier showing.
    edPosicao->setFocus();
}
