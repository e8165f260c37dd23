#include "qn/controls/edits/QNSpeedButton.h"

#include "qn/utils/QNVCLUtils.h"

#include <QPainter>

namespace {

constexpr int kMaxGlyphs = 5;

// One 1-pixel frame: top and left in one colour, bottom and right in the other.
void drawFrameLine(QPainter &painter, QRect &rect, const QColor &topLeft, const QColor &bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    rect.adjust(1, 1, -1, -1);
}

} // namespace

TQNSpeedButton::TQNSpeedButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(25, 25);
}

void TQNSpeedButton::setGlyph(const QImage &glyph)
{
    m_glyph = glyph;
    if (glyph.height() > 0 && glyph.width() % glyph.height() == 0) {
        const int count = glyph.width() / glyph.height();
        m_numGlyphs = count <= kMaxGlyphs ? count : 1;
    }
    update();
}

void TQNSpeedButton::setNumGlyphs(int count)
{
    m_numGlyphs = qBound(1, count, kMaxGlyphs);
    update();
}

void TQNSpeedButton::setFlat(bool flat)
{
    m_flat = flat;
    update();
}

TQNButtonState TQNSpeedButton::state() const
{
    if (!isEnabled())
        return absDisabled;
    return isDown() ? absDown : absUp;
}

QImage TQNSpeedButton::glyphImage(TQNButtonState state) const
{
    if (m_glyph.isNull())
        return {};
    const int width = m_glyph.width() / m_numGlyphs;
    const auto image = [&](int index) { return m_glyph.copy(index * width, 0, width, m_glyph.height()); };
    if (state == absDisabled && m_numGlyphs < 2) {
        const QPalette &colors = palette();
        return QNVCLUtils::CreateDisabledBitmapEx(image(0), QColor(), Qt::transparent, true,
            colors.color(QPalette::Dark), colors.color(QPalette::Light));
    }
    return image(state < m_numGlyphs ? state : 0);
}

QSize TQNSpeedButton::sizeHint() const
{
    return { 25, 25 };
}

void TQNSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect rect = this->rect();
    painter.fillRect(rect, palette().color(QPalette::Button));
    const TQNButtonState current = state();
    if (!m_flat || m_mouseInControl || current == absDown)
        drawFrame(painter, rect);
    const QImage image = glyphImage(current);
    if (image.isNull())
        return;
    QPoint origin = rect.topLeft() + QPoint((rect.width() - image.width()) / 2, (rect.height() - image.height()) / 2);
    if (current == absDown)
        origin += QPoint(1, 1);
    painter.drawImage(origin, image);
}

void TQNSpeedButton::drawFrame(QPainter &painter, QRect &rect) const
{
    const QPalette &colors = palette();
    const QColor frame = colors.color(QPalette::Shadow);
    const QColor highlight = colors.color(QPalette::Light);
    const QColor shadow = colors.color(QPalette::Dark);
    const QColor face = colors.color(QPalette::Button);
    const bool pressed = state() == absDown;
    if (pressed && m_flat) {
        drawFrameLine(painter, rect, shadow, highlight);
    } else if (pressed) {
        drawFrameLine(painter, rect, frame, highlight);
        drawFrameLine(painter, rect, shadow, face);
    } else if (m_flat) {
        drawFrameLine(painter, rect, highlight, shadow);
    } else {
        drawFrameLine(painter, rect, highlight, frame);
        drawFrameLine(painter, rect, face, shadow);
    }
    rect.adjust(1, 1, -1, -1);
}

void TQNSpeedButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (isEnabled() && QNVCLUtils::IsForegroundTask()) {
        m_mouseInControl = true;
        update();
    }
}

void TQNSpeedButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_mouseInControl = false;
    update();
}
