/*
 * Answers for a report's pages wherever they are kept: in m_pages, or in a shared spool once
 * setSpooledPages is called. page() and pageCount() hide which it is, so pageTexts() and dump()
 * read both kinds alike, a page at a time. dump() turns each primitive into a line of text through
 * the describe() overloads, which leave out fonts and the colours of texts and lines.
 */
#include "platform/report/ReportDocument.h"

#include "platform/report/PageSpool.h"

namespace report {

namespace {

// One decimal, always with a dot whatever the locale, so the comma in point() can only separate x
// from y. 10.04 and 10.0 both give "10.0": smaller moves don't show in a dump.
QString mm(qreal value)
{
    return QString::number(value, 'f', 1);
}

QString point(QPointF p)
{
    return mm(p.x()) + u',' + mm(p.y());
}

QString box(const QRectF &rect)
{
    return point(rect.topLeft()) + u' ' + mm(rect.width()) + u'x' + mm(rect.height());
}

QString alignmentName(Qt::Alignment alignment)
{
    // Vertical flags are ignored, and whatever is neither centred nor right, justified included,
    // reads "left".
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("hcenter");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

QString penStyleName(Qt::PenStyle style)
{
    switch (style) {
    case Qt::DashLine:
        return QStringLiteral("dash");
    case Qt::DotLine:
        return QStringLiteral("dot");
    case Qt::DashDotLine:
        return QStringLiteral("dashdot");
    default:
        return QStringLiteral("solid");
    }
}

QString describe(const TextItem &item)
{
    // The three strings go in by one arg() call, so a "%1" inside the item's own text stays as it
    // is.
    return QStringLiteral("text %1 %2 \"%3\"").arg(box(item.rect), alignmentName(item.alignment), item.text);
}

QString describe(const LineItem &item)
{
    // The width takes two decimals, as one would blur thin pens.
    return QStringLiteral("line %1 %2 %3 %4")
        .arg(point(item.line.p1()), point(item.line.p2()), QString::number(item.stroke.width, 'f', 2),
             penStyleName(item.stroke.style));
}

QString describe(const RectItem &item)
{
    return QStringLiteral("rect %1 %2").arg(box(item.rect), item.fill.name());
}

QString describe(const ImageItem &item)
{
    return QStringLiteral("image %1 %2x%3").arg(box(item.rect)).arg(item.image.width()).arg(item.image.height());
}

} // namespace

void ReportDocument::fillTotalPages()
{
    // Spooled pages are not rewritten here: the spool puts the total in as it hands each page out.
    if (m_spool) {
        m_spool->setTotalPages(pageCount());
        return;
    }
    const QString totalPages = QString::number(pageCount());
    for (ReportPage &page : m_pages) {
        for (PageItem &item : page.items) {
            if (auto *text = std::get_if<TextItem>(&item); text && text->text.contains(kTotalPagesMark))
                text->text.replace(kTotalPagesMark, totalPages);
        }
    }
}

ReportDocument::ReportDocument(const QPageSize &pageSize, QPageLayout::Orientation orientation)
    : m_pageSize(pageSize)
    , m_orientation(orientation)
{
}

std::shared_ptr<const ReportPage> ReportDocument::page(int index) const
{
    if (m_spool)
        return m_spool->page(index);
    // Without an owner the pointer counts no reference: it is good only while the document lives
    // and m_pages is unchanged.
    return { std::shared_ptr<const ReportPage>(), &m_pages.at(index) }; // owned by the document
}

void ReportDocument::setSpooledPages(std::shared_ptr<PageSpool> spool, int count)
{
    m_pages.clear();
    m_spool = std::move(spool);
    // Kept here rather than asked of the spool, which may hold more pages than this document
    // shows.
    m_spooledPages = count;
}

ReportDocument ReportDocument::inMemory() const
{
    ReportDocument copy = *this;
    if (m_spool) {
        // Drops only the copy's hold on the spool; the loop still reads pages through this
        // document's own.
        copy.m_spool.reset();
        for (int i = 0; i < pageCount(); ++i)
            copy.m_pages.push_back(*page(i));
    }
    return copy;
}

QSizeF ReportDocument::paperSize() const
{
    return pageLayout().fullRect(QPageLayout::Millimeter).size();
}

QPageLayout ReportDocument::pageLayout() const
{
    return QPageLayout(m_pageSize, m_orientation, QMarginsF(), QPageLayout::Millimeter);
}

QStringList ReportDocument::pageTexts(int page) const
{
    QStringList texts;
    // Held through the loop, since the spool may let go of a page it has read.
    const std::shared_ptr<const ReportPage> held = this->page(page);
    for (const PageItem &item : held->items) {
        if (const auto *text = std::get_if<TextItem>(&item))
            texts.append(text->text);
    }
    return texts;
}

QString ReportDocument::dump() const
{
    const QSizeF paper = paperSize();
    QString out;
    for (int i = 0; i < pageCount(); ++i) {
        out += QStringLiteral("page %1/%2 %3x%4\n")
                   .arg(i + 1)
                   .arg(pageCount())
                   .arg(QString::number(paper.width(), 'g', 6), QString::number(paper.height(), 'g', 6));
        const std::shared_ptr<const ReportPage> held = page(i);
        for (const PageItem &item : held->items)
            out += std::visit([](const auto &primitive) { return describe(primitive); }, item) + u'\n';
    }
    return out;
}

} // namespace report
