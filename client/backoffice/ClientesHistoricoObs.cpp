/*
 * Shows a single observation, picked by company, customer and sequence number, with its solution
 * beside it. The constructor sets up the query and its bindings without opening it; each show
 * event closes and reopens it. The two long texts are copied from the current row when the dataset
 * scrolls, while the controls on the panel are bound to dsObservacao.
 */
#include "client/backoffice/ClientesHistoricoObs.h"

#include "client/backoffice/HistoricoClientesRegras.h"
#include "client/backoffice/TelasLeitura.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDataBinding.h"
#include "qn/utils/QNMontarUi.h"
#include "qn/utils/QNNamed.h"
#include "ui_ClientesHistoricoObs.h"

#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

TFClientesHistoricoObs::TFClientesHistoricoObs(const TScreenContext &context, qint64 codEmp, qint64 codCli,
                                               qint64 sequencia, QWidget *parent)
    : QDialog(parent)
    , m_ui(montarUi<Ui::TFClientesHistoricoObs>(*this))
    , TObservacao(TelasLeitura::novaConsulta(this, "TObservacao"))
    , dsObservacao(named(new DataSource(TObservacao, this), "dsObservacao"))
    , edTEXTOOBS(m_ui->edTEXTOOBS)
    , edTEXTOSOL(m_ui->edTEXTOSOL)
    , btnSair(m_ui->btnSair)
    , m_context(context)
{
    TelasLeitura::consulta(*TObservacao, context.transaction(), HistoricoClientesRegras::SqlObservacao());
    // These three values together select the observation; they are set once, and later openings
    // reuse them.
    TObservacao->paramByName(u"PCODEMP").setValue(codEmp);
    TObservacao->paramByName(u"PCODCLI").setValue(codCli);
    TObservacao->paramByName(u"PSEQUENCIA").setValue(sequencia);
    TQNDataBinding::BindChildren(*m_ui->pnlObservacao, dsObservacao);
    connect(TObservacao, &DataSet::afterScroll, this, [this] {
        // Tested once for both texts: when the query finds no row, neither field is read and both
        // boxes are emptied.
        const bool linha = temLinhas(*TObservacao);
        edTEXTOOBS->setPlainText(linha ? TObservacao->fieldByName(u"TEXTOOBS").asString() : QString());
        edTEXTOSOL->setPlainText(linha ? TObservacao->fieldByName(u"TEXTOSOL").asString() : QString());
    });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::accept);
    btnSair->setDefault(true);
}

// The unique_ptr can only delete the Ui class where its definition is included, so the destructor
// cannot be defaulted in the header.
TFClientesHistoricoObs::~TFClientesHistoricoObs() = default;

void TFClientesHistoricoObs::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFClientesHistoricoObs::FormShow()
{
    try {
        TObservacao->close();
        TObservacao->open();
    } catch (const Exception &erro) {
        // The error ends here instead of passing through showEvent into Qt's event loop.
        m_context.ShowError(erro);
    }
}
