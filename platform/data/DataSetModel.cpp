#include "platform/data/DataSetModel.h"

#include <QAbstractProxyModel>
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
    void dataEvent(DataEvent event, Field *field, int info) override
    {
        // A field no column shows was given another label, mask or width.
        if (event == DataEvent::LayoutChange && field && !m_model.mayShow(*field))
            return;
        DataLink::dataEvent(event, field, info);
        if (event == DataEvent::UpdateState && isActive())
            m_model.syncInsertRow(); // an insert began or was cancelled
    }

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
    if (!m_link->isActive())
        reset(); // the declared fields' headers
}

DataSet *DataSetModel::dataSet() const
{
    return m_link->isActive() ? m_link->dataSet() : nullptr;
}

template<typename Function>
bool DataSetModel::guarded(Function &&function)
{
    try {
        function();
        return true;
    } catch (const std::exception &error) {
        emit operationFailed(messageOf(error));
        return false;
    }
}

// --- Columns

QList<DataSetModelColumn> DataSetModel::columns() const
{
    if (!m_columnList.isEmpty())
        return m_columnList;
    QList<DataSetModelColumn> result;
    for (const QPointer<Field> &field : m_columns) {
        if (field)
            result.append({ field->fieldName(), {}, 0, true });
    }
    return result;
}

void DataSetModel::setColumns(const QList<DataSetModelColumn> &columns)
{
    m_columnList = columns;
    reset();
}

void DataSetModel::setColumnVisible(const QString &fieldName, bool visible)
{
    if (m_columnList.isEmpty()) {
        // From the fields, hidden ones included, so that they can be shown.
        if (const DataSet *set = m_link->dataSet()) {
            for (const Field *field : set->fields())
                m_columnList.append({ field->fieldName(), {}, 0, field->isVisible() });
        }
    }
    auto entry = std::find_if(m_columnList.begin(), m_columnList.end(), [&fieldName](const DataSetModelColumn &c) {
        return c.fieldName.compare(fieldName, Qt::CaseInsensitive) == 0;
    });
    if (entry == m_columnList.end())
        m_columnList.append({ fieldName, {}, 0, visible });
    else
        entry->visible = visible;
    reset();
}

bool DataSetModel::mayShow(const Field &field) const
{
    return m_columnList.isEmpty()
        || std::any_of(m_columnList.cbegin(), m_columnList.cend(), [&field](const auto &column) {
               return column.fieldName.compare(field.fieldName(), Qt::CaseInsensitive) == 0;
           });
}

void DataSetModel::buildColumns()
{
    rememberLabels();
    m_columns.clear();
    m_columnEntry.clear();
    const DataSet *set = dataSet();
    if (!set && !m_columnList.isEmpty()) {
        // Closed: the listed columns keep their places and captions.
        const DataSet *linked = m_link->dataSet();
        for (qsizetype i = 0; i < m_columnList.size(); ++i) {
            if (m_columnList[i].visible) {
                m_columns.append(linked ? linked->findField(m_columnList[i].fieldName) : nullptr);
                m_columnEntry.append(int(i));
            }
        }
        rememberLabels();
        return;
    }
    if (!set && m_link->dataSet() && m_link->dataSet()->fieldDefs().isEmpty())
        set = m_link->dataSet(); // never opened: its fields are the declared ones
    if (!set)
        return;
    if (m_columnList.isEmpty()) {
        for (Field *field : set->fields()) {
            if (field->isVisible()) {
                m_columns.append(field);
                m_columnEntry.append(-1);
            }
        }
        return;
    }
    for (qsizetype i = 0; i < m_columnList.size(); ++i) {
        Field *field = set->findField(m_columnList[i].fieldName);
        if (field && m_columnList[i].visible) {
            m_columns.append(field);
            m_columnEntry.append(int(i));
        }
    }
    rememberLabels();
}

void DataSetModel::rememberLabels()
{
    for (qsizetype column = 0; column < m_columns.size(); ++column) {
        if (const Field *field = m_columns[column]; field && m_columnEntry[column] >= 0)
            m_shownLabels.insert(field->fieldName().toUpper(), field->displayLabel());
    }
}

int DataSetModel::columnOf(const Field *field) const
{
    for (qsizetype column = 0; column < m_columns.size(); ++column) {
        if (m_columns[column] == field)
            return int(column);
    }
    return -1;
}

// --- Rows

int DataSetModel::dataSetRow(int modelRow) const
{
    if (m_insertRow < 0 || modelRow < m_insertRow)
        return modelRow;
    return modelRow == m_insertRow ? DataSet::RowScope::ActiveRecord : modelRow - 1;
}

int DataSetModel::modelRow(int dataSetRow) const
{
    return m_insertRow >= 0 && dataSetRow >= m_insertRow ? dataSetRow + 1 : dataSetRow;
}

// --- Following the dataset

void DataSetModel::reset()
{
    beginResetModel();
    buildColumns();
    m_rowCount = 0;
    m_insertRow = -1;
    m_editedColumn = -1;
    m_changingRows = false;
    m_movingInsertRow = false;
    m_postedInsertRow = false;
    if (DataSet *set = dataSet()) {
        m_rowCount = set->fetchedRowCount();
        if (set->state() == DataSetState::Insert)
            m_insertRow = qBound(0, set->recNo() - 1, m_rowCount);
    }
    // A view may fetch on the reset's own signal, before every receiver has
    // seen the reset end: rows are taken once it has returned, and before the
    // current row is shown, so that a view lays its rows out once with them
    // (not with the one the opening read, its scroll bar hidden and shown).
    m_changingRows = true;
    endResetModel();
    m_changingRows = false;
    emit rowsReset();
    // The reset took the views' current row: told again even when the
    // dataset stays on the same row, or a view falls back on its first.
    m_currentRow = -1;
    syncCurrentRow();
}

void DataSetModel::takeFetchedRows()
{
    const DataSet *set = dataSet();
    const int fetched = set ? set->fetchedRowCount() : 0;
    if (fetched <= m_rowCount || m_changingRows)
        return;
    m_changingRows = true;
    const int first = modelRow(m_rowCount);
    beginInsertRows({}, first, first + fetched - m_rowCount - 1);
    m_rowCount = fetched;
    endInsertRows();
    m_changingRows = false;
}

void DataSetModel::syncInsertRow()
{
    if (m_changingRows)
        return;
    const DataSet *set = dataSet();
    const bool inserting = set && set->state() == DataSetState::Insert;
    if (inserting && m_insertRow < 0) {
        takeFetchedRows();
        const int row = qBound(0, set->recNo() - 1, m_rowCount);
        beginInsertRows({}, row, row);
        m_insertRow = row;
        endInsertRows();
    } else if (!inserting && m_insertRow >= 0) {
        const int row = m_insertRow;
        beginRemoveRows({}, row, row);
        m_insertRow = -1;
        endRemoveRows();
        m_editedColumn = -1;
    }
}

void DataSetModel::syncCurrentRow()
{
    if (m_changingRows)
        return;
    syncInsertRow();
    takeFetchedRows();
    const DataSet *set = dataSet();
    int row = -1;
    if (set && set->state() == DataSetState::Insert)
        row = m_insertRow;
    else if (set && set->recNo() >= 1 && set->recNo() <= m_rowCount)
        row = modelRow(set->recNo() - 1);
    if (set && !set->isEditing())
        m_editedColumn = -1;
    if (row == m_currentRow)
        return;
    m_currentRow = row;
    emit currentRowChanged(row);
}

void DataSetModel::recordChanged(Field *)
{
    syncCurrentRow();
    if (m_currentRow >= 0 && !m_columns.isEmpty() && !m_changingRows)
        emit dataChanged(index(m_currentRow, 0), index(m_currentRow, columnCount() - 1));
}

void DataSetModel::beginRowInsert(int row)
{
    takeFetchedRows();
    m_changingRows = true;
    m_postedInsertRow = m_insertRow >= 0;
    if (!m_postedInsertRow) {
        beginInsertRows({}, row, row);
        return;
    }
    // The posted record takes the place of the insert row: a move when its
    // place differs (a sorted table).
    m_movingInsertRow = row != m_insertRow;
    if (m_movingInsertRow)
        beginMoveRows({}, m_insertRow, m_insertRow, {}, row > m_insertRow ? row + 1 : row);
}

void DataSetModel::endRowInsert()
{
    ++m_rowCount;
    if (!m_postedInsertRow) {
        endInsertRows();
    } else {
        m_insertRow = -1;
        if (m_movingInsertRow)
            endMoveRows();
    }
    const bool posted = std::exchange(m_postedInsertRow, false);
    m_movingInsertRow = false;
    m_changingRows = false;
    m_editedColumn = -1;
    syncCurrentRow();
    if (posted && m_currentRow >= 0 && !m_columns.isEmpty()) // values the storage completed
        emit dataChanged(index(m_currentRow, 0), index(m_currentRow, columnCount() - 1));
}

void DataSetModel::beginRowRemove(int row)
{
    takeFetchedRows();
    m_changingRows = true;
    const int first = modelRow(row);
    beginRemoveRows({}, first, first);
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
    if (!set || row < 0 || row >= rowCount() || row == m_currentRow)
        return;
    guarded([this, set, row] {
        // The target by its record: posting the pending one may move rows.
        const Bookmark target = set->bookmarkAt(dataSetRow(row));
        if (!set->checkBrowseMode() || target.isNull())
            return;
        if (set->bookmark() != target)
            set->gotoBookmark(target);
    });
    syncCurrentRow();
    if (m_currentRow != row)
        emit currentRowChanged(m_currentRow); // puts the view back
}

namespace {

// The index of `model` that `index` (of a proxy chain above it) shows.
QModelIndex mapDown(QModelIndex index, const QAbstractItemModel *model)
{
    while (index.isValid() && index.model() != model) {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model());
        if (!proxy)
            return {};
        index = proxy->mapToSource(index);
    }
    return index;
}

// The index of `top` (a proxy chain over index's model) showing `index`.
QModelIndex mapUp(QModelIndex index, const QAbstractItemModel *top)
{
    QList<const QAbstractProxyModel *> chain;
    for (const QAbstractItemModel *model = top; model && model != index.model();) {
        const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model);
        if (!proxy)
            return {};
        chain.prepend(proxy);
        model = proxy->sourceModel();
    }
    for (const QAbstractProxyModel *proxy : std::as_const(chain))
        index = proxy->mapFromSource(index);
    return index;
}

} // namespace

void DataSetModel::linkSelectionModel(QItemSelectionModel *selectionModel, QItemSelectionModel::SelectionFlags command)
{
    connect(selectionModel, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        const QModelIndex here = mapDown(current, this);
        if (here.isValid())
            setCurrentRow(here.row());
    });
    auto follow = [this, selectionModel, command](int row) {
        const QAbstractItemModel *top = selectionModel->model();
        const QModelIndex current = selectionModel->currentIndex();
        const QModelIndex here = mapDown(current, this);
        if (row < 0 || columnCount() == 0 || !top || (here.isValid() && here.row() == row))
            return;
        const QModelIndex target = mapUp(index(row, here.isValid() ? here.column() : 0), top);
        if (target.isValid())
            selectionModel->setCurrentIndex(target, command);
    };
    connect(this, &DataSetModel::currentRowChanged, selectionModel, follow);
    follow(m_currentRow);
}

// --- Editing

bool DataSetModel::submitRow()
{
    DataSet *set = dataSet();
    if (!set || !set->isEditing())
        return true;
    return guarded([set] { set->post(); }) && !set->isEditing();
}

bool DataSetModel::submit()
{
    const DataSet *set = dataSet();
    if (!set || !set->isEditing() || m_editedColumn != columnCount() - 1)
        return true;
    return submitRow();
}

void DataSetModel::revert()
{
    DataSet *set = dataSet();
    if (set && set->isEditing())
        guarded([set] { set->cancel(); });
}

bool DataSetModel::insertRows(int row, int count, const QModelIndex &parent)
{
    DataSet *set = dataSet();
    if (!set || parent.isValid() || count != 1 || row < 0 || row > rowCount() || m_link->isReadOnly()
        || !(dataSource()->autoEdit() || set->isEditing()))
        return false;
    const bool done = guarded([this, set, row] {
        if (row >= rowCount()) {
            set->append();
            return;
        }
        setCurrentRow(row);
        if (m_currentRow == row)
            set->insert();
    });
    return done && set->state() == DataSetState::Insert;
}

bool DataSetModel::removeRows(int row, int count, const QModelIndex &parent)
{
    DataSet *set = dataSet();
    if (!set || parent.isValid() || count != 1 || row < 0 || row >= rowCount() || m_link->isReadOnly())
        return false;
    if (row == m_insertRow)
        return guarded([set] { set->cancel(); });
    setCurrentRow(row);
    return m_currentRow == row && guarded([set] { set->deleteRecord(); });
}

// --- QAbstractItemModel

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount + (m_insertRow >= 0 ? 1 : 0);
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    // A view asks each cell for several roles as it measures and paints:
    // the index's bounds, not Qt's whole check.
    if (index.model() != this || index.column() >= m_columns.size() || index.row() >= rowCount())
        return {};
    DataSet *set = dataSet();
    Field *field = m_columns.at(index.column());
    const int row = dataSetRow(index.row());
    if (!set || !field || row >= set->fetchedRowCount())
        return {};
    try {
        switch (role) {
        case Qt::DisplayRole:
        case DisplayTextRole: {
            const int entry = m_columnEntry.value(index.column(), -1);
            return displayText(*set, row, *field, entry >= 0 ? m_columnList[entry].text : nullptr);
        }
        case Qt::EditRole: {
            DataSet::RowScope scope(*set, row);
            return field->text();
        }
        case ValueRole: {
            DataSet::RowScope scope(*set, row);
            return field->value();
        }
        case Qt::CheckStateRole: {
            if (field->dataType() != FieldType::Boolean)
                return {};
            DataSet::RowScope scope(*set, row);
            return int(!field->isNull() && field->asBoolean() ? Qt::Checked : Qt::Unchecked);
        }
        case FieldRole:
            return QVariant::fromValue<QObject *>(field);
        case Qt::TextAlignmentRole:
            return int(field->alignment() | Qt::AlignVCenter);
        default:
            return {};
        }
    } catch (const std::exception &) {
        return {}; // a failing get-text or calcFields handler shows an empty cell
    }
}

QString DataSetModel::displayText(DataSet &set, int row, Field &field, const std::function<QString()> &text)
{
    DataSet::RowScope scope(set, row);
    return text ? text() : field.listText();
}

std::function<QString(int row, int column)> DataSetModel::displayTexts() const
{
    DataSet *set = dataSet();
    QList<Field *> fields;
    QList<std::function<QString()>> texts;
    QList<int> rows; // the dataset row of each model row
    for (qsizetype column = 0; column < m_columns.size(); ++column) {
        const int entry = m_columnEntry.value(column, -1);
        fields.append(m_columns[column]);
        texts.append(entry >= 0 ? m_columnList[entry].text : nullptr);
    }
    for (int row = 0; row < rowCount(); ++row)
        rows.append(dataSetRow(row));
    return [set, fields, texts, rows](int row, int column) -> QString {
        Field *field = fields.value(column);
        if (!set || !field || row < 0 || row >= rows.size() || rows[row] >= set->fetchedRowCount())
            return {};
        try {
            return displayText(*set, rows[row], *field, texts[column]);
        } catch (const std::exception &) {
            return {}; // as the grid shows it
        }
    };
}

QString DataSetModel::caption(int section) const
{
    const Field *field = m_columns.at(section);
    const int entry = m_columnEntry.value(section, -1);
    if (entry >= 0 && !m_columnList[entry].caption.isEmpty())
        return m_columnList[entry].caption;
    if (field)
        return field->displayLabel();
    if (entry < 0)
        return QString();
    // Detached from its dataset (while another thread reads it): the label
    // the column showed.
    const QString &fieldName = m_columnList[entry].fieldName;
    return m_shownLabels.value(fieldName.toUpper(), fieldName);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        const Field *field = m_columns.at(section);
        if (role == Qt::DisplayRole && (field || m_columnEntry.value(section, -1) >= 0))
            return caption(section);
        if (role == FieldRole)
            return QVariant::fromValue<QObject *>(m_columns.at(section).data());
        if (field) {
            const auto roles = m_headerRoles.constFind(field->fieldName().toUpper());
            if (roles != m_headerRoles.constEnd() && roles->contains(role))
                return roles->value(role);
        }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size() || !m_columns.at(section)
        || role == Qt::DisplayRole || role == FieldRole)
        return false;
    QHash<int, QVariant> &roles = m_headerRoles[m_columns.at(section)->fieldName().toUpper()];
    if (roles.value(role) == value)
        return true; // as it is: a view would lay its rows out again for nothing
    if (value.isValid())
        roles.insert(role, value);
    else
        roles.remove(role);
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return result;
    const DataSet *set = dataSet();
    const Field *field = m_columns.at(index.column());
    if (set && field && field->canModify() && !m_link->isReadOnly() && (dataSource()->autoEdit() || set->isEditing())) {
        result |= Qt::ItemIsEditable;
        if (field->dataType() == FieldType::Boolean)
            result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if ((role != Qt::EditRole && role != ValueRole && role != Qt::CheckStateRole) || !index.isValid()
        || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return false;
    DataSet *set = dataSet();
    Field *field = m_columns.at(index.column());
    if (!set || !field)
        return false;
    if (index.row() != m_currentRow) {
        setCurrentRow(index.row());
        if (m_currentRow != index.row())
            return false;
    }
    const bool startedHere = !set->isEditing();
    if (startedHere && !m_link->edit())
        return false;
    try {
        if (role == Qt::CheckStateRole)
            field->setAsBoolean(value.toInt() == Qt::Checked);
        else if (role == Qt::EditRole && value.typeId() == QMetaType::QString)
            field->setText(value.toString());
        else
            field->setValue(value);
        m_editedColumn = index.column();
        return true;
    } catch (const std::exception &error) {
        if (startedHere && set->state() == DataSetState::Edit) {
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

QHash<int, QByteArray> DataSetModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(FieldRole, QByteArrayLiteral("field"));
    names.insert(ValueRole, QByteArrayLiteral("value"));
    names.insert(DisplayTextRole, QByteArrayLiteral("displayText"));
    return names;
}
