/*
 * Acquires one page from a scanner through SANE, whose functions are looked up at run time.
 * Acquire initialises SANE, opens the first listed device, reads one frame to its end, lets
 * toImage turn the bytes into a QImage and passes that to the m_onAcquire handler. Failures leave
 * as exceptions, and the SaneSession on the stack then cancels, closes and exits in that order, as
 * it does after a normal scan.
 */
#include "qn/archive/QNScanner.h"

#include "platform/Exception.h"
#include "platform/core/RuntimeLibrary.h"

#include <sane/sane.h>

#include <memory>
#include <optional>

namespace {

// SANE (and the USB and XML libraries under it) is loaded at the first scan,
// not at every start of the program.
struct SaneApi
{
    decltype(&sane_init) init;
    decltype(&sane_exit) exit;
    decltype(&sane_get_devices) getDevices;
    decltype(&sane_open) open;
    decltype(&sane_close) close;
    decltype(&sane_start) start;
    decltype(&sane_get_parameters) getParameters;
    decltype(&sane_read) read;
    decltype(&sane_cancel) cancel;
};

// Null when the library or one of its functions is missing.
const SaneApi *sane()
{
    // The lambda runs once per process, so a failed load is remembered and not tried again. The
    // library object is static as well, because the resolved pointers are used long after the
    // lambda has returned.
    static const std::optional<SaneApi> api = []() -> std::optional<SaneApi> {
        static RuntimeLibrary library(SANE_LIBRARY);
        SaneApi loaded{};
        library.resolve(loaded.init, "sane_init");
        library.resolve(loaded.exit, "sane_exit");
        library.resolve(loaded.getDevices, "sane_get_devices");
        library.resolve(loaded.open, "sane_open");
        library.resolve(loaded.close, "sane_close");
        library.resolve(loaded.start, "sane_start");
        library.resolve(loaded.getParameters, "sane_get_parameters");
        library.resolve(loaded.read, "sane_read");
        library.resolve(loaded.cancel, "sane_cancel");
        if (!library.isComplete())
            return std::nullopt;
        return loaded;
    }();
    return api ? &*api : nullptr;
}

// Keeps SANE initialised, and a device open, for one acquisition.
struct SaneSession
{
    // Acquire sets these fields as it advances, so the destructor undoes just the steps that
    // succeeded. The device is closed before exit, which ends SANE as a whole.
    bool started = false;
    SANE_Handle handle = nullptr;
    ~SaneSession()
    {
        if (handle) {
            sane()->cancel(handle);
            sane()->close(handle);
        }
        if (started)
            sane()->exit();
    }
};

// SANE's own texts are English: the reason in Portuguese.
QString scanReason(SANE_Status status)
{
    switch (int(status)) {
    case SANE_STATUS_UNSUPPORTED:
        return QStringLiteral("operação não suportada pelo scanner");
    case SANE_STATUS_CANCELLED:
        return QStringLiteral("operação cancelada");
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("o scanner está ocupado; tente novamente");
    case SANE_STATUS_INVAL:
        return QStringLiteral("dados inválidos ou scanner não encontrado");
    case SANE_STATUS_EOF:
        return QStringLiteral("não há mais dados");
    case SANE_STATUS_JAMMED:
        return QStringLiteral("papel preso no alimentador");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("não há documentos no alimentador");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("a tampa do scanner está aberta");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("erro de comunicação com o scanner");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("memória insuficiente");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("acesso ao scanner negado");
    case 12: // warming up, from newer backends
        return QStringLiteral("a lâmpada do scanner está aquecendo; tente novamente");
    case 13: // locked for transport, from newer backends
        return QStringLiteral("o mecanismo do scanner está travado para transporte");
    default:
        return QStringLiteral("erro do scanner (código %1)").arg(int(status));
    }
}

Exception scanError(SANE_Status status)
{
    return Exception(QStringLiteral("Falha na digitalização: %1").arg(scanReason(status)));
}

// One frame of a single-pass scan as a picture.
QImage toImage(const SANE_Parameters &p, const QByteArray &data)
{
    const int lineBytes = p.bytes_per_line;
    // The height comes from the bytes received, since a backend may not know the page length in
    // advance. With 100 bytes per line, 1050 bytes give 10 lines and the last 50 bytes are
    // dropped. Zero bytes per line gives no lines and so a null image.
    const int lines = lineBytes > 0 ? int(data.size() / lineBytes) : 0;
    const int width = p.pixels_per_line;
    const bool color = p.format == SANE_FRAME_RGB;
    QImage image(width, lines, color ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    for (int y = 0; y < lines; ++y) {
        // Source and target rows are addressed separately because both may be padded:
        // bytes_per_line can exceed the samples, and QImage aligns its rows to 4 bytes.
        const auto *src = reinterpret_cast<const uchar *>(data.constData()) + qsizetype(y) * lineBytes;
        uchar *dst = image.scanLine(y);
        const int samples = color ? width * 3 : width;
        for (int i = 0; i < samples; ++i) {
            // Sample 10 is found in byte 1 under the mask 0x80 >> 2 = 0x20.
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
    // The table is tested first, as a null one must not be called through. started is set after
    // init has succeeded, so a failed init is not followed by exit.
    if (!sane() || sane()->init(&version, nullptr) != SANE_STATUS_GOOD)
        throw Exception(QStringLiteral("TWAIN driver não encontrado."));
    session.started = true;

    const SANE_Device **devices = nullptr;
    // SANE_TRUE asks for devices attached directly to this machine. The list ends with a null
    // pointer, so a null first element means that it is empty.
    if (sane()->getDevices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices || !devices[0])
        throw Exception(QStringLiteral("Não foi encontrado um Scanner para a digitalização do documento."));

    SANE_Status status = sane()->open(devices[0]->name, &session.handle);
    if (status != SANE_STATUS_GOOD) {
        // A failed open must not leave a handle behind, or the destructor would cancel and close a
        // device that was not opened.
        session.handle = nullptr;
        throw scanError(status);
    }
    status = sane()->start(session.handle);
    if (status != SANE_STATUS_GOOD)
        throw scanError(status);
    SANE_Parameters params;
    // Asked after start because the parameters are exact from then on; earlier they are an
    // estimate.
    status = sane()->getParameters(session.handle, &params);
    if (status != SANE_STATUS_GOOD)
        throw scanError(status);
    // Three-pass scanners deliver red, green and blue as separate frames. toImage handles a single
    // frame, so those formats are refused.
    if (params.format != SANE_FRAME_GRAY && params.format != SANE_FRAME_RGB)
        throw scanError(SANE_STATUS_UNSUPPORTED);

    QByteArray data;
    SANE_Byte buffer[32768];
    for (;;) {
        SANE_Int length = 0;
        // A read may deliver fewer bytes than asked for, so length decides what is appended. EOF
        // marks the end of the frame and is the normal way out of the loop.
        status = sane()->read(session.handle, buffer, sizeof buffer, &length);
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
