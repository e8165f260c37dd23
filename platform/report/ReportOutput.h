#pragma once

#include "platform/report/ReportDocument.h"

#include <functional>

class QAbstractItemModel;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace report {

class BackgroundLayout;
struct Report;

// Paints one page; the painter's origin is the paper's top-left corner and
// its device's resolution gives the scale.
void paintReportPage(QPainter &painter, const ReportPage &page);

// Told each page (from 0) before it is painted; false stops the painting.
using PageGoing = std::function<bool(int page)>;

// Paints the pages first to last (-1: the last one), one per device page;
// false when the device cannot be painted on or `going` stopped it (a
// printer's job is then aborted).
bool paintReportDocument(const ReportDocument &document, QPagedPaintDevice &device, int first = 0, int last = -1,
                         const PageGoing &going = {});

// Writes the pages to a PDF file; false when it cannot be written or
// `going` stopped it, and then no file of that name is left (one already
// there stays as it was).
bool exportReportPdf(const ReportDocument &document, const QString &fileName, const PageGoing &going = {});

// The model of a grid in `window`'s window that shows the dataset of `data`
// (a DataSetModel), else `data` itself.
QAbstractItemModel *shownModel(QWidget *window, QAbstractItemModel *data);

// Sets the printer to the document's paper (no margins) and prints on it.
bool printReport(const ReportDocument &document, QPrinter &printer);

// The pages in the program's modal report preview (ReportPreview: pages and
// thumbnails, zoom, find, print, save as PDF). Answers whether the preview
// was shown: a document without data that has a no-data message is not
// shown, and the caller shows that message. csvData, when given, is the
// report's main data (a DataSetModel over the report's dataset, say) that
// the preview's "Exportar CSV" writes; it must outlive the call. When a grid
// of the parent's window shows the same dataset, the export writes that
// grid's columns under its captions instead, as the user sees them.
bool previewReport(const ReportDocument &document, QWidget *parent = nullptr, QAbstractItemModel *csvData = nullptr);

// The same for a report being laid out: shown from its first page on, the
// rest joining as it comes (see ReportPreview). csvData is used only once the
// layout ended, and no grid is looked for: the layout's rows are its own
// meanwhile. Raises the layout's error.
bool previewReport(BackgroundLayout &layout, QWidget *parent = nullptr, QAbstractItemModel *csvData = nullptr);

// How a screen prints: the report laid out off the window's thread (the
// data sources that follow its datasets left without them meanwhile) and
// shown in the preview from its first page on, its "Exportar CSV" writing
// every line its data bands print once the layout is done with them
// (PrintedRowsModel: the texts printed, under their printed captions, a
// group's on every row, a sub-report's lines under their row). With
// `capture` (tests), the whole document goes there instead, and what
// "Exportar CSV" would write to `csv`. Answers and raises as previewReport.
using CaptureReport = std::function<void(const ReportDocument &document)>;
using CaptureCsv = std::function<void(QAbstractItemModel &csv)>;
bool showReport(const Report &report, QWidget *parent, const CaptureReport &capture = {}, const CaptureCsv &csv = {});

} // namespace report
