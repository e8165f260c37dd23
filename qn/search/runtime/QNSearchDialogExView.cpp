/*
 * Shows a stored search as a modal dialog, with a filter panel and a sort panel above a result
 * grid, and hands back the value the user accepts. ExecuteSearchView drives it: it finds or
 * creates the form, has ShowSearchSQL open the query and build the columns, fills both panels,
 * runs the dialog and takes the text from ResultText. Inside the dialog, bSelecionarClick reruns
 * the query with the current filter and sort, and a click on a column header ends there too. The
 * dataset and the SQL text are reached through the search, so the search must be set first.
 */
#include "qn/search/runtime/QNSearchDialogExView.h"

#include "platform/Exception.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbStatement.h"
#include "platform/data/FormatFloat.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"
#include "qn/messagebox/QNMessageDlg.h"
#include "qn/search/filter/QNDBFilterPanel.h"
#include "qn/search/filter/QNDBSortPanel.h"
#include "qn/search/filter/QNFilterData.h"
#include "qn/search/filter/QNSearchDesignerIntf.h"
#include "qn/search/runtime/QNSearchDialogEX.h"
#include "qn/search/runtime/QNSearchViewRules.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void message(const QString &text, QNMessageDlg::TMsgDlgType kind)
{
    QNMessageDlg::MensagemDlg(text, kind, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
}

} // namespace

// The panels, the grid and the buttons start without a parent; the splitter and the layouts below
// adopt them, so they are destroyed with the dialog. A widget left out of a layout would have no
// owner.
TFQNSearchDialogExView::TFQNSearchDialogExView(QWidget *parent)
    : QDialog(parent)
    , dbFiltroSQL(new TQNDBFilterPanel)
    , DBSortSQL(new TQNDBSortPanel)
    , dsConsulta(new DataSource(this))
    , GConsultaDBTableView(new TQNcxGridDBTableView)
    , bSelecionar(new QPushButton(u"Selecionar"_s))
    , PopupMenuFiltro(new QMenu(this))
    , imageSort{ QApplication::style()->standardIcon(QStyle::SP_ArrowUp),
                 QApplication::style()->standardIcon(QStyle::SP_ArrowDown) }
{
    setWindowTitle(u"Consulta de Dados"_s);
    resize(712, 445);
    DBSortSQL->setObjectName(u"DBSortSQL"_s);
    DBSortSQL->SetCaptionPanel(u"Ordenação"_s);
    DBSortSQL->setMinimumWidth(219);
    GConsultaDBTableView->setObjectName(u"GConsultaDBTableView"_s);
    GConsultaDBTableView->setDataSource(dsConsulta);
    GConsultaDBTableView->setEditingEnabled(false);
    GConsultaDBTableView->horizontalHeader()->setMinimumHeight(32);
    dsConsulta->setObjectName(u"dsConsulta"_s);
    dsConsulta->setAutoEdit(false);

    dbFiltroSQL->setObjectName(u"dbFiltroSQL"_s);
    // The old caption is kept because the menu's actions already carry it: it is the only way to
    // find the action to rename once the captions have changed.
    const QString removeRow = dbFiltroSQL->captions().RemoveRow;
    dbFiltroSQL->captions().RemoveRow = u"Remover linha"_s;
    for (QAction *action : dbFiltroSQL->ButtonMenu->actions()) {
        if (action->text() == removeRow)
            action->setText(dbFiltroSQL->captions().RemoveRow);
    }
    dbFiltroSQL->setDateFormat(DateDisplayFormat);
    dbFiltroSQL->setSqlStringsDelimiter(u"'"_s);
    dbFiltroSQL->setSqlDateTimeDelimiter(u"'"_s);
    dbFiltroSQL->setSortPanel(DBSortSQL);
    dbFiltroSQL->setNextControlOnExit(bSelecionar);
    PopupMenuFiltro->setObjectName(u"PopupMenuFiltro"_s);
    QAction *propriedades = PopupMenuFiltro->addAction(u"Propriedades do Filtro"_s);
    propriedades->setObjectName(u"PropriedadesdoFiltro"_s);
    connect(propriedades, &QAction::triggered, this, &TFQNSearchDialogExView::PropriedadesFiltroClick);
    // Qt emits customContextMenuRequested only under this policy; without it the popup below would
    // not appear.
    dbFiltroSQL->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbFiltroSQL, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuFiltro->popup(dbFiltroSQL->mapToGlobal(at)); });

    // The splitter sizes itself from the panels: the height is Panel1's.
    auto *Panel1 = new QWidget;
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setFixedHeight(153);
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(dbFiltroSQL);
    splitter->addWidget(DBSortSQL);
    // Spare width goes to the filter panel (index 0); the sort panel keeps a stretch of 0.
    splitter->setStretchFactor(0, 1);
    auto *panel1Layout = new QHBoxLayout(Panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    panel1Layout->addWidget(splitter);

    bSelecionar->setObjectName(u"bSelecionar"_s);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter typed in a
    // filter edit could then press one. All three buttons turn it off.
    bSelecionar->setAutoDefault(false);
    auto *bOk = new QPushButton(u"OK"_s);
    bOk->setObjectName(u"bOk"_s);
    bOk->setAutoDefault(false);
    auto *bCancela = new QPushButton(u"Cancela"_s);
    bCancela->setObjectName(u"bCancela"_s);
    bCancela->setAutoDefault(false);
    auto *Panel2 = new QHBoxLayout;
    Panel2->addWidget(bSelecionar);
    Panel2->addStretch();
    Panel2->addWidget(bOk);
    Panel2->addWidget(bCancela);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(GConsultaDBTableView, 1);
    layout->addLayout(Panel2);

    connect(bSelecionar, &QPushButton::clicked, this, &TFQNSearchDialogExView::bSelecionarClick);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancela, &QPushButton::clicked, this, &QDialog::reject);
    connect(GConsultaDBTableView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFQNSearchDialogExView::headerClicked);
    connect(DBSortSQL, &TQNDBSortPanel::SelectFilter, this, &TFQNSearchDialogExView::DBSortSQLSelectFilter);
}

TQNSearchDialogEX *TFQNSearchDialogExView::SearchDlg() const
{
    return m_search;
}

void TFQNSearchDialogExView::setSearchDlg(TQNSearchDialogEX *search)
{
    m_search = search;
}

bool TFQNSearchDialogExView::isExistsColumnSelected() const
{
    // A null search answers false, which is also what stops bSelecionarClick before it uses
    // m_search.
    return m_search && SearchViewRules::HasSelectedColumn(m_search->FieldsSearchSQL());
}

QString TFQNSearchDialogExView::currentFilter() const
{
    return dbFiltroSQL->Filter();
}

// Reads the result's columns from a statement of its own, made from SQLOpen on the dataset's
// transaction, so the dataset itself is neither moved nor reopened. The list is empty when there
// is no search, dataset or transaction, and may be empty when the statement fails.
QList<FbColumn> TFQNSearchDialogExView::baseColumns() const
{
    QList<FbColumn> columns;
    QueryDataSet *dataSet = m_search ? m_search->DatasetSearch() : nullptr;
    if (!dataSet || !dataSet->transaction())
        return columns;
    try {
        FbStatement base(*dataSet->transaction(), m_search->SQLOpen().join(u"\r\n"_s));
        for (int i = 0; i < base.columnCount(); ++i)
            columns << base.column(i);
    } catch (const Exception &) {
        // The opening has shown why; the fields stay as written.
    }
    return columns;
}

// Needs a search that is set and already opened, since the columns are worked out from SQLOpen;
// ExecuteSearchView calls it after ShowSearchSQL for that reason.
void TFQNSearchDialogExView::LoadFilterFields()
{
    dbFiltroSQL->setFieldsFilter({});
    dbFiltroSQL->setFieldsFilter(SearchViewRules::FilterFieldsOverResult(
        m_search->FieldsFilterSearchSQL(), baseColumns(), m_search->SQLOpen().join(u"\r\n"_s)));
    dbFiltroSQL->setDataSet(m_search->DatasetSearch());
}

// Brings the grid's header in line with the sort panel. Every column but the check column is
// visited, so one that has left the sort loses its arrow and bold font as well.
void TFQNSearchDialogExView::DBSortSQLSelectFilter()
{
    const QList<TQNcxGridDBColumn *> &columns = GConsultaDBTableView->Columns();
    DataSetModel *model = GConsultaDBTableView->dataModel();
    QueryDataSet *dataSet = m_search ? m_search->DatasetSearch() : nullptr;
    // While the form is loading, changes to the sort are ignored here; ExecuteSearchView calls
    // this method once itself when loading is over.
    if (m_loading || columns.isEmpty() || !model || !dataSet)
        return;
    QFont bold = GConsultaDBTableView->horizontalHeader()->font();
    bold.setBold(true);
    for (const TQNcxGridDBColumn *column : columns) {
        if (column == GConsultaDBTableView->columnSelectedRecord())
            continue;
        // The section is found through the dataset's field, not the column's place in the list; a
        // negative result means there is no header to mark.
        const int section = model->columnOf(dataSet->findField(column->fieldName()));
        if (section < 0)
            continue;
        // The mark is an index into imageSort: 0 gives the up arrow and 1 the down arrow. A
        // negative mark means unsorted, and the empty QVariant then clears the role.
        const int mark = SearchViewRules::SortMark(DBSortSQL->model(), column->fieldName());
        model->setHeaderData(section, Qt::Horizontal, mark < 0 ? QVariant() : QVariant(imageSort.at(mark)),
                             Qt::DecorationRole);
        model->setHeaderData(section, Qt::Horizontal, mark < 0 ? QVariant() : QVariant(bold), Qt::FontRole);
    }
}

void TFQNSearchDialogExView::PropriedadesFiltroClick()
{
    dbFiltroSQL->EditFieldsFilterPanel();
}

void TFQNSearchDialogExView::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Caught here because Qt does not support exceptions that leave an event handler.
    try {
        dbFiltroSQL->ForceOnClosupComboFilter();
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
    }
    GConsultaDBTableView->setFocus();
}

// Answers false when there is no search or dataset, or when an exception was shown here. An open
// that merely reports failure still answers true, so the caller goes on to show the dialog, but no
// columns are built.
bool TFQNSearchDialogExView::ShowSearchSQL()
{
    if (!m_search || !m_search->DatasetSearch())
        return false;
    QueryDataSet &dataSet = *m_search->DatasetSearch();
    try {
        // The order matters: the old result is closed, the fields are created from the
        // definitions, and only then is the query opened.
        dataSet.close();
        SearchViewRules::CreateResultFields(dataSet, m_search->FieldsSearchSQL());
        if (!m_search->OpenSearchSQL(false))
            return true; // the data component has shown why
    } catch (const Exception &error) {
        message(u"Erro abrindo consulta "_s + m_search->searchCaption() + u" -> "_s + error.message(),
                QNMessageDlg::mtCustom);
        return false;
    }
    dsConsulta->setDataSet(&dataSet);
    SearchViewRules::ApplyCaptionsAndMasks(dataSet, m_search->FieldsSearchSQL(), false);
    // The columns are rebuilt from the result's fields.
    qDeleteAll(GConsultaDBTableView->Columns());
    QStringList keys;
    // A field gets a column only if the search defines it and marks it visible in the grid; the
    // others stay in the dataset but are neither shown nor part of the key.
    for (const Field *field : dataSet.fields()) {
        const TFieldSearchSQL *definition = m_search->FindFieldSearchSQL(field->fieldName());
        if (!definition || !definition->FieldSearchVisibleGrid)
            continue;
        TQNcxGridDBColumn *column = GConsultaDBTableView->CreateColumn();
        column->setFieldName(field->fieldName());
        column->setCaption(definition->FieldSearchCaption);
        // A stored width of 0 or less leaves the column at the grid's own width.
        if (definition->FieldSearchSizeInGrid > 0)
            column->setWidth(definition->FieldSearchSizeInGrid);
        if (field->fieldName().toUpper() == u"SELECTED")
            GConsultaDBTableView->setColumnSelectedRecord(column);
        else if (field->fieldName() != u"SELECTED")
            keys << field->fieldName();
    }
    // The key is made of the visible columns except the check column: visible fields SELECTED, ID
    // and NAME give "ID;NAME".
    GConsultaDBTableView->setKeyFieldNames(keys.join(u';'));
    return true;
}

// Runs the query again with the text composed from SQLOpen, the panel's filter and the sort order.
// It serves the button, the header clicks and the first load, and does nothing but warn when the
// search defines no SELECTED column.
void TFQNSearchDialogExView::bSelecionarClick()
{
    if (!isExistsColumnSelected()) {
        message(u"Adicione uma coluna SELECTED para seleção dos registros. !"_s, QNMessageDlg::mtWarning);
        return;
    }
    QueryDataSet *dataSet = m_search->DatasetSearch();
    if (!dataSet)
        return;
    try {
        // Checked records point into the present result, so they are released before it is closed.
        GConsultaDBTableView->UnSelectAllRecords();
        dataSet->close();
        const QString text
            = SearchViewRules::SelectSQL(m_search->SQLOpen().join(u"\r\n"_s), currentFilter(), DBSortSQL->Sort());
        m_search->SetSQLDataSetSearch(text);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        dataSet->open();
        QApplication::restoreOverrideCursor();
        GConsultaDBTableView->setFocus();
    } catch (const Exception &error) {
        // The exception may come from composing the text, before the wait cursor was set, or from
        // the open, after it. The test restores the cursor only if one is set, and does so before
        // the message boxes appear.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtError, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
        if (QNMessageDlg::MensagemDlg(u"Visualizar o SQL da Consulta Principal ?"_s, QNMessageDlg::mtConfirmation,
                                      QNMessageDlg::mbYes | QNMessageDlg::mbNo, 0, QNMessageDlg::mbNo)
            == QNMessageDlg::mrYes)
            m_search->ShowSQL();
    }
}

// Sorting is done by the query, not in the grid: the field goes to the sort panel first, because
// bSelecionarClick reads the order from there. Clicks on the check column or over an empty result
// are ignored.
void TFQNSearchDialogExView::headerClicked(int logicalIndex)
{
    TQNcxGridDBColumn *check = GConsultaDBTableView->columnSelectedRecord();
    const QList<TQNcxGridDBColumn *> &columns = GConsultaDBTableView->Columns();
    if (logicalIndex < 0 || logicalIndex >= columns.size() || !m_search || !m_search->DatasetSearch()
        || m_search->DatasetSearch()->isEmpty())
        return;
    TQNcxGridDBColumn *column = columns.at(logicalIndex);
    if (column == check)
        return;
    DBSortSQL->SelectField(column->fieldName());
    bSelecionarClick();
}

// Needs a search with a dataset. With no record checked, the row list stays empty and
// SearchViewRules::ResultText decides what that means.
QString TFQNSearchDialogExView::ResultText(const QString &fieldSelect, TFieldFilterEditorEditListFormat listFormat)
{
    QueryDataSet &dataSet = *m_search->DatasetSearch();
    QList<int> rows;
    if (GConsultaDBTableView->GetSelectedCount() > 0) {
        // Going to each checked record moves the dataset's cursor, so the current position is
        // saved and restored afterwards if it is still valid.
        const Bookmark current = dataSet.bookmark();
        for (const TQNSelectedRecordPtr &record : GConsultaDBTableView->GetSelectedRecords()) {
            GConsultaDBTableView->GotoSelectedRecord(record);
            // Rows are counted from zero here: recNo 3 becomes row 2.
            rows << dataSet.recNo() - 1;
        }
        if (!current.isNull() && dataSet.bookmarkValid(current))
            dataSet.gotoBookmark(current);
    }
    bool missing = false;
    const QString text = SearchViewRules::ResultText(dataSet, rows, fieldSelect, listFormat, missing);
    if (missing)
        message(u"Campo "_s + fieldSelect + u" não encontrado na Consulta !"_s, QNMessageDlg::mtWarning);
    return text;
}

// Writes the user's layout back into the search. Going through the header from left to right, each
// column's definition is moved to its visual position, which pushes hidden ones to the end:
// definitions H (hidden), A, B under a header showing B, A become B, H, A and then B, A, H.
void TFQNSearchDialogExView::StoreViewSettings()
{
    m_search->FieldsFilterSearchSQL() = dbFiltroSQL->fieldsFilter();
    TFieldsSearchSQL &fields = m_search->FieldsSearchSQL();
    QHeaderView *header = GConsultaDBTableView->horizontalHeader();
    const QList<TQNcxGridDBColumn *> &columns = GConsultaDBTableView->Columns();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= columns.size())
            continue;
        const QString name = columns.at(logical)->fieldName();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields.at(i).FieldSearchName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            TFieldSearchSQL field = fields.takeAt(i);
            field.FieldSearchSizeInGrid = header->sectionSize(logical);
            // Taking the definition out made the list one shorter, so the position is capped at
            // its new size. The loop then stops, as its index no longer fits the changed list.
            fields.insert(std::min<qsizetype>(visual, fields.size()), field);
            break;
        }
    }
    m_search->setFormTop(y());
    m_search->setFormLeft(x());
    m_search->setFormWidth(width());
    m_search->setFormHeight(height());
}

// The value is cleared first and filled only on OK. Missing field definitions, a failed opening, a
// closed or cancelled dialog and an exception all set cancelled.
void ExecuteSearchView(TQNSearchDialogEX &searchDlg, bool &cancelled, bool replaceFieldsGrid, QString &value,
                       TFieldFilterEditorEditListFormat listFormat, const QString &fieldSelect)
{
    value.clear();
    if (searchDlg.FieldsSearchSQL().isEmpty()) {
        message(u"Campos da Consulta "_s + searchDlg.searchCaption() + u" não foram definidos !"_s,
                QNMessageDlg::mtWarning);
        cancelled = true;
        return;
    }
    const QString formName = SearchViewRules::FormName(searchDlg);
    TFQNSearchDialogExView *form = nullptr;
    // A kept form is hidden but has no parent, so it is still among the top-level widgets and is
    // found by name. A widget of another class under that name gives null.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName().compare(formName, Qt::CaseInsensitive) == 0)
            form = qobject_cast<TFQNSearchDialogExView *>(widget);
    }
    const bool created = !form;
    if (created) {
        form = new TFQNSearchDialogExView;
        form->setObjectName(formName);
        form->setGeometry(searchDlg.formLeft(), searchDlg.formTop(), searchDlg.formWidth(), searchDlg.formHeight());
        if (searchDlg.position() == TQNSearchDialog::poScreenCenter
            || searchDlg.position() == TQNSearchDialog::poDesktopCenter) {
            if (const QScreen *screen = QGuiApplication::primaryScreen()) {
                QRect placed = form->geometry();
                // Only the position changes; the stored width and height are kept.
                placed.moveCenter(screen->availableGeometry().center());
                form->setGeometry(placed);
            }
        }
        if (searchDlg.windowState() == TQNSearchDialog::wsMaximized)
            form->setWindowState(Qt::WindowMaximized);
    }
    // Set before the panels are filled, so that their sort signals do not touch the header half
    // way.
    form->setLoading(true);
    form->setSearchDlg(&searchDlg);
    TQNDBFilterPanel *filter = form->filterPanel();
    // The catalogue's lists and its saved-filter store serve the filter panel.
    QObject *designer = searchDlg.searchDesigner();
    filter->setSearchDesigner(qobject_cast<TQNSearchDesigner *>(designer));
    if (designer) {
        // The store is passed on only if the cast succeeds; otherwise the panel keeps what it had.
        if (auto *store = qobject_cast<TQNFilterData *>(designer->property("FilterData").value<QObject *>()))
            filter->setFilterData(store);
    }
    cancelled = false;
    try {
        filter->InitializeFilter();
        // Only a new form opens the query; a kept one skips ShowSearchSQL and shows the dataset as
        // it stands.
        if (created && !form->ShowSearchSQL()) {
            cancelled = true;
        } else {
            form->setWindowTitle(searchDlg.searchCaption());
            filter->setSearchDesigner(qobject_cast<TQNSearchDesigner *>(designer));
            if (created) {
                // The sort panel offers the grid's fields, named as the
                // result's columns.
                TQNSortModel &sort = form->sortPanel()->model();
                sort.fieldsSort().clear();
                sort.setItemsSort({});
                for (const TFieldSearchSQL &field : searchDlg.FieldsSearchSQL()) {
                    if (!field.FieldSearchVisibleGrid || field.FieldSearchName.toUpper() == u"SELECTED")
                        continue;
                    TFieldFilter entry;
                    entry.FieldName = field.FieldSearchName;
                    entry.FieldNameSQL = field.FieldSearchName;
                    entry.DisplayLabel = field.FieldSearchCaption;
                    sort.fieldsSort().append(entry);
                }
                form->sortPanel()->SetDataSet(searchDlg.DatasetSearch());
                // A kept form keeps the filter it had.
                form->LoadFilterFields();
            }
            for (const TFieldSearchSQL &field : searchDlg.FieldsSearchSQL()) {
                // This also runs for a kept form, so a field already in the sort is skipped and
                // its order stays as the user left it.
                if (field.FieldSearchDefaultSort && !form->sortPanel()->model().isSelectedField(field.FieldSearchName))
                    form->sortPanel()->SelectField(field.FieldSearchName);
            }
            if (created) {
                // Loaded before the first select, so that select already applies the last filter.
                // The check that follows avoids the missing-column warning at opening.
                filter->LoadLastFilterFromRegistry();
                if (form->isExistsColumnSelected())
                    form->bSelecionarClick();
            }
            form->setLoading(false);
            form->DBSortSQLSelectFilter();
            if (form->exec() == QDialog::Accepted) {
                value = form->ResultText(fieldSelect, listFormat);
                if (replaceFieldsGrid)
                    form->StoreViewSettings();
            } else {
                cancelled = true;
            }
        }
    } catch (const Exception &error) {
        QNMessageDlg::MensagemDlg(error, QNMessageDlg::mtInformation, QNMessageDlg::mbOK, 0, QNMessageDlg::mbOK);
        cancelled = true;
    }
    // Placed after the try block so that it also runs after an error. The dataset outlives the
    // form, so the panel lets go of it first. Storing the layout also discards the form, and the
    // next call builds one from the changed definitions.
    if (searchDlg.destroyFormOnClose() || replaceFieldsGrid) {
        filter->setDataSet(nullptr);
        delete form;
    }
}

// The view is static, so this one call serves all searches.
void InstallSearchView()
{
    TQNSearchDialogEX::setSearchView(&ExecuteSearchView);
}
