/*
 * Builds a small dialog whose single edit is bound to NR_PROTOCOLO of the order's data source,
 * with two buttons that differ only in the result the dialog returns.
 */
#include "client/sales/Autorizacao.h"

#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/utils/QNNamed.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFAutorizacao::TFAutorizacao(DataSource *dsPedido, QWidget *parent)
    : QDialog(parent)
    , edCodigo(named(new TQNDBEdit(this), "edCodigo"))
    , btnConfirmar(named(new QPushButton(u"Confirmar"_s, this), "btnConfirmar"))
    , btnCancelar(named(new QPushButton(u"Cancelar"_s, this), "btnCancelar"))
{
    setObjectName(u"FAutorizacao"_s);
    setWindowTitle(u"Autorização Negociação"_s);
    // The edit works on the caller's data source, so the code goes straight into the order's row
    // and the dialog has no value to hand back.
    TQNDataBinding::Bind(*edCodigo, dsPedido, u"NR_PROTOCOLO"_s);

    auto *campos = new QFormLayout;
    campos->addRow(u"Código"_s, edCodigo);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);

    // Both only close; the bound edit has written what was typed.
    connect(btnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    // Closes with Rejected and touches no data: the order row is not cancelled or restored here.
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}
