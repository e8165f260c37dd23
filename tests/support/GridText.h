#pragma once

#include <QAbstractItemView>
#include <QStringList>

// What a grid shows, as text: its header captions and its cells, in the
// model's order (hidden columns included), the rows fetched so far.
namespace GridText {

inline QStringList headers(const QAbstractItemView &grid)
{
    QStringList captions;
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        captions << grid.model()->headerData(column, Qt::Horizontal).toString();
    return captions;
}

inline QString cell(const QAbstractItemView &grid, int row, int column)
{
    return grid.model()->index(row, column).data().toString();
}

// One column's cells, top to bottom.
inline QStringList cells(const QAbstractItemView &grid, int column)
{
    QStringList values;
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        values << cell(grid, row, column);
    return values;
}

} // namespace GridText
