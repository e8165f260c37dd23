#include "qn/archive/QNScanner.h"

#include "platform/Exception.h"

#include <sane/sane.h>

#include <memory>

namespace {

// Keeps SANE initialised, and a device open, for one acquisition.
struct SaneSession
{
    bool started = false;
    SANE_Handle handle = nullptr;
    ~SaneSession()
    {
        if (handle) {
            sane_cancel(handle);
            sane_close(handle);
        }
        if (started)
            sane_exit();
    }
};

Exception scanError(SANE_Status status)
{
    return Exception(QStringLiteral("Falha na digitalização: %1").arg(QString::fromUtf8(sane_strstatus(status))));
}

// One frame of a single-pass scan as a picture.
QImage toImage(const SANE_Parameters &p, const QByteArray &data)
{
    const int lineBytes = p.bytes_per_line;
    const int lines = lineBytes > 0 ? int(data.size() / lineBytes) : 0;
    const int width = p.pixels_per_line;
    const bool color = p.format == SANE_FRAME_RGB;
    QImage image(width, lines, color ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    for (int y = 0; y < lines; ++y) {
        const auto *src = reinterpret_cast<const uchar *>(data.constData()) + qsizetype(y) * lineBytes;
        uchar *dst = image.scanLine(y);
        const int samples = color ? width * 3 : width;
        for (int i = 0; i < samples; ++i) {
            if (p.depth == 1) // lineart: a set bit is black
                dst[i] = (src[i / 8] & (0x80 >> (i % 8))) ? 0 : 255;
            else if (p.depth == 16)
                dst[i] = src[i * 2 + 1];
            else
                dst[i] = src[i];
        }
    }
    return image;
}

} // namespace

TQNScanner::TQNScanner(QObject *owner)
    : QObject(owner)
{
}

void TQNScanner::Acquire()
{
    SaneSession session;
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        throw Exception(QStringLiteral("TWAIN driver não encontrado."));
    session.started = true;

    const SANE_Device **devices = nullptr;
    if (sane_get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices || !devices[0])
        throw Exception(QStringLiteral("Não foi encontrado um Scanner para a digitalização do documento."));

    SANE_Status status = sane_open(devices[0]->name, &session.handle);
    if (status != SANE_STATUS_GOOD) {
        session.handle = nullptr;
        throw scanError(status);
    }
    status = sane_start(session.handle);
    if (status != SANE_STATUS_GOOD)
        throw scanError(status);
    SANE_Parameters params;
    status = sane_get_parameters(session.handle, &params);
    if (status != SANE_STATUS_GOOD)
        throw scanError(status);
    if (params.format != SANE_FRAME_GRAY && params.format != SANE_FRAME_RGB)
        throw scanError(SANE_STATUS_UNSUPPORTED);

    QByteArray data;
    SANE_Byte buffer[32768];
    for (;;) {
        SANE_Int length = 0;
        status = sane_read(session.handle, buffer, sizeof buffer, &length);
        if (status == SANE_STATUS_EOF)
            break;
        if (status != SANE_STATUS_GOOD)
            throw scanError(status);
        data.append(reinterpret_cast<const char *>(buffer), length);
    }
    const QImage image = toImage(params, data);
    bool cancel = false;
    if (m_onAcquire)
        m_onAcquire(this, 0, image, cancel);
}
