/*
 * Shows one customer's credit consultations of one day in a grid, with the text of the current one
 * below. The constructor prepares the query and its parameters once; showing the dialog runs it.
 * From there the dataset drives the screen: the grid and the bound controls read it through
 * dsConsultas, and each scroll rewrites edOBSERV.
 */
#include "client/backoffice/ClientesHistoricoCred.h"

#include "client/backoffice/HistoricoClientesRegras.h"
#include "client/backoffice/TelasLeitura.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_ClientesHistoricoCred.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFClientesHistoricoCred::TFClientesHistoricoCred(const TScreenContext &context, qint64 codEmp, qint64 codCli,
                                                 const QDate &data, QWidget *parent)
    : QDialog(parent)
    , m_ui(montarUi<Ui::TFClientesHistoricoCred>(*this))
    , TConsultas(TelasLeitura::novaConsulta(this, "TConsultas"))
    , dsConsultas(named(new DataSource(TConsultas, this), "dsConsultas"))
    , GConsultas(named(new TQNcxGridDBTableView(this), "GConsultas"))
    , edOBSERV(m_ui->edOBSERV)
    , btnSair(m_ui->btnSair)
    , m_context(context)
{
    // The statement must be set before its parameters can be found by name; the values then stay
    // the same for the dialog's whole life.
    TelasLeitura::consulta(*TConsultas, context.transaction(), HistoricoClientesRegras::SqlConsultasCredito());
    TConsultas->paramByName(u"PCODEMP").setValue(codEmp);
    TConsultas->paramByName(u"PCODCLI").setValue(codCli);
    TConsultas->paramByName(u"PDATA").setValue(data);
    TQNDataBinding::BindChildren(*m_ui->pnlConsulta, dsConsultas);
    TelasLeitura::gradeLeitura(*GConsultas, dsConsultas, u"DATACONS;ORGAO"_s,
                               { { u"DATACONS"_s, u"Data Consulta"_s, 120 }, { u"ORGAO"_s, u"Orgão "_s, 80 } });
    GConsultas->setMaximumHeight(110);
    m_ui->lyGConsultas->addWidget(GConsultas);
    // edOBSERV is filled by hand on each scroll. An empty result clears it, so no text of an
    // earlier row stays behind.
    connect(TConsultas, &DataSet::afterScroll, this, [this] {
        edOBSERV->setPlainText(temLinhas(*TConsultas) ? TConsultas->fieldByName(u"OBSERV").asString() : QString());
    });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    btnSair->setDefault(true);
}

// Defined here, where the Ui class is complete, because the unique_ptr needs its full type to
// delete it.
TFClientesHistoricoCred::~TFClientesHistoricoCred() = default;

void TFClientesHistoricoCred::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFClientesHistoricoCred::FormShow()
{
    try {
        // Closing first makes a dialog that is shown again read the rows anew.
        TConsultas->close();
        TConsultas->open();
    } catch (const Exception &erro) {
        // Shown here so that a failed query does not throw through Qt's event handling.
        m_context.ShowError(erro);
    }
}
