/*
 * Asks for the reason and the quantity of one component and lets the dialog close with OK only
 * when the rules accept both. The caller may preset the values through the setters, runs the
 * dialog, and reads them back through the getters.
 */
#include "client/sales/AssistenciaComponente.h"

#include "client/backoffice/DialogoRegistro.h"
#include "client/sales/AssistenciaRegras.h"
#include "qn/appframe/ScreenContext.h"
#include "qn/controls/edits/QNNumber.h"
#include "qn/utils/QNNamed.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

using namespace Qt::StringLiterals;

TFAssistenciaComponente::TFAssistenciaComponente(const TScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , dbMotivo(named(new QComboBox(this), "dbMotivo"))
    , edQuantidade(named(new TQNNumber(this), "edQuantidade"))
    , botoes(DialogoRegistro::Botoes(*this))
    , m_context(context)
{
    setObjectName(u"FAssistenciaComponente"_s);
    setWindowTitle(u"Componente"_s);
    dbMotivo->addItems(AssistenciaRegras::Motivos());
    // Filling an empty combo selects its first entry. Index -1 undoes that, so the user has to
    // choose a reason and Motivo stays empty until then.
    dbMotivo->setCurrentIndex(-1);
    auto *layout = new QFormLayout(this);
    layout->addRow(u"Motivo"_s, dbMotivo);
    layout->addRow(u"Quantidade"_s, edQuantidade);
    layout->addRow(botoes);
    dbMotivo->setFocus();
}

QString TFAssistenciaComponente::Motivo() const
{
    return dbMotivo->currentText();
}

void TFAssistenciaComponente::setMotivo(const QString &motivo)
{
    // Surrounding blanks are dropped before the search. A reason not in the list gives -1, which
    // leaves the combo without a choice.
    dbMotivo->setCurrentIndex(dbMotivo->findText(motivo.trimmed()));
}

double TFAssistenciaComponente::Quantidade() const
{
    return edQuantidade->value();
}

void TFAssistenciaComponente::setQuantidade(double quantidade)
{
    edQuantidade->setValue(quantidade);
}

void TFAssistenciaComponente::accept()
{
    // Returning without the base call keeps the dialog open with what was typed.
    if (const QString recusa = AssistenciaRegras::VerificaComponente(Motivo(), Quantidade()); !recusa.isEmpty()) {
        m_context.Mensagem(recusa, QNMessageDlg::mtWarning);
        dbMotivo->setFocus();
        return;
    }
    QDialog::accept();
}
