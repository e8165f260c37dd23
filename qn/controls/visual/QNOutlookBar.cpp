/*
 * Builds an accordion of captioned headers holding icon buttons. The bar keeps the header list and
 * the active header, and HeaderRect turns these into the geometry that ArrangeHeaders applies. A
 * header draws its caption strip and background in Render, places its scroll buttons and buttons
 * at paint time, and funnels settings, gradient and scroll events through ApplySettings. Settings
 * and gradient objects only store values and emit changed. Parent links decide membership: buttons
 * find their header and headers their bar through parentWidget(), so lists must be updated around
 * each setParent.
 */
#include "qn/controls/visual/QNOutlookBar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace {

// Windows' MulDiv: a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c)
{
    // A zero divisor answers -1, as the Windows function does, so callers that may pass zero steps
    // have to test for it themselves.
    if (c == 0)
        return -1;
    // The product is formed in 64 bits because two large ints would overflow 32. Sign and
    // magnitude are handled apart so that the rounding is symmetric: 7 * 1 / 2 gives (7 + 1) / 2 =
    // 4, and -7 * 1 / 2 gives -4.
    const qint64 product = qint64(a) * b;
    const qint64 half = std::abs(qint64(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const qint64 magnitude = (std::abs(product) + half) / std::abs(qint64(c));
    return int(negative ? -magnitude : magnitude);
}

// Read from the application palette at each call, so painting code that calls it picks up a
// palette change at the next repaint.
QColor btnHighlight()
{
    return QApplication::palette().color(QPalette::Light);
}
QColor btnShadow()
{
    return QApplication::palette().color(QPalette::Dark);
}
QColor btnFace()
{
    return QApplication::palette().color(QPalette::Button);
}

// A one-pixel frame line (top-left / bottom-right colours); moves rect inwards.
void frameLine(QPainter &painter, QRect &rect, const QColor &topLeft, const QColor &bottomRight)
{
    // Nested frames shrink the rectangle by two pixels per ring in each direction, so a small one
    // runs out; from then on nothing more is drawn.
    if (rect.isEmpty())
        return;
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // Drawn second on purpose: the bottom-left and top-right corner pixels belong to both pairs of
    // lines, and the bottom-right colour wins there.
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    rect.adjust(1, 1, -1, -1);
}

// Draws width rings, one inside the other, and leaves the remaining interior in rect for the
// caller to fill. A 120 x 20 rectangle with width 2 comes back as 116 x 16. A cut other than
// bvLowered is drawn raised, so callers test for bvNone first.
void frame(QPainter &painter, QRect &rect, TBevelCut cut, int width)
{
    for (int i = 0; i < width; ++i) {
        if (cut == bvLowered)
            frameLine(painter, rect, btnShadow(), btnHighlight());
        else
            frameLine(painter, rect, btnHighlight(), btnShadow());
    }
}

// Raised outer or sunken inner one-pixel edge around a rectangle.
void edge(QPainter &painter, QRect rect, bool sunken)
{
    // The rectangle is passed by value, so unlike frame the caller's copy keeps its size.
    if (sunken)
        frameLine(painter, rect, btnShadow(), btnHighlight());
    else
        frameLine(painter, rect, btnHighlight(), btnShadow());
}

// The merge and erase modes combine the bits of the bitmap with what is already painted, so their
// result depends on the background below. bcSrcCopy leaves the switch and simply replaces the
// background.
QPainter::CompositionMode rasterMode(TBitmapCopy copy)
{
    switch (copy) {
    case bcMergeCopy:
        return QPainter::RasterOp_SourceAndDestination;
    case bcMergePaint:
        return QPainter::RasterOp_NotSourceOrDestination;
    case bcSrcErase:
        return QPainter::RasterOp_SourceAndNotDestination;
    case bcSrcPaint:
        return QPainter::RasterOp_SourceOrDestination;
    case bcSrcCopy:
        break;
    }
    return QPainter::CompositionMode_Source;
}

// The image stamped in one colour through its mask (alpha).
QImage shadowOf(const QImage &image, const QColor &color)
{
    // Works on a converted copy, so the caller's image keeps its colours. SourceIn scales the fill
    // by the alpha already present: transparent pixels stay transparent and soft edges stay soft.
    QImage shadow = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&shadow);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(shadow.rect(), color);
    return shadow;
}

} // namespace

// --- TQNXPSettings

void TQNXPSettings::set(QColor &field, const QColor &value)
{
    // Equal values return without a signal. A changed signal travels through the owning
    // THeaderSettings to ApplySettings, which can lay out buttons again, so repeated sets should
    // cost nothing.
    if (field == value)
        return;
    field = value;
    emit changed();
}

void TQNXPSettings::SetButtonShadow(bool on)
{
    if (m_buttonShadow == on)
        return;
    m_buttonShadow = on;
    emit changed();
}

// --- THeaderSettings

THeaderSettings::THeaderSettings(const QFont &font, QObject *parent)
    : QObject(parent)
    , m_buttonFont(font)
    , m_headerColor(btnFace())
    , m_headerFont(font)
    , m_highlightFont(font)
    , m_xp(new TQNXPSettings(this))
{
    // The nested settings object reports through this one, so listeners need a single connection
    // and a new border colour counts like a change of any direct setting.
    connect(m_xp, &TQNXPSettings::changed, this, &THeaderSettings::changed);
}

// Shared path of the setters: compare, store, then announce. The value is stored before the signal
// because the connected slots read it back through the getters while the signal is being
// delivered.
template<typename T>
void THeaderSettings::set(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void THeaderSettings::SetAlignment(Qt::Alignment alignment)
{
    set(m_alignment, alignment);
}
void THeaderSettings::SetAutoScroll(bool on)
{
    set(m_autoScroll, on);
}
void THeaderSettings::SetBevelInner(TBevelCut cut)
{
    set(m_bevelInner, cut);
}
void THeaderSettings::SetBevelOuter(TBevelCut cut)
{
    set(m_bevelOuter, cut);
}
void THeaderSettings::SetBevelWidth(int width)
{
    set(m_bevelWidth, width);
}
void THeaderSettings::SetButtonFont(const QFont &font)
{
    set(m_buttonFont, font);
}
void THeaderSettings::SetButtonStyle(TButtonStyle style)
{
    set(m_buttonStyle, style);
}
void THeaderSettings::SetHeaderColor(const QColor &color)
{
    set(m_headerColor, color);
}
void THeaderSettings::SetHeaderFont(const QFont &font)
{
    set(m_headerFont, font);
}
void THeaderSettings::SetHighlightFont(const QFont &font)
{
    set(m_highlightFont, font);
}
void THeaderSettings::SetKeySupport(bool on)
{
    set(m_keySupport, on);
}
void THeaderSettings::SetLayout(TGlyphLayout layout)
{
    set(m_layout, layout);
}
void THeaderSettings::SetViewStyle(TViewStyle style)
{
    set(m_viewStyle, style);
}

// The index is 1-based: 1 to 3 read m_sizes[0] to m_sizes[2]. Other values, such as 0 or 4, answer
// -1.
int THeaderSettings::Size(int index) const
{
    return index >= 1 && index <= 3 ? m_sizes[index - 1] : -1;
}

// An index outside 1 to 3 is ignored and sends no signal.
void THeaderSettings::SetSize(int index, int value)
{
    if (index >= 1 && index <= 3)
        set(m_sizes[index - 1], value);
}

// Takes over the look of the caption strip: alignment, bevels, header colour and the header and
// highlight fonts. Button font and style, sizes, view style, key support and the XP colours keep
// their present values.
void THeaderSettings::Assign(const THeaderSettings &source)
{
    QSignalBlocker blocker(this);
    m_alignment = source.m_alignment;
    m_bevelInner = source.m_bevelInner;
    m_bevelOuter = source.m_bevelOuter;
    m_bevelWidth = source.m_bevelWidth;
    m_headerColor = source.m_headerColor;
    m_headerFont = source.m_headerFont;
    m_highlightFont = source.m_highlightFont;
    // Signals must be released before the emit, since a blocked object drops them. Listeners get
    // one changed for the whole copy, even when no value differed.
    blocker.unblock();
    emit changed();
}

// --- TGradient

void TGradient::SetStartColor(const QColor &color)
{
    // The comma keeps the store and the signal in one statement, so both depend on the test.
    // Splitting it in two without braces would emit on each call.
    if (m_start != color)
        m_start = color, emit changed();
}

void TGradient::SetEndColor(const QColor &color)
{
    if (m_end != color)
        m_end = color, emit changed();
}

void TGradient::SetGradientType(TGradientType type)
{
    if (m_type != type)
        m_type = type, emit changed();
}

void TGradient::SetBackStyle(TBackStyle style)
{
    if (m_backStyle != style)
        m_backStyle = style, emit changed();
}

// The fields are copied directly instead of through the setters, so listeners repaint once and not
// up to four times with a half-copied gradient.
void TGradient::Assign(const TGradient &source)
{
    m_start = source.m_start;
    m_end = source.m_end;
    m_type = source.m_type;
    m_backStyle = source.m_backStyle;
    emit changed();
}

void TGradient::PaintGradient(QPainter &painter, const QRect &rect) const
{
    if (rect.isEmpty())
        return;
    const int start[3] = { m_start.red(), m_start.green(), m_start.blue() };
    const int range[3] = { m_end.red() - start[0], m_end.green() - start[1], m_end.blue() - start[2] };
    // Linear blend per channel: start plus the i-th part of the range. With red running from 10 to
    // 110 over 255 steps, i = 128 adds mulDiv(128, 100, 255) = 50 and gives 60. Zero steps occur
    // when a centre gradient is one pixel wide or high; the end colour is used then, avoiding
    // mulDiv's -1.
    const auto colorAt = [&](int i, int steps) {
        if (steps == 0)
            return m_end;
        return QColor((start[0] + mulDiv(i, range[0], steps)) & 0xFF, (start[1] + mulDiv(i, range[1], steps)) & 0xFF,
                      (start[2] + mulDiv(i, range[2], steps)) & 0xFF);
    };
    const int left = rect.left(), top = rect.top(), width = rect.width(), height = rect.height();
    const int right = left + width, bottom = top + height;
    switch (m_type) {
    case gtl2r:
        for (int i = 0; i < 256; ++i) {
            // Each strip starts where the previous one ended, so rounding leaves no gaps, and
            // strip 255 ends exactly at the full width. In an area 100 wide, strip 0 spans 0 to 0
            // and paints nothing, while strip 1 spans 0 to 1. Colours are divided by 255 instead
            // of 256 so that the last strip has the exact end colour.
            const int x0 = left + mulDiv(i, width, 256), x1 = left + mulDiv(i + 1, width, 256);
            painter.fillRect(QRect(x0, top, x1 - x0, height), colorAt(i, 255));
        }
        break;
    case gtt2b:
        for (int i = 0; i < 256; ++i) {
            const int y0 = top + mulDiv(i, height, 256), y1 = top + mulDiv(i + 1, height, 256);
            painter.fillRect(QRect(left, y0, width, y1 - y0), colorAt(i, 255));
        }
        break;
    case gts2c: {
        const int half = width / 2;
        // Single columns are painted inwards from both sides. The loop includes half: at width 11
        // the last pass hits the middle column 5 twice, and at width 10 it repaints columns 5 and
        // 4 in the end colour.
        for (int i = 0; i <= half; ++i) {
            const QColor color = colorAt(i, half);
            painter.fillRect(QRect(left + i, top, 1, height), color);
            painter.fillRect(QRect(right - 1 - i, top, 1, height), color);
        }
        break;
    }
    case gttb2c: {
        const int half = height / 2;
        // Each pass fills a band one row further in at both ends and overpaints the middle of the
        // one before, so only its outer rows remain. With height 10, pass 1 covers rows 1 to 8 and
        // pass 5 has no height; with height 11, pass 5 fills the middle row.
        for (int i = 0; i <= half; ++i) {
            const QColor color = colorAt(i, half);
            painter.fillRect(QRect(left, top + i, width, bottom - 2 * i - top), color);
        }
        break;
    }
    }
}

// --- TScrollButton

TScrollButton::TScrollButton(QWidget *parent)
    : TQNSpeedButton(parent)
{
    // Starts hidden; the header shows it from PlaceScrollButtons once there is something to scroll
    // to. The glyph is set directly because SetArrowStyle draws a new one only when the style
    // changes.
    resize(11, 10);
    setGlyph(ArrowGlyph(asUp));
    hide();
}

void TScrollButton::SetArrowStyle(TArrowStyle style)
{
    if (m_arrowStyle == style)
        return;
    m_arrowStyle = style;
    setGlyph(ArrowGlyph(style));
}

QImage TScrollButton::ArrowGlyph(TArrowStyle style)
{
    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Rows of 1, 3 and 5 pixels, then a blank row (upside down for asDown).
    for (int row = 0; row < 3; ++row) {
        // Row 0 is the tip. For asUp it lies at y = 0; otherwise 2 - row puts it at y = 2 with the
        // five-pixel row on top. In row 1 the loop fills x from 1 to 3, which keeps the arrow
        // centred on column 2.
        const int y = style == asUp ? row : 2 - row;
        for (int x = 2 - row; x <= 2 + row; ++x)
            image.setPixelColor(x, y, Qt::black);
    }
    return image;
}

// --- TOutlookButton

TOutlookButton::TOutlookButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_color(btnFace())
{
    resize(60, 60);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // The entry clicked last is the active one, marked until another is.
    setCheckable(true);
    // Exclusivity works among siblings with the same parent, so each header has its own marked
    // entry.
    setAutoExclusive(true);
    // A button constructed with a header as parent enters that header's list by itself, at the
    // end. CreateButton relies on this and does not append it again.
    if (TQNOutlookBarHeader *header = Header())
        header->m_buttons.append(this);
}

TOutlookButton::~TOutlookButton()
{
    // The parent link is still in place here, since QWidget's destructor has not run yet. Removing
    // the entry keeps the header from holding a dangling pointer.
    if (TQNOutlookBarHeader *header = Header())
        header->removeButton(this);
}

// The header is looked up from the parent each time and not stored, so reparenting takes effect at
// once. It is null for a button placed elsewhere, which callers have to handle.
TQNOutlookBarHeader *TOutlookButton::Header() const
{
    return qobject_cast<TQNOutlookBarHeader *>(parentWidget());
}

void TOutlookButton::SetAction(QAction *action)
{
    if (m_action == action)
        return;
    if (m_action)
        disconnect(m_action, nullptr, this, nullptr);
    m_action = action;
    if (!action)
        return;
    setText(action->text());
    setEnabled(action->isEnabled());
    setToolTip(action->toolTip());
    setVisible(action->isVisible());
    // Keeps the values just taken over. followAction compares the button with them later to tell
    // an untouched property from one set by hand.
    m_actionText = action->text();
    m_actionEnabled = action->isEnabled();
    m_actionVisible = action->isVisible();
    m_actionHint = action->toolTip();
    connect(action, &QAction::changed, this, &TOutlookButton::followAction);
    connect(this, &QAbstractButton::clicked, action, [action] { action->trigger(); });
}

// Suppose action and button both say "Open" and the button's text is then set to "Open file". When
// the action changes to "Load", the texts differ and the button keeps its own. The four properties
// are decided separately, so the button may still follow the action's enabled state.
void TOutlookButton::followAction()
{
    // A property follows the action only while the button still shows the action's value.
    if (text() == m_actionText)
        setText(m_action->text());
    if (isEnabled() == m_actionEnabled)
        setEnabled(m_action->isEnabled());
    if (toolTip() == m_actionHint)
        setToolTip(m_action->toolTip());
    // isHidden() is used because isVisible() is also false while a parent is hidden, which would
    // make the button look as if it had been changed by hand.
    if (!isHidden() == m_actionVisible)
        setVisible(m_action->isVisible());
    // The remembered values move on only after the four comparisons; refreshing them earlier would
    // compare the button with the action's new state.
    m_actionText = m_action->text();
    m_actionEnabled = m_action->isEnabled();
    m_actionVisible = m_action->isVisible();
    m_actionHint = m_action->toolTip();
}

void TOutlookButton::SetAutoSize(bool on)
{
    if (m_autoSize == on)
        return;
    m_autoSize = on;
    if (TQNOutlookBarHeader *header = Header())
        header->ApplySettings(header->m_settings);
}

void TOutlookButton::SetButtonStyle(TButtonStyle style)
{
    if (m_buttonStyle != style)
        m_buttonStyle = style, update();
}

// The position in the header's list, which is also the order from top to bottom that SortButtons
// uses. Without a header the answer is 0, the same as for a first button.
int TOutlookButton::ButtonIndex() const
{
    TQNOutlookBarHeader *header = Header();
    return header ? int(header->m_buttons.indexOf(const_cast<TOutlookButton *>(this))) : 0;
}

void TOutlookButton::SetButtonIndex(int index)
{
    if (TQNOutlookBarHeader *header = Header())
        header->moveButton(this, index);
}

void TOutlookButton::SetImageIndex(int index)
{
    if (m_imageIndex != index)
        m_imageIndex = index, update();
}

void TOutlookButton::SetLargeImages(const QList<QImage> &images)
{
    m_largeImages = images;
    update();
}

void TOutlookButton::SetSmallImages(const QList<QImage> &images)
{
    m_smallImages = images;
    update();
}

void TOutlookButton::SetTransparent(bool on)
{
    if (m_transparent == on)
        return;
    m_transparent = on;
    TQNOutlookBarHeader *header = Header();
    if (header && header->AutoSort())
        header->SortButtons();
    update();
}

void TOutlookButton::SetColor(const QColor &color)
{
    if (m_color != color)
        m_color = color, update();
}

void TOutlookButton::SetSize(const QSize &size)
{
    // Sizes of an auto-sized button belong to the header. Outside calls are ignored, and
    // ApplySettings raises m_resizing around its own calls to get through.
    if (m_autoSize && !m_resizing)
        return;
    resize(size);
}

void TOutlookButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hot = true;
    update();
}

void TOutlookButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hot = false;
    // A button left while held down would otherwise keep its pressed look.
    setDown(false);
    update();
}

void TOutlookButton::keyPressEvent(QKeyEvent *event)
{
    // The keys are consumed here. If they went on to the parent, the header would take the same
    // Return or Enter as a request to activate itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TOutlookButton::paintEvent(QPaintEvent *)
{
    TQNOutlookBarHeader *header = Header();
    TQNOutlookBar *bar = header ? header->Bar() : nullptr;
    THeaderSettings *settings = nullptr;
    QFont font = this->font();
    // Chooses whose settings rule: the bar's when it has CommonStyle, else the header's own. A
    // header with CommonStyle outside a bar supplies only the font. In that case, and for a button
    // with no header, settings stays null and the plain vsNormal look is drawn with no XP colours.
    if (bar && bar->CommonStyle()) {
        settings = bar->HeaderSettings();
        font = settings->ButtonFont();
    } else if (header) {
        if (!header->CommonStyle()) {
            settings = header->HeaderSettings();
        } else {
            font = header->HeaderSettings()->ButtonFont();
            if (bar)
                settings = header->HeaderSettings();
        }
    }
    const bool pressed = isDown();
    const bool hot = m_hot;

    QImage buffer(size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&buffer);
    if (m_transparent && header) {
        // Transparency is made by rendering the whole header off screen and copying the part under
        // the button. A 60 x 60 button at (30, 50) takes columns 30 to 89 and rows 50 to 109. Each
        // repaint of a transparent button therefore costs a full header render.
        QImage back(header->size(), QImage::Format_ARGB32_Premultiplied);
        QPainter backPainter(&back);
        header->Render(backPainter);
        backPainter.end();
        painter.drawImage(QPoint(0, 0), back, geometry());
    } else {
        painter.fillRect(rect(), m_color);
    }
    const QColor textColor = palette().color(isChecked() ? QPalette::HighlightedText : QPalette::ButtonText);
    // The marked entry is filled with the highlight colour over the background, so it looks solid
    // even when the button is transparent.
    if (isChecked())
        painter.fillRect(rect(), palette().color(QPalette::Highlight));
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const TViewStyle style = settings ? settings->ViewStyle() : vsNormal;
    const bool xp = settings && (style == vsWindowsXP || style == vsWindows2000);
    const QColor border = settings ? settings->XPSettings()->Border() : QColor();
    const QColor background = settings ? settings->XPSettings()->Background() : QColor();
    const auto xpFrame = [&](const QRect &r) {
        painter.fillRect(r, border);
        painter.fillRect(r.adjusted(1, 1, -1, -1), background);
    };
    // Lifts a hot image one pixel up and left, with the shadow, if wanted, at the original spot.
    // It reads settings without a test, so it may be called only where xp is true.
    const auto drawShadowed = [&](const QImage &image, const QPoint &at) {
        if (settings->XPSettings()->ButtonShadow())
            painter.drawImage(at, shadowOf(image, settings->XPSettings()->Shadow()));
        painter.drawImage(at - QPoint(1, 1), image);
    };

    if (m_buttonStyle == bsLarge) {
        const int textHeight = metrics.height();
        const bool hasImage = !m_largeImages.isEmpty() && m_imageIndex >= 0 && m_imageIndex < m_largeImages.size();
        QRect imageRect = rect();
        // The first image's size places the picture for each index, so the list is expected to
        // hold images of one size. In a button 60 wide, a 32-pixel image starts at x = (60 - 32) /
        // 2 = 14, y = 4.
        if (!m_largeImages.isEmpty() && !m_largeImages.first().isNull()) {
            const QSize imageSize = m_largeImages.first().size();
            imageRect = QRect(QPoint((width() - imageSize.width()) / 2, 4), imageSize);
        }
        // The image position is taken before imageRect changes. From here on imageRect is only the
        // frame: two pixels outside the image for vsNormal, the whole button for the other styles,
        // and the image's own edge without settings.
        const QPoint p = imageRect.topLeft();
        if (settings)
            imageRect = style == vsNormal ? imageRect.adjusted(-2, -2, 2, 2) : rect();
        const QImage image = hasImage ? m_largeImages.at(m_imageIndex) : QImage();
        if (!xp) {
            if (pressed)
                edge(painter, imageRect, true);
            else if (hot)
                edge(painter, imageRect, false);
            if (hasImage)
                painter.drawImage(pressed ? p + QPoint(1, 1) : p, image);
        } else {
            if (pressed || hot)
                xpFrame(imageRect);
            if (hasImage) {
                if (pressed)
                    painter.drawImage(p, image);
                else if (hot)
                    drawShadowed(image, p);
                else
                    painter.drawImage(p, image);
            }
        }
        painter.setPen(textColor);
        // The caption gets the bottom strip: with height 60 and a text height of 15 it starts at y
        // = 43. Text wider than the strip is not clipped to it.
        const QRect caption(0, height() - textHeight - 2, width(), textHeight + 2);
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip | Qt::TextExpandTabs, text());
    } else {
        QRect area = rect();
        const bool hasImage = !m_smallImages.isEmpty() && m_imageIndex >= 0 && m_imageIndex < m_smallImages.size();
        const QImage image = hasImage ? m_smallImages.at(m_imageIndex) : QImage();
        QPoint q;
        if (hasImage) {
            q = QPoint(2, (height() - image.height()) / 2);
            // The image area is the image width plus two pixels on either side. A 16-pixel image
            // gives x from 0 to 19. Without an image the area stays the whole button, and the edge
            // then goes around all of it.
            area.setRight(image.width() + 4 - 1);
        }
        if (!xp) {
            const QRect edgeRect = settings && (style == vsBig || style == vsAdvanced) ? rect() : area;
            if (pressed) {
                if (hasImage)
                    painter.drawImage(q + QPoint(1, 1), image);
                edge(painter, edgeRect, true);
            } else {
                if (hasImage)
                    painter.drawImage(q, image);
                if (hot)
                    edge(painter, edgeRect, false);
            }
        } else {
            // Moves the resting position by one pixel, which drawShadowed takes back for a hot
            // image: the shadow then lies where the resting image was.
            q += QPoint(1, 1);
            if (pressed || hot)
                xpFrame(rect());
            if (hasImage) {
                if (pressed)
                    painter.drawImage(q, image);
                else if (hot)
                    drawShadowed(image, q);
                else
                    painter.drawImage(q, image);
            }
        }
        // The caption runs from the image's area to the right edge.
        QRect caption = rect();
        if (!m_smallImages.isEmpty() || !settings)
            caption.setLeft(hasImage ? area.right() + 1 : 0);
        // Two pixels of air before the text. With a 16-pixel image the caption starts at 20 + 2 =
        // 22, without one at 2.
        caption.setLeft(caption.left() + 2);
        if (pressed && (style == vsBig || style == vsAdvanced))
            caption.translate(1, 1);
        painter.setPen(textColor);
        painter.drawText(caption,
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextExpandTabs | Qt::TextWordWrap,
                         text());
    }
    // Drawing has to be finished before the buffer serves as the source for the screen.
    painter.end();
    QPainter screen(this);
    screen.drawImage(0, 0, buffer);
    // The dotted focus frame goes on top of the finished picture, and is left out under the
    // pointer, where the hot look already marks the button.
    if (hasFocus() && !hot) {
        screen.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        screen.setBrush(Qt::NoBrush);
        screen.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

// --- TQNOutlookBarHeader

TQNOutlookBarHeader::TQNOutlookBarHeader(QWidget *parent)
    : QWidget(parent)
    , m_gradient(new TGradient(this))
    , m_settings(new THeaderSettings(font(), this))
    , m_upButton(new TScrollButton(this))
    , m_downButton(new TScrollButton(this))
{
    // Without tracking, move events arrive only while a mouse button is held, and mouseMoveEvent
    // could not follow the pointer on and off the caption.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    m_upButton->setObjectName(QStringLiteral("btnScrollUp"));
    m_downButton->setObjectName(QStringLiteral("btnScrollDown"));
    m_downButton->SetArrowStyle(asDown);
    // Each source passes itself as the sender, by which ApplySettings tells a scroll step from a
    // settings change or a plain repaint.
    connect(m_upButton, &QAbstractButton::clicked, this, [this] { ApplySettings(m_upButton); });
    connect(m_downButton, &QAbstractButton::clicked, this, [this] { ApplySettings(m_downButton); });
    connect(m_settings, &THeaderSettings::changed, this, [this] { ApplySettings(m_settings); });
    connect(m_gradient, &TGradient::changed, this, [this] { ApplySettings(m_gradient); });
    // A header built as a child of a bar registers itself here, so CreateHeader does not call
    // attach.
    if (TQNOutlookBar *bar = Bar())
        bar->attach(this);
}

TQNOutlookBarHeader::~TQNOutlookBarHeader()
{
    // Buttons are children: forget them first so their destructors find no list.
    for (TOutlookButton *button : std::as_const(m_buttons))
        button->setParent(nullptr), delete button;
    m_buttons.clear();
    // Runs while the parent link still works. The bar drops its pointers to this header and,
    // unless it is being destroyed itself, closes the gap.
    if (TQNOutlookBar *bar = Bar())
        bar->detach(this);
}

TQNOutlookBar *TQNOutlookBarHeader::Bar() const
{
    return qobject_cast<TQNOutlookBar *>(parentWidget());
}

// The settings that count for drawing the caption and for key support: the bar's when it has
// CommonStyle, otherwise the header's own.
THeaderSettings *TQNOutlookBarHeader::EffectiveSettings() const
{
    TQNOutlookBar *bar = Bar();
    return bar && bar->CommonStyle() ? bar->HeaderSettings() : m_settings;
}

int TQNOutlookBarHeader::HeaderHeight() const
{
    TQNOutlookBar *bar = Bar();
    return bar ? bar->HeaderHeight() : StandaloneHeaderHeight;
}

void TQNOutlookBarHeader::setVisible(bool visible)
{
    // show() and hide() both end up here. The explicit hidden flag is compared, not actual
    // visibility, so the signals also work before the bar is on screen and a repeated show() sends
    // nothing.
    const bool wasHidden = isHidden();
    QWidget::setVisible(visible);
    if (wasHidden == isHidden())
        return;
    if (isHidden())
        emit hidden();
    else
        emit shown();
    if (TQNOutlookBar *bar = Bar()) {
        // Hidden headers take no room, so the others have to move up or down.
        bar->ArrangeHeaders();
        bar->update();
    }
}

void TQNOutlookBarHeader::SetAutoSort(bool on)
{
    if (m_autoSort == on)
        return;
    m_autoSort = on;
    if (on)
        SortButtons();
}

void TQNOutlookBarHeader::SetBitmap(const QImage &bitmap)
{
    m_bitmap = bitmap;
    ApplySettings(this);
}

void TQNOutlookBarHeader::SetBitmapCopy(TBitmapCopy copy)
{
    if (m_bitmapCopy != copy)
        m_bitmapCopy = copy, update();
}

void TQNOutlookBarHeader::SetCommonStyle(bool on)
{
    if (m_commonStyle != on)
        m_commonStyle = on, update();
}

void TQNOutlookBarHeader::SetFirstButtonTop(int top)
{
    if (m_firstButtonTop == top)
        return;
    m_firstButtonTop = top;
    if (m_autoSort)
        SortButtons();
}

int TQNOutlookBarHeader::HeaderIndex() const
{
    TQNOutlookBar *bar = Bar();
    return bar ? int(bar->m_headers.indexOf(const_cast<TQNOutlookBarHeader *>(this))) : 0;
}

void TQNOutlookBarHeader::SetHeaderIndex(int index)
{
    TQNOutlookBar *bar = Bar();
    // Out-of-range and unchanged positions are ignored, as is a header without a bar.
    if (!bar || index == HeaderIndex() || index < 0 || index >= bar->m_headers.size())
        return;
    bar->m_headers.move(HeaderIndex(), index);
    bar->ArrangeHeaders();
}

void TQNOutlookBarHeader::SetImageIndex(int index)
{
    if (m_imageIndex == index)
        return;
    m_imageIndex = index;
    update();
    if (TQNOutlookBar *bar = Bar())
        bar->update();
}

void TQNOutlookBarHeader::SetCaption(const QString &caption)
{
    if (m_caption != caption)
        m_caption = caption, update();
}

void TQNOutlookBarHeader::SetColor(const QColor &color)
{
    if (m_color != color)
        m_color = color, update();
}

TOutlookButton *TQNOutlookBarHeader::CreateButton(const QString &caption)
{
    auto *button = new TOutlookButton(this);
    button->SetCaption(caption);
    button->show();
    // The constructor has already put the button in the list, so this call gives it its font,
    // style and size and, with AutoSort, its place.
    ApplySettings(EffectiveSettings());
    return button;
}

void TQNOutlookBarHeader::AddButton(TOutlookButton *button)
{
    // The old header is found through the parent, so the button must leave its list before
    // setParent. A button that already belongs here moves to the end of the list.
    if (TQNOutlookBarHeader *old = button->Header())
        old->removeButton(button);
    button->setParent(this);
    m_buttons.append(button);
    // setParent hides a widget, so it has to be shown again.
    button->show();
    ApplySettings(EffectiveSettings());
}

void TQNOutlookBarHeader::DeleteButton(int index)
{
    // The button's destructor takes it out of the list. A bad index yields null, and deleting null
    // does nothing.
    delete GetButtonByIndex(index);
}

TOutlookButton *TQNOutlookBarHeader::GetButtonByIndex(int index) const
{
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

void TQNOutlookBarHeader::moveButton(TOutlookButton *button, int index)
{
    const int from = int(m_buttons.indexOf(button));
    if (from < 0 || index == from || index < 0 || index >= m_buttons.size())
        return;
    m_buttons.move(from, index);
    if (m_autoSort)
        SortButtons();
}

void TQNOutlookBarHeader::removeButton(TOutlookButton *button)
{
    m_buttons.removeOne(button);
    // The gap is closed at the repaint, because paintEvent sorts again when AutoSort is on.
    update();
}

void TQNOutlookBarHeader::SortButtons()
{
    // Sent before the veto is asked for, so it announces an attempt and not a finished sort. The
    // callback may turn canSort off, and a header outside a bar is not sorted at all.
    emit sorting();
    bool canSort = true;
    if (m_onCanSort)
        m_onCanSort(this, canSort);
    if (!canSort || !Bar())
        return;
    int y = HeaderHeight() + m_firstButtonTop;
    // The first button must clear the up button, whether or not that is showing. With a header
    // height of 20 the up button ends at 21 + 10 = 31, so a start at y = 25 is moved to 32.
    const int upBottom = m_upButton->y() + m_upButton->height();
    if (y < upBottom)
        y = upBottom + 1;
    for (int i = 0; i < m_buttons.size(); ++i) {
        TOutlookButton *button = m_buttons.at(i);
        if (button->isHidden())
            continue;
        if (i < m_firstVisible) {
            // Entries scrolled past the top are parked far above the client area instead of being
            // hidden, because hiding would change the state that isHidden() reports here and in
            // followAction.
            button->move(button->x(), -500);
            continue;
        }
        const int left = button->ButtonStyle() == bsLarge ? (width() - button->width()) / 2 : 2;
        // A button has to fit completely above the down button's row. One that does not is parked
        // 1000 pixels lower, and since y keeps growing the ones after it are parked too.
        // IsDownButtonNeed later recognises the overflow by that position.
        if (height() - m_downButton->height() < y + button->height()) {
            button->move(left, y + 1000);
        } else {
            button->move(left, y);
            m_lastVisible = i;
        }
        y += button->height() + 2;
    }
}

bool TQNOutlookBarHeader::IsUpButtonNeed() const
{
    return m_firstVisible > 0;
}

bool TQNOutlookBarHeader::IsDownButtonNeed() const
{
    // Judges by where the last sort left the last button, so the answer is only as fresh as the
    // latest SortButtons.
    const TOutlookButton *last = m_buttons.isEmpty() ? nullptr : m_buttons.last();
    return last && last->y() + last->height() > height();
}

bool TQNOutlookBarHeader::CanFocus() const
{
    // Inside a bar key support decides; a header on its own takes the focus whenever it is enabled
    // and visible.
    return Bar() ? EffectiveSettings()->KeySupport() : isEnabled() && isVisible();
}

void TQNOutlookBarHeader::ApplySettings(QObject *sender)
{
    // A scroll step only moves the index of the first shown button and sorts again; it skips the
    // general restyling below.
    if (sender == m_upButton || sender == m_downButton) {
        if (sender == m_upButton)
            m_firstVisible = qMax(0, m_firstVisible - 1);
        else
            m_firstVisible = qMin(int(m_buttons.size()) - 1, m_firstVisible + 1);
        // With no buttons the minimum above yields -1, which this lifts back to 0.
        m_firstVisible = qMax(0, m_firstVisible);
        emit scrolled();
        if (m_autoSort)
            SortButtons();
        return;
    }
    if (auto *settings = qobject_cast<THeaderSettings *>(sender)) {
        TQNOutlookBar *bar = Bar();
        // While the bar's CommonStyle is on, a change to the header's own settings must not
        // restyle the buttons; it leads only to the repaint at the end.
        if (!(settings == m_settings && bar && bar->CommonStyle())) {
            const Qt::FocusPolicy policy = settings->KeySupport() ? Qt::StrongFocus : Qt::NoFocus;
            setFocusPolicy(policy);
            for (TOutlookButton *button : std::as_const(m_buttons)) {
                button->setFocusPolicy(policy);
                if (!button->AutoSize())
                    continue;
                // Opens the guard in SetSize for the calls below; it has to be closed again after
                // them, or outside calls could resize an auto-sized button.
                button->m_resizing = true;
                button->setFont(settings->ButtonFont());
                if (settings->ButtonStyle() == bsSmall) {
                    button->SetButtonStyle(bsSmall);
                    button->SetSize({ width() - 4, settings->SmallHeight() });
                    button->move(2, button->y());
                } else {
                    button->SetButtonStyle(bsLarge);
                    // These two styles use the full width less two pixels on each side: in a
                    // header 120 wide, 116 from x = 2. The others centre LargeWidth, so a width of
                    // 60 starts at x = 30. The y position is kept here and is left to SortButtons.
                    if (settings->ViewStyle() == vsAdvanced || settings->ViewStyle() == vsWindows2000) {
                        button->SetSize({ width() - 4, settings->LargeHeight() });
                        button->move(2, button->y());
                    } else {
                        button->SetSize({ settings->LargeWidth(), settings->LargeHeight() });
                        button->move((width() - settings->LargeWidth()) / 2, button->y());
                    }
                }
                button->m_resizing = false;
            }
            if (m_autoSort)
                SortButtons();
        }
    }
    // Reached by each sender but the scroll buttons. The buttons are repainted as well, since
    // transparent ones show a copy of the header's background.
    update();
    for (TOutlookButton *button : std::as_const(m_buttons))
        button->update();
}

void TQNOutlookBarHeader::PlaceScrollButtons()
{
    const int headerHeight = HeaderHeight();
    const QRect client = rect();
    // Computed as top plus height because QRect::bottom() lies one pixel higher.
    const int clientBottom = client.top() + client.height();
    const int clientRight = client.left() + client.width();
    TQNOutlookBar *bar = Bar();
    m_upButton->setFlat(bar && bar->Flat());
    m_downButton->setFlat(bar && bar->Flat());
    m_upButton->move(clientRight - m_upButton->width() - 1, client.top() + headerHeight + 1);
    // The buttons fit only while the header is open. A collapsed one is just its caption strip, so
    // both are moved below its lower edge, where they are clipped away.
    if (clientBottom > client.top() + headerHeight && headerHeight < clientBottom - m_downButton->height() - 1) {
        m_downButton->move(clientRight - m_downButton->width() - 1, clientBottom - m_downButton->height() - 1);
    } else {
        m_upButton->move(m_upButton->x(), headerHeight + 100);
        m_downButton->move(m_downButton->x(), headerHeight + 100);
    }
    bool up = IsUpButtonNeed();
    bool down = IsDownButtonNeed();
    bool automatic = false;
    const THeaderSettings *settings = EffectiveSettings();
    // With AutoScroll off a callback may decide which buttons show. It can set automatic to hand
    // the decision back, and without a callback the computed need is used anyway.
    if (!settings->AutoScroll() && m_onCheckScroll)
        m_onCheckScroll(this, up, down, automatic);
    if (settings->AutoScroll() || automatic || !m_onCheckScroll) {
        up = IsUpButtonNeed();
        down = IsDownButtonNeed();
    }
    m_upButton->setVisible(up);
    m_downButton->setVisible(down);
    // Entries created later lie above older siblings, so the scroll buttons are brought to the
    // front again at each placement.
    m_upButton->raise();
    m_downButton->raise();
}

// Draws the caption strip and then the body below it. Both paintEvent and transparent buttons call
// it, with different painters, so it must not rely on painting to the widget itself.
void TQNOutlookBarHeader::Render(QPainter &painter)
{
    const THeaderSettings *settings = EffectiveSettings();
    TQNOutlookBar *bar = Bar();
    const bool hot = bar && bar->HotHeader() == this;
    const int headerHeight = HeaderHeight();
    int offset = 0;
    QRect r(0, 0, width(), qMin(headerHeight, height()));
    const bool pressedLook = m_captionPressed && bar && bar->ButtonDown();
    // A flat caption not under the pointer gets just a bottom line. r then loses that row so that
    // the fill does not cover the line.
    if (bar && bar->Flat() && !hot) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
        r.setBottom(r.bottom() - 1);
    } else if (pressedLook) {
        // offset follows the depth of the frames and later moves a centred glyph and the pressed
        // caption with them.
        offset = 2;
        frameLine(painter, r, btnHighlight(), btnShadow());
        frameLine(painter, r, btnShadow(), btnHighlight());
    } else {
        if (settings->BevelOuter() != bvNone) {
            ++offset;
            frame(painter, r, settings->BevelOuter(), settings->BevelWidth());
        }
        if (settings->BevelInner() != bvNone) {
            ++offset;
            frame(painter, r, settings->BevelInner(), m_settings->BevelWidth());
        }
    }
    // The frames have already shrunk r, so only their interior is filled.
    painter.fillRect(r, settings->HeaderColor());

    const QList<QImage> images = bar ? bar->Images() : QList<QImage>();
    const bool hasImage = m_imageIndex >= 0 && m_imageIndex < images.size();
    int glyphX = 0, glyphY = 0;
    QImage image;
    if (hasImage) {
        image = images.at(m_imageIndex);
        switch (settings->Layout()) {
        case glGlyphLeft:
            glyphX = r.left() + 2;
            break;
        case glGlyphRight:
            glyphX = r.left() + r.width() - image.width() - 2;
            break;
        case glGlyphCenter:
            // r is narrower than the header by the bevels, so the offset is added back: an inner
            // width of 116 with a 16-pixel image and offset 2 gives x = 52.
            glyphX = (r.width() - image.width()) / 2 + offset;
            break;
        }
        glyphY = (r.height() - image.height()) / 2 + offset;
        if (!m_onDrawHeader)
            painter.drawImage(glyphX, glyphY, image);
    }
    // A callback replaces the glyph and the caption text, but gets the computed glyph position.
    // Bevels and fill are already painted when it runs, and the focus frame follows on top.
    if (m_onDrawHeader)
        m_onDrawHeader(this, painter, r, glyphX, glyphY, m_imageIndex, m_caption);
    if (hasFocus()) {
        r.adjust(1, 1, -1, -1);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
    if (!m_onDrawHeader) {
        const QFont font = hot ? settings->HighlightFont() : settings->HeaderFont();
        painter.setFont(font);
        const int textHeight = QFontMetrics(font).height();
        QRect text = r;
        // Centres the line of text in r: with top 2, height 16 and text height 12, (2 + 2 + 16 -
        // 12) / 2 = 4.
        text.setTop((r.top() + r.top() + r.height() - textHeight) / 2);
        text.setHeight(textHeight);
        // The caption makes room for the glyph only when both are on the same side; with other
        // combinations it uses the full width.
        if (hasImage && settings->Layout() == glGlyphLeft && settings->Alignment() == Qt::AlignLeft)
            text.setLeft(text.left() + image.width() + 3);
        if (hasImage && settings->Layout() == glGlyphRight && settings->Alignment() == Qt::AlignRight)
            text.setRight(text.right() - image.width() - 4);
        if (pressedLook)
            text.setLeft(text.left() + offset / 2);
        const int flags = int(settings->Alignment()) | Qt::AlignVCenter | Qt::TextExpandTabs;
        if (bar && !bar->isEnabled()) {
            // A disabled bar gets an etched caption: a light copy one pixel down and right, then
            // the dark text over it.
            painter.setPen(btnHighlight());
            painter.drawText(text.translated(1, 1), flags, m_caption);
            painter.setPen(btnShadow());
        } else {
            painter.setPen(palette().color(QPalette::ButtonText));
        }
        painter.drawText(text, flags, m_caption);
    }
    // A collapsed header has no body. Otherwise a gradient takes precedence over a bitmap, and a
    // bitmap over the plain colour.
    if (headerHeight < height()) {
        const QRect area(0, headerHeight, width(), height() - headerHeight);
        if (m_gradient->BackStyle() == bsGradient) {
            m_gradient->PaintGradient(painter, area);
        } else if (m_bitmap.width() > 0 && m_bitmap.height() > 0) {
            painter.save();
            // This mode combines the bitmap with the background by AND, so the header's colour has
            // to be there first.
            if (m_bitmapCopy == bcMergeCopy)
                painter.fillRect(area, m_color);
            painter.setCompositionMode(rasterMode(m_bitmapCopy));
            // Tiles start at the top left of the body; those crossing the right or lower edge are
            // cut off by the paint device.
            for (int y = area.top(); y < height(); y += m_bitmap.height())
                for (int x = area.left(); x < width(); x += m_bitmap.width())
                    painter.drawImage(x, y, m_bitmap);
            painter.restore();
        } else {
            painter.fillRect(area, m_color);
        }
    }
}

void TQNOutlookBarHeader::paintEvent(QPaintEvent *)
{
    QImage buffer(size(), QImage::Format_ARGB32_Premultiplied);
    buffer.fill(m_color);
    QPainter painter(&buffer);
    Render(painter);
    painter.end();
    QPainter(this).drawImage(0, 0, buffer);
    // Placement is repeated at each paint, so an update() is enough to settle the children after a
    // resize or a removed button. The scroll buttons go first because SortButtons reads their
    // position.
    PlaceScrollButtons();
    if (m_autoSort)
        SortButtons();
}

void TQNOutlookBarHeader::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    m_overCaption = event->position().y() < HeaderHeight();
    TQNOutlookBar *bar = Bar();
    if (!bar || !bar->isEnabled())
        return;
    // Moves within one header do not cause enter events, so crossing between caption and body is
    // tracked here. A header becomes hot here only if none is; taking over from another one
    // happens in enterEvent.
    if (bar->m_hot == this && !m_overCaption) {
        bar->m_hot = nullptr;
        update();
    } else if (!bar->m_hot && m_overCaption) {
        bar->m_hot = this;
        update();
    }
}

void TQNOutlookBarHeader::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_overCaption = event->position().y() < HeaderHeight();
    TQNOutlookBar *bar = Bar();
    if (bar && bar->m_hot != this && bar->isEnabled() && m_overCaption)
        bar->setHot(this);
}

void TQNOutlookBarHeader::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Leaving cancels the press, so the caption is no longer drawn as pressed.
    m_captionPressed = false;
}

void TQNOutlookBarHeader::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && event->position().y() < HeaderHeight()) {
        m_captionPressed = true;
        if (CanFocus())
            setFocus();
        update();
    }
}

void TQNOutlookBarHeader::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    const QPointF pos = event->position();
    TQNOutlookBar *bar = Bar();
    // The release must lie strictly inside the caption strip to count as a click.
    if (pos.y() > 0 && pos.y() < HeaderHeight() && pos.x() > 0 && pos.x() < width()) {
        if (bar) {
            TQNOutlookBarHeader *target = this;
            // Clicking the open header opens the last one in the list instead. With three headers
            // and index 0 open, a click on 0 activates 2; a click on an open last header activates
            // that one again.
            if (bar->ActiveHeader() == this) {
                target = bar->GetHeaderByIndex(bar->GetHeaderCount() - 1);
                update();
            }
            bar->activate(target);
        }
    } else if (m_captionPressed) {
        update();
    }
    m_captionPressed = false;
}

void TQNOutlookBarHeader::keyPressEvent(QKeyEvent *event)
{
    TQNOutlookBar *bar = Bar();
    // The keys are consumed even when this header is already open, so they do not travel on to the
    // parent.
    if (bar && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (bar->ActiveHeader() != this)
            bar->activate(this);
        return;
    }
    if (bar && bar->HandleNavigationKey(event->key()))
        return;
    QWidget::keyPressEvent(event);
}

// Render draws the dotted frame from hasFocus(), so gaining and losing the focus both need a
// repaint.
void TQNOutlookBarHeader::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TQNOutlookBarHeader::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// --- TQNOutlookBar

TQNOutlookBar::TQNOutlookBar(QWidget *parent)
    : QFrame(parent)
    , m_settings(new THeaderSettings(font(), this))
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::NoFocus);
    resize(120, height());
    connect(m_settings, &THeaderSettings::changed, this, &TQNOutlookBar::settingsChanged);
}

TQNOutlookBar::~TQNOutlookBar()
{
    // The headers are deleted here, while their lookup of the bar still succeeds. Each one calls
    // detach, so the loop runs over a copy of the list, and the flag stops detach from activating
    // or arranging the headers that remain.
    m_destroying = true;
    const QList<TQNOutlookBarHeader *> headers = m_headers;
    m_headers.clear();
    m_active = m_hot = nullptr;
    qDeleteAll(headers);
}

void TQNOutlookBar::attach(TQNOutlookBarHeader *header)
{
    // A header may come here from its constructor and again from AddHeader; it must be listed only
    // once.
    if (!m_headers.contains(header))
        m_headers.append(header);
}

void TQNOutlookBar::detach(TQNOutlookBarHeader *header)
{
    m_headers.removeOne(header);
    if (m_hot == header)
        m_hot = nullptr;
    if (m_destroying)
        return;
    if (m_active == header) {
        // Cleared before activate, which would otherwise ask the departing header for its index;
        // the change is reported with an old index of -1. The first remaining header takes over,
        // or null if the list is empty.
        m_active = nullptr;
        activate(GetHeaderByIndex(0));
    } else {
        ArrangeHeaders();
    }
}

void TQNOutlookBar::SetActiveHeader(TQNOutlookBarHeader *header)
{
    // The test for an unchanged header is made here; activate itself runs through even for the
    // header that is already open.
    if (header == m_active)
        return;
    activate(header);
    update();
}

void TQNOutlookBar::activate(TQNOutlookBarHeader *header)
{
    // The callback is asked before anything changes, so a refusal leaves the bar as it was and
    // sends no signals.
    if (m_onCanChange) {
        bool canChange = true;
        m_onCanChange(this, header, canChange);
        if (!canChange)
            return;
    }
    const int oldIndex = m_active ? m_active->HeaderIndex() : -1;
    const int newIndex = header ? header->HeaderIndex() : -1;
    // Sent before m_active is switched: slots that ask the bar still get the old header and must
    // take the new one from newIndex.
    if (!m_destroying)
        emit changed(oldIndex, newIndex);
    for (TQNOutlookBarHeader *each : std::as_const(m_headers))
        emit each->changed();
    // A hidden header cannot be open. The bar then has no active header and HeaderRect stacks the
    // captions from the top.
    if (header && header->isHidden())
        header = nullptr;
    m_active = header;
    // The headers are about to move under the pointer, so the old highlight no longer fits.
    if (m_hot) {
        m_hot->update();
        m_hot = nullptr;
    }
    if (!m_destroying)
        ArrangeHeaders();
}

void TQNOutlookBar::setHot(TQNOutlookBarHeader *header)
{
    if (m_hot)
        m_hot->update();
    m_hot = header;
    if (header)
        header->update();
}

void TQNOutlookBar::SetButtonDown(bool on)
{
    // Stored without a repaint. Render combines it with m_captionPressed for the pressed look the
    // next time a header is painted.
    m_buttonDown = on;
}

void TQNOutlookBar::SetCommonStyle(bool on)
{
    if (m_commonStyle == on)
        return;
    // Has to be stored before the loop: ApplySettings asks the bar for it, and would skip a
    // header's own settings if the old value were still set.
    m_commonStyle = on;
    for (TQNOutlookBarHeader *header : std::as_const(m_headers))
        header->ApplySettings(on ? m_settings : header->HeaderSettings());
}

void TQNOutlookBar::SetFlat(bool on)
{
    if (m_flat != on)
        m_flat = on, update();
}

void TQNOutlookBar::SetHeaderHeight(int height)
{
    if (m_headerHeight == height)
        return;
    m_headerHeight = height;
    ArrangeHeaders();
    update();
    // The first button's place depends on the caption height, so sorted headers are laid out
    // again.
    for (TQNOutlookBarHeader *header : std::as_const(m_headers))
        if (header->AutoSort())
            header->SortButtons();
}

void TQNOutlookBar::SetImages(const QList<QImage> &images)
{
    m_images = images;
    for (TQNOutlookBarHeader *header : std::as_const(m_headers))
        header->update();
}

void TQNOutlookBar::settingsChanged()
{
    // Without CommonStyle the headers follow their own settings, and a change to the bar's does
    // not concern them.
    if (!m_commonStyle)
        return;
    for (TQNOutlookBarHeader *header : std::as_const(m_headers))
        header->ApplySettings(m_settings);
    update();
}

TQNOutlookBarHeader *TQNOutlookBar::CreateHeader(const QString &caption)
{
    auto *header = new TQNOutlookBarHeader(this);
    header->SetCaption(caption);
    // The new header starts with the bar's header colour as its own value, so it keeps that colour
    // if the bar's changes later without CommonStyle.
    header->HeaderSettings()->SetHeaderColor(m_settings->HeaderColor());
    header->show();
    activate(header);
    return header;
}

void TQNOutlookBar::AddHeader(TQNOutlookBarHeader *header)
{
    // The old bar is found through the parent, so it must be left before setParent. Detaching also
    // lets it choose another active header.
    if (TQNOutlookBar *old = header->Bar(); old && old != this)
        old->detach(header);
    header->setParent(this);
    attach(header);
    header->HeaderSettings()->SetHeaderColor(m_settings->HeaderColor());
    header->show();
    activate(header);
    // Needed because the new bar may have other settings than the old one; a header that brings
    // buttons gets them restyled here.
    header->ApplySettings(header->EffectiveSettings());
}

void TQNOutlookBar::DeleteHeader(int index)
{
    delete GetHeaderByIndex(index);
}

TQNOutlookBarHeader *TQNOutlookBar::GetHeaderByIndex(int index) const
{
    return index >= 0 && index < m_headers.size() ? m_headers.at(index) : nullptr;
}

int TQNOutlookBar::GetHeaderIndex() const
{
    return m_active ? m_active->HeaderIndex() : -1;
}

TQNOutlookBarHeader *TQNOutlookBar::GetPrevHeader(TQNOutlookBarHeader *header) const
{
    // Stops at the first header and returns it unchanged, so Page Up there activates the same
    // header again. Hidden headers on the way are skipped by recursion.
    if (!header || header->HeaderIndex() == 0)
        return header;
    TQNOutlookBarHeader *previous = GetHeaderByIndex(header->HeaderIndex() - 1);
    return !previous->isHidden() ? previous : GetPrevHeader(previous);
}

TQNOutlookBarHeader *TQNOutlookBar::GetNextHeader(TQNOutlookBarHeader *header) const
{
    if (!header)
        return nullptr;
    // Past the end GetHeaderByIndex answers null, and the search ends with the header it had
    // reached.
    TQNOutlookBarHeader *next = GetHeaderByIndex(header->HeaderIndex() + 1);
    if (!next)
        return header;
    return !next->isHidden() ? next : GetNextHeader(next);
}

QRect TQNOutlookBar::HeaderRect(int index) const
{
    const int n = int(m_headers.size());
    if (index < 0 || index >= n)
        return {};
    const int h = m_headerHeight;
    int hiddenBefore = 0, hiddenAfter = 0;
    // Hidden headers get no slot, so those on either side are counted and taken off the stack
    // heights below.
    for (int i = 0; i < n; ++i)
        if (m_headers.at(i)->isHidden()) {
            if (i < index)
                ++hiddenBefore;
            else if (i > index)
                ++hiddenAfter;
        }
    const QRect client = contentsRect();
    const int left = client.left(), right = client.left() + client.width();
    int top = client.top(), bottom = client.top() + client.height();
    const int active = m_active ? m_active->HeaderIndex() : -1;
    // Headers before the active one stack from the top, those after it from the bottom, and the
    // active one gets the space between. With 4 headers of 20 in a height of 300 and index 1
    // active: 0 is at 0 to 20, 1 at 20 to 260, 2 at 260 to 280, 3 at 280 to 300. With none active
    // they all stack from the top.
    if (!m_active || index < active) {
        top += (index - hiddenBefore) * h;
        bottom = top + h;
    } else {
        bottom -= (n - hiddenAfter - index - 1) * h;
        if (index == active)
            top += (index - hiddenBefore) * h;
        else
            top = bottom - h;
    }
    return QRect(left, top, right - left, bottom - top);
}

void TQNOutlookBar::ArrangeHeaders()
{
    for (int i = 0; i < m_headers.size(); ++i) {
        const QRect rect = HeaderRect(i);
        TQNOutlookBarHeader *header = m_headers.at(i);
        // This runs at each paint of the bar, so headers already in place are left alone.
        if (header->geometry() != rect)
            header->setGeometry(rect);
    }
}

// Answers whether the key was used, so that callers pass others on to their base class. Page Up
// and Page Down count as used even at the ends of the list.
bool TQNOutlookBar::HandleNavigationKey(int key)
{
    if (key == Qt::Key_PageUp) {
        activate(GetPrevHeader(m_active));
        return true;
    }
    if (key == Qt::Key_PageDown) {
        activate(GetNextHeader(m_active));
        return true;
    }
    return false;
}

void TQNOutlookBar::paintEvent(QPaintEvent *event)
{
    ArrangeHeaders();
    QFrame::paintEvent(event);
}

void TQNOutlookBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    ArrangeHeaders();
    update();
}

void TQNOutlookBar::keyPressEvent(QKeyEvent *event)
{
    if (!HandleNavigationKey(event->key()))
        QFrame::keyPressEvent(event);
}

void TQNOutlookBar::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    // A header's own leaveEvent leaves the highlight in place, so it is dropped here when the
    // pointer leaves the bar.
    if (TQNOutlookBarHeader *hot = m_hot) {
        m_hot = nullptr;
        hot->m_captionPressed = false;
        hot->update();
    }
}

void TQNOutlookBar::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // Captions are drawn by the headers, which look at the bar's enabled state for the etched
    // text, so they have to repaint along with it.
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::FontChange)
        for (TQNOutlookBarHeader *header : std::as_const(m_headers))
            header->update();
}
