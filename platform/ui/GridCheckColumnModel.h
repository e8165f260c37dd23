#pragma once

#include <QIdentityProxyModel>
#include <QPointer>

#include <optional>

class GridSelection;

// A grid's check-box selection column over a flat table model (a
// DataSetModel): column 0, when shown, answers CheckStateRole from the
// selection store, whatever a SELECTED field holds; the source's columns
// follow it. The rows are the source's, fetched as the source fetches them.
//
// Column 0 maps to the source's first column of the same row, so that a
// current-row link through this proxy also follows clicks on the check
// column. Its header answers CheckStateRole with the selection's state
// (GridSelection::state), kept until the selection or the rows change.
class GridCheckColumnModel : public QIdentityProxyModel
{
    Q_OBJECT
    Q_PROPERTY(bool CheckColumnVisible READ checkColumnVisible WRITE setCheckColumnVisible)

public:
    explicit GridCheckColumnModel(GridSelection *selection, QObject *parent = nullptr);

    bool checkColumnVisible() const { return m_visible; }
    void setCheckColumnVisible(bool visible);
    // The column of a source column, and back (-1 for the check column).
    int proxyColumn(int sourceColumn) const { return sourceColumn + offset(); }
    int sourceColumn(int proxyColumn) const { return proxyColumn - offset(); }
    bool isCheckColumn(const QModelIndex &index) const { return m_visible && index.column() == 0; }

    void setSourceModel(QAbstractItemModel *model) override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    int offset() const { return m_visible ? 1 : 0; }
    void selectionChanged();
    void headerStateChanged();

    QPointer<GridSelection> m_selection;
    bool m_visible = false;
    mutable std::optional<Qt::CheckState> m_headerState;
};
