/*
 * Turns laid-out report pages into painting on a QPainter, and builds on that the ways out: a PDF
 * file, a printer and the preview dialog. Each of them ends in paintReportPage, so a page is
 * placed by the same millimetre arithmetic on each device. paintReportDocument drives a paged
 * device and asks the caller's function before each page, which is how progress and cancelling
 * reach it. showReport starts a background layout and hands it to the preview, with a rows model
 * that becomes readable once the layout has ended.
 */
#include "platform/report/ReportOutput.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/report/BackgroundLayout.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportUnits.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <array>
#include <optional>

namespace report {

namespace {

// At 96 dots per inch this is a slack of about 1.1 dots.
constexpr qreal kClipTolerance = 0.3; // millimetres

// Keeps the font's metrics and the pen's colour from one item to the next. It relies on nothing
// else changing the painter's font or pen between two items, so an item that sets its own pen has
// to clear m_textPen.
class PagePainter
{
public:
    explicit PagePainter(QPainter &painter)
        : m_painter(painter)
        , m_dotsPerMm(painter.device()->logicalDpiX() / kMillimetresPerInch)
    {
    }

    // One line at the baseline its alignment gives in its box, as QPainter
    // would place it in the box, without laying it out again.
    void operator()(const TextItem &item)
    {
        if (item.text.contains(kTotalPagesMark)) { // the layout does not know it yet
            // The page is const, so the mark is replaced in a copy, which then goes through this
            // same function.
            TextItem shown = item;
            shown.text.replace(kTotalPagesMark, QStringLiteral("…"));
            (*this)(shown);
            return;
        }
        const QRectF rect = scaled(item.rect);
        useFont(item.font);
        if (!m_textPen || item.color != m_textColor) {
            m_painter.setPen(item.color);
            m_textColor = item.color;
            m_textPen = true;
        }
        const qreal width = item.width >= 0 ? item.width * m_dotsPerMm : advance(item.text);
        qreal x = rect.left();
        if (item.alignment & Qt::AlignRight)
            x = rect.right() - width;
        else if (item.alignment & Qt::AlignHCenter)
            x = rect.center().x() - width / 2;
        // Text is drawn from its baseline, so the box's edge is moved by the ascent or descent.
        // Centred, with ascent 4, descent 1 and the box's centre at 10, the baseline is 11.5 and
        // the line reaches from 7.5 to 12.5.
        qreal y = rect.top() + m_ascent;
        if (item.alignment & Qt::AlignBottom)
            y = rect.bottom() - m_descent;
        else if (item.alignment & Qt::AlignVCenter)
            y = rect.center().y() + (m_ascent - m_descent) / 2;
        // Lines broken to fit were measured at the resolution of a PDF; on
        // another device they may come out a hair wider, which is no reason to clip.
        const bool clip = width > rect.width() + kClipTolerance * m_dotsPerMm;
        if (clip) {
            m_painter.save();
            m_painter.setClipRect(rect);
        }
        m_painter.drawText(QPointF(x, y), item.text);
        if (clip)
            m_painter.restore();
    }

    void operator()(const LineItem &item)
    {
        m_painter.setPen(QPen(item.stroke.color, item.stroke.width * m_dotsPerMm, item.stroke.style, Qt::FlatCap));
        // The line's pen replaced the text's, so the next text must set its own even in an
        // unchanged colour.
        m_textPen = false;
        m_painter.drawLine(QLineF(scaled(item.line.p1()), scaled(item.line.p2())));
    }

    void operator()(const RectItem &item) { m_painter.fillRect(scaled(item.rect), item.fill); }

    void operator()(const ImageItem &item) { m_painter.drawImage(scaled(item.rect), item.image); }

private:
    QPointF scaled(QPointF point) const { return point * m_dotsPerMm; }
    QRectF scaled(const QRectF &rect) const { return QRectF(scaled(rect.topLeft()), rect.size() * m_dotsPerMm); }

    // Texts mostly come in runs of one font: metrics are made once per run.
    void useFont(const QFont &font)
    {
        if (m_metrics && font == m_font)
            return;
        m_font = font;
        m_painter.setFont(font);
        m_metrics.emplace(font, m_painter.device());
        m_ascent = m_metrics->ascent();
        m_descent = m_metrics->descent();
        // The old font's advances no longer hold. This also runs before the first measurement, so
        // the array's initial zeros are not taken for widths.
        m_advances.fill(-1);
    }

    // Latin-1 text (amounts, codes, dates) is measured from the advances of
    // its characters, without shaping it; other text is shaped.
    qreal advance(const QString &text)
    {
        qreal total = 0;
        for (const QChar c : text) {
            // One character beyond the 256 slots sends the whole text to the shaper, as single
            // advances do not add up in scripts that join or combine characters.
            if (c.unicode() >= m_advances.size())
                return m_metrics->horizontalAdvance(text);
            qreal &width = m_advances[c.unicode()];
            if (width < 0)
                width = m_metrics->horizontalAdvance(c);
            total += width;
        }
        return total;
    }

    QPainter &m_painter;
    qreal m_dotsPerMm;
    QFont m_font;
    QColor m_textColor;
    bool m_textPen = false; // the painter's pen is m_textColor's
    std::optional<QFontMetricsF> m_metrics; // of m_font on the device
    qreal m_ascent = 0; // of m_metrics
    qreal m_descent = 0;
    std::array<qreal, 256> m_advances{}; // of m_font's Latin-1 characters; -1: not yet known
};

} // namespace

void paintReportPage(QPainter &painter, const ReportPage &page)
{
    PagePainter pagePainter(painter);
    for (const PageItem &item : page.items)
        std::visit(pagePainter, item);
}

bool paintReportDocument(const ReportDocument &document, QPagedPaintDevice &device, int first, int last,
                         const PageGoing &going)
{
    if (last < 0)
        last = document.pageCount() - 1;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int i = first; i <= last; ++i) {
        if (going && !going(i)) {
            // QPagedPaintDevice is no QObject, so the printer is told apart with dynamic_cast.
            // abort() must come before end(), which would finish the job.
            if (auto *printer = dynamic_cast<QPrinter *>(&device))
                printer->abort(); // before the job is handed to the printer
            painter.end();
            return false;
        }
        // begin() already opened the first page; asking for one here too would put a blank page in
        // front.
        if (i > first && !device.newPage())
            return false;
        // The temporary shared pointer keeps the page alive until paintReportPage returns.
        paintReportPage(painter, *document.page(i));
    }
    return painter.end();
}

bool exportReportPdf(const ReportDocument &document, const QString &fileName, const PageGoing &going)
{
    // Written beside the name and renamed once whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        // The inner scope destroys the writer before commit(), so the PDF is complete when the
        // file is renamed. An early return leaves the QSaveFile uncommitted, and its destructor
        // discards what was written.
        QPdfWriter writer(&file);
        writer.setPageLayout(document.pageLayout());
        if (!paintReportDocument(document, writer, 0, -1, going))
            return false;
    }
    return file.commit();
}

bool printReport(const ReportDocument &document, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageLayout(document.pageLayout());
    return paintReportDocument(document, printer);
}

QAbstractItemModel *shownModel(QWidget *window, QAbstractItemModel *data)
{
    auto *model = qobject_cast<DataSetModel *>(data);
    const DataSet *dataSet = model && model->dataSource() ? model->dataSource()->dataSet() : nullptr;
    if (!window || !dataSet)
        return data;
    for (const QAbstractItemView *view : window->window()->findChildren<QAbstractItemView *>()) {
        QAbstractItemModel *shown = view->model();
        // A grid may show its model through several proxies; they are peeled off one by one. A
        // view without a model gives null, which the casts pass on.
        while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(shown))
            shown = proxy->sourceModel();
        auto *grid = qobject_cast<DataSetModel *>(shown);
        // The same dataset object decides, not the same model, since two models may show one
        // dataset with different columns. The first match wins.
        if (grid && grid->dataSource() && grid->dataSource()->dataSet() == dataSet)
            return grid;
    }
    return data;
}

bool previewReport(const ReportDocument &document, QWidget *parent, QAbstractItemModel *csvData)
{
    if (!document.hasData() && !document.noDataMessage().isEmpty())
        return false;
    ReportPreview preview(document, shownModel(parent, csvData), parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
    return true;
}

bool previewReport(BackgroundLayout &layout, QWidget *parent, QAbstractItemModel *csvData)
{
    layout.waitForFirstPage();
    layout.raiseError();
    const ReportDocument &document = layout.document();
    if (!document.hasData() && !document.noDataMessage().isEmpty())
        return false;
    {
        // The dialog is destroyed before the second raiseError(), so an error from the rest of the
        // layout reaches the caller with no preview left open.
        ReportPreview preview(layout, csvData, parent);
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
        preview.exec();
    }
    layout.raiseError();
    return true;
}

bool showReport(const Report &report, QWidget *parent, const CaptureReport &capture, const CaptureCsv &csv)
{
    BackgroundLayout pages(report);
    // With no dataset behind the first data band the preview gets no model and hides its CSV
    // action.
    const bool rows = !report.dataBands.empty() && report.dataSet(report.dataBands.front().dataSet);
    // Declared after pages and so destroyed before it; the connection below, which has the model
    // as its context, goes with it.
    PrintedRowsModel model(report);
    model.setReadable(false);
    if (capture) {
        pages.waitForEnd();
        pages.raiseError();
        capture(pages.document().inMemory());
        model.setReadable(true);
        if (csv && rows)
            csv(model);
        return true;
    }
    if (pages.isRunning())
        QObject::connect(&pages, &BackgroundLayout::finished, &model, [&model] { model.setReadable(true); });
    else
        model.setReadable(true);
    return previewReport(pages, parent, rows ? &model : nullptr);
}

} // namespace report
