/*
 * Draws a text label with optional bevel, highlight, shadow, rotation and hover effects, and can
 * open a link when clicked. Setters store a value, then repaint and, where the size depends on it,
 * recompute the bounds; many of them also turn the current style preset into the custom one.
 * Sizing and painting share the same text, flags and measurement, so a change to one of these
 * helpers affects both. Painting measures the text, finds its offset for the direction and
 * alignment, and draws the copies from back to front. A click is announced first and only then
 * resolved to a URL.
 */
#include "qn/controls/visual/QNLabel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Reads the application's palette, not the widget's own. Colours stored by the constructor or by
// SetStyle are therefore snapshots, while those fetched during painting follow the current
// palette.
QColor paletteColor(QPalette::ColorRole role)
{
    return QApplication::palette().color(role);
}

// Light and dark bevel colours of a background colour.
QColor lightOf(const QColor &color)
{
    // Moves each channel halfway to white, in whole numbers: 100 becomes 100 + 155 / 2 = 177, and
    // 255 stays 255.
    return QColor(color.red() + (255 - color.red()) / 2, color.green() + (255 - color.green()) / 2,
                  color.blue() + (255 - color.blue()) / 2);
}

// Keeps 40 percent of each channel, so 200 becomes 80. Multiplying before dividing avoids losing
// the fraction early.
QColor darkOf(const QColor &color)
{
    return QColor(color.red() * 4 / 10, color.green() * 4 / 10, color.blue() * 4 / 10);
}

} // namespace

// Returns a reference, so assigning to it replaces the opener for every label. It must stay
// callable, since calling an empty std::function throws.
std::function<void(const QUrl &)> &TQNLabel::UrlOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return opener;
}

TQNLabel::TQNLabel(QWidget *parent)
    : QWidget(parent)
    , m_color(paletteColor(QPalette::Button))
    , m_fontColor(paletteColor(QPalette::WindowText))
    , m_highlightColor(paletteColor(QPalette::Light))
    , m_hoverColor(paletteColor(QPalette::Button))
    , m_hoverFontColor(m_fontColor)
    , m_shadowColor(paletteColor(QPalette::Dark))
{
    resize(65, 17);
}

// Shared by the setters of attributes that belong to the style. A real change makes the style
// custom and schedules a repaint; the result tells the caller whether to recompute the size as
// well. Equal values, and calls made while a style is being applied, change nothing.
template<typename T>
bool TQNLabel::change(T &field, const T &value)
{
    if (m_applyingStyle || field == value)
        return false;
    field = value;
    m_style = lsCustom;
    update();
    return true;
}

void TQNLabel::SetCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    AdjustBounds();
    update();
}

// Alignment moves the text inside the label without changing its measured size, so a repaint is
// enough. The style preset is kept.
void TQNLabel::SetAlignment(Qt::Alignment alignment)
{
    if (m_alignment != alignment)
        m_alignment = alignment, update();
}

// Turning it on fits the label at once; turning it off leaves the label at its present size.
void TQNLabel::SetAutoSize(bool on)
{
    m_autoSize = on;
    AdjustBounds();
}

void TQNLabel::SetBevelStyle(TLabelBevel style)
{
    change(m_bevelStyle, style);
}

void TQNLabel::SetBevelWidth(int width)
{
    if (change(m_bevelWidth, width))
        AdjustBounds();
}

void TQNLabel::SetBorderWidth(int width)
{
    if (m_borderWidth == width)
        return;
    m_borderWidth = width;
    AdjustBounds();
    update();
}

void TQNLabel::SetColor(const QColor &color)
{
    change(m_color, color);
}

void TQNLabel::SetFontColor(const QColor &color)
{
    if (m_fontColor != color)
        m_fontColor = color, update();
}

// Every direction but tdRight needs a scalable font, since the text is drawn rotated. False means
// the request was refused and the old direction stays; asking again for the current direction
// counts as success.
bool TQNLabel::SetDirection(TTextDirection direction)
{
    if (direction != tdRight && !QFontDatabase::isScalable(font().family(), font().styleName()))
        return false;
    if (m_direction == direction)
        return true;
    m_direction = direction;
    AdjustBounds();
    update();
    return true;
}

void TQNLabel::SetHighlightColor(const QColor &color)
{
    if (m_applyingStyle || m_highlightColor == color)
        return;
    const bool wasCustom = m_style == lsCustom;
    m_highlightColor = color;
    m_style = lsCustom;
    if (wasCustom)
        update();
}

void TQNLabel::SetHighlightOffset(int offset)
{
    // The offset takes up room only while the highlight is shown, so a hidden highlight needs no
    // new size.
    if (change(m_highlightOffset, offset) && m_showHighlight)
        AdjustBounds();
}

void TQNLabel::SetHighlightPos(THighLightPos pos)
{
    change(m_highlightPos, pos);
}
void TQNLabel::SetHoverColor(const QColor &color)
{
    change(m_hoverColor, color);
}
void TQNLabel::SetHoverFontColor(const QColor &color)
{
    change(m_hoverFontColor, color);
}
void TQNLabel::SetLayout(TTextLayout layout)
{
    change(m_layout, layout);
}
void TQNLabel::SetShadowColor(const QColor &color)
{
    change(m_shadowColor, color);
}

void TQNLabel::SetShadowOffset(int offset)
{
    if (change(m_shadowOffset, offset) && m_showShadow)
        AdjustBounds();
}

void TQNLabel::SetShortenFilenames(bool on)
{
    change(m_shortenFilenames, on);
}
void TQNLabel::SetShowAccelChar(bool on)
{
    change(m_showAccelChar, on);
}

void TQNLabel::SetShowHighlight(bool on)
{
    if (change(m_showHighlight, on))
        AdjustBounds();
}

void TQNLabel::SetShowShadow(bool on)
{
    if (change(m_showShadow, on))
        AdjustBounds();
}

void TQNLabel::SetTransparent(bool on)
{
    change(m_transparent, on);
}
void TQNLabel::SetUnderlineOnEnter(bool on)
{
    change(m_underlineOnEnter, on);
}

// Wrapping can be switched only for tdRight text; in the other directions the call is ignored.
void TQNLabel::SetWordWrap(bool on)
{
    if (m_direction != tdRight || m_wordWrap == on)
        return;
    m_wordWrap = on;
    AdjustBounds();
    update();
}

// Writes the preset straight into the fields and adjusts size and repaints once at the end. Going
// through the setters would turn the style back into lsCustom. A preset replaces only the fields
// listed under it, so the others keep what an earlier style or setter gave them.
void TQNLabel::SetStyle(TLabelStyle style)
{
    if (m_style == style)
        return;
    m_style = style;
    m_applyingStyle = true;
    switch (style) {
    case ls3DText:
        m_bevelStyle = lbvNone;
        m_bevelWidth = 1;
        m_color = paletteColor(QPalette::Button);
        m_highlightColor = paletteColor(QPalette::Light);
        m_highlightOffset = 1;
        m_highlightPos = hpTopLeft;
        m_linkActive = false;
        m_shadowColor = paletteColor(QPalette::Dark);
        m_shadowOffset = 1;
        m_showHighlight = true;
        m_showShadow = true;
        break;
    // Custom is just a label for mixed settings, so choosing it leaves every attribute as it is.
    case lsCustom:
        break;
    case lsLink:
        m_bevelStyle = lbvNone;
        m_bevelWidth = 1;
        m_fontColor = QColor(0, 0, 0x80);
        // Equal background colours mean that hovering over a link changes only the text colour and
        // the underline.
        m_hoverColor = m_color;
        m_hoverFontColor = QColor(0, 0, 0xFF);
        m_linkActive = true;
        m_linkType = ltWWW;
        m_showAccelChar = false;
        m_showHighlight = false;
        m_showShadow = false;
        m_underlineOnEnter = true;
        break;
    case lsPath:
        m_linkActive = false;
        m_shortenFilenames = true;
        m_showAccelChar = false;
        m_showHighlight = false;
        m_showShadow = false;
        break;
    case lsWindow:
        m_bevelStyle = lbvSingle;
        m_bevelWidth = 1;
        m_borderWidth = 2;
        m_color = paletteColor(QPalette::Base);
        m_fontColor = paletteColor(QPalette::Text);
        m_layout = tlCenter;
        m_linkActive = false;
        m_showHighlight = false;
        m_showShadow = false;
        break;
    }
    m_applyingStyle = false;
    AdjustBounds();
    update();
}

// Shortening cuts out the middle, so the start and the file name at the end of a path stay
// readable. A label 120 wide leaves 110 pixels for the text; below a width of 10 the limit is held
// at 0.
QString TQNLabel::DisplayText() const
{
    if (!m_shortenFilenames)
        return m_caption;
    return fontMetrics().elidedText(m_caption, Qt::ElideMiddle, qMax(0, width() - 10));
}

// Only horizontal alignment is passed on, because TextOffset places the block vertically. Within
// the block, alignment matters for wrapped lines of unequal length.
int TQNLabel::textFlags() const
{
    int flags = int(m_alignment & Qt::AlignHorizontal_Mask) | Qt::TextExpandTabs;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    // With this flag "&" marks the underlined shortcut letter; without it the character is drawn
    // as it stands.
    flags |= m_showAccelChar ? Qt::TextShowMnemonic : 0;
    return flags;
}

QSize TQNLabel::measure(const QString &text) const
{
    QString measured = text;
    // An empty caption, or a lone "&" that would vanish as a shortcut mark, is measured with a
    // blank added so the label keeps the height of a line.
    if (measured.isEmpty() || (m_showAccelChar && measured == QStringLiteral("&")))
        measured += QLatin1Char(' ');
    // Wrapped text is measured against the current width, so the label's width decides its height.
    // Otherwise the bound is wide enough not to limit a usual caption.
    const QRect bounds(0, 0, m_wordWrap ? width() : 32767, 32767);
    return fontMetrics().boundingRect(bounds, textFlags(), measured).size();
}

// Adds the room for the decorations to the unrotated text size. With border 2, a single bevel of
// width 1 and no highlight or shadow, extra is 4 + 2 + 1 = 7, so a text of 50 by 13 needs 57 by
// 20, or 20 by 57 when it runs up or down.
QSize TQNLabel::SizeForText(const QSize &text) const
{
    int extra = 2 * m_borderWidth;
    if (m_showHighlight)
        extra += m_highlightOffset;
    if (m_showShadow)
        extra += m_shadowOffset;
    if (m_bevelStyle != lbvNone)
        extra += 2 * m_bevelWidth;
    if (m_bevelStyle == lbvSingle)
        extra += 1;
    const QSize size(text.width() + extra, text.height() + extra);
    return m_direction == tdUp || m_direction == tdDown ? size.transposed() : size;
}

void TQNLabel::AdjustBounds()
{
    if (m_autoSize)
        resize(SizeForText(measure(DisplayText())));
}

// Gives the top left corner of the area the rotated text covers. The size passed in is unrotated,
// so for vertical text w runs along the label's height. With that 57 by 20 label, left-aligned and
// centred in layout, x is 1 + 1 + 2 = 4 and y is (20 - 13) / 2 = 3.
QPoint TQNLabel::TextOffset(const QSize &text) const
{
    const int W = width(), H = height(), B = m_borderWidth, w = text.width(), h = text.height();
    const bool horizontal = m_direction == tdRight || m_direction == tdLeft;
    const bool left = m_alignment & Qt::AlignLeft, right = m_alignment & Qt::AlignRight;
    const bool center = m_alignment & Qt::AlignHCenter;
    int x = 0, y = 0;
    const auto add = [&](int dx, int dy) { x += dx, y += dy; };
    if (m_bevelStyle != lbvNone) {
        if (m_layout == tlCenter)
            horizontal ? add(m_bevelWidth, 0) : add(0, m_bevelWidth);
        else
            add(m_bevelWidth, m_bevelWidth);
    }
    if (m_bevelStyle == lbvSingle) {
        if (m_layout == tlCenter)
            horizontal ? add(1, 0) : add(0, 1);
        else
            add(1, 1);
    }
    if (horizontal) {
        // Left and right follow the reading direction: upside-down text begins at the right edge,
        // so left alignment puts it there. A text 50 wide in a label of 100 with border 2 then
        // starts at 100 - 50 - 2 - 2 = 46.
        if ((left && m_direction == tdRight) || (right && m_direction == tdLeft))
            add(B, 0);
        else if ((left && m_direction == tdLeft) || (right && m_direction == tdRight))
            add(W - w - B - 2, 0);
        else if (center)
            add((W - w) / 2, 0);
        if ((m_layout == tlTop && m_direction == tdRight) || (m_layout == tlBottom && m_direction == tdLeft))
            add(0, B);
        else if ((m_layout == tlTop && m_direction == tdLeft) || (m_layout == tlBottom && m_direction == tdRight))
            add(0, H - h - B);
        else if (m_layout == tlCenter)
            add(0, (H - h) / 2);
    } else {
        // Text running down starts at the top and text running up at the bottom, so alignment now
        // sets y. Likewise the top of the letters faces right for tdDown and left for tdUp, so the
        // layout sets x.
        if ((left && m_direction == tdDown) || (right && m_direction == tdUp))
            add(0, B);
        else if ((left && m_direction == tdUp) || (right && m_direction == tdDown))
            add(0, H - w - B - 2);
        else if (center)
            add(0, (H - w) / 2);
        if ((m_layout == tlTop && m_direction == tdUp) || (m_layout == tlBottom && m_direction == tdDown))
            add(B, 0);
        else if ((m_layout == tlTop && m_direction == tdDown) || (m_layout == tlBottom && m_direction == tdUp))
            add(W - h - B - 2, 0);
        else if (m_layout == tlCenter)
            add((W - h) / 2, 0);
    }
    // Shifts the text away from the edge towards which the highlight copy is drawn, so that the
    // copy has room. The shadow below gets the same treatment for the opposite corner.
    if (m_showHighlight) {
        if (m_highlightPos == hpTopLeft)
            add(m_highlightOffset, 0);
        else if (right)
            add(-m_highlightOffset, 0);
        if (m_layout == tlTop)
            add(0, m_highlightOffset);
    }
    if (m_showShadow) {
        if (m_highlightPos == hpTopRight)
            add(m_shadowOffset, 0);
        else if (right)
            add(-m_shadowOffset, 0);
        if (m_layout == tlBottom)
            add(0, -m_shadowOffset);
    }
    return { x, y };
}

// Returns an empty URL whenever there is nothing to open, which is how Click recognises a plain
// label. The link type supplies the prefix for mail and news addresses.
QUrl TQNLabel::LinkUrl() const
{
    if (!isEnabled() || !m_linkActive || m_linkType == ltNone || m_linkedAdress.isEmpty())
        return {};
    QString address = m_linkedAdress;
    if (m_linkType == ltEMail)
        address = QStringLiteral("mailto:") + address;
    else if (m_linkType == ltNews)
        address = QStringLiteral("news:") + address;
    QUrl url(address);
    // A web address typed without a scheme gets http, while one that already has a scheme is left
    // unchanged.
    if (m_linkType == ltWWW && url.scheme().isEmpty())
        url = QUrl(QStringLiteral("http://") + address);
    // Other schemes, such as file, give an empty URL and are not passed to the opener. The scheme
    // is compared in lower case.
    static const QStringList allowed{ QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                      QStringLiteral("news") };
    return url.isValid() && allowed.contains(url.scheme().toLower()) ? url : QUrl();
}

void TQNLabel::Click()
{
    emit clicked();
    // Resolved after the clicked signal, so a directly connected slot can still change the link or
    // disable the label. The executeLink signal then comes before the opener runs.
    const QUrl url = LinkUrl();
    if (url.isEmpty())
        return;
    emit executeLink();
    UrlOpener()(url);
}

void TQNLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // A press that is dragged off the label and released outside it doesn't count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

void TQNLabel::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Only an enabled, active link gets the hover look and the hand cursor, but the entered signal
    // is sent for every label.
    if (isEnabled() && m_linkActive && !m_pointerOn) {
        m_pointerOn = true;
        setCursor(Qt::PointingHandCursor);
        update();
    }
    emit mouseEntered();
}

void TQNLabel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (isEnabled() && m_linkActive && m_pointerOn) {
        m_pointerOn = false;
        unsetCursor();
        update();
    }
    emit mouseExited();
}

void TQNLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Text measurements depend on the font, so an automatically sized label has to be fitted
    // again.
    if (event->type() == QEvent::FontChange) {
        AdjustBounds();
        update();
    }
}

bool TQNLabel::event(QEvent *event)
{
    if (event->type() == QEvent::Shortcut && m_focusControl && isEnabled() && m_showAccelChar) {
        // A control that takes no focus is left alone, yet the shortcut still counts as handled.
        if (m_focusControl->focusPolicy() != Qt::NoFocus)
            m_focusControl->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    return QWidget::event(event);
}

// Draws one-pixel rings from the edge inwards, each as an upper left and a lower right polyline.
// The second line is drawn over the first, so the two corners they share take the lower right
// colour.
void TQNLabel::drawBevel(QPainter &painter) const
{
    if (m_bevelStyle == lbvNone)
        return;
    QColor topLeft, bottomRight;
    switch (m_bevelStyle) {
    case lbvFrame:
        topLeft = bottomRight = paletteColor(QPalette::Shadow);
        break;
    case lbvRaised:
        topLeft = lightOf(m_color), bottomRight = darkOf(m_color);
        break;
    // The remaining styles swap the raised colours and so look sunken; lbvSingle also gets an
    // inner ring further down.
    default:
        topLeft = darkOf(m_color), bottomRight = lightOf(m_color);
        break;
    }
    const int x0 = 0, y0 = 0, x1 = width(), y1 = height();
    // Ring i is inset by i pixels, and the extra 1 is there because the last pixel lies at width -
    // 1. In a label 57 by 20, ring 0 spans 0 to 56 across and 0 to 19 down.
    for (int i = 0; i < m_bevelWidth; ++i) {
        painter.setPen(topLeft);
        painter.drawPolyline(
            QPolygon({ QPoint(x1 - i - 1, y0 + i), QPoint(x0 + i, y0 + i), QPoint(x0 + i, y1 - i - 1) }));
        painter.setPen(bottomRight);
        painter.drawPolyline(
            QPolygon({ QPoint(x0 + i, y1 - i - 1), QPoint(x1 - i - 1, y1 - i - 1), QPoint(x1 - i - 1, y0 + i) }));
    }
    if (m_bevelStyle == lbvSingle) {
        const int i = m_bevelWidth;
        painter.setPen(Qt::black);
        painter.drawPolyline(
            QPolygon({ QPoint(x1 - i - 1, y0 + i), QPoint(x0 + i, y0 + i), QPoint(x0 + i, y1 - i - 1) }));
        painter.setPen(QColor(0xC0, 0xC0, 0xC0));
        painter.drawPolyline(
            QPolygon({ QPoint(x0 + i, y1 - i - 1), QPoint(x1 - i - 1, y1 - i - 1), QPoint(x1 - i - 1, y0 + i) }));
    }
}

void TQNLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const bool hovering = m_pointerOn && m_linkActive && isEnabled();
    // A transparent label is still filled while hovered if its hover colour differs from its
    // normal one.
    if (!m_transparent || (hovering && m_hoverColor != m_color))
        painter.fillRect(rect(), hovering && m_hoverColor != m_color ? m_hoverColor : m_color);
    const QString text = DisplayText();
    QFont font = this->font();
    // The underline goes on a copy of the font used by the painter alone. Measuring keeps using
    // the widget's font, so the text doesn't move on hover.
    if (hovering && m_underlineOnEnter)
        font.setUnderline(true);
    painter.setFont(font);
    const QSize size = measure(text);
    const QPoint offset = TextOffset(size);
    // Draws one copy of the text with its rotated area starting at the given corner. Saving and
    // restoring the painter keeps one copy's rotation from adding to the next.
    const auto drawAt = [&](const QPoint &at, const QColor &color) {
        painter.setPen(color);
        painter.save();
        switch (m_direction) {
        case tdRight:
            painter.drawText(QRect(at, size), textFlags(), text);
            break;
        case tdLeft:
            // Rotation turns about the origin, so the origin first goes to the corner where the
            // text begins: bottom right for 180 degrees, top right for text running down, bottom
            // left for text running up.
            painter.translate(at.x() + size.width(), at.y() + size.height());
            painter.rotate(180);
            painter.drawText(QRect(QPoint(0, 0), size), textFlags(), text);
            break;
        case tdDown:
            painter.translate(at.x() + size.height(), at.y());
            painter.rotate(90);
            painter.drawText(QRect(QPoint(0, 0), size), textFlags(), text);
            break;
        case tdUp:
            painter.translate(at.x(), at.y() + size.width());
            painter.rotate(-90);
            painter.drawText(QRect(QPoint(0, 0), size), textFlags(), text);
            break;
        }
        painter.restore();
    };
    // Disabled text looks etched: a light copy one pixel down and right, with a dark one over it.
    // Highlight, shadow and hover colours are left out.
    if (!isEnabled()) {
        drawAt(offset + QPoint(1, 1), paletteColor(QPalette::Light));
        drawAt(offset, paletteColor(QPalette::Dark));
        drawBevel(painter);
        return;
    }
    // Highlight and shadow are drawn before the text so that it covers them, and they are
    // displaced to opposite corners. With hpTopRight the highlight goes up and right and the
    // shadow down and left.
    if (m_showHighlight)
        drawAt(offset
                   + (m_highlightPos == hpTopRight ? QPoint(m_highlightOffset, -m_highlightOffset)
                                                   : QPoint(-m_highlightOffset, -m_highlightOffset)),
               m_highlightColor);
    if (m_showShadow)
        drawAt(offset
                   + (m_highlightPos == hpTopRight ? QPoint(-m_shadowOffset, m_shadowOffset)
                                                   : QPoint(m_shadowOffset, m_shadowOffset)),
               m_shadowColor);
    drawAt(offset, hovering && m_hoverFontColor != m_fontColor ? m_hoverFontColor : m_fontColor);
    // Comes last so the bevel stays visible where text or its copies reach the edge.
    drawBevel(painter);
}
