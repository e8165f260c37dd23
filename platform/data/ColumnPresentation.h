#pragma once

#include <QString>
#include <Qt>

// How a table's column looks wherever a field read from it is shown: the
// display format (a number or date format; for text, a mask laid over a
// value of digits, as "(00)0000-00000;0"), the mask it is typed in, and its
// alignment (0: by type). Keyed by the field's origin, "TABLE.COLUMN".
// Field applies it when its dataset opens, to what the program has not set.
//
// What a cell shows (in a grid, a printout, a CSV export, a label or a
// bound text edit) is decided in this order, and only here; a bound number
// edit takes the field's display format of steps 1-2 and, without one,
// shows the general number text ("1234,5"), not step 3:
// 1. the screen's own format (Field::setDisplayFormat, setEditMask,
//    setAlignment; for a printout, its layout text's report::Format, for the
//    values that format fits), given only where that screen or printout shows
//    the column unlike the rest of the program; it stays on every reopen;
// 2. this table, by the field's origin: the column's facts (a timestamp that
//    holds a day shown as a date, a price kept with four decimals shown as
//    money, a quantity showing decimals only when it has them and no
//    thousands dots, a code without thousands dots, documents and phones in
//    their masks);
// 3. the type: NUMERIC(x,s) with its s decimals and thousands dots
//    (NumericFormat: NUMERIC(x,2) as money), DATE as a date, TIMESTAMP as a
//    date and its time unless midnight, TIME as a time, text as stored.
// A field with no origin (an expression, an aggregate, a memory table made
// in code) has no entry of its own: its statement gives it the type it shows
// (a weight summed and cast to NUMERIC(x,3)); a sum named after the column
// it adds up takes that column's entry, looked up by the table its module
// names; only its name judges document numbers (FormatDocumentText) and a
// NUMERIC's quantities, percentages and codes (NumericDisplayFormat); and
// its module gives it a format only where none of these says what it shows.
// A grid's caption never decides a format.
struct ColumnPresentation
{
    QStringView displayFormat;
    QStringView editMask;
    Qt::Alignment alignment = {};
};

// The presentation of a column, or nullptr for a column shown as its type
// shows it.
const ColumnPresentation *FindColumnPresentation(QStringView origin);
