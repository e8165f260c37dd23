#pragma once

#include "qn/search/filter/QNFilterModel.h"

#include <QDate>
#include <QPoint>
#include <QString>

// The filter panel's rules that need no widgets: where every control of the
// tree sits, the month buttons' dates and the names its memory is kept under.
namespace QNFilterPanelRules {

// Geometry of the tree.
constexpr int RootLeft = 2;
constexpr int RootTop = 27;
constexpr int ButtonHeight = 19;
constexpr int RowButtonWidth = 15;
constexpr int RowSpacing = 4; // between one tree button and the next
constexpr int Indent = 25; // a child's left from its group's
constexpr int Gap = 6; // between the controls of a row
constexpr int CheckBoxWidth = 13;
constexpr int DateWidth = 110;
constexpr int NumberWidth = 80;
constexpr int TextMinWidth = 120;
constexpr int MonthButtonSize = 21;
constexpr int FillMargin = 20; // a filling editor ends this far from the panel's right edge
constexpr int NewCondBtnHeight = 21;

// Places every control of the tree: tree buttons one below the other in tree
// order, each indented from its group; a row's controls left to right after
// its button; a group's connective label after its button. Labels keep the
// width they have (their caption's); a row's last text or drop-down editor
// fills the row up to the panel's width unless the row is a range. Answers
// where "Adicionar condição" goes: under the last tree button, at its left.
QPoint LayoutTree(const TQNFilterModel &model, TFilterControl &root, int panelWidth);

// True for a row whose comparison is "Between".
bool IsRangeRow(const TQNFilterModel &model, const TFilterControl &row);

// The dates of a date range after a month button (tags 771, 772, 773). An
// invalid first date starts from the current month.
void MonthButtonDates(int tag, QDate &first, QDate &second, QDate today);

// The name of the form the panel's memory and saved filters go under: the
// component name cut before its first "_" (a second copy of a form shares
// the first's), except for the search view form.
QString FilterFormName(const QString &formName, bool searchView = false);

// The registry groups of the panel's memory (QSettings paths).
QString RegistryFormKey(const QString &formName);
QString RegistryPanelKey(const QString &formName, const QString &panelName);
QString RegistryEditorsKey(const QString &formName, const QString &panelName, int filterID);

} // namespace QNFilterPanelRules
