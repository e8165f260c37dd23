#pragma once

#include "platform/report/ReportDocument.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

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
// printing). A document without data that has a no-data message shows that
// message as a warning instead. Answers whether the preview was shown.
bool previewReport(const ReportDocument &document, QWidget *parent = nullptr);
