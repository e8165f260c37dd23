#pragma once

#include "platform/data/FbColumn.h"
#include "qn/controls/edits/QNSearchProperties.h"
#include "qn/search/runtime/QNSearchDialogTypes.h"

#include <QList>
#include <QString>

class DataSet;
class TQNSearchDialog;
class TQNSortModel;

// The rules of the search view, without widgets.
namespace SearchViewRules {

// "FQNSearchDialogExView_" + StringID, or + IDSearchSQL in at least five
// digits ("FQNSearchDialogExView_00007").
QString FormName(const TQNSearchDialog &search);

// Whether the result has the check column (a field named SELECTED).
bool HasSelectedColumn(const TFieldsSearchSQL &fields);

// The command Selecionar runs: the base as a derived table, then the
// filter (unless it is "()", a tree whose rows are all cleared) and the
// order. A WHERE inside a sub-select, a GROUP BY or an ORDER BY of the base
// thus never mixes with them; the filter and the order name the base's
// result columns. Without filter and order, the base as it is.
QString SelectSQL(const QString &base, const QString &filter, const QString &order);

// The result text for the field fieldSelect: the ticked rows (0-based rows
// of the dataset, visited in record order) joined with ",", or the current
// record alone; each value between quotes, doubled inside, in the
// alphanumeric format, bare with "," made "." in the numeric one. Empty when
// fieldSelect is empty; fieldMissing when the dataset lacks the field.
QString ResultText(DataSet &dataSet, QList<int> tickedRows, const QString &fieldSelect,
                   TFieldFilterEditorEditListFormat listFormat, bool &fieldMissing);

// The result fields of the definitions, added to the closed dataset after
// its own (a field it has already is set again): SELECTED a calculated yes/no column, the rest data fields of
// their type (name, size, display label " ", visibility and width). A
// definition of a type without a field class gives none.
void CreateResultFields(DataSet &dataSet, const TFieldsSearchSQL &fields);

// Captions and masks of the fields that have a definition (looked up
// without regard to case, or exactly): the caption as display label, the
// mask as edit mask of a text field or display format of a number field
// (large integers too unless exact, as the data component leaves them).
void ApplyCaptionsAndMasks(DataSet &dataSet, const TFieldsSearchSQL &fields, bool exactNames);

// The SQL naming a filter field over the base's result, which the filter
// reaches as the columns of a derived table: the expression as it is when
// it names a result column; a base table's column ("C.RAZAO_SOCIAL",
// "RAZAO_SOCIAL") as the result column it is selected as, the qualifier
// choosing between tables (by name or by its alias in the base's text); else
// the result column of the field's own name; else the expression unchanged.
// Virtual fields keep theirs (the sub-select is the author's).
QString ResultColumnSQL(const TFieldFilter &field, const QList<FbColumn> &columns, const QString &base);
// The filter fields with ResultColumnSQL as their SQL.
TFieldsFilter FilterFieldsOverResult(const TFieldsFilter &fields, const QList<FbColumn> &columns, const QString &base);

// The sort mark of a result column: -1 when its field is not sorted on,
// 0 ascending, 1 descending.
int SortMark(const TQNSortModel &sort, const QString &fieldName);

} // namespace SearchViewRules
