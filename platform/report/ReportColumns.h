#pragma once

#include "platform/data/DataSetModel.h"
#include "platform/report/ReportModel.h"

namespace report {

// The fields a report's first data band prints, in reading order, as the
// columns of its CSV: each field of the band's dataset in a text of its row,
// under the caption printed before it in that text ("E-MAIL: [T.EMAIL]") or,
// for a text that is the field alone, under the header text that starts where
// it starts (page, column or band header). A field with neither (separators
// are no caption) keeps its display label. Empty when the report has no data band.
QList<DataSetModelColumn> printedColumns(const Report &report);

} // namespace report
