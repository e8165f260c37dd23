/*
 * Shows a customer's alert in a read-only text box. The caller points the data source at a dataset
 * before showing the dialog; each show event then reads the current record again and converts its
 * RTF to HTML.
 */
#include "AlertaCliente.h"

#include "platform/Exception.h"
#include "platform/core/RtfText.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFAlertaCliente::TFAlertaCliente(const TScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , dsAlertaCliente(named(new DataSource(this), "dsAlertaCliente"))
    , dbAlerta(named(new QTextEdit(this), "dbAlerta"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
    , m_context(context)
{
    setObjectName(u"FAlertaCliente"_s);
    setWindowTitle(u"Alerta"_s);

    dbAlerta->setReadOnly(true);
    dbAlerta->setAcceptRichText(true);
    btnSair->setToolTip(u"Sair"_s);
    btnSair->setCursor(Qt::PointingHandCursor);
    btnSair->setDefault(true);

    auto *botoes = named(new QDialogButtonBox(this), "botoes");
    // The button has the reject role, so a click reaches `reject` through the box's signal and
    // needs no connection of its own.
    botoes->addButton(btnSair, QDialogButtonBox::RejectRole);
    connect(botoes, &QDialogButtonBox::rejected, this, &TFAlertaCliente::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbAlerta);
    layout->addWidget(botoes);
    resize(520, 320);
}

void TFAlertaCliente::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// The alert of the dataset's current record, converted from its RTF.
void TFAlertaCliente::FormShow()
{
    // Cleared first, so that a missing or closed dataset, or a failed conversion, leaves an empty
    // box and not the text of an earlier showing.
    dbAlerta->clear();
    const DataSet *cliente = dsAlertaCliente->dataSet();
    if (!cliente || !cliente->isActive())
        return;
    try {
        dbAlerta->setHtml(RtfText::toHtml(cliente->fieldByName(u"ALERTA_PLUVAN").asString()));
    } catch (const Exception &error) {
        // The error is reported here and goes no further, so the dialog still opens.
        m_context.ShowError(error);
    }
}
