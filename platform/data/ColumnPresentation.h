#pragma once

#include <QString>
#include <Qt>

// How a table's column looks wherever a field read from it is shown: the
// display format (a number or date format; for text, a mask laid over a
// value of digits, as "(00)0000-00000;0"), the mask it is typed in, and its
// alignment (0: by type). Keyed by the field's origin, "TABLE.COLUMN".
// Field applies it when its dataset opens, to what the program has not set.
struct ColumnPresentation
{
    QStringView displayFormat;
    QStringView editMask;
    Qt::Alignment alignment = {};
};

// The presentation of a column, or nullptr for a column shown as its type
// shows it.
const ColumnPresentation *FindColumnPresentation(QStringView origin);
