/*
 * Shifts a flat source model's columns by offset(), 0 or 1, to make room for a check column, and
 * leaves the rows alone. Calls for the check column are answered here from the GridSelection,
 * before the base class could map them to the source; the others go on to the source with the
 * column shifted back. Changes of the selection or the rows discard the cached header state and
 * announce the header again.
 */
#include "platform/ui/GridCheckColumnModel.h"

#include "platform/ui/GridSelection.h"

GridCheckColumnModel::GridCheckColumnModel(GridSelection *selection, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_selection(selection)
{
    if (selection)
        connect(selection, &GridSelection::changed, this, &GridCheckColumnModel::selectionChanged);
    // The proxy listens to its own signals: a change in the rows can alter whether all of them are
    // ticked.
    connect(this, &QAbstractItemModel::rowsInserted, this, &GridCheckColumnModel::headerStateChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &GridCheckColumnModel::headerStateChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &GridCheckColumnModel::headerStateChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &GridCheckColumnModel::headerStateChanged);
}

void GridCheckColumnModel::setCheckColumnVisible(bool visible)
{
    if (m_visible == visible)
        return;
    // A full reset, because every source column moves by one and indexes held by views would point
    // at the wrong field. Its modelReset also drops the cached header state, after m_visible has
    // its new value.
    beginResetModel();
    m_visible = visible;
    endResetModel();
}

void GridCheckColumnModel::setSourceModel(QAbstractItemModel *model)
{
    QIdentityProxyModel::setSourceModel(model);
}

void GridCheckColumnModel::headerStateChanged()
{
    // Cleared before the signal, so that a view asking at once gets a fresh state.
    m_headerState.reset();
    if (m_visible)
        emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void GridCheckColumnModel::selectionChanged()
{
    headerStateChanged();
    const int rows = rowCount();
    // The selection does not say which key changed, so the whole column is announced. Without rows
    // there is no last index to name.
    if (m_visible && rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, 0), { Qt::CheckStateRole });
}

QModelIndex GridCheckColumnModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    // Indexes are built directly from row and column, since the source has no column that stands
    // for the check column.
    return createIndex(row, column);
}

QModelIndex GridCheckColumnModel::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex GridCheckColumnModel::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

int GridCheckColumnModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return sourceModel()->columnCount() + offset();
}

QModelIndex GridCheckColumnModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.model() != this)
        return {};
    // sourceColumn() gives -1 for the check column, which qMax turns into 0. With the column
    // shown, proxy columns 0, 1 and 3 map to source columns 0, 0 and 2. The way back is not
    // symmetric: source column 0 always becomes proxy column 1.
    const int column = qMax(0, sourceColumn(proxyIndex.column()));
    return sourceModel()->index(proxyIndex.row(), column);
}

QModelIndex GridCheckColumnModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    return createIndex(sourceIndex.row(), proxyColumn(sourceIndex.column()));
}

QVariant GridCheckColumnModel::data(const QModelIndex &index, int role) const
{
    // Must be decided before the base class maps the index, or the check column would show the
    // first field's data.
    if (!isCheckColumn(index))
        return QIdentityProxyModel::data(index, role);
    switch (role) {
    case Qt::CheckStateRole:
        // The QPointer is null once the selection is destroyed; the boxes then read as unticked.
        if (!m_selection)
            return int(Qt::Unchecked);
        return int(m_selection->existsText(m_selection->keyTextAt(index.row())) ? Qt::Checked : Qt::Unchecked);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return {};
    }
}

QVariant GridCheckColumnModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && m_visible && section == 0) {
        if (role == Qt::CheckStateRole) {
            // GridSelection::state() may read the key of every row, so its answer is kept rather
            // than worked out at each header repaint.
            if (!m_headerState)
                m_headerState = rowCount() > 0 && m_selection ? m_selection->state() : Qt::Unchecked;
            return int(*m_headerState);
        }
        if (role == Qt::DisplayRole)
            return QString();
        return {};
    }
    // Headers are asked for by section number, not by index, so the shift is made by hand: with
    // the check column shown, section 3 is the source's section 2.
    if (orientation == Qt::Horizontal && sourceModel())
        return sourceModel()->headerData(sourceColumn(section), orientation, role);
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridCheckColumnModel::flags(const QModelIndex &index) const
{
    // Enabled, so that a click here can still make the row current. Not user-checkable, so that a
    // standard delegate does not try to toggle it.
    if (isCheckColumn(index)) // ticked by the view, never edited
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QIdentityProxyModel::flags(index);
}

bool GridCheckColumnModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Passed on, the write would map to source column 0 and change the first field of the record.
    if (isCheckColumn(index))
        return false;
    return QIdentityProxyModel::setData(index, value, role);
}
