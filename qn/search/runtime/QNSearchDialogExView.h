#pragma once

#include "qn/controls/edits/QNSearchProperties.h"

#include <QDialog>
#include <QPointer>

class DataSource;
class QPushButton;
class TQNDBSortPanel;
class TQNSearchDialogEX;
class TQNcxGridDBTableView;

// The form in which a data search runs: the sort panel on top, the result
// grid with its check column, and Selecionar, OK and Cancela. The filter
// panel takes its place in Panel1 beside the sort panel; until it is there
// the query runs unfiltered.
class TFQNSearchDialogExView : public QDialog
{
    Q_OBJECT

public:
    explicit TFQNSearchDialogExView(QWidget *parent = nullptr);

    TQNSearchDialogEX *SearchDlg() const;
    void setSearchDlg(TQNSearchDialogEX *search);
    TQNcxGridDBTableView *grid() const { return GConsultaDBTableView; }
    TQNDBSortPanel *sortPanel() const { return DBSortSQL; }

    // Creates the result fields, opens the search and builds the grid's
    // columns; false after an error it has shown.
    bool ShowSearchSQL();
    bool isExistsColumnSelected() const;
    // Runs the base query with the current filter and order.
    void bSelecionarClick();
    // The filter the query takes ("()": none); the filter panel's GetFilter.
    QString currentFilter() const;

    // The result text of the ticked records, or of the current one.
    QString ResultText(const QString &fieldSelect, TFieldFilterEditorEditListFormat listFormat);
    // The grid's order and widths and the form's placement back into the search.
    void StoreViewSettings();

    bool loading = false;

private:
    void headerClicked(int logicalIndex);

    QPointer<TQNSearchDialogEX> m_search;
    TQNDBSortPanel *const DBSortSQL;
    DataSource *const dsConsulta;
    TQNcxGridDBTableView *const GConsultaDBTableView;
    QPushButton *const bSelecionar;
};

// Runs the search in its view form (reused, hidden, when the search keeps
// it) and answers the value chosen in value; cancelled when there is none.
void ExecuteSearchView(TQNSearchDialogEX &searchDlg, bool &cancelled, bool replaceFieldsGrid, QString &value,
                       TFieldFilterEditorEditListFormat listFormat, const QString &fieldSelect);

// Makes ExecuteSearchView the view of every TQNSearchDialogEX.
void InstallSearchView();
