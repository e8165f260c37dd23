// Stored compressed text of any bytes decompressed under a small limit; the
// raw stream too.
#include "platform/core/Windows1252.h"
#include "qn/archive/QNZLib.h"

#include <cstddef>
#include <cstdint>

// Text that decompresses must survive being compressed and decompressed again unchanged. An
// EZLibError at any of these steps counts as a proper refusal and ends that half of the run
// quietly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    constexpr qsizetype limit = 1 << 20;
    QString text = Windows1252::decode(bytes);
    try {
        QNZLib::DecompressText(text, limit);
        QString again = text;
        QNZLib::CompressText(again, QNZLib::CompressionLevel::Default);
        QNZLib::DecompressText(again, limit);
        if (again != text)
            __builtin_trap();
    } catch (const QNZLib::EZLibError &) {
    }
    try {
        // A result of exactly 1,048,576 bytes, the limit, still passes; one byte more traps.
        if (QNZLib::DecompressBytes(bytes, qsizetype(size) * 3, limit).size() > limit)
            __builtin_trap();
    } catch (const QNZLib::EZLibError &) {
    }
    return 0;
}
