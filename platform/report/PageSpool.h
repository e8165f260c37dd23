#pragma once

#include "platform/report/ReportDocument.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QTemporaryFile;
struct z_stream_s;
using z_stream = z_stream_s;

namespace report {

// Finished pages kept out of memory: each one packed, compressed and added
// to a temporary file, unnamed where the system allows (kept in memory,
// compressed, when no file can be made), read back when asked for, the last
// ones read kept at hand. Fonts, colours, pictures and lengths are kept once
// each.
// Any thread may use it.
class PageSpool
{
public:
    PageSpool();
    ~PageSpool();
    PageSpool(const PageSpool &) = delete;
    PageSpool &operator=(const PageSpool &) = delete;

    // Keeps the page; answers the pages kept so far.
    int append(const ReportPage &page);
    int count() const;
    // The page as it was appended, kTotalPagesMark replaced by the total
    // once it is set.
    std::shared_ptr<const ReportPage> page(int index) const;
    void setTotalPages(int total);

private:
    class Packer;
    class Unpacker;

    QByteArray pack(const ReportPage &page);
    ReportPage unpack(const QByteArray &packed) const;
    QByteArray stored(int index) const;
    template<typename Value>
    static quint16 indexIn(QList<Value> &values, const Value &value);
    quint16 lengthIndex(qreal length);
    QByteArray compress(const QByteArray &packed);

    mutable QMutex m_mutex; // guards everything below
    std::unique_ptr<QTemporaryFile> m_file; // null: m_inMemory keeps the pages
    std::vector<std::pair<qint64, qint32>> m_places; // each page's offset and size in m_file
    std::vector<QByteArray> m_inMemory;
    QList<QFont> m_fonts;
    QList<QColor> m_colors;
    QList<QImage> m_images;
    // Coordinates and sizes, each kept once: a page's are mostly those of the
    // page before.
    QList<qreal> m_lengths;
    std::unordered_map<quint64, quint16> m_lengthIndex; // by the length's bits
    qsizetype m_lastPacked = 0; // the size of the last page packed
    // One compressor for every page: made anew for each, its tables were
    // a good part of the page's cost.
    QMutex m_compressing; // guards m_deflate
    std::unique_ptr<z_stream, void (*)(z_stream *)> m_deflate{ nullptr, nullptr };
    QString m_totalPages; // empty until known
    mutable std::vector<std::pair<int, std::shared_ptr<const ReportPage>>> m_recent; // the last read first
};

} // namespace report
