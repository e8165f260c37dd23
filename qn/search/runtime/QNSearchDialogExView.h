#pragma once

#include "platform/data/FbColumn.h"
#include "qn/controls/edits/QNSearchProperties.h"

#include <QDialog>
#include <QIcon>
#include <QPointer>

class DataSource;
class QMenu;
class QPushButton;
class TQNDBFilterPanel;
class TQNDBSortPanel;
class TQNSearchDialogEX;
class TQNcxGridDBTableView;

// The form in which a data search runs: the filter panel and the sort panel
// on top, the result grid with its check column, and Selecionar, OK and
// Cancela. The filter and the order reach the base query as conditions on
// its result columns.
class TFQNSearchDialogExView : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading WRITE setLoading)
    Q_PROPERTY(TQNSearchDialogEX *SearchDlg READ SearchDlg WRITE setSearchDlg)
    Q_MOC_INCLUDE("qn/search/runtime/QNSearchDialogEX.h")

public:
    explicit TFQNSearchDialogExView(QWidget *parent = nullptr);

    TQNSearchDialogEX *SearchDlg() const;
    void setSearchDlg(TQNSearchDialogEX *search);
    TQNcxGridDBTableView *grid() const { return GConsultaDBTableView; }
    TQNDBSortPanel *sortPanel() const { return DBSortSQL; }
    TQNDBFilterPanel *filterPanel() const { return dbFiltroSQL; }

    // Creates the result fields, opens the search and builds the grid's
    // columns; false after an error it has shown.
    bool ShowSearchSQL();
    bool isExistsColumnSelected() const;
    // Runs the base query with the current filter and order.
    void bSelecionarClick();
    // The filter the query takes ("()": none); the filter panel's GetFilter.
    QString currentFilter() const;
    // The result columns of the base query as last opened; none when it
    // cannot be prepared.
    QList<FbColumn> baseColumns() const;
    // The search's filter fields, over the result columns, into the filter
    // panel, which then filters the search's dataset.
    void LoadFilterFields();
    // The sort panel's selection as marks on the grid's headers: an arrow by
    // direction and bold text.
    void DBSortSQLSelectFilter();
    // "Propriedades do Filtro": the filter panel's field editor.
    void PropriedadesFiltroClick();

    // The result text of the ticked records, or of the current one.
    QString ResultText(const QString &fieldSelect, TFieldFilterEditorEditListFormat listFormat);
    // The filter fields, the grid's order and widths and the form's
    // placement back into the search.
    void StoreViewSettings();

    // True while the run prepares the form: the sort marks wait for it.
    bool loading() const { return m_loading; }
    void setLoading(bool loading) { m_loading = loading; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void headerClicked(int logicalIndex);

    QPointer<TQNSearchDialogEX> m_search;
    bool m_loading = false;
    TQNDBFilterPanel *const dbFiltroSQL;
    TQNDBSortPanel *const DBSortSQL;
    DataSource *const dsConsulta;
    TQNcxGridDBTableView *const GConsultaDBTableView;
    QPushButton *const bSelecionar;
    QMenu *const PopupMenuFiltro;
    // The header marks of an ascending and of a descending sort column.
    const QList<QIcon> imageSort;
};

// Runs the search in its view form (reused, hidden, when the search keeps
// it) and answers the value chosen in value; cancelled when there is none.
void ExecuteSearchView(TQNSearchDialogEX &searchDlg, bool &cancelled, bool replaceFieldsGrid, QString &value,
                       TFieldFilterEditorEditListFormat listFormat, const QString &fieldSelect);

// Makes ExecuteSearchView the view of every TQNSearchDialogEX.
void InstallSearchView();
