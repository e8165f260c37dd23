#include "platform/report/PageSpool.h"

#include <QDataStream>
#include <QDir>
#include <QMutexLocker>
#include <QTemporaryFile>

#include <algorithm>

namespace report {

namespace {

// Pages read back and kept: those a preview shows at once, thumbnails included.
constexpr std::size_t kRecentPages = 32;
// Quick over slight: the pages are mostly repeated coordinates and captions.
constexpr int kCompression = 1;

enum class Kind : quint8 { Text, Line, Rect, Image };

void write(QDataStream &out, const QRectF &rect)
{
    out << rect.x() << rect.y() << rect.width() << rect.height();
}

QRectF readRect(QDataStream &in)
{
    qreal x = 0, y = 0, width = 0, height = 0;
    in >> x >> y >> width >> height;
    return { x, y, width, height };
}

} // namespace

template<typename Value>
quint16 PageSpool::indexIn(QList<Value> &values, const Value &value)
{
    const auto same = [&value](const Value &kept) {
        if constexpr (std::is_same_v<Value, QImage>)
            return kept.cacheKey() == value.cacheKey();
        else
            return kept == value;
    };
    // Items mostly come in runs of one font or colour: the last one first.
    for (qsizetype i = values.size() - 1; i >= 0; --i) {
        if (same(values[i]))
            return quint16(i);
    }
    values.append(value);
    return quint16(values.size() - 1);
}

PageSpool::PageSpool()
    : m_file(std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("paginas-XXXXXX"))))
{
    if (!m_file->open())
        m_file.reset();
}

PageSpool::~PageSpool() = default;

QByteArray PageSpool::pack(const ReportPage &page)
{
    QByteArray packed;
    QDataStream out(&packed, QIODevice::WriteOnly);
    out << quint32(page.items.size());
    for (const PageItem &item : page.items) {
        if (const auto *text = std::get_if<TextItem>(&item)) {
            out << quint8(Kind::Text);
            write(out, text->rect);
            out << text->text << indexIn(m_fonts, text->font) << indexIn(m_colors, text->color)
                << quint32(text->alignment) << text->width;
        } else if (const auto *line = std::get_if<LineItem>(&item)) {
            out << quint8(Kind::Line) << line->line.x1() << line->line.y1() << line->line.x2() << line->line.y2()
                << line->stroke.width << quint8(line->stroke.style) << indexIn(m_colors, line->stroke.color);
        } else if (const auto *rect = std::get_if<RectItem>(&item)) {
            out << quint8(Kind::Rect);
            write(out, rect->rect);
            out << indexIn(m_colors, rect->fill);
        } else if (const auto *image = std::get_if<ImageItem>(&item)) {
            out << quint8(Kind::Image);
            write(out, image->rect);
            out << indexIn(m_images, image->image);
        }
    }
    return packed;
}

ReportPage PageSpool::unpack(const QByteArray &packed) const
{
    QDataStream in(packed);
    quint32 count = 0;
    in >> count;
    ReportPage page;
    page.items.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        quint8 kind = 0;
        in >> kind;
        switch (Kind(kind)) {
        case Kind::Text: {
            TextItem text;
            text.rect = readRect(in);
            quint16 font = 0, color = 0;
            quint32 alignment = 0;
            in >> text.text >> font >> color >> alignment >> text.width;
            text.font = m_fonts.at(font);
            text.color = m_colors.at(color);
            text.alignment = Qt::Alignment(alignment);
            if (!m_totalPages.isEmpty())
                text.text.replace(kTotalPagesMark, m_totalPages);
            page.items.emplace_back(std::move(text));
            break;
        }
        case Kind::Line: {
            qreal x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            LineItem line;
            quint8 style = 0;
            quint16 color = 0;
            in >> x1 >> y1 >> x2 >> y2 >> line.stroke.width >> style >> color;
            line.line = QLineF(x1, y1, x2, y2);
            line.stroke.style = Qt::PenStyle(style);
            line.stroke.color = m_colors.at(color);
            page.items.emplace_back(line);
            break;
        }
        case Kind::Rect: {
            RectItem rect;
            rect.rect = readRect(in);
            quint16 color = 0;
            in >> color;
            rect.fill = m_colors.at(color);
            page.items.emplace_back(rect);
            break;
        }
        case Kind::Image: {
            ImageItem image;
            image.rect = readRect(in);
            quint16 index = 0;
            in >> index;
            image.image = m_images.at(index);
            page.items.emplace_back(std::move(image));
            break;
        }
        }
    }
    return page;
}

int PageSpool::append(const ReportPage &page)
{
    QByteArray packed;
    {
        const QMutexLocker lock(&m_mutex); // the fonts, colours and pictures
        packed = pack(page);
    }
    packed = qCompress(packed, kCompression);
    const QMutexLocker lock(&m_mutex);
    if (m_file) {
        const qint64 offset = m_places.empty() ? 0 : m_places.back().first + m_places.back().second;
        if (m_file->seek(offset) && m_file->write(packed) == packed.size()) {
            m_places.emplace_back(offset, qint32(packed.size()));
            return int(m_places.size());
        }
        // The disk refused it (full?): this page and the next stay in memory.
        for (int i = 0; i < int(m_places.size()); ++i)
            m_inMemory.push_back(stored(i));
        m_places.clear();
        m_file.reset();
    }
    m_inMemory.push_back(std::move(packed));
    return int(m_inMemory.size());
}

int PageSpool::count() const
{
    const QMutexLocker lock(&m_mutex);
    return int(m_file ? m_places.size() : m_inMemory.size());
}

QByteArray PageSpool::stored(int index) const
{
    if (!m_file)
        return m_inMemory.at(index);
    const auto [offset, size] = m_places.at(index);
    if (!m_file->seek(offset))
        return {};
    return m_file->read(size);
}

std::shared_ptr<const ReportPage> PageSpool::page(int index) const
{
    const QMutexLocker lock(&m_mutex);
    const auto recent
        = std::find_if(m_recent.begin(), m_recent.end(), [index](const auto &kept) { return kept.first == index; });
    if (recent != m_recent.end()) {
        std::rotate(m_recent.begin(), recent, recent + 1);
        return m_recent.front().second;
    }
    auto page = std::make_shared<const ReportPage>(unpack(qUncompress(stored(index))));
    if (m_recent.size() == kRecentPages)
        m_recent.pop_back();
    m_recent.emplace(m_recent.begin(), index, page);
    return page;
}

void PageSpool::setTotalPages(int total)
{
    const QMutexLocker lock(&m_mutex);
    m_totalPages = QString::number(total);
    m_recent.clear(); // read before the total was known
}

} // namespace report
