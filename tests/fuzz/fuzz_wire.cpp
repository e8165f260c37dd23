// A body of any bytes through every decoder of the wire, as the server reads
// requests and the client reads replies: each either decodes or refuses the
// body with an Exception, in time and within the body's own size. A decoded request or
// reply is written again and must read back the same; a request read in place
// reads as a copied one; a rows stream fed the body whole and in pieces makes
// the same of it.
#include "platform/Exception.h"
#include "platform/middleware/Wire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// What a stream made of the body fed in pieces of `piece` bytes: the row
// sizes, then -1 when it finished, -2 when it refused the body.
QList<qsizetype> streamed(const QByteArray &body, qsizetype piece)
{
    QList<qsizetype> seen;
    try {
        qsizetype columns = -1;
        Wire::DataSetStream stream(
            [&](const QList<Wire::Column> &c) {
                columns = c.size();
                seen.append(columns);
            },
            [&](const QVariantList &row) {
                if (row.size() != columns)
                    __builtin_trap();
                seen.append(row.size());
            });
        for (qsizetype at = 0; at < body.size(); at += piece)
            stream.feed(body.mid(at, piece));
        if (stream.finished())
            seen.append(-1);
    } catch (const Exception &) {
        seen.append(-2);
    }
    return seen;
}

void decodeAll(const QByteArray &body)
{
    try {
        int code = 0;
        Wire::Params params;
        Wire::decodeRequest(body, code, params);
        int again = 0;
        Wire::Params back;
        Wire::decodeRequest(Wire::encodeRequest(code, params), again, back);
        if (again != code || back.count() != params.count() || back.names() != params.names())
            __builtin_trap();
    } catch (const Exception &) {
    }
    // Read in place, a request decodes or is refused as a copied one is, to the same values.
    {
        int code = 0, copiedCode = 0;
        Wire::Params inPlace, copied;
        bool read = false, copiedRead = false;
        try {
            Wire::decodeRequestInPlace(body, code, inPlace);
            read = true;
        } catch (const Exception &) {
        }
        try {
            Wire::decodeRequest(body, copiedCode, copied);
            copiedRead = true;
        } catch (const Exception &) {
        }
        if (read != copiedRead || code != copiedCode || inPlace.names() != copied.names())
            __builtin_trap();
        for (qsizetype i = 0; i < copied.count(); ++i) {
            const QVariant &a = inPlace.list()[i].value, &b = copied.list()[i].value;
            if (a.typeId() != b.typeId() || (a.typeId() == QMetaType::QByteArray && a.toByteArray() != b.toByteArray()))
                __builtin_trap();
        }
    }
    try {
        const Wire::Params params = Wire::decodeParams(body);
        if (Wire::decodeParams(Wire::encodeParams(params)).names() != params.names())
            __builtin_trap();
    } catch (const Exception &) {
    }
    try {
        Wire::decodeMap(body);
    } catch (const Exception &) {
    }
    try {
        Wire::decodeValue(body);
    } catch (const Exception &) {
    }
    try {
        QString sql;
        Wire::Params params;
        Wire::decodeQuery(body, sql, params);
    } catch (const Exception &) {
    }
    try {
        Wire::decodeBlobRequest(body);
    } catch (const Exception &) {
    }
    try {
        Wire::DataSetReader reader(body);
        QVariantList row;
        while (reader.next(row))
            if (row.size() != reader.columns().size())
                __builtin_trap();
    } catch (const Exception &) {
    }
    // The same rows as they arrive, whole and in pieces of a size the body
    // picks: both make the same of it.
    const qsizetype piece = body.isEmpty() ? 1 : 1 + (static_cast<unsigned char>(body.back()) % 16);
    if (streamed(body, std::max<qsizetype>(1, body.size())) != streamed(body, piece))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    decodeAll(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
