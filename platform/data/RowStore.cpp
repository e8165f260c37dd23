/*
 * Packs rows into reference-counted blocks and reads them back as QVariants. beginRow() makes sure
 * the layout's widest row fits in the current block, the setters fill its cells, and endRow()
 * moves `used` past it and hands out a PackedRow, which is a block pointer and an offset. The
 * store holds one reference on the block it fills and each non-null PackedRow holds another, so a
 * full block lives on through its rows alone. The count is a plain int: rows of one block must not
 * be copied or dropped on two threads at once.
 */
#include "platform/data/RowStore.h"

#include "platform/Exception.h"
#include "platform/core/Windows1252.h"
#include "platform/data/Numeric.h"

#include <QDateTime>

#include <cstring>
#include <new>

using RowStoreDetail::Block;
using RowStoreDetail::Layout;

namespace {

// The bytes start right after the header, so a header that is no multiple of 8 would misalign the
// null words and cells.
static_assert(sizeof(Block) % alignof(quint64) == 0);

// Large enough that a block holds some thousand rows of a typical query,
// small enough that the last one is not much wasted.
constexpr std::size_t blockBytes = 256 * 1024 - 256;

// How far ahead of the row being written its block is fetched into the
// cache, a line at a time.
constexpr std::size_t prefetchAhead = 1024;
constexpr std::size_t cacheLine = 64;

constexpr std::size_t aligned(std::size_t bytes)
{
    // Rounds up to a multiple of 8: 41 gives 48, and 48 stays 48.
    return (bytes + 7) & ~std::size_t(7);
}

Block *newBlock(std::shared_ptr<const Layout> layout)
{
    // A layout whose widest row exceeds the usual size gets a block that holds one such row, so a
    // new block has room for at least one.
    const std::size_t capacity = std::max(blockBytes, layout->maxRowBytes);
    void *memory = ::operator new(sizeof(Block) + capacity);
    auto *block = new (memory) Block;
    block->columns = int(layout->columns.size());
    // Points into the layout's own vector, which the shared pointer stored below keeps alive for
    // as long as the block.
    block->cells = layout->columns.data();
    block->nullWords = layout->nullWords;
    block->layout = std::move(layout);
    block->capacity = capacity;
    // This first reference belongs to the store.
    block->refs = 1;
    return block;
}

void unref(Block *block)
{
    if (--block->refs == 0) {
        // The block was built by placement new in raw memory: the destructor frees its variants
        // and its hold on the layout, then the memory goes separately.
        block->~Block();
        ::operator delete(block);
    }
}

quint64 *wordsAt(Block *block, std::size_t offset)
{
    return reinterpret_cast<quint64 *>(block->bytes() + offset);
}

} // namespace

// --- PackedRow

PackedRow::PackedRow(Block *block, std::size_t offset)
    : m_block(block)
    , m_offset(offset)
{
    ++m_block->refs;
}

PackedRow::PackedRow(const PackedRow &other)
    : m_block(other.m_block)
    , m_offset(other.m_offset)
{
    if (m_block)
        ++m_block->refs;
}

PackedRow::PackedRow(PackedRow &&other) noexcept
    : m_block(std::exchange(other.m_block, nullptr))
    , m_offset(other.m_offset)
{
}

PackedRow &PackedRow::operator=(const PackedRow &other)
{
    if (other.m_block)
        ++other.m_block->refs;
    release();
    m_block = other.m_block;
    m_offset = other.m_offset;
    return *this;
}

PackedRow &PackedRow::operator=(PackedRow &&other) noexcept
{
    if (this != &other) {
        release();
        m_block = std::exchange(other.m_block, nullptr);
        m_offset = other.m_offset;
    }
    return *this;
}

PackedRow::~PackedRow()
{
    release();
}

void PackedRow::release()
{
    // The pointer is cleared along with the reference, so a second release, as in the destructor,
    // does nothing.
    if (m_block)
        unref(std::exchange(m_block, nullptr));
}

int PackedRow::columnCount() const
{
    return m_block ? m_block->columns : 0;
}

QVariant PackedRow::value(int column) const
{
    if (!m_block || column < 0 || column >= m_block->columns)
        return {};
    const Layout &layout = *m_block->layout;
    const quint64 *row = wordsAt(m_block, m_offset);
    // One bit per column, set for NULL: column 70 is bit 6 of word 1.
    if (row[column / 64] & (quint64(1) << (column % 64)))
        return {};
    // Cells follow the null words: with 70 columns there are two of those, so column 3 is word 5
    // of the row.
    const quint64 cell = row[layout.nullWords + column];
    const CellLayout &info = layout.columns[std::size_t(column)];
    switch (info.kind) {
    case CellKind::Null:
        break;
    case CellKind::Int32:
        return QVariant(int(qint64(cell)));
    case CellKind::Int64:
        return QVariant(qlonglong(cell));
    case CellKind::Numeric:
        return QVariant::fromValue(Numeric(qint64(cell), info.scale));
    case CellKind::Double:
        return QVariant(std::bit_cast<double>(cell));
    case CellKind::Date:
        return QVariant(QDate::fromJulianDay(qint64(cell)));
    case CellKind::Time:
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(cell)));
    case CellKind::DateTime:
        return QVariant(dateTimeOf(cell));
    case CellKind::Bool:
        return QVariant(cell != 0);
    case CellKind::Text1252:
    case CellKind::TextUtf8: {
        // A text cell holds the offset from the row's start in its high half and the byte count in
        // its low half. With three columns the null word and cells take 32 bytes, so a first text
        // "ABC" has offset 32 and size 3.
        const auto *bytes = reinterpret_cast<const char *>(row) + (cell >> 32);
        const qsizetype size = qsizetype(quint32(cell));
        return info.kind == CellKind::Text1252 ? Windows1252::decode(QByteArrayView(bytes, size))
                                               : QString::fromUtf8(bytes, size);
    }
    case CellKind::Variant:
        return m_block->variants[std::size_t(cell)];
    }
    return {};
}

QDateTime PackedRow::dateTimeOf(quint64 cell)
{
    // The day is the high half, read back as signed because Julian days may be negative; the
    // milliseconds are the low half.
    return QDateTime(QDate::fromJulianDay(qint32(cell >> 32)), QTime::fromMSecsSinceStartOfDay(int(quint32(cell))));
}

namespace {

template<typename T>
int compareValues(T a, T b)
{
    // A NaN is neither less nor greater, so it compares equal to any double.
    return a < b ? -1 : b < a ? 1 : 0;
}

// Texts compared as the engine compares them: the shorter one padded with blanks.
int compareTexts(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    if (const int result = std::memcmp(a.data(), b.data(), std::size_t(common)); result != 0)
        return result < 0 ? -1 : 1;
    // Only the longer text has a rest, and it is weighed against blanks: "AB" equals "AB  ", while
    // "AB" followed by a tab sorts before "AB", a tab being less than a blank.
    const QByteArrayView rest = a.size() > common ? a.sliced(common) : b.sliced(common);
    const int sign = a.size() > common ? 1 : -1;
    for (const char c : rest) {
        if (c != ' ')
            return static_cast<unsigned char>(c) < static_cast<unsigned char>(' ') ? -sign : sign;
    }
    return 0;
}

} // namespace

int PackedRow::compare(const PackedRow &a, const PackedRow &b, int column)
{
    // A null row or a column past the end counts as NULL. The column must not be negative, which
    // is not tested here.
    const bool nullA = a.isNull() || column >= a.columnCount()
        || (wordsAt(a.m_block, a.m_offset)[column / 64] & (quint64(1) << (column % 64)));
    const bool nullB = b.isNull() || column >= b.columnCount()
        || (wordsAt(b.m_block, b.m_offset)[column / 64] & (quint64(1) << (column % 64)));
    if (nullA || nullB)
        return nullA == nullB ? 0 : nullA ? -1 : 1;
    const quint64 *rowA = wordsAt(a.m_block, a.m_offset);
    const quint64 *rowB = wordsAt(b.m_block, b.m_offset);
    const quint64 cellA = rowA[a.m_block->nullWords + column];
    const quint64 cellB = rowB[b.m_block->nullWords + column];
    // The kind comes from a's layout alone and both cells are read by it, hence the need for one
    // layout.
    switch (a.m_block->cells[column].kind) {
    case CellKind::Null:
        return 0;
    case CellKind::Int32:
    case CellKind::Int64:
    case CellKind::Numeric: // one scale in a column
    case CellKind::Date:
    case CellKind::Time:
    case CellKind::Bool:
        return compareValues(qint64(cellA), qint64(cellB));
    case CellKind::DateTime: // the day, then the time of day
        if (const int days = compareValues(qint32(cellA >> 32), qint32(cellB >> 32)); days != 0)
            return days;
        return compareValues(quint32(cellA), quint32(cellB));
    case CellKind::Double:
        return compareValues(std::bit_cast<double>(cellA), std::bit_cast<double>(cellB));
    case CellKind::Text1252:
    case CellKind::TextUtf8: {
        const auto text = [](const quint64 *row, quint64 cell) {
            return QByteArrayView(reinterpret_cast<const char *>(row) + (cell >> 32), qsizetype(quint32(cell)));
        };
        return compareTexts(text(rowA, cellA), text(rowB, cellB));
    }
    case CellKind::Variant: // blobs, which the engine does not order either
        return 0;
    }
    return 0;
}

bool PackedRow::textOf(int column, QString &text) const
{
    if (!m_block || column < 0 || column >= m_block->columns)
        return false;
    const CellKind kind = m_block->cells[column].kind;
    const quint64 *row = wordsAt(m_block, m_offset);
    // Tested before the null bit, so a NULL in a column of another kind gives false, not a null
    // text.
    if (kind != CellKind::Text1252 && kind != CellKind::TextUtf8)
        return false;
    if (row[column / 64] & (quint64(1) << (column % 64))) {
        text = QString();
        return true;
    }
    const quint64 cell = row[m_block->nullWords + column];
    const auto *bytes = reinterpret_cast<const char *>(row) + (cell >> 32);
    const qsizetype size = qsizetype(quint32(cell));
    text = kind == CellKind::Text1252 ? Windows1252::decode(QByteArrayView(bytes, size))
                                      : QString::fromUtf8(bytes, size);
    return true;
}

QVariantList PackedRow::values() const
{
    QVariantList values;
    values.reserve(columnCount());
    for (int column = 0; column < columnCount(); ++column)
        values.append(value(column));
    return values;
}

// --- RowStore

RowStore::RowStore() = default;

RowStore::~RowStore()
{
    clear();
}

void RowStore::setLayout(std::vector<CellLayout> columns)
{
    // The block being filled was sized and described by the old layout; beginRow() must not go on
    // in it with the new one.
    clear();
    auto layout = std::make_shared<Layout>();
    // 64 columns need one word, 65 need two.
    layout->nullWords = (columns.size() + 63) / 64;
    layout->fixedBytes = (layout->nullWords + columns.size()) * sizeof(quint64);
    std::size_t texts = 0;
    for (const CellLayout &column : columns) {
        if (column.kind == CellKind::Text1252 || column.kind == CellKind::TextUtf8)
            texts += std::size_t(std::max(column.maxBytes, 0));
    }
    // Rounded as endRow() rounds, so the padding after a row also fits. Three columns with one
    // text of up to 10 bytes: 32 fixed, 42 with the text, 48 here.
    layout->maxRowBytes = aligned(layout->fixedBytes + texts);
    layout->columns = std::move(columns);
    m_layout = std::move(layout);
}

void RowStore::clear()
{
    if (m_block)
        unref(std::exchange(m_block, nullptr));
}

void RowStore::beginRow()
{
    Q_ASSERT(m_layout);
    // Room for the longest texts is required up front, so setText() has only the column's own
    // limit to check.
    if (!m_block || m_block->capacity - m_block->used < m_layout->maxRowBytes) {
        clear();
        m_block = newBlock(m_layout);
        m_prefetched = 0;
    }
    // `used` moves only in endRow(), so the bytes of a row left unfinished are taken by the next
    // one.
    m_rowStart = m_block->used;
    m_rowEnd = m_rowStart + m_layout->fixedBytes;
    m_variantsBefore = m_block->variants.size();
    m_nulls = wordsAt(m_block, m_rowStart);
    m_cells = m_nulls + m_layout->nullWords;
    // With every bit set, a column without a setter call reads as NULL; its cell is left
    // uninitialised.
    if (m_layout->nullWords == 1)
        *m_nulls = ~quint64(0); // the usual row, without a call to memset
    else
        std::fill_n(m_nulls, m_layout->nullWords, ~quint64(0));
    // The rows after this one go to memory not yet in the cache: ask for
    // every line of it ahead (a row spans several), so that their writes
    // do not wait for it.
    const std::size_t ahead = std::min(m_block->used + prefetchAhead, m_block->capacity);
    // m_prefetched carries over between rows, so a line is asked for once per block: the first row
    // asks for 16 lines, and after a 128-byte row the next asks for two more.
    for (; m_prefetched < ahead; m_prefetched += cacheLine)
        __builtin_prefetch(m_block->bytes() + m_prefetched, 1);
}

void RowStore::refuseText(int column, std::size_t size)
{
    // Raised before the copy: the row has only maxBytes reserved for the column, and a longer text
    // could run past the block.
    throw Exception(QStringLiteral("Texto de %1 bytes maior que a coluna %2.").arg(size).arg(column));
}

void RowStore::setVariant(int column, QVariant value)
{
    // The value lives in the block and the cell holds its index: the third one stored in a block
    // gets 2.
    m_block->variants.push_back(std::move(value));
    setInteger(column, qint64(m_block->variants.size() - 1));
}

PackedRow RowStore::endRow()
{
    // Keeps the next row's words aligned: after a text ending at 35 the next row starts at 40.
    m_block->used = aligned(m_rowEnd);
    return PackedRow(m_block, m_rowStart);
}

void RowStore::dropLast(PackedRow &row)
{
    // Worked out before release() clears row.m_block. Once a row is dropped, `used` equals
    // m_rowStart, so nothing is given back twice.
    const bool last = row.m_block == m_block && m_block && row.m_offset == m_rowStart && m_block->used > m_rowStart;
    row.release();
    if (!last)
        return;
    // The next beginRow() writes over these bytes, so no copy of the row may still be in use.
    m_block->used = m_rowStart;
    m_block->variants.resize(m_variantsBefore);
}
