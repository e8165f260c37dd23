#include "qn/archive/QNZLib.h"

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
        return int(level) - int(CompressionLevel::Level1) + 1;
    }
}

// Output grows in steps of whole blocks.
constexpr qsizetype kBlock = 256;

qsizetype roundUpToBlock(qsizetype size)
{
    return (size + kBlock - 1) / kBlock * kBlock;
}

template <typename Error>
int check(int answer)
{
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
    stream.next_out = reinterpret_cast<Bytef *>(buffer.data()) + stream.total_out;
    stream.avail_out = uInt(buffer.size() - qsizetype(stream.total_out));
}

void setInput(z_stream &stream, QByteArrayView input)
{
    stream.next_in = reinterpret_cast<const Bytef *>(input.data());
    stream.avail_in = uInt(input.size());
}

// An accented letter beyond Latin-1 becomes its base letter (ő -> o), any
// other character '?'.
char latin1LookAlike(char32_t c)
{
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    const QChar base = decomposed.front();
    return base.unicode() <= 0xFF && base.isLetter() ? char(base.unicode()) : '?';
}

QByteArray latin1Bytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text.toUcs4())
        bytes.append(c <= 0xFF ? char(c) : latin1LookAlike(c));
    return bytes;
}

} // namespace

EZLibError::EZLibError(int code)
    : Exception(messageFor(code))
    , m_code(code)
{
}

EZLibError::EZLibError(ZErrorKind kind)
    : EZLibError(Z_ERRNO - int(kind))
{
}

QByteArray CompressBytes(QByteArrayView data, CompressionLevel level)
{
    z_stream stream {};
    setInput(stream, data);
    check<EZCompressionError>(deflateInit(&stream, zlibLevel(level)));
    std::unique_ptr<z_stream, DeflateEnd> open(&stream);

    const qsizetype n = data.size();
    QByteArray output(roundUpToBlock(n + n / 10 + 12), Qt::Uninitialized);
    continueOutput(stream, output);
    while (check<EZCompressionError>(deflate(&stream, Z_FINISH)) != Z_STREAM_END) {
        output.resize(output.size() + kBlock);
        continueOutput(stream, output);
    }
    check<EZCompressionError>(deflateEnd(open.release()));
    output.truncate(qsizetype(stream.total_out));
    return output;
}

QByteArray DecompressBytes(QByteArrayView stream, qsizetype sizeEstimate)
{
    if (stream.isEmpty())
        throw EZDecompressionError(Z_STREAM_ERROR);

    z_stream inflater {};
    setInput(inflater, stream);
    check<EZDecompressionError>(inflateInit(&inflater));
    std::unique_ptr<z_stream, InflateEnd> open(&inflater);

    const qsizetype step = roundUpToBlock(stream.size());
    QByteArray output(sizeEstimate > 0 ? sizeEstimate : step, Qt::Uninitialized);
    continueOutput(inflater, output);
    for (;;) {
        const int answer = check<EZDecompressionError>(inflate(&inflater, Z_NO_FLUSH));
        if (answer == Z_STREAM_END)
            break;
        // We keep no dictionaries; asking again would only repeat the answer.
        if (answer == Z_NEED_DICT)
            throw EZDecompressionError(answer);
        output.resize(output.size() + step);
        continueOutput(inflater, output);
    }
    check<EZDecompressionError>(inflateEnd(open.release()));
    output.truncate(qsizetype(inflater.total_out));
    return output;
}

void CompressText(QString &text, CompressionLevel level)
{
    text = QString::fromLatin1(CompressBytes(latin1Bytes(text), level));
}

void DecompressText(QString &text)
{
    text = QString::fromLatin1(DecompressBytes(text.toLatin1()));
}

} // namespace QNZLib
