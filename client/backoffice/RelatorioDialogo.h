#pragma once

#include "qn/appframe/ScreenContext.h"

#include <QDialog>

#include <functional>

class DataSet;
class QueryDataSet;
class QDate;
class QHBoxLayout;
class QPushButton;
class QWidget;
class TQNcxGridDBTableView;
struct GridColumn;

namespace RelatoriosRegras {
struct TConsulta;
}
namespace report {
class ReportDocument;
struct Report;
} // namespace report

// The hourglass while it lives.
class TCursorEspera
{
public:
    TCursorEspera();
    ~TCursorEspera();
    TCursorEspera(const TCursorEspera &) = delete;
    TCursorEspera &operator=(const TCursorEspera &) = delete;
};

class QAbstractItemModel;

// The base of the modal report dialogs: their context, the grids they fill
// and the showing of a prepared report in the program's preview.
class TFRelatorioDialogo : public QDialog
{
    Q_OBJECT

public:
    // Shows a prepared report; the program's preview unless replaced.
    using TVisualizar = std::function<void(const report::ReportDocument &document)>;

    TFRelatorioDialogo(const TScreenContext &context, QWidget *parent);

    const TScreenContext &context() const { return m_context; }
    void setVisualizar(TVisualizar visualizar) { m_visualizar = std::move(visualizar); }
    // Given what "Exportar CSV" writes (the report's rows), with the report
    // still alive, each time a replaced preview is handed a report.
    using TExportar = std::function<void(QAbstractItemModel &csv)>;
    void setExportar(TExportar exportar) { m_exportar = std::move(exportar); }

protected:
    // The first control takes the focus as the dialog shows, entered as by
    // Tab: left to the window's activation, it came only when the window
    // manager got to it (keys typed meanwhile were lost) and unentered.
    void showEvent(QShowEvent *event) override;
    // Lays the report out off the window's thread and shows it: the
    // preview shows as soon as the first page is laid out, the rest joining
    // it as the layout goes on; the grids (and edits) that show the report's
    // rows show none until the layout is done with them. The program's
    // preview unless replaced.
    void visualizar(const report::Report &report);
    // The same with the report's datasets opened off the window's thread
    // too (see semCongelar): `relatorio` opens them and answers the report.
    void visualizarSemCongelar(const std::function<report::Report()> &relatorio);
    // The same when it opens the datasets of these grids, detached from
    // them meanwhile.
    void visualizarSemCongelar(const QList<TQNcxGridDBTableView *> &grades,
                               const std::function<report::Report()> &relatorio);
    // A read-only query on the context's transaction.
    QueryDataSet *consulta(const char *nome);
    // Closes the query, sets the statement and its values, and opens it.
    static void abrir(QueryDataSet &query, const RelatoriosRegras::TConsulta &consulta);
    // A read-only grid over the dataset with these columns.
    TQNcxGridDBTableView *grade(const char *nome, DataSet *dataSet, const QList<GridColumn> &colunas);
    // The row of buttons at the bottom: "Imprimir" and "Sair" on the right,
    // "Sair" closing the dialog.
    QHBoxLayout *linhaBotoes(QPushButton *imprimir, QPushButton *sair);
    // The company of the logged region.
    qint64 idEmpresaLogada();
    // Runs a button's work; an error goes to the user and the dialog stays.
    void executar(const std::function<void()> &trabalho);
    // Runs `trabalho` on a thread of its own while the program keeps
    // painting under the hourglass, without user input, and this dialog
    // does not close; its error is raised here. For work that touches no
    // widget.
    void semCongelar(const std::function<void()> &trabalho);
    // The same with the grids' rows detached from them meanwhile (they show
    // none), so that the work may open, read and walk their datasets.
    void semCongelar(const QList<TQNcxGridDBTableView *> &grades, const std::function<void()> &trabalho);
    // Refused while semCongelar's work runs.
    void done(int resultado) override;
    // A period the report cannot take (a date missing, the start after the
    // end): says why, puts the focus on the period and answers true.
    bool periodoRecusado(const QDate &inicio, const QDate &fim, QWidget *periodo);
    bool periodoRecusado(const QDate &inicio, const QDate &fim, QWidget *periodo, const QString &vazio);

private:
    TScreenContext m_context;
    TVisualizar m_visualizar;
    TExportar m_exportar;
    bool m_ocupado = false;
};
