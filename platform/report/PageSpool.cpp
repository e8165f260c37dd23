/*
 * Keeps finished pages as compressed blocks, in a temporary file while that works and otherwise in
 * memory. append packs a page, compresses it and stores it; page goes the other way through
 * stored, qUncompress and unpack, behind a short list of recently read pages. Fonts, colours,
 * pictures and most lengths are written as indexes into tables that grow during packing, so a
 * block can be read only with the spool that wrote it. m_mutex guards tables, storage and recent
 * pages, while m_compressing guards just the deflate stream, so reading can go on during
 * compression.
 */
#include "platform/report/PageSpool.h"

#include <QDir>
#include <QMutexLocker>
#include <QTemporaryFile>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace report {

namespace {

// Pages read back and kept: those a preview shows at once, thumbnails included.
constexpr std::size_t kRecentPages = 32;
// Quick over slight: the pages are mostly repeated coordinates and captions.
constexpr int kCompression = 1;

// One byte ahead of each item tells unpack which fields follow.
enum class Kind : quint8 { Text, Line, Rect, Image };

// A length written whole, not as its place among those kept.
constexpr quint16 kWhole = 0xFFFF;

} // namespace

// Writes a page's values as they are in memory (the file is read back by
// this process only); lengths as their place among those kept.
class PageSpool::Packer
{
public:
    Packer(PageSpool &spool, QByteArray &out)
        : m_spool(spool)
        , m_out(out)
    {
    }

    // For plain values only, as their bytes are copied. The type sets the number of bytes, so
    // Unpacker must get the same type at the same place.
    template<typename Value>
    void put(Value value)
    {
        m_out.append(reinterpret_cast<const char *>(&value), qsizetype(sizeof value));
    }

    void length(qreal value)
    {
        // A length in the table costs 2 bytes; one written whole costs 10, the marker and then the
        // value.
        const quint16 index = m_spool.lengthIndex(value);
        put(index);
        if (index == kWhole)
            put(value);
    }

    void rect(const QRectF &rect)
    {
        length(rect.x());
        length(rect.y());
        length(rect.width());
        length(rect.height());
    }

    // Latin-1 texts (the most) a byte a character.
    void text(const QString &text)
    {
        const bool latin1 = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < kLatin1End; });
        // The lowest bit is the Latin-1 flag and the rest the character count: "DATA" gives 4 * 2
        // + 1 = 9, and a text of 5 characters beyond Latin-1 gives 10.
        put(quint32(text.size()) << 1 | quint32(latin1));
        if (!latin1) {
            m_out.append(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar)));
            return;
        }
        const qsizetype at = m_out.size();
        m_out.resize(at + text.size());
        char *to = m_out.data() + at;
        for (const QChar c : text)
            *to++ = char(c.unicode());
    }

private:
    static constexpr char16_t kLatin1End = 0x100;

    PageSpool &m_spool;
    QByteArray &m_out;
};

// Reads what Packer wrote; values past the end read as zero.
class PageSpool::Unpacker
{
public:
    // Holds pointers into the bytes, so the array must outlive it.
    Unpacker(const PageSpool &spool, const QByteArray &in)
        : m_spool(spool)
        , m_at(in.constData())
        , m_end(in.constData() + in.size())
    {
    }

    template<typename Value>
    Value get()
    {
        Value value{};
        // Values lie unaligned in the block, hence the memcpy. After a short read the position
        // stays at the end, so later values come out as zero too.
        if (m_end - m_at >= qsizetype(sizeof value)) {
            std::memcpy(&value, m_at, sizeof value);
            m_at += sizeof value;
        } else {
            m_at = m_end;
        }
        return value;
    }

    qreal length()
    {
        const quint16 index = get<quint16>();
        return index == kWhole ? get<qreal>() : m_spool.m_lengths.value(index);
    }

    QRectF rect()
    {
        const qreal x = length();
        const qreal y = length();
        const qreal width = length();
        const qreal height = length();
        return { x, y, width, height };
    }

    QString text()
    {
        const quint32 head = get<quint32>();
        const qsizetype size = qsizetype(head >> 1);
        const bool latin1 = head & 1;
        const qsizetype bytes = latin1 ? size : size * qsizetype(sizeof(QChar));
        // A text cut short is dropped whole, not returned in part.
        if (m_end - m_at < bytes) {
            m_at = m_end;
            return {};
        }
        QString text;
        if (latin1) {
            text = QString::fromLatin1(m_at, size);
        } else {
            text.resize(size);
            std::memcpy(text.data(), m_at, std::size_t(bytes));
        }
        m_at += bytes;
        return text;
    }

private:
    const PageSpool &m_spool;
    const char *m_at;
    const char *m_end;
};

template<typename Value>
quint16 PageSpool::indexIn(QList<Value> &values, const Value &value)
{
    const auto same = [&value](const Value &kept) {
        // Comparing keys avoids comparing pixels. Copies of one picture share an entry, while
        // equal pictures loaded separately get one each.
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
    // A null m_file is what marks the in-memory mode for append, count and stored.
    if (!m_file->open())
        m_file.reset();
}

PageSpool::~PageSpool() = default;

quint16 PageSpool::lengthIndex(qreal length)
{
    // Keyed by bits, so a length comes back exactly as it was: 0.0 and -0.0 get separate entries,
    // and a NaN finds itself.
    const quint64 bits = std::bit_cast<quint64>(length);
    if (const auto known = m_lengthIndex.find(bits); known != m_lengthIndex.end())
        return known->second;
    // Indexes stop at 0xFFFE, as 0xFFFF is the marker. Once the table is full, known lengths are
    // still found and new ones are written whole.
    if (m_lengths.size() >= kWhole)
        return kWhole;
    m_lengths.append(length);
    return m_lengthIndex.emplace(bits, quint16(m_lengths.size() - 1)).first->second;
}

QByteArray PageSpool::pack(const ReportPage &page)
{
    QByteArray packed;
    // Guesses from the page before, with an eighth to spare: 8000 bytes last time reserve 9000.
    packed.reserve(m_lastPacked + m_lastPacked / 8);
    Packer out(*this, packed);
    out.put(quint32(page.items.size()));
    // The order of fields in each branch is the format. A change here, or a new kind of item,
    // needs the same change in unpack.
    for (const PageItem &item : page.items) {
        if (const auto *text = std::get_if<TextItem>(&item)) {
            out.put(Kind::Text);
            out.rect(text->rect);
            out.text(text->text);
            out.put(indexIn(m_fonts, text->font));
            out.put(indexIn(m_colors, text->color));
            out.put(quint32(text->alignment));
            out.length(text->width);
        } else if (const auto *line = std::get_if<LineItem>(&item)) {
            out.put(Kind::Line);
            out.length(line->line.x1());
            out.length(line->line.y1());
            out.length(line->line.x2());
            out.length(line->line.y2());
            out.length(line->stroke.width);
            out.put(quint8(line->stroke.style));
            out.put(indexIn(m_colors, line->stroke.color));
        } else if (const auto *rect = std::get_if<RectItem>(&item)) {
            out.put(Kind::Rect);
            out.rect(rect->rect);
            out.put(indexIn(m_colors, rect->fill));
        } else if (const auto *image = std::get_if<ImageItem>(&item)) {
            out.put(Kind::Image);
            out.rect(image->rect);
            out.put(indexIn(m_images, image->image));
        }
    }
    m_lastPacked = packed.size();
    return packed;
}

ReportPage PageSpool::unpack(const QByteArray &packed) const
{
    Unpacker in(*this, packed);
    // An empty block, as a failed seek leaves, reads as a count of zero and gives a page without
    // items.
    const quint32 count = in.get<quint32>();
    ReportPage page;
    // Each item takes at least one byte, so the block's size caps what a damaged count could
    // reserve.
    page.items.reserve(std::min<std::size_t>(count, std::size_t(packed.size())));
    for (quint32 i = 0; i < count; ++i) {
        switch (in.get<Kind>()) {
        case Kind::Text: {
            TextItem text;
            text.rect = in.rect();
            text.text = in.text();
            text.font = m_fonts.value(in.get<quint16>());
            text.color = m_colors.value(in.get<quint16>());
            text.alignment = Qt::Alignment(in.get<quint32>());
            text.width = in.length();
            // The mark stays in the stored block and is replaced on reading, so learning the total
            // rewrites no page. Until then the text keeps the mark.
            if (!m_totalPages.isEmpty())
                text.text.replace(kTotalPagesMark, m_totalPages);
            page.items.emplace_back(std::move(text));
            break;
        }
        case Kind::Line: {
            LineItem line;
            // Read into locals first: the order in which a call's arguments are evaluated is not
            // fixed, and the reads must follow the order written.
            const qreal x1 = in.length();
            const qreal y1 = in.length();
            const qreal x2 = in.length();
            const qreal y2 = in.length();
            line.line = QLineF(x1, y1, x2, y2);
            line.stroke.width = in.length();
            line.stroke.style = Qt::PenStyle(in.get<quint8>());
            line.stroke.color = m_colors.value(in.get<quint16>());
            page.items.emplace_back(line);
            break;
        }
        case Kind::Rect: {
            RectItem rect;
            rect.rect = in.rect();
            rect.fill = m_colors.value(in.get<quint16>());
            page.items.emplace_back(rect);
            break;
        }
        case Kind::Image: {
            ImageItem image;
            image.rect = in.rect();
            image.image = m_images.value(in.get<quint16>());
            page.items.emplace_back(std::move(image));
            break;
        }
        }
    }
    return page;
}

// As qCompress writes it (the size, then the zlib stream), for qUncompress.
QByteArray PageSpool::compress(const QByteArray &packed)
{
    // One stream serves every call, so calls take turns. It is a lock of its own so that page need
    // not wait for zlib.
    const QMutexLocker lock(&m_compressing);
    if (!m_deflate) {
        // The stream is made once and reset for later pages, which saves allocating zlib's state
        // each time. Zeroed, it uses zlib's default allocators.
        m_deflate = { new z_stream{}, [](z_stream *stream) {
                         deflateEnd(stream);
                         delete stream;
                     } };
        if (deflateInit(m_deflate.get(), kCompression) != Z_OK) {
            m_deflate.reset();
            return qCompress(packed, kCompression);
        }
    } else if (deflateReset(m_deflate.get()) != Z_OK) {
        return qCompress(packed, kCompression);
    }
    constexpr qsizetype kSize = sizeof(quint32);
    // deflateBound gives the worst case for this input, so a single deflate call has room to
    // finish.
    QByteArray out(kSize + qsizetype(deflateBound(m_deflate.get(), uLong(packed.size()))), Qt::Uninitialized);
    // 1000 packed bytes give the header 00 00 03 E8, from which qUncompress sizes its output.
    qToBigEndian(quint32(packed.size()), out.data());
    m_deflate->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    m_deflate->avail_in = uInt(packed.size());
    m_deflate->next_out = reinterpret_cast<Bytef *>(out.data() + kSize);
    m_deflate->avail_out = uInt(out.size() - kSize);
    // qCompress gives the same format, so a reader cannot tell which way a block was made.
    if (deflate(m_deflate.get(), Z_FINISH) != Z_STREAM_END)
        return qCompress(packed, kCompression);
    // total_out counts from the last reset, so it is this page's stream alone, without the header.
    out.truncate(kSize + qsizetype(m_deflate->total_out));
    return out;
}

// Returns the number of pages now kept, this one included; its index is one less.
int PageSpool::append(const ReportPage &page)
{
    QByteArray packed;
    {
        const QMutexLocker lock(&m_mutex); // the fonts, colours and pictures
        packed = pack(page);
    }
    // Done between the two locks: compression touches neither the tables nor the file.
    packed = compress(packed);
    const QMutexLocker lock(&m_mutex);
    if (m_file) {
        // Blocks lie end to end: after places (0, 500) and (500, 300) the next starts at 800.
        const qint64 offset = m_places.empty() ? 0 : m_places.back().first + m_places.back().second;
        // A seek flushes what the file holds: only after a read moved it.
        if ((m_file->pos() == offset || m_file->seek(offset)) && m_file->write(packed) == packed.size()) {
            m_places.emplace_back(offset, qint32(packed.size()));
            return int(m_places.size());
        }
        // The disk refused it (full?): this page and the next stay in memory.
        for (int i = 0; i < int(m_places.size()); ++i)
            m_inMemory.push_back(stored(i));
        // Cleared only after the loop, since stored reads through the places and the file. The
        // pages were moved in order, so their indexes still hold.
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

// The caller holds m_mutex, as append and page do; locking it again here would deadlock. The index
// must be below count().
QByteArray PageSpool::stored(int index) const
{
    if (!m_file)
        return m_inMemory.at(index);
    const auto [offset, size] = m_places.at(index);
    // This moves the file's position, which is why append compares it with the end before writing.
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
        // Brings the hit to the front and keeps the order of the rest: a hit on d turns a, b, c, d
        // into d, a, b, c.
        std::rotate(m_recent.begin(), recent, recent + 1);
        return m_recent.front().second;
    }
    // Unpacked under the lock, because an append on another thread may be growing the tables.
    auto page = std::make_shared<const ReportPage>(unpack(qUncompress(stored(index))));
    // The last entry is the one longest unused. Whoever still holds that page keeps it alive
    // through the shared pointer.
    if (m_recent.size() == kRecentPages)
        m_recent.pop_back();
    m_recent.emplace(m_recent.begin(), index, page);
    return page;
}

void PageSpool::setTotalPages(int total)
{
    const QMutexLocker lock(&m_mutex);
    m_totalPages = QString::number(total);
    // Pages already handed out keep the mark; the new total shows once they are asked for again.
    m_recent.clear(); // read before the total was known
}

} // namespace report
