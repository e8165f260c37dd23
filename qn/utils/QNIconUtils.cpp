/*
 * Turns the bytes of .ico files into icons at their stored size, and sets the application's icon
 * theme and style. IconHandleAtRealSize reads the header and hands the stream on to
 * ReadIconFromStream, which reads the directory, has ChooseIconEntry pick an entry for the
 * screen's depth, skips to its image and lets Qt decode it as a one-image file built in memory. On
 * that path short or undecodable data raises EOutOfResources. StandardIcon keeps a cache shared by
 * the whole process, while UseProgramIcons changes application-wide state and needs the
 * QApplication to exist.
 */
#include "qn/utils/QNIconUtils.h"
#include "platform/ui/ProgramStyle.h"
#include "platform/ui/ThemeIcon.h"

#include <QApplication>
#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QtEndian>

namespace {

constexpr qint64 HeaderSize = 6;
constexpr qint64 EntrySize = 16;
// Offsets within a directory entry: the image's length in bytes, then its position counted from
// the start of the file.
constexpr qint64 EntryBytesInRes = 8;
constexpr qint64 EntryImageOffset = 12;

// The shipped icon set: its folder in the resources, its name there, and
// the program's icon in it.
const QString IconsFolder = QStringLiteral(":/icons");
const QString IconTheme = QStringLiteral("Adwaita");
const QString ProgramIconName = QStringLiteral("x-office-address-book");

// The offset is not checked: callers pass one inside a block whose full size they have already
// made sure of.
quint16 wordAt(QByteArrayView bytes, qint64 offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

quint32 dwordAt(QByteArrayView bytes, qint64 offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

QByteArray readExactly(QIODevice &stream, qint64 size)
{
    // Checked before reading, so a length field larger than the rest of the stream is refused
    // without allocating for it.
    if (size > stream.bytesAvailable())
        QNIconUtils::RaiseOutOfResources();
    return stream.read(size);
}

void skipExactly(QIODevice &stream, qint64 size)
{
    // The size is negative when an entry places its image before the end of the directory.
    if (size < 0 || stream.skip(size) != size)
        QNIconUtils::RaiseOutOfResources();
}

int screenDepth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        QNIconUtils::RaiseOutOfResources();
    return screen->depth();
}

// An .ico file holding one image under the given directory entry.
QByteArray singleImageIcon(QByteArrayView entry, const QByteArray &image)
{
    QByteArray icon = QByteArrayLiteral("\x00\x00\x01\x00\x01\x00"); // reserved, type icon, one image
    icon.append(entry.first(EntryImageOffset));
    char imageOffset[4];
    // The entry is kept except for its last field: the image now starts at 6 + 16 = 22, right
    // after the only entry.
    qToLittleEndian<quint32>(HeaderSize + EntrySize, imageOffset);
    icon.append(imageOffset, sizeof imageOffset);
    icon.append(image);
    return icon;
}

QIcon standardApplicationIcon()
{
    return themeIcon(QStringLiteral("application-x-executable"),
                     QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton));
}

} // namespace

namespace QNIconUtils {

QIcon StandardIcon(QStyle::StandardPixmap pixmap)
{
    // The pointer clears itself when the style is destroyed, so a new style at the same address is
    // not taken for the old one.
    static QPointer<QStyle> style;
    static QHash<int, QIcon> icons;
    if (style != QApplication::style()) {
        style = QApplication::style();
        icons.clear();
    }
    auto icon = icons.constFind(pixmap);
    if (icon == icons.cend())
        icon = icons.insert(pixmap, style->standardIcon(pixmap));
    return *icon;
}

void RaiseOutOfResources()
{
    throw EOutOfResources(QStringLiteral("Sistema sem recursos (memória)"));
}

qint64 IconColorsForDepth(int depth)
{
    return depth == 24 ? 0 : qint64(1) << (depth % 32);
}

int ChooseIconEntry(const QList<int> &entryColorCounts, qint64 wantedColors)
{
    int chosen = -1;
    int firstFitting = -1;
    for (int i = 0; i < entryColorCounts.size(); ++i) {
        const int colors = entryColorCounts.at(i);
        if (colors == wantedColors)
            return i;
        // Later counts are compared with the first fitting one, not with the latest choice: for
        // 16, 2, 32, 20 and 256 wanted, entry 2 is chosen and then entry 3, as 20 also exceeds 16.
        // An exact match further on still wins.
        if (firstFitting < 0) {
            if (colors <= wantedColors)
                chosen = firstFitting = i;
        } else if (colors > entryColorCounts.at(firstFitting)) {
            chosen = i;
        }
    }
    return chosen < 0 ? 0 : chosen;
}

QIcon ReadIconFromStream(QIODevice &stream, int imageCount, qint64 startOffset)
{
    if (imageCount < 1)
        RaiseOutOfResources();
    const QByteArray directory = readExactly(stream, imageCount * EntrySize);
    QList<int> colorCounts;
    colorCounts.reserve(imageCount);
    for (int i = 0; i < imageCount; ++i)
        colorCounts += quint8(directory.at(i * EntrySize + 2));

    const int chosen = ChooseIconEntry(colorCounts, IconColorsForDepth(screenDepth()));
    const QByteArrayView entry = QByteArrayView(directory).sliced(chosen * EntrySize, EntrySize);
    // The stream stands just after the directory. With two entries and a start of 6 that is 38, so
    // an image at 1062 needs a skip of 1024. The sum is signed 64-bit, so a bad position shows as
    // negative.
    skipExactly(stream, dwordAt(entry, EntryImageOffset) - startOffset - directory.size());
    const QByteArray image = readExactly(stream, dwordAt(entry, EntryBytesInRes));

    const QImage decoded = QImage::fromData(singleImageIcon(entry, image), "ICO");
    if (decoded.isNull())
        RaiseOutOfResources();
    return QIcon(QPixmap::fromImage(decoded));
}

QSize IconPixelSize(const QIcon &icon)
{
    const QList<QSize> sizes = icon.availableSizes();
    if (!sizes.isEmpty())
        return sizes.first();
    const int standard = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    return { standard, standard };
}

QIcon IconHandleAtRealSize(const QByteArray &iconPicture)
{
    QBuffer stream;
    stream.setData(iconPicture);
    stream.open(QIODevice::ReadOnly);
    const QByteArray header = stream.read(HeaderSize);
    // A header cut short gives -1, which no 16-bit type can equal, so the data goes to Qt's
    // general reader below. Data unreadable there gives an empty icon, not an exception.
    const int type = header.size() == HeaderSize ? wordAt(header, 2) : -1;
    if (type == 0)
        return standardApplicationIcon();
    if (type == 1)
        return ReadIconFromStream(stream, wordAt(header, 4), HeaderSize);
    return QIcon(QPixmap::fromImage(QImage::fromData(iconPicture)));
}

} // namespace QNIconUtils

void QNIconUtils::UseProgramIcons()
{
    QIcon::setThemeSearchPaths({ IconsFolder });
    QIcon::setThemeName(IconTheme);
    // Looked up after the theme is set, so that the name is searched for in the shipped set.
    QApplication::setWindowIcon(themeIcon(ProgramIconName));
    // The current style's name is read before setStyle replaces that style; the application owns
    // the new one.
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
    QPixmapCache::setCacheLimit(PixmapCacheKilobytes);
}

QImage QNIconUtils::ProgramIconImage(int size)
{
    QImageReader leitor(QStringLiteral("%1/%2/128x128/%3.png").arg(IconsFolder, IconTheme, ProgramIconName), "png");
    // Left to find the format, or even told it, a reader first loads every
    // image-format plugin to ask each of them; PNG is built in.
    leitor.setAutoDetectImageFormat(false);
    leitor.setScaledSize(QSize(size, size));
    // The picture is null when it cannot be read.
    return leitor.read();
}
