#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QByteArrayView>

// In-memory zlib compression of texts, so long texts fit compactly in text
// columns. A compressed text is the zlib stream (header, deflate data,
// Adler-32) of the text's Windows-1252 bytes, each byte of the stream taken
// back as the Windows-1252 character of the same code: one character per
// byte, through the table the database and the INI files use, so the stream
// survives them byte for byte.
namespace QNZLib {

// Codes 4 to 12 stand for zlib levels 1 to 9.
enum class CompressionLevel {
    None, // store only
    Fastest,
    Default,
    Max,
    Level1,
    Level2,
    Level3,
    Level4,
    Level5,
    Level6,
    Level7,
    Level8,
    Level9,
};

enum ZErrorKind {
    zeError,
    zeStreamError,
    zeDataError,
    zeMemoryError,
    zeBufferError,
    zeVersionError,
};

// A zlib failure; ErrorCode() is zlib's return code, the message its name.
class EZLibError : public Exception
{
public:
    explicit EZLibError(int code);
    explicit EZLibError(ZErrorKind kind);
    EZLibError(int code, QString message);

    int ErrorCode() const noexcept { return m_code; }

private:
    int m_code;
};

class EZCompressionError : public EZLibError
{
public:
    using EZLibError::EZLibError;
};

class EZDecompressionError : public EZLibError
{
public:
    using EZLibError::EZLibError;
};

// A complete zlib stream of `data`. Raises EZCompressionError.
QByteArray CompressBytes(QByteArrayView data, CompressionLevel level);

// What decompression gives at most unless the caller says otherwise: a
// small stream may expand a thousandfold.
constexpr qsizetype DefaultDecompressionLimit = 64 * 1024 * 1024;

// The data of a zlib stream; `sizeEstimate` (0 for none) sizes the first
// output buffer. Raises EZDecompressionError, also for empty, truncated or
// foreign input, and for data longer than `limit` bytes (no more than about
// `limit` bytes are held on the way).
QByteArray DecompressBytes(QByteArrayView stream, qsizetype sizeEstimate = 0,
                           qsizetype limit = DefaultDecompressionLimit);

// Replaces the text by its compressed form. Characters Windows-1252 lacks
// become their unaccented letter where they have one, else '?'.
void CompressText(QString &text, CompressionLevel level);

// Replaces a compressed form by the text it holds; on failure (the limit
// passed included) the text is left unchanged and EZDecompressionError raised.
void DecompressText(QString &text, qsizetype limit = DefaultDecompressionLimit);

} // namespace QNZLib
