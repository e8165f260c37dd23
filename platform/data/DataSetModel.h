#pragma once

#include "platform/data/DataSource.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QItemSelectionModel>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

// A column of a DataSetModel: the field it shows and how this model shows
// it. Hiding a column hides it in this model only, never the field.
struct DataSetModelColumn
{
    QString fieldName;
    QString caption; // empty: the field's display label
    int width = 0; // in pixels, as the header's size hint; 0: the view decides
    bool visible = true;
    // A cell read from its whole row (asked with the row current) in place of
    // the field's listText: a printed text joining fields. fieldName still
    // names a field of the dataset, which places the column.
    std::function<QString()> text{};
};

// Shows the dataset of a data source in a QTableView or QTreeView, and edits
// it.
//
// Columns: the model's own list (setColumns), or, until one is set, the
// visible fields in field order; headed by their captions. Before the dataset
// first opens (its fieldDefs() still empty) the columns are those of the
// fields the program declared (addField), with no rows: the headers show as
// they will; a listed column keeps its place and caption while the dataset
// is closed or the data source is left without it. Cells show
// Field::listText under the column's caption.
// Rows are the records the dataset has read, plus the record being
// inserted, at its insert position, from insert()/append() until it is posted
// or cancelled.
// The view reads more rows through canFetchMore()/fetchMore() as it scrolls.
// The model resets when the dataset opens, closes or re-reads its rows.
// While the dataset's controls are disabled the model does not change;
// enabling them resets it.
//
// Roles: Qt's DisplayRole (the display text), EditRole (the edit text),
// TextAlignmentRole, CheckStateRole (Boolean fields), and the model's own
// (see Role). A column's header takes other roles (a decoration, a font)
// through setHeaderData; they stay with the column's field.
//
// Current row: currentRowChanged() is emitted when the dataset's cursor
// moves; setCurrentRow() moves the cursor, posting a pending record first.
// linkSelectionModel() keeps a view's selection model and the dataset in
// step, also through a chain of QAbstractProxyModels (sorting, filtering).
//
// Editing: setData() moves to the row and puts the dataset into edit (when
// the data source's autoEdit allows it, or it is editing already) and writes
// the field, without posting: typing moves between the cells of one row.
// The record is posted when the current row leaves it, when submit() follows
// an edit of the last column (a view's Enter), or by submitRow() (the form's
// Save); revert() (a view's Esc) cancels it. insertRows() inserts or appends
// one record, removeRows() deletes one. A refused operation emits
// operationFailed() with the message and returns false; an edit the model
// started is then cancelled.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_PROPERTY(DataSource *DataSource READ dataSource WRITE setDataSource)

public:
    // The model's roles, beside Qt's.
    enum Role {
        FieldRole = Qt::UserRole + 1, // the column's Field* (as QObject*)
        ValueRole, // the field's value as stored (NULL: invalid QVariant)
        DisplayTextRole, // the field's display text, also where DisplayRole is overridden
        // Qt::CheckStateRole: Checked/Unchecked for Boolean fields (also
        // settable); a grid's check-box selection column answers it too.
        CheckRole = Qt::CheckStateRole,
    };
    Q_ENUM(Role)

    explicit DataSetModel(DataSource *source = nullptr, QObject *parent = nullptr);
    ~DataSetModel() override;

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);

    // The column list; an empty list goes back to the visible fields.
    QList<DataSetModelColumn> columns() const;
    void setColumns(const QList<DataSetModelColumn> &columns);
    // Shows or hides the column of a field (added at the end when absent).
    void setColumnVisible(const QString &fieldName, bool visible);

    Field *fieldAt(int column) const { return m_columns.value(column); }
    int columnOf(const Field *field) const; // -1 when not shown
    // The model row showing the dataset's current record (the one being
    // inserted while inserting), -1 when none.
    int currentRow() const { return m_currentRow; }
    // The model row of the record being inserted, -1 when none.
    int insertRow() const { return m_insertRow; }
    // Keeps the selection model's current row and the dataset's in step;
    // the selection model's model is this one or a proxy chain over it.
    // A move of the dataset makes its row current with `command` (a view
    // that paints the current record itself passes NoUpdate, so that no
    // row stays selected).
    void linkSelectionModel(QItemSelectionModel *selectionModel,
                            QItemSelectionModel::SelectionFlags command
                            = QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

    // Posts the pending record; false (and operationFailed) when refused.
    bool submitRow();

    // The display texts (DisplayRole) of the rows and columns shown now, by
    // row and column, read from the dataset itself: for another thread,
    // while nothing else reads or moves the dataset (its data sources
    // detached: DataSourcesDetached) and it keeps its fields.
    std::function<QString(int row, int column)> displayTexts() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Any role but DisplayRole on a column's header; an invalid value removes
    // it. The value it already has changes nothing and signals nothing.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QHash<int, QByteArray> roleNames() const override;

public slots:
    void setCurrentRow(int row);
    // Posts after an edit of the last column (a view's Enter), else nothing.
    bool submit() override;
    // Cancels the pending record (a view's Esc).
    void revert() override;

signals:
    void currentRowChanged(int row);
    // After a reset, once every receiver has seen it end: rows may be fetched.
    void rowsReset();
    void operationFailed(const QString &message);

private:
    class Link;
    friend class Link;

    DataSet *dataSet() const;
    // The column's caption: the list's, else the field's label, else the
    // listed field's name.
    QString caption(int section) const;
    void reset();
    void buildColumns();
    // Keeps the labels the listed columns' fields show, for when the fields
    // cannot be reached.
    void rememberLabels();
    // A column shows the field, or would if it were visible.
    bool mayShow(const Field &field) const;
    void takeFetchedRows();
    void syncInsertRow();
    void syncCurrentRow();
    void recordChanged(Field *field);
    void beginRowInsert(int row);
    void endRowInsert();
    void beginRowRemove(int row);
    void endRowRemove();
    // Dataset row of a model row (RowScope::ActiveRecord for the insert row).
    int dataSetRow(int modelRow) const;
    // A cell's display text: the column's own text, else the field's listText.
    static QString displayText(DataSet &set, int row, Field &field, const std::function<QString()> &text);
    int modelRow(int dataSetRow) const;
    template<typename Function>
    bool guarded(Function &&function);

    std::unique_ptr<Link> m_link;
    QList<DataSetModelColumn> m_columnList; // set by the program; empty: the visible fields
    QList<QPointer<Field>> m_columns;
    QList<int> m_columnEntry; // the m_columnList entry of each column, -1 without a list
    QHash<QString, QString> m_shownLabels; // by upper-case field name: a listed column's last label
    QHash<QString, QHash<int, QVariant>> m_headerRoles; // by upper-case field name
    int m_rowCount = 0; // dataset rows shown (the insert row aside)
    int m_insertRow = -1;
    int m_currentRow = -1;
    int m_editedColumn = -1; // the last column setData wrote
    bool m_changingRows = false; // between a begin and an end of row changes
    bool m_postedInsertRow = false; // a posted insert takes the insert row
    bool m_movingInsertRow = false; // ... at another place
};
