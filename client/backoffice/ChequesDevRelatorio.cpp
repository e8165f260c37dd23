/*
 * Shows the region's returned cheques in a fixed-size dialog and prints them. Each activation of
 * the window reads the query again and the grid follows it through the data source; printing
 * builds the report over that same query plus the variables row. The flag m_imprimindo ties the
 * two together: while it is set, an activation leaves the rows alone.
 */
#include "client/backoffice/ChequesDevRelatorio.h"

#include "client/backoffice/ChequesDevDados.h"
#include "platform/Exception.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportOutput.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Members are initialised in the order the header declares them, so m_dados must stay declared
// before dsCRChequesDev, which takes its query.
TFChequesDevRel::TFChequesDevRel(const TScreenContext &context, TVisualizarRelatorio visualizar, QWidget *parent)
    : QDialog(parent)
    , btnSeleciona(named(new QPushButton(u"&Seleciona"_s, this), "btnSeleciona"))
    , GChequesDevolvidosDBTableView1(named(new TQNcxGridDBTableView(this), "GChequesDevolvidosDBTableView1"))
    , chbEjetar(named(new QCheckBox(u"Ejetar a folha a cada representante"_s, this), "chbEjetar"))
    , btnImprimir(named(new QPushButton(u"&Imprimir"_s, this), "btnImprimir"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
    , m_context(context)
    , m_dados(new TChequesDevDados(context, this))
    , dsCRChequesDev(named(new DataSource(&m_dados->TCRChequesDev1(), this), "dsCRChequesDev"))
    , m_visualizar(std::move(visualizar))
{
    setObjectName(u"FChequesDevRel"_s);
    setWindowTitle(u"Relatório de cheques devolvidos a receber"_s);

    GChequesDevolvidosDBTableView1->setDataSource(dsCRChequesDev);
    GChequesDevolvidosDBTableView1->CreateColumns({ { u"NOME"_s, {}, 160 },
                                                    { u"RAZSOC"_s, {}, 220 },
                                                    { u"DTVENC"_s, {}, 90 },
                                                    { u"CHEQUE"_s, {}, 70 },
                                                    { u"BANCO"_s, {}, 50 },
                                                    { u"VALOR"_s, {}, 90 },
                                                    { u"CODCLI"_s, {}, 0, false },
                                                    { u"FONE1"_s, {}, 0, false },
                                                    { u"CIDADE"_s, {}, 0, false },
                                                    { u"ESTADO"_s, {}, 0, false } });
    GChequesDevolvidosDBTableView1->setEditingEnabled(false);
    GChequesDevolvidosDBTableView1->setAllowSelectRecords(false);
    GChequesDevolvidosDBTableView1->setColumnAutoWidth(true);
    GChequesDevolvidosDBTableView1->horizontalHeader()->setFixedHeight(32);
    // Although hidden, the box still feeds PrepararRelatorio: left unchecked, it gives N for the
    // variables row.
    chbEjetar->setVisible(false);
    chbEjetar->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a QDialog are auto-default, so with the focus on this one Enter would press
    // it; this turns that off.
    btnSair->setAutoDefault(false);

    auto *topo = new QHBoxLayout;
    topo->addWidget(btnSeleciona); // no action of its own
    topo->addStretch(1);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(chbEjetar);
    rodape->addStretch(1);
    rodape->addWidget(btnImprimir);
    rodape->addWidget(btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(GChequesDevolvidosDBTableView1, 1);
    layout->addLayout(rodape);
    setFixedSize(820, 480);

    connect(btnImprimir, &QPushButton::clicked, this, &TFChequesDevRel::btnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject); // Esc as well
}

TFChequesDevRel::~TFChequesDevRel()
{
    // Left to QObject, the children would go in the order they were added, and m_dados comes
    // before the data source. The grid is detached first so that it does not keep a pointer to the
    // source deleted next.
    GChequesDevolvidosDBTableView1->setDataSource(nullptr);
    delete dsCRChequesDev; // before the dataset it watches
}

bool TFChequesDevRel::event(QEvent *event)
{
    // The list is refreshed before the base class handles the activation, and the event is still
    // passed on.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

// Also when the dialog is active again after the preview closed.
void TFChequesDevRel::FormActivate()
{
    // Selecionar closes and reopens the query, which would pull the rows from under the report
    // being laid out from it.
    if (m_imprimindo) // the printout walks the list
        return;
    // Qt does not support exceptions passing through its event handling, so a failed read is
    // reported here instead of leaving event().
    try {
        m_dados->Selecionar(m_context.idRegiaoLogado());
        GChequesDevolvidosDBTableView1->setFocus();
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}

report::Report TFChequesDevRel::PrepararRelatorio()
{
    // An open query is not read again, so the report covers the rows the grid already holds. The
    // variables row, by contrast, is rebuilt on each call and follows the box's current state.
    if (!m_dados->TCRChequesDev1().isActive()) // not yet activated
        m_dados->Selecionar(m_context.idRegiaoLogado());
    m_dados->PrepararVariaveis(chbEjetar->isChecked());
    return RelatoriosReceber::RelatorioChequesDev(m_dados->TCRChequesDev1(), m_dados->TListaVariaveis());
}

void TFChequesDevRel::btnImprimirClick()
{
    try {
        // Laid out off the window's thread, the grid without its rows meanwhile.
        report::CaptureReport capturar;
        // Without a viewer capturar stays an empty function. With one, the viewer receives the
        // document together with the query it was built from.
        if (m_visualizar)
            capturar = [this](const report::ReportDocument &documento) {
                m_visualizar(documento, m_dados->TCRChequesDev1());
            };
        // Set before PrepararRelatorio runs and restored when the block ends, also by an
        // exception: the flag is already back to its old value when ShowError opens its message.
        const QScopedValueRollback imprimindo(m_imprimindo, true);
        report::showReport(PrepararRelatorio(), this, capturar);
    } catch (const Exception &erro) {
        m_context.ShowError(erro);
    }
}
