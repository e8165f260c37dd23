#pragma once

#include "platform/report/ReportDocument.h"

#include <functional>

namespace report {

struct Report;

// Lays the report out into pages (FastReport's PrepareReport). The data bands
// walk their datasets, which are left where the walk ends. [DATE] and [TIME]
// are read once, from Clock. Texts are measured with the fonts the PDF uses,
// so a QGuiApplication must exist. Raises Exception for a data band over an
// unknown dataset, a placeholder with an unknown name or two sums of one name.
ReportDocument prepareReport(const Report &report);

// Takes each page as the layout finishes it, with kTotalPagesMark where the
// number of pages goes, and whether the report's main data has rows (known
// from the first page on). Answers false to stop the layout.
using PageSink = std::function<bool(ReportPage &&page, bool hasData)>;

// The same handing the pages to `sink` as they are finished, on the caller's
// thread: the answer holds none. Stopped, it answers an empty document.
ReportDocument prepareReport(const Report &report, const PageSink &sink);

} // namespace report
