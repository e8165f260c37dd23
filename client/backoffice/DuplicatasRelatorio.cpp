/*
 * Shows the dialog that selects a region's open instalments by period and issue date, lists them
 * in a grid and prints them. Selecionar checks the dates and has TDuplicatasDados reopen its
 * query; the grid sees the rows through dsDuplicatas. Imprimir builds the report from the rows
 * already in that same dataset, so a selection has to come first. Both run through helpers that
 * keep the window responsive, and both show an Exception as a message and leave the dialog open.
 */
#include "client/backoffice/DuplicatasRelatorio.h"

#include "client/backoffice/DuplicatasDados.h"
#include "client/backoffice/RelatoriosRegras.h"
#include "platform/Exception.h"
#include "platform/data/DataSource.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportModel.h"
#include "qn/controls/edits/QNDateEdit.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/controls/visual/QNSelectPeriodDates.h"
#include "qn/utils/QNNamed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// dsDuplicatas is built on the dataset inside m_dados, so m_dados has to be declared ahead of it
// in the class, whatever the order written here.
TFDuplicatasRelatorio::TFDuplicatasRelatorio(const TScreenContext &context, TVisualizarRelatorio visualizar,
                                             QWidget *parent)
    : TFRelatorioDialogo(context, parent)
    , edEmitida(named(new TQNDateEdit(this), "edEmitida"))
    , edPeriodo(named(new TQNSelectPeriodDates(this), "edPeriodo"))
    , btnSelecionar(named(new QPushButton(u"Selecionar"_s, this), "btnSelecionar"))
    , GComissaoView(named(new TQNcxGridDBTableView(this), "GComissaoView"))
    , cboOrdenar(named(new QComboBox(this), "cboOrdenar"))
    , chCores(named(new QCheckBox(u"Imprimir Relatório com Cores"_s, this), "chCores"))
    , btnImprimir(named(new QPushButton(u"Imprimir"_s, this), "btnImprimir"))
    , btnSair(named(new QPushButton(u"Sair"_s, this), "btnSair"))
    , m_dados(new TDuplicatasDados(context, this))
    , dsDuplicatas(named(new DataSource(&m_dados->TDuplicatas(), this), "dsDuplicatas"))
{
    setObjectName(u"FDuplicatasRelatorio"_s);
    setWindowTitle(u"Relação das Duplicatas em Aberto"_s);
    // The base class hands its viewer only the document, while the caller's viewer also wants the
    // dataset, so the lambda adds it. The function is moved into the lambda, so the parameter must
    // not be used after this point. Without a viewer from the caller, the base class keeps
    // whatever it has.
    if (visualizar) {
        setVisualizar([this, visualizar = std::move(visualizar)](const report::ReportDocument &documento) {
            visualizar(documento, m_dados->TDuplicatas());
        });
    }

    edPeriodo->SetLabelCaption(u"Período"_s);
    edPeriodo->SetSaveInRegisterWindows(false);
    // "Ordenar por" and the colours are offered but change neither the list
    // nor the report.
    cboOrdenar->addItems({ u"Razão Social"_s, u"Cidade e Razão Social"_s });
    cboOrdenar->setCurrentIndex(0);
    chCores->setChecked(true);

    GComissaoView->setDataSource(dsDuplicatas);
    // Each first entry has to be a field of TDuplicatas, either from its SELECT or one of the
    // calculated ones such as VENCIDOS, AVENCER and NDIAS.
    GComissaoView->CreateColumns({ { u"CODCLI"_s, {}, 60 },
                                   { u"RAZSOC"_s, {}, 220 },
                                   { u"NOTAFISC"_s, {}, 80 },
                                   { u"DUPLICATA"_s, {}, 80 },
                                   { u"DTVENC"_s, {}, 90 },
                                   { u"VENCIDOS"_s, {}, 100 },
                                   { u"AVENCER"_s, {}, 100 },
                                   { u"CIDADE"_s, {}, 140 },
                                   { u"COBRANCA"_s, {}, 120 },
                                   { u"NDIAS"_s, {}, 60 },
                                   { u"NR_NOTAFISCAL"_s, {}, 90 },
                                   { u"CD_MODDOC_GOV"_s, {}, 60 },
                                   { u"SERIE"_s, {}, 50 },
                                   { u"TPBAIXA"_s, {}, 100 },
                                   { u"CHEQUE_NUM"_s, {}, 100 } });
    // The rows come from a query over several tables with calculated columns, so the grid is there
    // for reading only.
    GComissaoView->setEditingEnabled(false);
    GComissaoView->setAllowSelectRecords(false);
    GComissaoView->setShowGrid(false);
    GComissaoView->horizontalHeader()->setFixedHeight(32);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(u"NF. Emitidas até"_s, this));
    topo->addWidget(edEmitida);
    topo->addWidget(edPeriodo, 1);
    topo->addWidget(btnSelecionar);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(new QLabel(u"Ordenar por"_s, this));
    rodape->addWidget(cboOrdenar);
    rodape->addWidget(chCores);
    rodape->addStretch(1);
    rodape->addWidget(btnImprimir);
    rodape->addWidget(btnSair);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    // The grid alone has a stretch factor in this column, so it takes the height the two rows of
    // controls leave over in the fixed window.
    layout->addWidget(GComissaoView, 1);
    layout->addLayout(rodape);
    setFixedSize(980, 560);

    connect(btnSelecionar, &QPushButton::clicked, this, &TFDuplicatasRelatorio::btnSelecionarClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TFDuplicatasRelatorio::btnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
}

TFDuplicatasRelatorio::~TFDuplicatasRelatorio()
{
    // This body runs before the base destructors free the child objects. The grid lets go of the
    // source first, then the source is deleted, and the dataset goes later with m_dados. Deleting
    // a child takes it off its parent's list, so dsDuplicatas is not freed a second time.
    GComissaoView->setDataSource(nullptr);
    delete dsDuplicatas; // before the dataset it watches
}

void TFDuplicatasRelatorio::btnSelecionarClick()
{
    // The issue date is tested before the period, and each refusal shows one message and moves the
    // focus to the field at fault. Nothing is queried until both pass, so the list from the
    // previous selection stays in the grid.
    if (!edEmitida->date().isValid()) {
        context().Mensagem(u"Informe a Data da Emissão das Notas Fiscais !"_s, QNMessageDlg::mtInformation);
        edEmitida->setFocus();
        return;
    }
    // VerificarPeriodo answers with the text of the refusal; an empty text means the period is
    // accepted.
    if (const QString recusa
        = RelatoriosRegras::VerificarPeriodo(edPeriodo->StartDate().date(), edPeriodo->EndDate().date());
        !recusa.isEmpty()) {
        context().Mensagem(recusa, QNMessageDlg::mtWarning);
        edPeriodo->setFocus();
        return;
    }
    // A region's open instalments take seconds: the window is drawn meanwhile.
    const qint64 regiao = context().idRegiaoLogado();
    // The dates are copied out of the edit fields before the query starts, so the work passed on
    // below reads plain values and no input widget.
    const QDate inicio = edPeriodo->StartDate().date();
    const QDate fim = edPeriodo->EndDate().date();
    const QDate emitidasAte = edEmitida->date();
    try {
        // The lambda holds the local values by reference, so it depends on semCongelar having
        // finished it by the time it returns.
        semCongelar({ GComissaoView }, [&] { m_dados->Selecionar(regiao, inicio, fim, emitidasAte); });
    } catch (const Exception &erro) {
        // Only Exception and types derived from it are turned into a message here; anything else
        // passes on to the caller.
        context().ShowError(erro);
    }
}

void TFDuplicatasRelatorio::btnImprimirClick()
{
    // True both when nothing has been selected yet and when the last selection found no rows.
    if (!m_dados->TemDados()) {
        context().Mensagem(RelatoriosReceber::SemDados(), QNMessageDlg::mtWarning);
        return;
    }
    // Laid out off the window's thread, over the grid's rows detached
    // from it meanwhile.
    try {
        // The report takes the rows as last selected: dates changed afterwards have no effect on
        // it until Selecionar is pressed again. The resulting document goes to the viewer set in
        // the constructor, if the caller gave one.
        visualizarSemCongelar({ GComissaoView },
                              [this] { return RelatoriosReceber::RelatorioDuplicatas(m_dados->TDuplicatas()); });
    } catch (const Exception &erro) {
        context().ShowError(erro);
    }
}
