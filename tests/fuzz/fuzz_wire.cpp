// A body of any bytes through every decoder of the wire, as the server reads
// requests and the client reads replies: each either decodes or refuses the
// body with an Exception, in time and within the body's own size. A decoded request or
// reply is written again and must read back the same.
#include "platform/Exception.h"
#include "platform/middleware/Wire.h"

#include <cstddef>
#include <cstdint>

namespace {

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
    // The same rows as they arrive, in pieces of a size the body picks.
    try {
        qsizetype columns = -1;
        Wire::DataSetStream stream([&](const QList<Wire::Column> &c) { columns = c.size(); },
                                   [&](const QVariantList &row) {
                                       if (row.size() != columns)
                                           __builtin_trap();
                                   });
        const qsizetype piece = body.isEmpty() ? 1 : 1 + (static_cast<unsigned char>(body.back()) % 16);
        for (qsizetype at = 0; at < body.size(); at += piece)
            stream.feed(body.mid(at, piece));
    } catch (const Exception &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    decodeAll(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
