/*
 * Common ground for report dialogs: preparing queries and grids, running long work off the
 * window's thread, and handing the finished report to the preview. In the longest path,
 * visualizarSemCongelar has semCongelar detach the grids and run the work under the hourglass,
 * then passes the result to visualizar. Both stages raise m_ocupado, which done reads to refuse
 * closing. Errors travel up through these calls and become a message only where the work was
 * started through executar.
 */
#include "client/backoffice/RelatorioDialogo.h"

#include "client/backoffice/RelatoriosRegras.h"
#include "platform/Exception.h"
#include "platform/core/OffThread.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/QueryDataSet.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportOutput.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/utils/QNNamed.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>

TFRelatorioDialogo::TFRelatorioDialogo(const TScreenContext &context, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
{
}

void TFRelatorioDialogo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog that has already chosen its focused control keeps that choice.
    if (!focusWidget())
        focusNextChild();
}

TCursorEspera::TCursorEspera()
{
    // Qt stacks override cursors, so the nested guards of the two semCongelar overloads each undo
    // just their own, and the hourglass stays until the outer one ends.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TCursorEspera::~TCursorEspera()
{
    QGuiApplication::restoreOverrideCursor();
}

void TFRelatorioDialogo::visualizar(const report::Report &report)
{
    // The dialog does not close while the report is laid out.
    const QScopedValueRollback ocupado(m_ocupado, true);
    report::showReport(report, this, m_visualizar, m_exportar);
}

void TFRelatorioDialogo::visualizarSemCongelar(const std::function<report::Report()> &relatorio)
{
    visualizarSemCongelar({}, relatorio);
}

void TFRelatorioDialogo::visualizarSemCongelar(const QList<TQNcxGridDBTableView *> &grades,
                                               const std::function<report::Report()> &relatorio)
{
    report::Report report;
    // The work writes the local report through the reference, which holds because semCongelar
    // returns only once the work has ended. If the work throws, visualizar is not reached.
    semCongelar(grades, [&] { report = relatorio(); });
    visualizar(report);
}

QueryDataSet *TFRelatorioDialogo::consulta(const char *nome)
{
    auto *query = named(new QueryDataSet(this), nome);
    query->setTransaction(&m_context.transaction());
    query->setReadOnly(true);
    return query;
}

void TFRelatorioDialogo::abrir(QueryDataSet &query, const RelatoriosRegras::TConsulta &consulta)
{
    query.close();
    // The statement is replaced only when its text differs, and before the values are bound, since
    // the parameters looked up by name belong to it.
    if (query.sql() != consulta.sql)
        query.setSql(consulta.sql);
    for (const auto &[nome, valor] : consulta.parametros)
        query.paramByName(nome).setValue(valor);
    query.setRowOrder(consulta.ordemLida);
    query.open();
}

TQNcxGridDBTableView *TFRelatorioDialogo::grade(const char *nome, DataSet *dataSet, const QList<GridColumn> &colunas)
{
    auto *view = named(new TQNcxGridDBTableView(this), nome);
    view->configureAsLookup(TQNcxGridDBTableView::LookupColumns::OwnWidths);
    // The source is a child of the view and lives as long as it does; semCongelar later finds the
    // dataset to detach through it.
    view->setDataSource(new DataSource(dataSet, view));
    view->CreateColumns(colunas);
    view->horizontalHeader()->setMinimumHeight(32);
    return view;
}

void TFRelatorioDialogo::executar(const std::function<void()> &trabalho)
{
    // Only Exception and types derived from it turn into a message; anything else passes on to the
    // caller.
    try {
        trabalho();
    } catch (const Exception &error) {
        m_context.ShowError(error, QNMessageDlg::mtWarning);
    }
}

void TFRelatorioDialogo::semCongelar(const std::function<void()> &trabalho)
{
    // The rollback puts back the earlier value, also when the work throws, so a nested call does
    // not release a dialog that was already busy.
    const QScopedValueRollback ocupado(m_ocupado, true);
    const TCursorEspera espera;
    runOffThread(trabalho);
}

void TFRelatorioDialogo::semCongelar(const QList<TQNcxGridDBTableView *> &grades, const std::function<void()> &trabalho)
{
    const TCursorEspera espera; // also while the grids take their rows back
    QList<DataSet *> dados;
    for (const TQNcxGridDBTableView *grade : grades) {
        if (const DataSource *fonte = grade->dataSource())
            dados.append(fonte->dataSet());
    }
    // Declared after the cursor and so destroyed before it: the grids are reattached on return or
    // on an exception, while the hourglass still shows.
    const DataSourcesDetached soltos(dados);
    semCongelar(trabalho);
}

void TFRelatorioDialogo::done(int resultado)
{
    // QDialog brings accept, reject, Esc and the window's close button through here, so this one
    // test holds the dialog open while it is busy.
    if (!m_ocupado)
        QDialog::done(resultado);
}

bool TFRelatorioDialogo::periodoRecusado(const QDate &inicio, const QDate &fim, QWidget *periodo)
{
    return periodoRecusado(inicio, fim, periodo, RelatoriosRegras::PeriodoVazio());
}

bool TFRelatorioDialogo::periodoRecusado(const QDate &inicio, const QDate &fim, QWidget *periodo, const QString &vazio)
{
    // An empty answer means the period is accepted.
    const QString recusa = RelatoriosRegras::VerificarPeriodo(inicio, fim, vazio);
    if (recusa.isEmpty())
        return false;
    m_context.Mensagem(recusa, QNMessageDlg::mtWarning);
    periodo->setFocus();
    return true;
}

qint64 TFRelatorioDialogo::idEmpresaLogada()
{
    QueryDataSet regiao;
    regiao.setTransaction(&m_context.transaction());
    regiao.setSql(RelatoriosRegras::EmpresaRegiaoSQL());
    regiao.paramByName(u"PID_REGIAO").setValue(m_context.idRegiaoLogado());
    regiao.open();
    // The company is taken by position, so it must be the statement's first column; a region
    // without a row gives 0.
    return regiao.isEmpty() ? 0 : regiao.fields().at(0)->asLargeInt();
}

// Only the closing button is connected here; the caller connects the other one and must place the
// returned layout, which has no parent yet.
QHBoxLayout *TFRelatorioDialogo::linhaBotoes(QPushButton *imprimir, QPushButton *sair)
{
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(imprimir);
    botoes->addWidget(sair);
    connect(sair, &QPushButton::clicked, this, &QDialog::reject);
    return botoes;
}
