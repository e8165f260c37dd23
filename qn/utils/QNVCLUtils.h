#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QFontMetrics;
class QPainter;
class QWidget;

// Painting and small window and command-line helpers for the edit controls,
// their buttons, the popup calendar and the lookup list. A transparent colour
// given as an invalid QColor means "none".
namespace QNVCLUtils {

// Paints into the painter, at its origin, what lies behind the control: its
// parent's own picture and the parent's children that come before the control
// in stacking order. Nothing when the control has no parent.
void CopyParentImage(const QWidget &control, QPainter &painter);

// Draws the source rectangle stretched into the destination rectangle, leaving
// the destination unchanged where the source has the transparent colour.
void StretchBltTransparent(QPainter &destination, const QRect &destinationRect, const QImage &source,
                           const QRect &sourceRect, const QColor &transparentColor);

// Draws part of the bitmap stretched to (x, y, width, height) without smoothing.
// A width or height below 1 takes the bitmap's; a source width or height below 1
// takes the bitmap's whole width or height. With no transparent colour every
// pixel is drawn; a monochrome bitmap always treats white as transparent.
void DrawTransparentBitmapRect(QPainter &painter, int x, int y, int width, int height, const QImage &bitmap,
                               QRect sourceRect, const QColor &transparentColor);
// The whole bitmap at (x, y) in its own size.
void DrawTransparentBitmap(QPainter &painter, int x, int y, const QImage &bitmap, const QColor &transparentColor);

// The embossed look of a disabled glyph: a picture of the bitmap's size filled
// with the background, where every pixel not of the transparent colour is drawn
// in the shadow colour, over the same shape in the highlight colour one pixel
// right and down (when highlight is on).
QImage CreateDisabledBitmapEx(const QImage &bitmap, const QColor &transparentColor, const QColor &background,
                              bool highlight, const QColor &shadowColor, const QColor &highlightColor);
// The same with the palette's button, dark and light colours and highlight on.
QImage CreateDisabledBitmap(const QImage &bitmap, const QColor &transparentColor);

// Draws the shape (opaque pixels) of images[index] embossed: in the highlight
// colour at (x + 1, y + 1) when highlight is on, then in the shadow colour at
// (x, y). Nothing for an index outside the list.
void ImageListDrawDisabled(const QList<QImage> &images, QPainter &painter, int x, int y, int index,
                           const QColor &shadowColor, const QColor &highlightColor, bool highlight);

// An 8 x 8 check pattern for pressed buttons: color1, with color2 where row
// and column have the same parity.
QImage CreateTwoColorsBrushPattern(const QColor &color1, const QColor &color2);

// The text when it fits in maxWidth; otherwise the longest start of it, at
// least two characters shorter, followed by "..." that fits; "..." alone when
// no start of the text fits.
QString MinimizeText(const QString &text, const QFontMetrics &metrics, int maxWidth);

// Yes when one of this program's windows is the active window and the caller
// runs in the window thread.
bool IsForegroundTask();

struct CommandLine
{
    QString program;
    QString parameters;
};

// Splits a command line as the Windows command line is read: parameters are
// separated by blanks and control characters, empty "" pairs between them are
// skipped, double quotes group blanks and are dropped. The first parameter is
// the program; the others are joined by single blanks, those holding a blank
// between double quotes.
CommandLine SplitCommandLine(QStringView commandLine);

} // namespace QNVCLUtils
