#pragma once

#include "platform/report/ReportDocument.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace report {

// Paints one page; the painter's origin is the paper's top-left corner and
// its device's resolution gives the scale.
void paintReportPage(QPainter &painter, const ReportPage &page);

// Paints every page, one per device page; false when the device cannot be
// painted on.
bool paintReportDocument(const ReportDocument &document, QPagedPaintDevice &device);

// Writes the pages to a PDF file; false when it cannot be written.
bool exportReportPdf(const ReportDocument &document, const QString &fileName);

// Sets the printer to the document's paper (no margins) and prints on it.
bool printReport(const ReportDocument &document, QPrinter &printer);

// The pages in a modal print preview (zoom, page navigation, page setup and
// printing). Answers whether the preview was shown: a document without data
// that has a no-data message is not shown, and the caller shows that message.
bool previewReport(const ReportDocument &document, QWidget *parent = nullptr);

} // namespace report
