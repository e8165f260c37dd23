/*
 * Puts the designed form on the dialog and binds its edits to the data source it is given; OK and
 * Cancel just end the dialog with a result.
 */
#include "client/backoffice/EtiquetasLan.h"

#include "qn/controls/edits/QNDBEdit.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/utils/QNNamed.h"
#include "ui_EtiquetasLan.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Runs within the constructor's initializer list, because the const widget pointers that follow
// m_ui are read from the form setupUi has just filled.
std::unique_ptr<Ui::TFEtiquetasLan> montar(QDialog &dialogo)
{
    auto ui = std::make_unique<Ui::TFEtiquetasLan>();
    ui->setupUi(&dialogo);
    return ui;
}

} // namespace

TFEtiquetasLan::TFEtiquetasLan(DataSource *dsEtiquetas, QWidget *parent)
    : QDialog(parent)
    , m_ui(montar(*this))
    , edCODCLI(m_ui->edCODCLI)
    , edCEP(m_ui->edCEP)
    , edQTDE(m_ui->edQTDE)
    , botoes(m_ui->botoes)
{
    named(botoes->button(QDialogButtonBox::Ok), "btnOk");
    named(botoes->button(QDialogButtonBox::Cancel), "btnCancela")->setText(u"Cancela"_s);
    TQNDataBinding::BindChildren(*this, dsEtiquetas);
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TFEtiquetasLan::~TFEtiquetasLan() = default;

void TFEtiquetasLan::showEvent(QShowEvent *event)
{
    // The focus goes to the code at each showing, after the base class has handled the event.
    QDialog::showEvent(event);
    edCODCLI->setFocus();
}
