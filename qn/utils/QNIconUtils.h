#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>
#include <QStyle>

class QIODevice;

// Icons at the size stored in their .ico file rather than the standard icon size.
namespace QNIconUtils {

// The program's icons: the icon set shipped in the resources (":/icons")
// as the only theme, so every window and action looks the same whatever the
// desktop; the style's standard pictures taken from it; and the program icon on
// every window, MDI children included. The pictures the style and the icons
// keep in Qt's pixmap cache stop at PixmapCacheKilobytes, the least recently
// used going first.
void UseProgramIcons();
inline constexpr int PixmapCacheKilobytes = 4096;

// The program icon's picture at size x size, read straight from the shipped
// set: usable on any thread, where QIcon and QPixmap are not.
QImage ProgramIconImage(int size);

// Raised when an icon cannot be built.
class EOutOfResources : public Exception
{
public:
    using Exception::Exception;
};

// Raises EOutOfResources with "Sistema sem recursos (memória)".
[[noreturn]] void RaiseOutOfResources();

// The colour count an icon image should have for a screen of the given depth
// (planes x bits per pixel): 0 for 24 bits, otherwise 2 to the power of the
// depth taken modulo 32 (so a 32-bit screen wants 1).
qint64 IconColorsForDepth(int depth);

// Picks the icon directory entry for the wanted colour count: the first entry
// with exactly that count; else the first with at most that count, replaced by
// any later entry whose count exceeds that first one's; else entry 0.
int ChooseIconEntry(const QList<int> &entryColorCounts, qint64 wantedColors);

// Reads the icon directory of imageCount entries from the stream (positioned
// just after the 6-byte header, at startOffset from the file's start; a memory
// or file stream), chooses the image for the primary screen's depth and answers
// it at its stored size. Raises EOutOfResources when there is no screen or the
// image cannot be read or decoded.
QIcon ReadIconFromStream(QIODevice &stream, int imageCount, qint64 startOffset);

// The application style's standard picture, made once per process and
// style (the style decodes its pictures anew at every call).
QIcon StandardIcon(QStyle::StandardPixmap pixmap);

// The size of the icon's image; the style's large icon size when it has none.
QSize IconPixelSize(const QIcon &icon);

// The icon of an .ico file's contents at the size stored in the file. A header
// of type 0 gives the standard application icon; one of a type other than 1
// gives the picture as Qt reads it.
QIcon IconHandleAtRealSize(const QByteArray &iconPicture);

} // namespace QNIconUtils
