#include "platform/data/DataSetModel.h"

#include <QItemSelectionModel>

namespace {

constexpr int FetchBatch = 256;

QString messageOf(const std::exception &error)
{
    if (const auto *exception = dynamic_cast<const Exception *>(&error))
        return exception->message();
    return QString::fromUtf8(error.what());
}

} // namespace

// Turns the dataset's events into the model's signals.
class DataSetModel::Link : public DataLink
{
public:
    explicit Link(DataSetModel &model)
        : m_model(model)
    {
    }

protected:
    void activeChanged() override { m_model.reset(); }
    void dataSetChanged() override { m_model.reset(); }
    void dataSetScrolled(int) override
    {
        m_model.takeFetchedRows();
        m_model.syncCurrentRow();
    }
    void recordChanged(Field *field) override { m_model.recordChanged(field); }
    void editingChanged() override { m_model.recordChanged(nullptr); }
    void rowAboutToBeInserted(int row) override { m_model.beginRowInsert(row); }
    void rowInserted(int) override { m_model.endRowInsert(); }
    void rowAboutToBeRemoved(int row) override { m_model.beginRowRemove(row); }
    void rowRemoved(int) override { m_model.endRowRemove(); }

private:
    DataSetModel &m_model;
};

DataSetModel::DataSetModel(DataSource *source, QObject *parent)
    : QAbstractTableModel(parent)
    , m_link(std::make_unique<Link>(*this))
{
    setDataSource(source);
}

DataSetModel::~DataSetModel() = default;

DataSource *DataSetModel::dataSource() const
{
    return m_link->dataSource();
}

void DataSetModel::setDataSource(DataSource *source)
{
    m_link->setDataSource(source);
}

DataSet *DataSetModel::dataSet() const
{
    return m_link->isActive() ? m_link->dataSet() : nullptr;
}

int DataSetModel::columnOf(const Field *field) const
{
    for (qsizetype column = 0; column < m_columns.size(); ++column) {
        if (m_columns[column] == field)
            return int(column);
    }
    return -1;
}

// --- Following the dataset

void DataSetModel::reset()
{
    beginResetModel();
    m_columns.clear();
    m_rowCount = 0;
    if (DataSet *set = dataSet()) {
        for (Field *field : set->fields()) {
            if (field->isVisible())
                m_columns.append(field);
        }
        m_rowCount = set->fetchedRowCount();
    }
    endResetModel();
    syncCurrentRow();
}

void DataSetModel::takeFetchedRows()
{
    const DataSet *set = dataSet();
    const int fetched = set ? set->fetchedRowCount() : 0;
    if (fetched <= m_rowCount || m_changingRows)
        return;
    m_changingRows = true;
    beginInsertRows({}, m_rowCount, fetched - 1);
    m_rowCount = fetched;
    endInsertRows();
    m_changingRows = false;
}

void DataSetModel::syncCurrentRow()
{
    DataSet *set = dataSet();
    if (set && set->state() == DataSetState::Insert)
        return; // the new record has no row until it is posted
    takeFetchedRows();
    const int row = set && set->recNo() <= m_rowCount ? set->recNo() - 1 : -1;
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    emit currentRowChanged(row);
}

void DataSetModel::recordChanged(Field *)
{
    const DataSet *set = dataSet();
    syncCurrentRow();
    if (set && set->state() != DataSetState::Insert && m_currentRow >= 0 && !m_columns.isEmpty())
        emit dataChanged(index(m_currentRow, 0), index(m_currentRow, columnCount() - 1));
}

void DataSetModel::beginRowInsert(int row)
{
    takeFetchedRows();
    m_changingRows = true;
    beginInsertRows({}, row, row);
}

void DataSetModel::endRowInsert()
{
    ++m_rowCount;
    endInsertRows();
    m_changingRows = false;
    syncCurrentRow();
}

void DataSetModel::beginRowRemove(int row)
{
    takeFetchedRows();
    m_changingRows = true;
    beginRemoveRows({}, row, row);
}

void DataSetModel::endRowRemove()
{
    --m_rowCount;
    endRemoveRows();
    m_changingRows = false;
    syncCurrentRow();
}

// --- The current row

void DataSetModel::setCurrentRow(int row)
{
    DataSet *set = dataSet();
    if (!set || row < 0 || row >= m_rowCount || row == m_currentRow)
        return;
    try {
        set->setRecNo(row + 1);
    } catch (const std::exception &error) {
        emit operationFailed(messageOf(error));
    }
    syncCurrentRow();
    if (m_currentRow != row)
        emit currentRowChanged(m_currentRow); // puts the view back
}

void DataSetModel::linkSelectionModel(QItemSelectionModel *selectionModel)
{
    connect(selectionModel, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    setCurrentRow(current.row());
            });
    auto follow = [this, selectionModel](int row) {
        const QModelIndex current = selectionModel->currentIndex();
        if (row < 0 || columnCount() == 0 || (current.isValid() && current.row() == row))
            return;
        selectionModel->setCurrentIndex(index(row, qMax(current.column(), 0)),
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    connect(this, &DataSetModel::currentRowChanged, selectionModel, follow);
    follow(m_currentRow);
}

// --- QAbstractItemModel

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    DataSet *set = dataSet();
    const Field *field = m_columns.at(index.column());
    if (!set || !field || index.row() >= set->fetchedRowCount())
        return {};
    try {
        switch (role) {
        case Qt::DisplayRole: {
            DataSet::RowScope scope(*set, index.row());
            return field->displayText();
        }
        case Qt::EditRole: {
            DataSet::RowScope scope(*set, index.row());
            return field->text();
        }
        case Qt::TextAlignmentRole:
            return int(field->alignment() | Qt::AlignVCenter);
        default:
            return {};
        }
    } catch (const std::exception &) {
        return {}; // a failing get-text or calcFields handler shows an empty cell
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size()) {
        if (const Field *field = m_columns.at(section))
            return field->displayLabel();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return result;
    const DataSet *set = dataSet();
    const Field *field = m_columns.at(index.column());
    if (set && field && field->canModify() && !m_link->isReadOnly()
        && (dataSource()->autoEdit() || set->isEditing()))
        result |= Qt::ItemIsEditable;
    return result;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return false;
    DataSet *set = dataSet();
    Field *field = m_columns.at(index.column());
    if (!set || !field)
        return false;
    const bool startedHere = !set->isEditing();
    try {
        if (set->state() == DataSetState::Insert || set->recNo() != index.row() + 1)
            set->setRecNo(index.row() + 1);
        if (!m_link->edit())
            return false;
        if (value.typeId() == QMetaType::QString)
            field->setText(value.toString());
        else
            field->setValue(value);
        set->post();
        return !set->isEditing(); // false when a postError listener aborted
    } catch (const std::exception &error) {
        if (startedHere && set->isEditing()) {
            try {
                set->cancel();
            } catch (const std::exception &) {
                // The edit's own failure is the one reported.
            }
        }
        emit operationFailed(messageOf(error));
        return false;
    }
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    const DataSet *set = dataSet();
    return !parent.isValid() && set && !m_changingRows
        && (m_rowCount < set->fetchedRowCount() || !set->allRowsFetched());
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    DataSet *set = dataSet();
    if (parent.isValid() || !set || m_changingRows)
        return;
    try {
        if (m_rowCount == set->fetchedRowCount())
            set->fetchMore(FetchBatch);
    } catch (const std::exception &error) {
        emit operationFailed(messageOf(error));
    }
    takeFetchedRows();
}
