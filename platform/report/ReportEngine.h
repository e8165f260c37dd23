#pragma once

#include "platform/report/ReportDocument.h"

namespace report {

struct Report;

// Lays the report out into pages (FastReport's PrepareReport). The data bands
// walk their datasets, which are left where the walk ends. [DATE] and [TIME]
// are read once, from Clock. Texts are measured with the fonts the PDF uses,
// so a QGuiApplication must exist. Raises Exception for a data band over an
// unknown dataset, a placeholder with an unknown name or two sums of one name.
ReportDocument prepareReport(const Report &report);

} // namespace report
