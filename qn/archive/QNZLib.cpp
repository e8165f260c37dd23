/*
 * Compresses and expands memory blocks with zlib and, on top of that, turns texts into compressed
 * texts and back. The text functions go through Windows-1252 bytes and call CompressBytes and
 * DecompressBytes, which enlarge their output buffer while zlib runs. Negative zlib answers become
 * exceptions in check, and a unique_ptr ends the stream when an exception cuts the work short.
 */
#include "qn/archive/QNZLib.h"

#include "platform/core/Windows1252.h"

#include <QList>

#define ZLIB_CONST
#include <zlib.h>

#include <memory>

namespace QNZLib {

namespace {

QString messageFor(int code)
{
    switch (code) {
    case Z_NEED_DICT:
        return QStringLiteral("Need dictionary");
    case Z_STREAM_END:
        return QStringLiteral("Stream end");
    case Z_OK:
        return QStringLiteral("OK");
    case Z_ERRNO:
        return QStringLiteral("File error");
    case Z_STREAM_ERROR:
        return QStringLiteral("Stream error");
    case Z_DATA_ERROR:
        return QStringLiteral("Data error");
    case Z_MEM_ERROR:
        return QStringLiteral("Insufficient memory");
    case Z_BUF_ERROR:
        return QStringLiteral("Buffer error");
    case Z_VERSION_ERROR:
        return QStringLiteral("Incompatible version");
    default:
        return QString::number(code);
    }
}

int zlibLevel(CompressionLevel level)
{
    switch (level) {
    case CompressionLevel::None:
        return Z_NO_COMPRESSION;
    case CompressionLevel::Fastest:
        return Z_BEST_SPEED;
    case CompressionLevel::Default:
        return Z_DEFAULT_COMPRESSION;
    case CompressionLevel::Max:
        return Z_BEST_COMPRESSION;
    default:
        // Level1 has the value 4 and gives 4 - 4 + 1 = 1; Level9 has 12 and gives 9.
        return int(level) - int(CompressionLevel::Level1) + 1;
    }
}

// Output grows in steps of whole blocks.
constexpr qsizetype kBlock = 256;

qsizetype roundUpToBlock(qsizetype size)
{
    // Sizes 1 to 256 give 256, 257 gives 512, and 0 stays 0.
    return (size + kBlock - 1) / kBlock * kBlock;
}

template<typename Error>
int check(int answer)
{
    // Z_STREAM_END and Z_NEED_DICT are positive and pass through, so the callers have to look for
    // them.
    if (answer < 0)
        throw Error(answer);
    return answer;
}

// Ends a stream left by an exception; the normal path ends it by hand and
// checks the answer.
struct DeflateEnd
{
    void operator()(z_stream *stream) const { deflateEnd(stream); }
};
struct InflateEnd
{
    void operator()(z_stream *stream) const { inflateEnd(stream); }
};

// Points the stream's output at the free end of `buffer`.
void continueOutput(z_stream &stream, QByteArray &buffer)
{
    // Needed again after each resize, because the buffer may have moved. With 300 bytes written
    // into a buffer of 512, output goes on at offset 300 with 212 bytes free.
    stream.next_out = reinterpret_cast<Bytef *>(buffer.data()) + stream.total_out;
    stream.avail_out = uInt(buffer.size() - qsizetype(stream.total_out));
}

void setInput(z_stream &stream, QByteArrayView input)
{
    stream.next_in = reinterpret_cast<const Bytef *>(input.data());
    stream.avail_in = uInt(input.size());
}

// A letter Windows-1252 lacks becomes its base letter (ő -> o), any other
// such character '?'.
char lookAlike(char32_t c)
{
    // Decomposition puts the base letter first and its accents after it. Symbols and halves of
    // surrogate pairs fail the isLetter test; a letter without a Windows-1252 code, such as a
    // Greek one, has no base byte. Both give '?'.
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    const int base = Windows1252::toByte(decomposed.front().unicode());
    return base >= 0 && decomposed.front().isLetter() ? char(base) : '?';
}

QByteArray ansiBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // In UCS-4 a character outside the basic plane is one unit, so it gives one '?' and not two.
    for (const char32_t c : text.toUcs4()) {
        const int byte = Windows1252::toByte(c);
        bytes.append(byte >= 0 ? char(byte) : lookAlike(c));
    }
    return bytes;
}

} // namespace

EZLibError::EZLibError(int code)
    : Exception(messageFor(code))
    , m_code(code)
{
}

// Counts down from Z_ERRNO (-1): zeDataError is 2 and gives -1 - 2 = -3, which is Z_DATA_ERROR.
// The order of ZErrorKind must therefore follow zlib's codes.
EZLibError::EZLibError(ZErrorKind kind)
    : EZLibError(Z_ERRNO - int(kind))
{
}

EZLibError::EZLibError(int code, QString message)
    : Exception(std::move(message))
    , m_code(code)
{
}

QByteArray CompressBytes(QByteArrayView data, CompressionLevel level)
{
    z_stream stream{};
    setInput(stream, data);
    check<EZCompressionError>(deflateInit(&stream, zlibLevel(level)));
    std::unique_ptr<z_stream, DeflateEnd> open(&stream);

    const qsizetype n = data.size();
    // Leaves room for data that does not shrink: 1000 bytes ask for 1000 + 100 + 12 = 1112,
    // rounded up to 1280.
    QByteArray output(roundUpToBlock(n + n / 10 + 12), Qt::Uninitialized);
    continueOutput(stream, output);
    // With Z_FINISH, deflate answers Z_OK while the output space is short; each round adds 256
    // bytes until it reports the end.
    while (check<EZCompressionError>(deflate(&stream, Z_FINISH)) != Z_STREAM_END) {
        output.resize(output.size() + kBlock);
        continueOutput(stream, output);
    }
    // release comes first so that the deleter does not end the stream a second time.
    check<EZCompressionError>(deflateEnd(open.release()));
    output.truncate(qsizetype(stream.total_out));
    return output;
}

QByteArray DecompressBytes(QByteArrayView stream, qsizetype sizeEstimate, qsizetype limit)
{
    if (stream.isEmpty())
        throw EZDecompressionError(Z_STREAM_ERROR);

    z_stream inflater{};
    setInput(inflater, stream);
    check<EZDecompressionError>(inflateInit(&inflater));
    std::unique_ptr<z_stream, InflateEnd> open(&inflater);

    // The buffer never grows past limit + 1: one byte more than the limit
    // tells that the data is longer.
    const qsizetype ceiling = qMax<qsizetype>(limit, 0) + 1;
    const qsizetype step = roundUpToBlock(stream.size());
    // With a limit of 1000 the ceiling is 1001. A stream of 300 bytes then starts with 512 and
    // grows to 1001, and output that reaches the 1001st byte raises the limit error.
    QByteArray output(qMin(sizeEstimate > 0 ? sizeEstimate : step, ceiling), Qt::Uninitialized);
    continueOutput(inflater, output);
    for (;;) {
        // Truncated input fails here: once the input is used up without an end mark, inflate can
        // make no progress and answers Z_BUF_ERROR, which check throws.
        const int answer = check<EZDecompressionError>(inflate(&inflater, Z_NO_FLUSH));
        if (qsizetype(inflater.total_out) > limit)
            throw EZDecompressionError(Z_BUF_ERROR,
                                       QStringLiteral("O texto descompactado passa do limite de %1 bytes.").arg(limit));
        if (answer == Z_STREAM_END)
            break;
        // We keep no dictionaries; asking again would only repeat the answer.
        if (answer == Z_NEED_DICT)
            throw EZDecompressionError(answer);
        output.resize(qMin(output.size() + step, ceiling));
        continueOutput(inflater, output);
    }
    check<EZDecompressionError>(inflateEnd(open.release()));
    output.truncate(qsizetype(inflater.total_out));
    return output;
}

void CompressText(QString &text, CompressionLevel level)
{
    text = Windows1252::decode(CompressBytes(ansiBytes(text), level));
}

void DecompressText(QString &text, qsizetype limit)
{
    // A character outside the code page cannot come from CompressText.
    if (Windows1252::unmappableIndex(text) >= 0)
        throw EZDecompressionError(Z_DATA_ERROR);
    text = Windows1252::decode(DecompressBytes(Windows1252::encode(text, QString()), 0, limit));
}

} // namespace QNZLib
