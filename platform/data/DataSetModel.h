#pragma once

#include "platform/data/DataSource.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

#include <memory>

class QItemSelectionModel;

// Shows the dataset of a data source in a QTableView or QTreeView.
//
// Columns are the visible fields in field order, headed by their display
// labels; cells give the field's display text (DisplayRole), edit text
// (EditRole) and alignment. Rows are the records the dataset has read; the
// view reads more through canFetchMore()/fetchMore() as it scrolls. The
// model resets when the dataset opens, closes or re-reads its rows, and
// inserts or removes a row when a record is posted or deleted. While the
// dataset's controls are disabled the model does not change; enabling them
// resets it.
//
// The current row follows the dataset: currentRowChanged() is emitted when
// the dataset's cursor moves, and setCurrentRow() moves the cursor.
// linkSelectionModel() does both for a view's selection model.
//
// Editing goes through the dataset: setData() moves to the row, puts the
// dataset into edit mode (when the data source's autoEdit allows it), sets
// the field's text and posts. A refused edit emits operationFailed() with the
// message; an edit the model started is then cancelled.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(DataSource *source = nullptr, QObject *parent = nullptr);
    ~DataSetModel() override;

    DataSource *dataSource() const;
    void setDataSource(DataSource *source);
    Field *fieldAt(int column) const { return m_columns.value(column); }
    int columnOf(const Field *field) const; // -1 when not shown
    // The dataset's current row, -1 when none.
    int currentRow() const { return m_currentRow; }
    // Keeps the selection model's current row and the dataset's in step.
    void linkSelectionModel(QItemSelectionModel *selectionModel);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

public slots:
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);
    void operationFailed(const QString &message);

private:
    class Link;
    friend class Link;

    DataSet *dataSet() const;
    void reset();
    void takeFetchedRows();
    void syncCurrentRow();
    void recordChanged(Field *field);
    void beginRowInsert(int row);
    void endRowInsert();
    void beginRowRemove(int row);
    void endRowRemove();

    std::unique_ptr<Link> m_link;
    QList<QPointer<Field>> m_columns;
    int m_rowCount = 0;
    int m_currentRow = -1;
    bool m_changingRows = false; // between a begin and an end of row changes
};
