#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QVariant>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

// How a column's values are packed in a row, and the QVariant each gives
// back (NULL is an invalid QVariant in every kind).
enum class CellKind : unsigned char {
    Null, // always NULL
    Int32, // int
    Int64, // qlonglong
    Numeric, // Numeric at the column's scale
    Double, // double
    Date, // QDate, from a Julian day
    Time, // QTime, from milliseconds since midnight
    DateTime, // QDateTime in local time, from a Julian day and milliseconds
    Bool, // bool
    Text1252, // QString from Windows-1252 bytes
    TextUtf8, // QString from UTF-8 bytes
    Variant, // any QVariant, kept as it is (blob contents)
};

struct CellLayout
{
    CellKind kind = CellKind::Variant;
    int scale = 0; // of Numeric
    int maxBytes = 0; // of the texts
};

namespace RowStoreDetail {

struct Layout
{
    std::vector<CellLayout> columns;
    std::size_t nullWords = 0;
    std::size_t fixedBytes = 0; // the null bitmap and the cells
    std::size_t maxRowBytes = 0; // with the longest texts
};

// A block's header; its bytes follow it in the same allocation.
struct Block
{
    int refs = 0;
    int columns = 0;
    std::shared_ptr<const Layout> layout;
    // The layout's columns and null words, read by every cell read.
    const CellLayout *cells = nullptr;
    std::size_t nullWords = 0;
    std::vector<QVariant> variants; // of the Variant cells
    std::size_t capacity = 0;
    std::size_t used = 0;

    unsigned char *bytes() { return reinterpret_cast<unsigned char *>(this + 1); }
};

} // namespace RowStoreDetail

// A row packed in a RowStore block: the block lives while a row in it does.
// Copies share the row; the row itself never changes.
class PackedRow
{
public:
    PackedRow() = default;
    PackedRow(const PackedRow &other);
    PackedRow(PackedRow &&other) noexcept;
    PackedRow &operator=(const PackedRow &other);
    PackedRow &operator=(PackedRow &&other) noexcept;
    ~PackedRow();

    bool isNull() const { return m_block == nullptr; }
    int columnCount() const;
    // The value of a column; an invalid QVariant out of range.
    QVariant value(int column) const;
    QVariantList values() const;
    // The cell of a column of that kind, for reads that skip the QVariant;
    // null when the value is NULL or the column of another kind.
    const quint64 *cellOf(int column, CellKind kind) const
    {
        if (!m_block || column < 0 || column >= m_block->columns)
            return nullptr;
        const auto *row = reinterpret_cast<const quint64 *>(m_block->bytes() + m_offset);
        if (m_block->cells[column].kind != kind || (row[column / 64] & (quint64(1) << (column % 64))))
            return nullptr;
        return row + m_block->nullWords + column;
    }
    static QDateTime dateTimeOf(quint64 cell);
    // Orders two rows of one layout by a column as the engine's ascending
    // ORDER BY does: NULL first, numbers and moments by value, texts by
    // their bytes as if padded with blanks (the binary collations); <0, 0
    // or >0.
    static int compare(const PackedRow &a, const PackedRow &b, int column);
    // The text of a column of a text kind into text (a null QString for
    // NULL); false (text untouched) for the other kinds.
    bool textOf(int column, QString &text) const;

private:
    friend class RowStore;
    PackedRow(RowStoreDetail::Block *block, std::size_t offset);
    void release();

    RowStoreDetail::Block *m_block = nullptr;
    std::size_t m_offset = 0;
};

// Rows read from a source, packed one after the other in large blocks: a
// null bitmap and an 8-byte cell per column, texts as their bytes after the
// cells, decoded only when a value is read. Reading many rows makes one
// allocation per block instead of several per row, and a block is freed
// once no row in it is kept.
//
// A row is written between beginRow() and endRow(), each column set once
// with the setter of its kind (columns not set are NULL).
class RowStore
{
public:
    RowStore();
    ~RowStore();
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;

    // Starts rows of a new layout; rows already made keep theirs.
    void setLayout(std::vector<CellLayout> columns);
    // Lets go of the block being filled (the rows kept in it stay valid).
    void clear();

    void beginRow();
    void setNull(int column) { m_nulls[column / 64] |= quint64(1) << (column % 64); }
    // Int32, Int64, Numeric (scaled), Bool
    void setInteger(int column, qint64 value)
    {
        m_nulls[column / 64] &= ~(quint64(1) << (column % 64));
        m_cells[column] = quint64(value);
    }
    void setDouble(int column, double value) { setInteger(column, std::bit_cast<qint64>(value)); }
    void setDate(int column, qint64 julianDay) { setInteger(column, julianDay); }
    void setTime(int column, int msecs) { setInteger(column, msecs); }
    void setDateTime(int column, qint64 julianDay, int msecs)
    {
        setInteger(column, qint64((quint64(quint32(qint32(julianDay))) << 32) | quint32(msecs)));
    }
    void setText(int column, QByteArrayView bytes)
    {
        const std::size_t size = std::size_t(bytes.size());
        if (size > std::size_t(std::max(m_layout->columns[std::size_t(column)].maxBytes, 0)))
            refuseText(column, size);
        std::memcpy(m_block->bytes() + m_rowEnd, bytes.data(), size);
        setInteger(column, qint64((quint64(m_rowEnd - m_rowStart) << 32) | size));
        m_rowEnd += size;
    }
    void setVariant(int column, QVariant value);
    PackedRow endRow();
    // Gives back the space of the row made last (one a filter refused).
    void dropLast(PackedRow &row);

private:
    [[noreturn]] static void refuseText(int column, std::size_t size);

    std::shared_ptr<const RowStoreDetail::Layout> m_layout;
    RowStoreDetail::Block *m_block = nullptr; // being filled; one reference held
    std::size_t m_rowStart = 0; // of the open row, in m_block
    std::size_t m_rowEnd = 0; // where its next text goes
    std::size_t m_variantsBefore = 0; // of the block, before the open row
    std::size_t m_prefetched = 0; // of m_block, asked into the cache
    quint64 *m_nulls = nullptr; // of the open row
    quint64 *m_cells = nullptr;
};
