#pragma once

#include "platform/data/DataSetModel.h"
#include "platform/report/ReportModel.h"

namespace report {

// The columns a report's first data band prints, in reading order, as the
// columns of its CSV: the texts of its groups' headers (outermost first: a
// grouped printout's group fields on every row), then of its row, that show
// the band's fields or the report's functions. A text is one column, its
// value as the row prints it (its fields and their separators, through the
// text's format: "10 - MOVEIS SILVA"), unless a caption printed inside it
// starts another ("CNPJ: [T.CNPJ] INSC.: [T.IE]": two). A column's caption is
// the one printed before it in its text, else the header text that starts
// where it starts (page, column or band header; for a group's text, one that
// also ends where it ends), else a
// caption printed as a text of its own just left of it on its line, else the
// text with each field's display label in its place ("Cód. - Razão Social").
// Its cells are read from the report's datasets: the report must outlive the
// model that shows them. Empty when the report has no data band.
QList<DataSetModelColumn> printedColumns(const Report &report);

} // namespace report
