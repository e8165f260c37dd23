/*
 * Asks for one percentage and has the order's module apply it to the selected items. OK goes
 * through accept() to bOkClick(), which checks the field, calls aplicar() and reaches
 * QDialog::accept() only when neither the check, the module nor an exception held it back. The
 * prices are worked out and posted by the module; this dialog shows its message and keeps in
 * m_todosAplicados whether any item stopped the run.
 */
#include "client/sales/DescontoAcrescimo.h"

#include "client/sales/AtendimentoPedidoDados.h"
#include "client/sales/DescontoAcrescimoRegras.h"
#include "qn/controls/edits/QNExitCheck.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/utils/QNNamed.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

// The module is held by reference and has to outlive the dialog; the list of item keys is the
// dialog's own copy.
TFDescontoAcrescimo::TFDescontoAcrescimo(const TScreenContext &context, TAtendimentoPedidoDados &dados,
                                         const QList<qint64> &itensSelecionados, QWidget *parent)
    : QDialog(parent)
    , edPDesconto(named(new TQNNumber(this), "edPDesconto"))
    , botoes(named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this), "botoes"))
    , m_context(context)
    , m_dados(dados)
    , m_selecionados(itensSelecionados)
{
    setObjectName(u"FDescontoAcrescimo"_s);
    setWindowTitle(u"Desconto/Acréscimo (%)"_s);
    edPDesconto->setDecimalPlaces(2);
    // The field takes its range from the same constants AplicarDesconto tests, so both refuse the
    // same percentages.
    edPDesconto->setMinValue(DescontoAcrescimoRegras::PercentualMinimo);
    edPDesconto->setMaxValue(DescontoAcrescimoRegras::PercentualMaximo);
    edPDesconto->setDisplayFormat(u"####0.00"_s);
    named(botoes->button(QDialogButtonBox::Ok), "btnOk")->setText(u"OK"_s);
    named(botoes->button(QDialogButtonBox::Cancel), "btnCancelar")->setText(u"Cancelar"_s);
    connect(botoes, &QDialogButtonBox::accepted, this, &TFDescontoAcrescimo::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &TFDescontoAcrescimo::reject);

    auto *layout = new QFormLayout(this);
    layout->addRow(u"Desconto/Acréscimo (%)"_s, edPDesconto);
    layout->addRow(botoes);
}

TFDescontoAcrescimo::~TFDescontoAcrescimo() = default;

void TFDescontoAcrescimo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    edPDesconto->setFocus();
}

void TFDescontoAcrescimo::accept()
{
    bOkClick();
}

void TFDescontoAcrescimo::bOkClick()
{
    // A percentage its field refused is never applied (the refusal is said once).
    if (!QNExitCheck::CheckBeforePost(*this))
        return;
    try {
        if (!aplicar(edPDesconto->value()))
            return;
    } catch (const Exception &error) {
        // An error raised while applying is shown and the dialog stays open with the percentage as
        // typed.
        m_context.ShowError(error);
        return;
    }
    QDialog::accept();
}

bool TFDescontoAcrescimo::aplicar(double percentual)
{
    const auto resultado = m_dados.AplicarDescontoAcrescimo(percentual, m_selecionados);
    // Only a refusal of the percentage itself returns false; mensagem is dereferenced untested
    // here, so the module must set it whenever it sets percentualRecusado.
    if (resultado.percentualRecusado) {
        m_context.Mensagem(*resultado.mensagem, QNMessageDlg::mtWarning);
        edPDesconto->setFocus();
        return false;
    }
    // Stopped at a limit: said, and the dialog closes all the same.
    m_todosAplicados = !resultado.mensagem;
    if (resultado.mensagem)
        m_context.Mensagem(*resultado.mensagem, QNMessageDlg::mtWarning);
    return true;
}
