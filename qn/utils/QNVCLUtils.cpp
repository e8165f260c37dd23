/*
 * Draws bitmaps with a transparent colour, disabled glyphs and the background behind a control,
 * and also shortens text and splits command lines. The bitmap calls narrow down to one path:
 * DrawTransparentBitmap fills in the sizes for DrawTransparentBitmapRect, which hands keyed
 * drawing to StretchBltTransparent. The key colour becomes alpha in keyedOut, and shapeIn
 * recolours whatever alpha is left, which is how the disabled looks are made. The functions share
 * no state, and those given a painter draw straight onto it.
 */
#include "qn/utils/QNVCLUtils.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace {

// Renders part (in the widget's coordinates) of the widget at target; an
// empty part renders nothing (an empty region would mean the whole widget).
void renderPart(QWidget &widget, const QRect &part, QPainter &painter, const QPoint &target, QWidget::RenderFlags flags)
{
    if (!part.isEmpty())
        widget.render(&painter, target, QRegion(part), flags);
}

// The image as ARGB32 with the pixels of the transparent colour made transparent.
QImage keyedOut(const QImage &image, const QColor &transparentColor)
{
    // The format without premultiplied alpha keeps the colour bits as they are, so they can be
    // compared exactly. scanLine detaches the copy, so the caller's image is not changed.
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    if (!transparentColor.isValid())
        return keyed;
    // Alpha is masked off on both sides, so a pixel of the key colour is cleared whatever its
    // opacity.
    const QRgb key = transparentColor.rgb() & RGB_MASK;
    for (int y = 0; y < keyed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        const auto isKey = [key](QRgb pixel) { return (pixel & RGB_MASK) == key; };
        std::replace_if(line, line + keyed.width(), isKey, 0);
    }
    return keyed;
}

// The image's opaque pixels in one colour.
QImage shapeIn(const QImage &image, const QColor &color)
{
    QImage shape = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shape);
    // SourceIn scales the new colour by the alpha already in the picture: transparent pixels stay
    // transparent and half-transparent edges stay half-transparent.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shape.rect(), color);
    return shape;
}

bool isCommandLineSeparator(QChar c)
{
    return c.unicode() <= u' ';
}

// Reads the parameter that starts at or after pos and moves pos past it; an
// empty answer means there are no more parameters.
QString nextParameter(QStringView line, qsizetype &pos)
{
    const QStringView emptyPair = u"\"\"";
    for (;;) {
        // Blanks and "" pairs may alternate, so both are skipped in a loop until neither is found.
        // At the end of the line the slice is empty and the loop stops.
        while (pos < line.size() && isCommandLineSeparator(line[pos]))
            ++pos;
        if (!line.sliced(pos).startsWith(emptyPair))
            break;
        pos += emptyPair.size();
    }
    QString parameter;
    while (pos < line.size() && !isCommandLineSeparator(line[pos])) {
        if (line[pos] != u'"') {
            parameter += line[pos++];
            continue;
        }
        // Quotes may open and close inside a parameter: a"b c"d reads as ab cd. An unclosed quote
        // takes the rest of the line.
        const qsizetype close = line.indexOf(u'"', pos + 1);
        const qsizetype end = close < 0 ? line.size() : close;
        parameter += line.sliced(pos + 1, end - pos - 1);
        pos = close < 0 ? end : close + 1;
    }
    return parameter;
}

} // namespace

namespace QNVCLUtils {

void CopyParentImage(const QWidget &control, QPainter &painter)
{
    QWidget *parent = control.parentWidget();
    if (!parent)
        return;
    // The control's rectangle in the parent's coordinates, cut to the parent. For a control at x =
    // -5 it starts at 0 and is painted at 0 - (-5) = 5, so the picture stays aligned.
    const QRect bounds = control.geometry() & parent->rect();
    const QPoint origin = control.pos();
    // The parent is rendered without its children, because rendering them all would also paint the
    // control and the widgets above it.
    renderPart(*parent, bounds, painter, bounds.topLeft() - origin, QWidget::DrawWindowBackground);

    // children() lists the widgets from the bottom of the stack up, so the loop can stop at the
    // control itself.
    for (QObject *child : parent->children()) {
        if (child == &control)
            break;
        auto *sibling = qobject_cast<QWidget *>(child);
        if (!sibling || sibling->isWindow() || sibling->isHidden())
            continue;
        const QRect overlap = sibling->geometry() & bounds;
        // The overlap is moved into the sibling's coordinates for the source and into the
        // control's for the target. With the control at (10, 10) and a 30 x 30 sibling at (0, 0),
        // the part from (10, 10) lands at (0, 0).
        renderPart(*sibling, overlap.translated(-sibling->pos()), painter, overlap.topLeft() - origin,
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
}

void StretchBltTransparent(QPainter &destination, const QRect &destinationRect, const QImage &source,
                           const QRect &sourceRect, const QColor &transparentColor)
{
    destination.save();
    destination.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The colour is keyed at the source's own size, before stretching can blend it with its
    // neighbours and leave pixels that no longer match.
    destination.drawImage(destinationRect, keyedOut(source.copy(sourceRect), transparentColor));
    destination.restore();
}

void DrawTransparentBitmapRect(QPainter &painter, int x, int y, int width, int height, const QImage &bitmap,
                               QRect sourceRect, const QColor &transparentColor)
{
    const QRect target(x, y, width < 1 ? bitmap.width() : width, height < 1 ? bitmap.height() : height);
    // The left edge goes back to 0 along with the width; keeping the old one would reach past the
    // bitmap's right side.
    if (sourceRect.width() < 1)
        sourceRect.setRect(0, sourceRect.y(), bitmap.width(), sourceRect.height());
    if (sourceRect.height() < 1)
        sourceRect.setRect(sourceRect.x(), 0, sourceRect.width(), bitmap.height());

    painter.save();
    // Smoothing would mix neighbouring pixels and blur the glyph's hard edges; restore() gives the
    // painter its own hint back.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!transparentColor.isValid())
        painter.drawImage(target, bitmap, sourceRect);
    else
        StretchBltTransparent(painter, target, bitmap, sourceRect,
                              bitmap.depth() == 1 ? QColor(Qt::white) : transparentColor);
    painter.restore();
}

void DrawTransparentBitmap(QPainter &painter, int x, int y, const QImage &bitmap, const QColor &transparentColor)
{
    DrawTransparentBitmapRect(painter, x, y, bitmap.width(), bitmap.height(), bitmap, bitmap.rect(), transparentColor);
}

QImage CreateDisabledBitmapEx(const QImage &bitmap, const QColor &transparentColor, const QColor &background,
                              bool highlight, const QColor &shadowColor, const QColor &highlightColor)
{
    QImage result(bitmap.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(background);
    const QImage glyph = keyedOut(bitmap, transparentColor);
    QPainter painter(&result);
    // The highlight goes first so that the shadow covers it where they overlap. The result has the
    // bitmap's size, so the highlight's last row and column fall outside it.
    if (highlight)
        painter.drawImage(1, 1, shapeIn(glyph, highlightColor));
    painter.drawImage(0, 0, shapeIn(glyph, shadowColor));
    return result;
}

QImage CreateDisabledBitmap(const QImage &bitmap, const QColor &transparentColor)
{
    const QPalette palette = QGuiApplication::palette();
    return CreateDisabledBitmapEx(bitmap, transparentColor, palette.color(QPalette::Button), true,
                                  palette.color(QPalette::Dark), palette.color(QPalette::Light));
}

void ImageListDrawDisabled(const QList<QImage> &images, QPainter &painter, int x, int y, int index,
                           const QColor &shadowColor, const QColor &highlightColor, bool highlight)
{
    if (index < 0 || index >= images.size())
        return;
    const QImage &image = images.at(index);
    // The image's own alpha gives the shape here; no colour is keyed out, so a fully opaque image
    // becomes a solid rectangle.
    if (highlight)
        painter.drawImage(x + 1, y + 1, shapeIn(image, highlightColor));
    painter.drawImage(x, y, shapeIn(image, shadowColor));
}

QImage CreateTwoColorsBrushPattern(const QColor &color1, const QColor &color2)
{
    QImage pattern(8, 8, QImage::Format_RGB32);
    // The pixel at (0, 0) takes color2 and the one at (1, 0) takes color1. The size is even, so
    // the pattern joins without a seam when tiled.
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixelColor(x, y, x % 2 == y % 2 ? color2 : color1);
    return pattern;
}

QString MinimizeText(const QString &text, const QFontMetrics &metrics, int maxWidth)
{
    if (metrics.horizontalAdvance(text) <= maxWidth)
        return text;
    const QString ellipsis = QStringLiteral("...");
    // A 10-character text is tried first with 8 characters and the dots. A text of one or two
    // characters skips the loop and gives the dots alone, even where they are wider than maxWidth.
    for (qsizetype kept = text.size() - 2; kept > 0; --kept) {
        const QString shortened = text.left(kept) + ellipsis;
        if (metrics.horizontalAdvance(shortened) <= maxWidth)
            return shortened;
    }
    return ellipsis;
}

bool IsForegroundTask()
{
    const QCoreApplication *application = QCoreApplication::instance();
    // The thread is compared first, so activeWindow is asked only from the window thread.
    return application && QThread::currentThread() == application->thread() && QApplication::activeWindow() != nullptr;
}

CommandLine SplitCommandLine(QStringView commandLine)
{
    qsizetype pos = 0;
    CommandLine result;
    result.program = nextParameter(commandLine, pos);
    QStringList parameters;
    // nextParameter answers empty only at the end of the line, which makes it a sound stop. It
    // drops the quotes, so they are put back around a parameter with a blank: app "a b" c gives
    // the program app and the parameters "a b" c.
    for (QString parameter = nextParameter(commandLine, pos); !parameter.isEmpty();
         parameter = nextParameter(commandLine, pos))
        parameters += parameter.contains(u' ') ? u'"' + parameter + u'"' : parameter;
    result.parameters = parameters.join(u' ');
    return result;
}

} // namespace QNVCLUtils
