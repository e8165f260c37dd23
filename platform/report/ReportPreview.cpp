/*
 * Shows a report document in a dialog with a scrolling page view, thumbnails, zoom, search,
 * printing and saving. PageView holds the current page: a change there goes through pageChanged to
 * the page box, the thumbnails and the buttons, and these ask for a page through setCurrentPage.
 * While a BackgroundLayout runs, its signals add pages to the view and the list, and operations
 * that need the whole document call waitForLayout first. Writing runs off the window's thread in
 * writeOffThread, where two atomics carry progress and cancelling, and saving CSV also detaches
 * the data sources meanwhile.
 */
#include "platform/report/ReportPreview.h"

#include "platform/core/OffThread.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/report/BackgroundLayout.h"
#include "platform/report/ReportColumns.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"
#include "platform/report/ReportUnits.h"
#include "platform/ui/ThemeIcon.h"
#include "platform/ui/WaitInput.h"

#include <QAbstractItemModel>
#include <QAbstractListModel>
#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyleOptionSlider>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace report {

namespace {

constexpr int kPageGap = 12; // pixels around and between pages
constexpr int kThumbnailWidth = 110;
constexpr int kMinPercent = 10;
constexpr int kMaxPercent = 800;
const QColor kHighlight(255, 255, 0); // multiplied over the page: the text stays dark

qreal dotsPerMm(const QPaintDevice &device)
{
    return device.logicalDpiX() / kMillimetresPerInch;
}

// Paints a page into target (pixels) on painter's device: white paper, the
// items scaled to fit, and the hit's text highlighted.
void paintPageInto(QPainter &painter, const ReportDocument &document, int page, const QRectF &target,
                   const std::optional<FindHit> &hit)
{
    painter.fillRect(target, Qt::white);
    painter.save();
    // The clip keeps items that reach past the paper's edge off the gap and the neighbouring
    // pages.
    painter.setClipRect(target);
    painter.translate(target.topLeft());
    // paintReportPage measures millimetres in the device's dots.
    const qreal scale = target.width() / (document.paperSize().width() * dotsPerMm(*painter.device()));
    // Paper 200 mm wide on a device of 4 dots per millimetre is 800 dots, so a target 400 pixels
    // wide gives a scale of 0.5. The highlight below is drawn under the same transform and so is
    // measured in the same dots.
    painter.scale(scale, scale);
    // Held to the end of the function, because the highlight reads an item of the page after it is
    // painted.
    const std::shared_ptr<const ReportPage> held = document.page(page);
    const ReportPage &reportPage = *held;
    paintReportPage(painter, reportPage);
    if (hit && hit->page == page) {
        // std::get throws on another kind of item; find() records hits in TextItems only.
        const auto &item = std::get<TextItem>(reportPage.items[hit->item]);
        const QFontMetricsF metrics(item.font, painter.device());
        const qreal mm = dotsPerMm(*painter.device());
        // The line's left edge is worked out as PagePainter does it, or the highlight would not
        // lie on the text.
        const qreal textWidth = item.width >= 0 ? item.width * mm : metrics.horizontalAdvance(item.text);
        const QRectF box(item.rect.topLeft() * mm, item.rect.size() * mm);
        qreal x = box.left();
        if (item.alignment & Qt::AlignRight)
            x = box.right() - textWidth;
        else if (item.alignment & Qt::AlignHCenter)
            x = box.center().x() - textWidth / 2;
        // In "Total: 120" a hit on 120 has position 7: the advance of the seven characters before
        // it moves x to the hit, and the advance of the hit itself gives the width.
        x += metrics.horizontalAdvance(item.text.left(hit->position));
        const qreal width = metrics.horizontalAdvance(item.text.mid(hit->position, hit->length));
        // Multiplied by yellow, black ink stays black and white paper turns yellow. The restore
        // below brings the normal mode back.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(QRectF(x, box.top(), width, box.height()), kHighlight);
    }
    painter.restore();
}

// A new file beside `target`, for a print to be put in its place once
// whole; empty when none can be made. Made as QSaveFile makes its own: as
// the user's other files (his umask), or as the file it will replace.
QString newFileBeside(const QString &target)
{
    // A random name may be taken: NewOnly then fails and another is tried, sixteen times at most.
    // The number 46655, written in base 36, makes x.pdf into x.pdf.zzz. The attempts also run out
    // when the folder cannot be written to.
    for (int attempt = 0; attempt < 16; ++attempt) {
        QFile file(target + u'.' + QString::number(QRandomGenerator::global()->generate(), 36));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        if (const QFileInfo there(target); there.exists())
            file.setPermissions(there.permissions());
        // The empty file stays on disk to hold the name and is closed as the QFile goes out of
        // scope. The caller has to rename or remove it.
        return file.fileName();
    }
    return {};
}

QString csvField(const QString &value)
{
    // The separator, the quote and line breaks would tear a row apart; a field with none of them
    // goes out bare. A quote inside is doubled, so a"b becomes "a""b".
    if (!value.contains(u';') && !value.contains(u'"') && !value.contains(u'\n') && !value.contains(u'\r'))
        return value;
    QString quoted = value;
    quoted.replace(u"\""_s, u"\"\""_s);
    return u'"' + quoted + u'"';
}

// A scroll bar painted again only when it looks otherwise. A long report's
// pages change the range a few times a second, mostly leaving the slider
// where it was, and the style paints a scroll bar slowly on a busy machine
// (it fills its gradients on Qt's thread pool and waits for them).
class SteadyScrollBar : public QScrollBar
{
public:
    explicit SteadyScrollBar(QWidget *parent)
        : QScrollBar(Qt::Vertical, parent)
    {
    }

protected:
    void sliderChange(SliderChange change) override
    {
        // Only a change of range is held back, and only while the slider's place and both end
        // states equal what was last painted. Other changes go on to the base class, which
        // repaints.
        if (change == SliderRangeChange && look() == m_painted)
            return;
        QScrollBar::sliderChange(change);
    }

    void paintEvent(QPaintEvent *event) override
    {
        // Noted when painting, not when the range changes, so that after several skipped changes
        // the comparison is still with what is on the screen.
        m_painted = look();
        QScrollBar::paintEvent(event);
    }

private:
    using Look = std::tuple<QRect, bool, bool>; // the slider; at either end
    Look look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return { style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                 value() <= minimum(), value() >= maximum() };
    }

    Look m_painted;
};

} // namespace

// A thumbnail per row of the page list, painted when the list shows it. The
// last ones painted are kept as pictures: the list is painted again as pages
// come, as it scrolls and as the current page moves, and a page's texts are
// costly to paint.
class ThumbnailDelegate : public QStyledItemDelegate
{
public:
    ThumbnailDelegate(const ReportDocument &document, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_document(document)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const QSizeF paper = m_document.paperSize();
        // Paper of 210 by 297 mm gives 110 * 297 / 210, about 156 pixels. The 14 below covers the
        // 4 above the page and the 2 above its number, as paint() places them, and leaves 8 under
        // the text.
        const int height = qRound(kThumbnailWidth * paper.height() / paper.width());
        return { kThumbnailWidth + 16, height + option.fontMetrics.height() + 14 };
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect cell = option.rect;
        if (option.state & QStyle::State_Selected)
            painter->fillRect(cell, option.palette.highlight());
        const QSizeF paper = m_document.paperSize();
        const QRectF page(cell.left() + (cell.width() - kThumbnailWidth) / 2.0, cell.top() + 4, kThumbnailWidth,
                          kThumbnailWidth * paper.height() / paper.width());
        painter->drawImage(page.topLeft(), picture(index.row(), page.size(), *painter->device()));
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawRect(page);
        painter->setPen(
            option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(cell.left(), page.bottom() + 2, cell.width(), option.fontMetrics.height()),
                          Qt::AlignCenter, index.data().toString());
    }

    // The pages' texts changed (their count came in).
    void forgetPictures() { m_pictures.clear(); }

private:
    // The page painted at `size` as `device` paints it.
    const QImage &picture(int page, const QSizeF &size, const QPaintDevice &device) const
    {
        const qreal ratio = device.devicePixelRatioF();
        // The size is not compared, as it follows from the fixed thumbnail width and the
        // document's paper.
        const auto kept = std::find_if(m_pictures.begin(), m_pictures.end(), [page, ratio](const auto &p) {
            return p.first == page && p.second.devicePixelRatio() == ratio; // a window moved to another screen
        });
        if (kept != m_pictures.end()) {
            // Moves the picture to the front and those before it back by one: with pages 5, 4, 3
            // kept, asking for 3 leaves 3, 5, 4. The last one is thus the one unused for longest,
            // and the one dropped when the cache is full.
            std::rotate(m_pictures.begin(), kept, kept + 1);
            return m_pictures.front().second;
        }
        // Opaque, the paper's pixels whole: copied to the list as they are,
        // not blended (which Qt does on its thread pool, waited for).
        QImage image((size * ratio).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        constexpr qreal kInchesPerMetre = 1 / 0.0254;
        // The image takes the device's resolution, so that its texts get the same metrics as on
        // the screen: 96 dots per inch become 3780 per metre.
        image.setDotsPerMeterX(qRound(device.logicalDpiX() * kInchesPerMetre));
        image.setDotsPerMeterY(qRound(device.logicalDpiY() * kInchesPerMetre));
        image.fill(Qt::white);
        {
            // The painter has to be finished before the image is moved into the cache.
            QPainter painter(&image);
            paintPageInto(painter, m_document, page, QRectF(QPointF(), size), std::nullopt);
        }
        if (m_pictures.size() == kKeptThumbnails)
            m_pictures.pop_back();
        m_pictures.emplace(m_pictures.begin(), page, std::move(image));
        // The reference holds only until the next call, which may reorder or drop pictures;
        // paint() draws it at once.
        return m_pictures.front().second;
    }

    static constexpr std::size_t kKeptThumbnails = 16; // more than a tall list shows
    const ReportDocument &m_document;
    mutable std::vector<std::pair<int, QImage>> m_pictures; // the last painted first
};

// The thumbnails' rows: a page each, its number its text. The pages are
// counted, not listed: a batch of pages costs the list the same whatever
// their number.
class PageNumbers : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_count; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        return QString::number(index.row() + 1);
    }

    // Pages only come.
    void setCount(int count)
    {
        // An empty range must not be announced to the views. Going from 3 to 5 announces rows 3 to
        // 4.
        if (count <= m_count)
            return;
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    }

private:
    int m_count = 0;
};

// The pages one under the other, centred, painted as they come into view.
class PageView : public QAbstractScrollArea
{
public:
    PageView(const ReportDocument &document, QWidget *parent)
        : QAbstractScrollArea(parent)
        , m_document(document)
    {
        // Put in place before the settings below, which go to whichever bar the area has at that
        // moment.
        setVerticalScrollBar(new SteadyScrollBar(this));
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // fitting the width must not change it
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        verticalScrollBar()->setSingleStep(40);
        horizontalScrollBar()->setSingleStep(40);
        setFocusPolicy(Qt::StrongFocus);
    }

    void setOnPageChanged(std::function<void(int)> handler) { m_onPageChanged = std::move(handler); }

    int current() const { return m_current; }

    void showPage(int page, qreal yMillimetres = 0)
    {
        if (m_document.pageCount() == 0)
            return;
        page = std::clamp(page, 0, m_document.pageCount() - 1);
        // With m_following off, the scrolling this causes does not choose the current page. Near
        // the end the bar may stop short of the page asked for, and the page at the middle would
        // be another one; setCurrent below names the right one.
        m_following = false;
        // The gap above the page stays in view: with pages 500 pixels high, page 2 begins at 12 +
        // 2 * 512 = 1036 and the bar goes to 1024.
        verticalScrollBar()->setValue(pageTop(page) - kPageGap + qRound(yMillimetres * m_scale));
        m_following = true;
        setCurrent(page);
    }

    // Scrolls the least that shows the rectangle (millimetres) of the page.
    void reveal(int page, const QRectF &rect)
    {
        const int top = pageTop(page) + qRound(rect.top() * m_scale);
        const int bottom = pageTop(page) + qRound(rect.bottom() * m_scale);
        QScrollBar &bar = *verticalScrollBar();
        m_following = false;
        // When scrolling is needed, the rectangle's top lands a third of the way down, which
        // leaves some text above it: in a view 600 pixels high, a top at 2000 moves the bar to
        // 1800.
        if (top < bar.value() || bottom > bar.value() + viewport()->height())
            bar.setValue(top - viewport()->height() / 3);
        const int left = pageLeftInContent() + qRound(rect.left() * m_scale);
        const int right = pageLeftInContent() + qRound(rect.right() * m_scale);
        QScrollBar &across = *horizontalScrollBar();
        if (left < across.value() || right > across.value() + viewport()->width())
            across.setValue(left - kPageGap);
        m_following = true;
        // Set even if nothing scrolled: the hit's page may be in view without being current, and
        // find() goes on from a hit only while its page is the current one.
        setCurrent(page);
        viewport()->update();
    }

    ReportPreview::ZoomMode mode() const { return m_mode; }
    qreal scale() const { return m_scale; } // pixels per millimetre

    void setZoom(ReportPreview::ZoomMode mode, int percent)
    {
        m_mode = mode;
        m_percent = std::clamp(percent, kMinPercent, kMaxPercent);
        applyZoom();
    }

    // Worked out from the scale, so it also tells what a fit mode came to.
    int percent() const { return qRound(m_scale / dotsPerMm(*viewport()) * 100); }

    QSize pageSize() const
    {
        const QSizeF paper = m_document.paperSize();
        // Rounded to whole pixels here, once. Page tops, scroll ranges and the choice of visible
        // pages all start from this size and so agree with each other.
        return { qRound(paper.width() * m_scale), qRound(paper.height() * m_scale) };
    }

    void setHit(const std::optional<FindHit> &hit)
    {
        m_hit = hit;
        viewport()->update();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        applyZoom();
    }

    void scrollContentsBy(int dx, int dy) override
    {
        // Moves the pixels already painted, so that only the strip coming into view is painted
        // anew.
        viewport()->scroll(dx, dy);
        if (m_following)
            setCurrent(pageAtMiddle());
    }

    void paintEvent(QPaintEvent *) override
    {
        if (m_document.pageCount() == 0)
            return;
        QPainter painter(viewport());
        const int top = verticalScrollBar()->value();
        const int step = pageSize().height() + kPageGap;
        // With steps of 512 pixels and a view 600 high scrolled to 1030, first is 1018 / 512 = 1
        // and last is 1630 / 512 = 3. The gap below a page counts as part of it, so the page's
        // shadow is still painted there.
        const int first = std::max(0, (top - kPageGap) / step);
        const int last = std::min(m_document.pageCount() - 1, (top + viewport()->height()) / step);
        for (int page = first; page <= last; ++page) {
            const QRectF target(QPointF(pageLeftInContent() - horizontalScrollBar()->value(), pageTop(page) - top),
                                pageSize());
            painter.fillRect(target.translated(3, 3), palette().color(QPalette::Shadow));
            paintPageInto(painter, m_document, page, target, m_hit);
        }
    }

private:
    int pageTop(int page) const { return kPageGap + page * (pageSize().height() + kPageGap); }

    // Centred when the page fits, else placed after the left gap, from where the horizontal bar
    // reaches the rest.
    int pageLeftInContent() const { return std::max(kPageGap, (viewport()->width() - pageSize().width()) / 2); }

    int pageAtMiddle() const
    {
        QScrollBar &bar = *verticalScrollBar();
        // At the very bottom the last page is current even if it does not reach the middle of the
        // view. Testing the maximum keeps a document that fits whole, and so cannot scroll, from
        // counting as being at its end.
        if (bar.value() == bar.maximum() && bar.maximum() > 0)
            return m_document.pageCount() - 1;
        const int middle = bar.value() + viewport()->height() / 2;
        return std::clamp(middle / (pageSize().height() + kPageGap), 0, std::max(0, m_document.pageCount() - 1));
    }

    void setCurrent(int page)
    {
        if (page == m_current)
            return;
        // Stored before the handler runs. The handler selects a thumbnail, and that selection asks
        // for a page only when it differs from current(); with this order the request does not
        // come back here.
        m_current = page;
        if (m_onPageChanged)
            m_onPageChanged(page);
    }

    void applyZoom()
    {
        const QSizeF paper = m_document.paperSize();
        // Pixels per millimetre that leave a gap on both sides: a viewport 824 pixels wide and
        // paper of 200 mm give (824 - 24) / 200 = 4.
        const qreal width = (viewport()->width() - 2 * kPageGap) / paper.width();
        const qreal height = (viewport()->height() - 2 * kPageGap) / paper.height();
        const qreal minimum = dotsPerMm(*viewport()) * kMinPercent / 100;
        switch (m_mode) {
        case ReportPreview::ZoomMode::FitPage:
            // The smaller of the two fits shows the whole page. In a tiny window the minimum wins,
            // also when the viewport is narrower than its gaps and the fit comes out negative.
            m_scale = std::max(minimum, std::min(width, height));
            break;
        case ReportPreview::ZoomMode::FitWidth:
            m_scale = std::max(minimum, width);
            break;
        case ReportPreview::ZoomMode::Percent:
            m_scale = dotsPerMm(*viewport()) * m_percent / 100;
            break;
        }
        // A new scale moves the pages' tops, so the current page is put back at the top of the
        // view. The ranges are set first, or the old maximum could cut the bar's new value short.
        const int page = m_current;
        updateRanges();
        showPage(page);
        viewport()->update();
    }

public:
    // The document has more pages than `before`: the view stays where it
    // is, painted again only where the pages that came may show.
    void pagesAdded(int before)
    {
        updateRanges();
        const int step = pageSize().height() + kPageGap;
        // The pages already there have not moved. With 4 of them, steps of 512 and the view's
        // bottom at 1630, 1630 / 512 = 3 is below 4 and nothing is painted.
        if ((verticalScrollBar()->value() + viewport()->height()) / step >= before)
            viewport()->update();
    }

private:
    void updateRanges()
    {
        const QSize size = pageSize();
        // Three pages 500 pixels high make 12 + 3 * 512 = 1548 pixels of content, of which a view
        // of 600 leaves 948 to scroll.
        const int contentHeight = kPageGap + m_document.pageCount() * (size.height() + kPageGap);
        const int contentWidth = size.width() + 2 * kPageGap;
        // A smaller range can move the bars by itself, and that must not change the current page.
        m_following = false;
        verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        m_following = true;
    }

    // Not owned: the document has to outlive the view, which asks for its page count anew each
    // time because pages may be added.
    const ReportDocument &m_document;
    ReportPreview::ZoomMode m_mode = ReportPreview::ZoomMode::FitWidth;
    int m_percent = 100;
    qreal m_scale = 1;
    int m_current = 0;
    bool m_following = true; // scrolling moves the current page
    std::optional<FindHit> m_hit;
    std::function<void(int)> m_onPageChanged;
};

namespace {

// What "Exportar CSV" writes of a model: its captions, then its rows, as
// reportCsv says. A DataSetModel's rows are read from its dataset itself,
// so that another thread may write them while the dataset's sources are
// detached; another model is read through it, and nothing may change it
// meanwhile.
class CsvTable
{
public:
    explicit CsvTable(QAbstractItemModel &model)
    {
        // A model may hand out its rows in batches, so they are fetched to the end before being
        // counted. The count is fixed here; rows added later are not written.
        while (model.canFetchMore({}))
            model.fetchMore({});
        for (int column = 0; column < model.columnCount(); ++column)
            m_captions.append(model.headerData(column, Qt::Horizontal).toString());
        m_rows = model.rowCount();
        auto *data = qobject_cast<DataSetModel *>(&model);
        m_dataSet = data && data->dataSource() ? data->dataSource()->dataSet() : nullptr;
        // The fallback keeps a reference to the model, which must therefore outlive the table.
        if (m_dataSet)
            m_cell = data->displayTexts();
        else
            m_cell = [&model](int row, int column) { return model.index(row, column).data().toString(); };
    }

    int rowCount() const { return m_rows; }
    // The dataset the rows are read from, if any.
    DataSet *dataSet() const { return m_dataSet; }
    // The byte order mark and the captions' line.
    QByteArray head() const { return "\xEF\xBB\xBF" + line(m_captions); }
    QByteArray row(int row) const
    {
        QStringList fields;
        for (int column = 0; column < m_captions.size(); ++column)
            fields.append(m_cell(row, column));
        return line(fields);
    }

private:
    static QByteArray line(const QStringList &fields)
    {
        QStringList escaped;
        for (const QString &field : fields)
            escaped.append(csvField(field));
        // Fields a and b;c make the line a;"b;c" followed by a carriage return and a line feed.
        return (escaped.join(u';') + u"\r\n"_s).toUtf8();
    }

    QStringList m_captions;
    int m_rows = 0;
    DataSet *m_dataSet = nullptr;
    std::function<QString(int row, int column)> m_cell;
};

// Writes the table to the file, whole or not at all (one already there
// stays as it was); `going` is told each row before it is written.
bool writeCsv(const CsvTable &table, const QString &fileName, const PageGoing &going)
{
    // Rows gather in memory and go to the file about 64 KiB at a time, not in one small write
    // each.
    constexpr qsizetype kChunk = 1 << 16;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk = table.head();
    for (int row = 0; row < table.rowCount(); ++row) {
        // Called without a test for an empty function, so the caller has to pass a real one.
        // Returning before commit() makes QSaveFile drop what was written.
        if (!going(row))
            return false;
        chunk += table.row(row);
        if (chunk.size() >= kChunk) {
            if (file.write(chunk) < 0)
                return false;
            chunk.clear();
        }
    }
    // What is left below a full chunk; for a table without rows, the captions' line alone.
    return file.write(chunk) >= 0 && file.commit();
}

} // namespace

QByteArray reportCsv(QAbstractItemModel &model)
{
    // The same table that writeCsv uses, here built and read on the calling thread, so the bytes
    // are those a saved file would hold.
    const CsvTable table(model);
    QByteArray csv = table.head();
    for (int row = 0; row < table.rowCount(); ++row)
        csv += table.row(row);
    return csv;
}

ReportPreview::ReportPreview(const ReportDocument &document, QAbstractItemModel *csvData, QWidget *parent)
    : QDialog(parent)
    , lstThumbnails(new QListView(this))
    , edPage(new QSpinBox(this))
    , lblPageCount(new QLabel(this))
    , cbZoom(new QComboBox(this))
    , edFind(new QLineEdit(this))
    , lblStatus(new QLabel(this))
    , pbWriting(new QProgressBar(this))
    , btnCancel(new QPushButton(u"Cancelar"_s, this))
    , actPrint(new QAction(u"Imprimir"_s, this))
    , actSavePdf(new QAction(u"Salvar PDF"_s, this))
    , actExportCsv(new QAction(u"Exportar CSV"_s, this))
    , actFirst(new QAction(u"Primeira página"_s, this))
    , actPrior(new QAction(u"Página anterior"_s, this))
    , actNext(new QAction(u"Próxima página"_s, this))
    , actLast(new QAction(u"Última página"_s, this))
    , actFindNext(new QAction(u"Localizar próxima"_s, this))
    , actFindPrior(new QAction(u"Localizar anterior"_s, this))
    , actThumbnails(new QAction(u"Miniaturas"_s, this))
    , actClose(new QAction(u"Fechar"_s, this))
    , m_document(document)
    , m_csvData(csvData)
    , m_view(new PageView(document, this))
    , m_thumbnailPages(new PageNumbers(this))
    , m_thumbnails(new ThumbnailDelegate(document, this))
{
    setObjectName(u"FReportPreview"_s);
    setWindowTitle(u"Visualizar Impressão"_s);
    setSizeGripEnabled(true);
    m_view->setObjectName(u"pgView"_s);
    createActions();
    createLayout();

    m_thumbnailPages->setCount(pageCount());
    edPage->setRange(1, std::max(1, pageCount()));
    edPage->setEnabled(pageCount() > 1);
    showPageCount();
    // Installed after createLayout has given the list its model, because pageChanged selects a row
    // in it.
    m_view->setOnPageChanged([this](int page) { pageChanged(page); });
    // Called by hand: the view already stands at page 0, so it would see no change and report
    // nothing.
    pageChanged(0);
    setZoom(ZoomMode::FitWidth);
}

ReportPreview::ReportPreview(BackgroundLayout &layout, QAbstractItemModel *csvData, QWidget *parent)
    : ReportPreview(layout.document(), csvData, parent)
{
    m_csvDataSets = layout.dataSets();
    if (!layout.isRunning())
        return;
    // Set while the layout runs and cleared when it finishes. The page count's text, the last-page
    // button and waitForLayout go by it.
    m_layout = &layout;
    connect(&layout, &BackgroundLayout::pagesAdded, this, &ReportPreview::pagesAdded);
    connect(&layout, &BackgroundLayout::finished, this, [this] {
        // Cleared first, so that pagesAdded writes the count without the ellipsis and judges the
        // last-page button by the final count.
        m_layout = nullptr;
        pagesAdded();
        // The pages' count is in them now.
        m_thumbnails->forgetPictures();
        m_view->viewport()->update();
        lstThumbnails->viewport()->update();
    });
    // The other constructor wrote the count before m_layout was set, and so without the ellipsis.
    showPageCount();
}

void ReportPreview::pagesAdded()
{
    // The list still has the count from before this batch, which the view needs to tell whether
    // the new pages may show.
    const int known = m_thumbnailPages->rowCount();
    if (pageCount() > known) {
        m_thumbnailPages->setCount(pageCount());
        // Now, not when the list's delayed layout gets its turn: while pages
        // keep coming the event loop may not give it one. It paints the list
        // again (the thumbnails shown are kept as pictures).
        lstThumbnails->doItemsLayout();
    }
    {
        // A new range can change the box's value, and that would scroll the view.
        const QSignalBlocker blocker(edPage);
        edPage->setRange(1, std::max(1, pageCount()));
        edPage->setEnabled(pageCount() > 1);
    }
    showPageCount();
    m_view->pagesAdded(known);
    updateActions(); // the thumbnails stay where the user put them
}

void ReportPreview::showPageCount()
{
    // The ellipsis: more pages are on their way.
    lblPageCount->setText(m_layout ? u"de %1…"_s.arg(pageCount()) : u"de %1"_s.arg(pageCount()));
}

void ReportPreview::waitForLayout()
{
    if (m_layout)
        m_layout->waitForEnd();
}

// This body runs before the child widgets are deleted, so the boxes still exist. Their lambda
// connections have this dialog as context, so disconnect(this) removes those as well.
ReportPreview::~ReportPreview()
{
    // The boxes losing the focus as they go must not reach the view, gone first.
    for (QObject *box : std::initializer_list<QObject *>{ cbZoom->lineEdit(), edPage, edFind })
        box->disconnect(this);
}

void ReportPreview::createActions()
{
    const QList<std::tuple<QAction *, QString, QString, QKeySequence>> actions = {
        { actPrint, u"actPrint"_s, u"document-print"_s, QKeySequence::Print },
        { actSavePdf, u"actSavePdf"_s, u"document-save-as"_s, QKeySequence::Save },
        { actExportCsv, u"actExportCsv"_s, u"x-office-spreadsheet"_s, {} },
        { actFirst, u"actFirst"_s, u"go-first"_s, QKeySequence(Qt::CTRL | Qt::Key_Home) },
        { actPrior, u"actPrior"_s, u"go-previous"_s, QKeySequence(Qt::CTRL | Qt::Key_PageUp) },
        { actNext, u"actNext"_s, u"go-next"_s, QKeySequence(Qt::CTRL | Qt::Key_PageDown) },
        { actLast, u"actLast"_s, u"go-last"_s, QKeySequence(Qt::CTRL | Qt::Key_End) },
        { actFindPrior, u"actFindPrior"_s, u"go-up"_s, QKeySequence::FindPrevious },
        { actFindNext, u"actFindNext"_s, u"go-down"_s, QKeySequence::FindNext },
        { actThumbnails, u"actThumbnails"_s, {}, {} },
        { actClose, u"actClose"_s, u"window-close"_s, {} },
    };
    for (const auto &[action, name, icon, keys] : actions) {
        action->setObjectName(name);
        if (!icon.isEmpty())
            action->setIcon(themeIcon(icon));
        // A shortcut works once its action belongs to a widget; createLayout adds each of these
        // actions to the toolbar.
        action->setShortcut(keys);
        action->setToolTip(keys.isEmpty() ? action->text()
                                          : u"%1 (%2)"_s.arg(action->text(), keys.toString(QKeySequence::NativeText)));
    }
    actExportCsv->setVisible(m_csvData != nullptr);
    actThumbnails->setCheckable(true);
    actThumbnails->setChecked(true);

    connect(actPrint, &QAction::triggered, this, &ReportPreview::print);
    connect(actSavePdf, &QAction::triggered, this, &ReportPreview::askPdf);
    connect(actExportCsv, &QAction::triggered, this, &ReportPreview::askCsv);
    connect(actFirst, &QAction::triggered, this, [this] { setCurrentPage(0); });
    connect(actPrior, &QAction::triggered, this, [this] { setCurrentPage(currentPage() - 1); });
    connect(actNext, &QAction::triggered, this, [this] { setCurrentPage(currentPage() + 1); });
    connect(actLast, &QAction::triggered, this, [this] {
        // Without the wait, pageCount() would give the last page known so far, not the document's.
        waitForLayout();
        setCurrentPage(pageCount() - 1);
    });
    connect(actFindNext, &QAction::triggered, this, [this] { findFromEdit(false); });
    connect(actFindPrior, &QAction::triggered, this, [this] { findFromEdit(true); });
    connect(edFind, &QLineEdit::returnPressed, this, [this] { findFromEdit(false); });
    connect(actThumbnails, &QAction::toggled, lstThumbnails, &QWidget::setVisible);
    connect(actClose, &QAction::triggered, this, &QDialog::reject);
}

void ReportPreview::createLayout()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(u"barPreview"_s);
    bar->setIconSize(QSize(22, 22));
    bar->addActions({ actPrint, actSavePdf, actExportCsv });
    bar->addSeparator();
    bar->addActions({ actFirst, actPrior });
    edPage->setObjectName(u"edPage"_s);
    // The value changes on Enter or when the focus leaves, not with each key: typing 12 would
    // otherwise go to page 1 on the way.
    edPage->setKeyboardTracking(false);
    edPage->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edPage->setAlignment(Qt::AlignRight);
    edPage->setMinimumWidth(edPage->fontMetrics().horizontalAdvance(u"00000"_s) + 12);
    bar->addWidget(edPage);
    lblPageCount->setObjectName(u"lblPageCount"_s);
    lblPageCount->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(lblPageCount);
    bar->addActions({ actNext, actLast });
    bar->addSeparator();
    cbZoom->setObjectName(u"cbZoom"_s);
    cbZoom->setEditable(true);
    cbZoom->setInsertPolicy(QComboBox::NoInsert);
    cbZoom->setToolTip(u"Zoom"_s);
    cbZoom->addItem(u"Página inteira"_s, int(ZoomMode::FitPage));
    cbZoom->addItem(u"Largura da página"_s, int(ZoomMode::FitWidth));
    // The percentages share one data value, so zoomChosen has to read the number from the item's
    // text.
    for (const int percent : { 25, 50, 75, 100, 150, 200, 400 })
        cbZoom->addItem(u"%1%"_s.arg(percent), int(ZoomMode::Percent));
    cbZoom->setMinimumContentsLength(10);
    bar->addWidget(cbZoom);
    bar->addAction(actThumbnails);
    bar->addSeparator();
    edFind->setObjectName(u"edFind"_s);
    edFind->setPlaceholderText(u"Localizar"_s);
    edFind->setClearButtonEnabled(true);
    // Wide enough for a customer's name; the toolbar still fits a 1366-pixel screen.
    edFind->setMinimumWidth(edFind->fontMetrics().horizontalAdvance(u'x') * 20);
    edFind->setMaximumWidth(edFind->minimumWidth() * 3 / 2);
    bar->addWidget(edFind);
    bar->addActions({ actFindPrior, actFindNext });
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    bar->addAction(actClose);
    for (QAction *action : { actPrint, actSavePdf, actExportCsv, actClose }) {
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    connect(cbZoom, &QComboBox::activated, this, &ReportPreview::zoomChosen);
    connect(cbZoom->lineEdit(), &QLineEdit::returnPressed, this, &ReportPreview::zoomChosen);
    // The box counts pages from 1, the view from 0.
    connect(edPage, &QSpinBox::valueChanged, this, [this](int page) { setCurrentPage(page - 1); });

    lstThumbnails->setObjectName(u"lstThumbnails"_s);
    lstThumbnails->setModel(m_thumbnailPages);
    lstThumbnails->setItemDelegate(m_thumbnails);
    // The list's own links to the bar it is made with serve fetching rows
    // and hovering, neither of which this list does.
    lstThumbnails->setVerticalScrollBar(new SteadyScrollBar(lstThumbnails));
    lstThumbnails->setUniformItemSizes(true); // sized by the first page only
    lstThumbnails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstThumbnails->setSelectionMode(QAbstractItemView::SingleSelection);
    lstThumbnails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstThumbnails->setFixedWidth(kThumbnailWidth + 40);
    // setModel creates the selection model, so this connection has to come after it.
    connect(lstThumbnails->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &index) {
                // False when the selection merely follows the view through pageChanged; true when
                // the user picked another thumbnail.
                if (index.isValid() && index.row() != currentPage())
                    setCurrentPage(index.row());
            });

    auto *pages = new QHBoxLayout;
    pages->setSpacing(0);
    pages->addWidget(lstThumbnails);
    pages->addWidget(m_view, 1);

    lblStatus->setObjectName(u"lblStatus"_s);
    lblStatus->setContentsMargins(6, 2, 6, 2);
    pbWriting->setObjectName(u"pbWriting"_s);
    pbWriting->setMaximumWidth(320);
    pbWriting->hide();
    btnCancel->setObjectName(u"btnCancel"_s);
    btnCancel->hide();
    auto *status = new QHBoxLayout;
    status->setContentsMargins(0, 0, 6, 2);
    status->addWidget(lblStatus, 1);
    status->addWidget(pbWriting);
    status->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addLayout(pages, 1);
    layout->addLayout(status);
    // The screen's room, also where no window manager maximises a dialog.
    if (const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    else
        resize(1000, 760);
    // The arrow and page keys then scroll the pages from the start, instead of going to a box in
    // the toolbar.
    m_view->setFocus();
}

int ReportPreview::pageCount() const
{
    return m_document.pageCount();
}

int ReportPreview::currentPage() const
{
    return m_view->current();
}

void ReportPreview::setCurrentPage(int page)
{
    m_view->showPage(page);
}

void ReportPreview::pageChanged(int page)
{
    // Without the blocker the box's new value would come back as a request for that page, and the
    // view would jump to its top in the middle of the user's scrolling.
    const QSignalBlocker blocker(edPage);
    edPage->setValue(page + 1);
    // The document may have grown before pagesAdded told the list; such a page has no row to
    // select yet.
    if (page < m_thumbnailPages->rowCount()) {
        const QModelIndex index = m_thumbnailPages->index(page);
        lstThumbnails->setCurrentIndex(index);
        lstThumbnails->scrollTo(index);
    }
    updateActions();
}

void ReportPreview::updateActions()
{
    const int page = currentPage();
    actFirst->setEnabled(page > 0);
    actPrior->setEnabled(page > 0);
    actNext->setEnabled(page + 1 < pageCount());
    // While the layout runs, more pages may follow the last one known, so the button stays
    // available there.
    actLast->setEnabled(page + 1 < pageCount() || m_layout);
}

ReportPreview::ZoomMode ReportPreview::zoomMode() const
{
    return m_view->mode();
}

int ReportPreview::zoomPercent() const
{
    return m_view->percent();
}

void ReportPreview::setZoom(ZoomMode mode, int percent)
{
    // The view goes first, because the box shows the percentage after clamping: 1000 appears as
    // 800%.
    m_view->setZoom(mode, percent);
    const QSignalBlocker blocker(cbZoom);
    if (mode == ZoomMode::Percent)
        cbZoom->setEditText(u"%1%"_s.arg(zoomPercent()));
    else
        cbZoom->setCurrentIndex(cbZoom->findData(int(mode)));
}

void ReportPreview::zoomChosen()
{
    // The fit modes are recognised by their text. A listed percentage such as 75% is found too,
    // but its data is Percent, so it goes on to the parsing below like a typed one.
    const int index = cbZoom->findText(cbZoom->currentText());
    if (index >= 0 && cbZoom->itemData(index).toInt() != int(ZoomMode::Percent)) {
        setZoom(ZoomMode(cbZoom->itemData(index).toInt()));
        return;
    }
    QString typed = cbZoom->currentText().trimmed();
    typed.remove(u'%');
    bool ok = false;
    // Both 75 and 75% give 75. Text that is no whole number leaves ok false, and the zoom stays as
    // it was.
    const int percent = typed.toInt(&ok);
    if (ok)
        setZoom(ZoomMode::Percent, percent);
    else
        setZoom(zoomMode(), zoomPercent()); // shows the zoom in use again
}

bool ReportPreview::find(const QString &text, bool backward)
{
    if (text.isEmpty())
        return false;
    waitForLayout(); // it goes round the whole document
    if (pageCount() == 0)
        return false;
    // Where the search starts: just past the hit, or the current page's edge.
    FindHit from{ currentPage(), backward ? int(m_document.page(currentPage())->items.size()) - 1 : 0, -1, 0 };
    // The same text again, whatever its case, goes on from the last hit while that hit's page is
    // current. Otherwise the marker -1, or INT_MAX when going backward, makes the first item be
    // searched whole.
    if (m_hit && m_hit->page == currentPage() && text.compare(m_findText, Qt::CaseInsensitive) == 0)
        from = *m_hit;
    else
        from.position = backward ? INT_MAX : -1;
    m_findText = text;

    // Pages are read back one by one: off the window's thread, which keeps
    // painting under the busy cursor.
    std::optional<FindHit> hit;
    QRectF hitRect;
    const auto search = [&] {
        const int pages = pageCount();
        // One step more than there are pages: the starting page comes up again at the end, whole,
        // for what lies on the other side of the start or for the same hit once more. Of three
        // pages, starting at index 1, the order is 1, 2, 0, 1, and backward 1, 0, 2, 1.
        for (int step = 0; step <= pages; ++step) {
            const int page = backward ? (from.page - step + pages) % pages : (from.page + step) % pages;
            const std::shared_ptr<const ReportPage> held = m_document.page(page);
            const std::vector<PageItem> &items = held->items;
            const int count = int(items.size());
            // Only the first step begins at the starting item; later pages are searched from their
            // edge. Backward, an empty page starts at -1 and the loop does not run.
            for (int i = step == 0 ? from.item : (backward ? count - 1 : 0); backward ? i >= 0 : i < count;
                 backward ? --i : ++i) {
                const auto *item = std::get_if<TextItem>(&items[i]);
                if (!item)
                    continue;
                // Going backward in this item, the search begins one character before the old hit.
                // If that hit was at 0, position stays -1 and the item before is next.
                const bool startItem = step == 0 && i == from.item;
                int position = -1;
                if (backward) {
                    if (!startItem || from.position == INT_MAX)
                        position = item->text.lastIndexOf(text, -1, Qt::CaseInsensitive);
                    else if (from.position > 0)
                        position = item->text.lastIndexOf(text, from.position - 1, Qt::CaseInsensitive);
                } else {
                    // Goes on from one past the old hit's start, not from its end, so overlapping
                    // hits count: aa is found in aaa at 0 and then at 1.
                    position = item->text.indexOf(text, startItem ? from.position + 1 : 0, Qt::CaseInsensitive);
                }
                if (position >= 0) {
                    hit = FindHit{ page, i, position, int(text.size()) };
                    // Copied, because the page may be released once the search returns.
                    hitRect = item->rect;
                    return;
                }
            }
        }
    };
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor even if an exception leaves this block.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        runOffThread(search);
    }
    m_hit = hit;
    // Given to the view only after the search is over, on the window's thread. An empty hit takes
    // the old highlight away.
    m_view->setHit(m_hit);
    if (hit) {
        m_view->reveal(hit->page, hitRect);
        setStatus({});
        return true;
    }
    setStatus(u"Texto não encontrado."_s);
    return false;
}

std::optional<FindHit> ReportPreview::findHit() const
{
    return m_hit;
}

void ReportPreview::findFromEdit(bool backward)
{
    find(edFind->text(), backward);
}

bool ReportPreview::savePdf(const QString &fileName)
{
    // The progress bar's total and the pages written both have to be those of the finished
    // document.
    waitForLayout();
    const Written written
        = writeOffThread(pageCount(), u"Página %v de %m"_s, [this, &fileName](const PageGoing &going) {
              return exportReportPdf(m_document, fileName, going);
          });
    setStatus(savedStatus(written, fileName));
    return written == Written::Done;
}

QString ReportPreview::savedStatus(Written written, const QString &fileName)
{
    const QString name = QDir::toNativeSeparators(fileName);
    return written == Written::Done  ? u"Arquivo gravado: %1"_s.arg(name)
        : written == Written::Failed ? u"Não foi possível gravar o arquivo %1."_s.arg(name)
                                     : u"Gravação cancelada."_s;
}

bool ReportPreview::saveCsv(const QString &fileName)
{
    if (!m_csvData)
        return false;
    waitForLayout(); // the rows are the layout's until then
    Written written = Written::Failed;
    // The printed rows are read off the window's thread as well (no view
    // shows them); a grid's own rows are fetched here, beside its view.
    if (auto *printed = dynamic_cast<PrintedRowsModel *>(m_csvData); printed && printed->canFetchMore({})) {
        // Lasts for this fetch alone; the sources are attached again before the table is built
        // below.
        const DataSourcesDetached detached(m_csvDataSets);
        written = writeOffThread(0, u"Lendo as linhas"_s, [printed](const PageGoing &going) {
            printed->fetchMore({});
            // Fetching has no steps to report, so the question comes once, at the end: a cancel
            // pressed meanwhile makes this false and the result Cancelled, and no file is begun.
            return going(0);
        });
        if (written != Written::Done) {
            setStatus(savedStatus(written, fileName));
            return false;
        }
    }
    // Built on the window's thread, so captions and any rows still to be fetched are read from the
    // model before the worker starts.
    const CsvTable table(*m_csvData);
    {
        // The rows are read on another thread: nothing else reads them meanwhile.
        const DataSourcesDetached detached(m_csvDataSets + QList<DataSet *>{ table.dataSet() });
        written = writeOffThread(table.rowCount(), u"Linha %v de %m"_s, [&table, &fileName](const PageGoing &going) {
            return writeCsv(table, fileName, going);
        });
    }
    setStatus(savedStatus(written, fileName));
    return written == Written::Done;
}

QString ReportPreview::reportTitle() const
{
    if (!m_document.title().isEmpty())
        return m_document.title();
    // The first page's largest text: the report's own title.
    const TextItem *largest = nullptr;
    // Held because largest points into this page until the return.
    const std::shared_ptr<const ReportPage> first = pageCount() > 0 ? m_document.page(0) : nullptr;
    if (first) {
        for (const PageItem &item : first->items) {
            const auto *text = std::get_if<TextItem>(&item);
            // Blank texts are passed over. The comparison is strict, so among texts of the same
            // size the first on the page wins.
            if (text && !text->text.trimmed().isEmpty()
                && (!largest || text->font.pointSizeF() > largest->font.pointSizeF()))
                largest = text;
        }
    }
    return largest ? largest->text.simplified() : QString();
}

QString ReportPreview::suggestedFileName(const QDate &date) const
{
    QString name;
    // Decomposition splits an accented letter into its base letter and a mark; the mark fails the
    // ASCII test and is dropped, so Março gives marco. Spaces, slashes and underscores become
    // hyphens, and other signs vanish.
    for (const QChar c : reportTitle().normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            name += c.toLower();
        else if (c.isSpace() || c == u'-' || c == u'_' || c == u'/')
            name += u'-';
    }
    // Vendas / Março has become vendas---marco by now, and this makes it vendas-marco.
    static const QRegularExpression dashes(u"-{2,}"_s);
    name.replace(dashes, u"-"_s);
    while (name.startsWith(u'-'))
        name.remove(0, 1);
    while (name.endsWith(u'-'))
        name.chop(1);
    // Reached without a title, or with one that has no usable character.
    if (name.isEmpty())
        name = u"relatorio"_s;
    // The cut to 80 characters comes before the date is added, so the date stays whole.
    return name.left(80) + u'-' + date.toString(u"yyyy-MM-dd");
}

QString ReportPreview::askFileName(const QString &caption, const QString &filter, const QString &suffix)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = suggestedFileName(QDate::currentDate()) + u'.' + suffix;
    QFileDialog dialog(this, caption, QDir(folder).filePath(name), filter);
    dialog.setObjectName(u"dlgSaveFile"_s);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // Both callers take an empty name as cancelled and write nothing.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void ReportPreview::askPdf()
{
    const QString fileName = askFileName(u"Salvar PDF"_s, u"Arquivos PDF (*.pdf)"_s, u"pdf"_s);
    if (!fileName.isEmpty())
        savePdf(fileName);
}

void ReportPreview::askCsv()
{
    const QString fileName = askFileName(u"Exportar CSV"_s, u"Arquivos CSV (*.csv)"_s, u"csv"_s);
    if (!fileName.isEmpty())
        saveCsv(fileName);
}

void ReportPreview::print()
{
    waitForLayout();
    if (pageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(m_document.pageLayout());
    QPrintDialog dialog(&printer, this);
    // The dialog counts pages from 1 and the painting from 0, hence the subtractions below.
    dialog.setMinMax(1, pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() != QDialog::Accepted)
        return;
    int first = 0;
    int last = pageCount() - 1;
    if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = currentPage();
    } else if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        // In a document of 10 pages, 3 to 50 gives first 2 and last 9. An end before the beginning
        // is raised to it, so 3 to 1 prints page 3 alone.
        first = std::clamp(printer.fromPage(), 1, pageCount()) - 1;
        last = std::clamp(printer.toPage(), first + 1, pageCount()) - 1;
    }
    // A print to a file goes to another one beside it, put in its place once
    // whole: a cancelled or failed one leaves no file (one there stays).
    const QString target = printer.outputFileName();
    QString partial;
    if (!target.isEmpty()) {
        // Being in the target's own folder keeps the rename at the end within one file system.
        partial = newFileBeside(target);
        if (partial.isEmpty()) {
            setStatus(u"Não foi possível imprimir."_s);
            return;
        }
        printer.setOutputFileName(partial);
    }
    // Runs on each way out from here on, and does nothing once partial has been cleared after the
    // rename.
    const auto removePartial = qScopeGuard([&partial] {
        if (!partial.isEmpty())
            QFile::remove(partial);
    });
    Written written
        = writeOffThread(last - first + 1, u"Página %v de %m"_s, [this, &printer, first, last](const PageGoing &going) {
              // The painting reports page indexes of the document, the progress bar counts from 0:
              // printing pages 5 to 7 reports 4, 5, 6, which are passed on as 0, 1, 2.
              return paintReportDocument(m_document, printer, first, last,
                                         [&going, first](int page) { return going(page - first); });
          });
    if (!partial.isEmpty() && written == Written::Done) {
        std::error_code error;
        // Replaces a file already there. With an error_code a failure is returned instead of
        // thrown; partial then keeps its name and the guard removes the file.
        std::filesystem::rename(partial.toStdU16String(), target.toStdU16String(), error);
        if (error)
            written = Written::Failed;
        else
            partial.clear(); // it is the target now
    }
    setStatus(written == Written::Done         ? QString()
                  : written == Written::Failed ? u"Não foi possível imprimir."_s
                                               : u"Impressão cancelada."_s);
}

ReportPreview::Written ReportPreview::writeOffThread(int steps, const QString &format,
                                                     const std::function<bool(const PageGoing &going)> &write)
{
    // The worker stores done and reads cancelled, the window's thread does the reverse. Both live
    // in this call's frame, so nothing that refers to them may outlast it.
    std::atomic<int> done = 0;
    std::atomic<bool> cancelled = false;
    setStatus({}); // the last write's outcome is not this one's
    pbWriting->setFormat(format);
    // A range of 0 to 0 would turn the bar into a busy indicator, so a write without steps gets a
    // maximum of 1.
    pbWriting->setRange(0, std::max(1, steps));
    pbWriting->setValue(0);
    // Its text on one line, at its widest.
    const QString widest
        = QString(format).replace(u"%v"_s, u"%m"_s).replace(u"%m"_s, QString::number(pbWriting->maximum()));
    // With 1200 rows, Linha %v de %m is measured as Linha 1200 de 1200, so the text fits without
    // the bar growing as the numbers do.
    pbWriting->setMinimumWidth(
        std::min(pbWriting->maximumWidth(), pbWriting->fontMetrics().horizontalAdvance(widest) + 32));
    pbWriting->show();
    btnCancel->setEnabled(true);
    btnCancel->show();
    // Space or Enter stop it too; the focus goes back where it was.
    const QPointer<QWidget> focused = focusWidget();
    btnCancel->setFocus();
    // A click only raises the flag, which the worker sees at its next step. Disabling the button
    // shows meanwhile that the request was taken.
    const QMetaObject::Connection cancel = connect(btnCancel, &QPushButton::clicked, this, [&] {
        cancelled = true;
        btnCancel->setEnabled(false);
    });
    QTimer progress;
    progress.setInterval(100);
    // Widgets may be touched on the window's thread only, so the worker leaves a number and this
    // timer fetches it ten times a second.
    connect(&progress, &QTimer::timeout, this, [&] { pbWriting->setValue(done); });
    progress.start();
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    // Runs before the timer and the atomics are destroyed, after an exception too. The click
    // handler refers to those locals and so must be disconnected here.
    const auto restore = qScopeGuard([&] {
        QGuiApplication::restoreOverrideCursor();
        disconnect(cancel);
        // The QPointer is null if the widget was deleted in the meantime.
        if (focused)
            focused->setFocus();
        pbWriting->hide();
        btnCancel->hide();
    });
    bool written = false;
    runOffThread(
        [&] {
            written = write([&](int step) {
                // Runs on the worker. Answering false makes the writer give up and return false in
                // its turn.
                done = step;
                return !cancelled;
            });
        },
        ui::takesInput(btnCancel));
    // A completed write counts as done even if cancel was pressed after its last step. When it did
    // not complete, the flag tells a cancelled write from a failed one.
    return written ? Written::Done : cancelled ? Written::Cancelled : Written::Failed;
}

QString ReportPreview::statusText() const
{
    return lblStatus->text();
}

void ReportPreview::setStatus(const QString &text)
{
    lblStatus->setText(text);
}

} // namespace report
