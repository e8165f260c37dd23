#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

namespace report {

class PageSpool;

// Laid-out report pages: positioned primitives in millimetres from the
// paper's top-left corner, ready for any painter.

// A pen; width in millimetres.
struct Stroke
{
    qreal width = 0.2;
    Qt::PenStyle style = Qt::SolidLine;
    QColor color = Qt::black;
};

// One line of text in its box; text wider than the box is clipped to it.
struct TextItem
{
    QRectF rect;
    QString text;
    QFont font;
    QColor color;
    Qt::Alignment alignment;
    qreal width = -1; // of the text, when the layout measured it; else -1
};

struct LineItem
{
    QLineF line;
    Stroke stroke;
};

// A filled rectangle without border (backgrounds; borders are lines).
struct RectItem
{
    QRectF rect;
    QColor fill;
};

// A picture stretched over rect (its aspect is already fitted).
struct ImageItem
{
    QRectF rect;
    QImage image;
};

using PageItem = std::variant<TextItem, LineItem, RectItem, ImageItem>;

// Stands in a text for the number of pages until the layout knows it.
inline constexpr QChar kTotalPagesMark(0xE000);

struct ReportPage
{
    std::vector<PageItem> items; // in painting order
};

class ReportDocument
{
public:
    ReportDocument() = default;
    ReportDocument(const QPageSize &pageSize, QPageLayout::Orientation orientation);

    const QPageSize &pageSize() const { return m_pageSize; }
    QPageLayout::Orientation orientation() const { return m_orientation; }
    // The paper as printed, in millimetres (width and height swapped in landscape).
    QSizeF paperSize() const;
    // The paper with no margins, for printers and PDF writers.
    QPageLayout pageLayout() const;

    // The pages kept in memory: a document laid out at once or made by
    // hand. A spooled document has none here.
    std::vector<ReportPage> &pages() { return m_pages; }
    const std::vector<ReportPage> &pages() const { return m_pages; }
    int pageCount() const { return m_spool ? m_spooledPages : int(m_pages.size()); }
    // A page wherever it is kept, held for as long as the answer lives (also
    // on another thread).
    std::shared_ptr<const ReportPage> page(int index) const;
    // The pages are the first `count` of `spool`'s from now on.
    void setSpooledPages(std::shared_ptr<PageSpool> spool, int count);
    // A copy with every page in pages().
    ReportDocument inMemory() const;

    // The report's title, for the file name its preview offers; empty: the
    // preview takes the first page's largest text.
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }

    // False when the report's main data printed no row.
    bool hasData() const { return m_hasData; }
    void setHasData(bool hasData) { m_hasData = hasData; }
    // Shown instead of the report when it has no data; empty: the report is
    // shown anyway.
    const QString &noDataMessage() const { return m_noDataMessage; }
    void setNoDataMessage(const QString &message) { m_noDataMessage = message; }

    // Puts the number of pages where the layout left kTotalPagesMark.
    void fillTotalPages();

    // The texts of a page in painting order.
    QStringList pageTexts(int page) const;
    // Every primitive of every page, one per line, coordinates in millimetres:
    //   page 1/2 210x297
    //   text 10.0,20.0 190.0x8.0 hcenter "RELAÇÃO"
    //   line 10.0,28.0 200.0,28.0 0.20 solid
    //   rect 10.0,30.0 190.0x5.0 #d8d8d8
    //   image 10.0,5.0 30.0x15.0 120x60
    QString dump() const;

private:
    QPageSize m_pageSize{ QPageSize::A4 };
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    std::vector<ReportPage> m_pages;
    std::shared_ptr<PageSpool> m_spool; // where the pages are instead, when set
    int m_spooledPages = 0;
    bool m_hasData = false;
    QString m_noDataMessage;
    QString m_title;
};

} // namespace report
