/*
 * Draws a panel from stored settings, with no cached drawing state. The setters store a value and
 * ask for a repaint, mostly of the strip alone, and paintEvent later reads the fields afresh. It
 * draws the base frame first, then the strip, then the border, so later parts cover earlier ones.
 * DrawStrip takes its positions from ChevronRect and CaptionRect, which depend on the current
 * width.
 */
#include "qn/controls/visual/QNPanel.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionFocusRect>

TQNPanel::TQNPanel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    resize(185, 200);
}

void TQNPanel::SetCaption(const QString &caption)
{
    if (m_caption != caption)
        m_caption = caption, update();
}

// Each generated setter returns early on an equal value, so assigning the same colour twice causes
// no repaint.
#define QN_PANEL_SETTER(Name, Type, field) \
    void TQNPanel::Set##Name(Type value) \
    { \
        if (field == value) \
            return; \
        field = value; \
        updateStrip(); \
    }

QN_PANEL_SETTER(ChevronAlignment, Qt::Alignment, m_chevronAlignment)
QN_PANEL_SETTER(ChevronColor, const QColor &, m_chevronColor)
QN_PANEL_SETTER(ChevronHotColor, const QColor &, m_chevronHotColor)
QN_PANEL_SETTER(GradientBaseColor, const QColor &, m_gradientBaseColor)
QN_PANEL_SETTER(GradientColor, const QColor &, m_gradientColor)
QN_PANEL_SETTER(GradientDirection, TGradientDirection, m_gradientDirection)
QN_PANEL_SETTER(HeaderAlignment, Qt::Alignment, m_headerAlignment)

#undef QN_PANEL_SETTER

void TQNPanel::SetHeaderFont(const QFont &font)
{
    m_headerFont = font;
    updateStrip();
}

void TQNPanel::SetBorderColor(const QColor &color)
{
    m_borderColor = color;
    // The border runs around the whole widget, so the strip alone is not enough; repaint() also
    // paints a visible panel before the call returns.
    repaint();
}

void TQNPanel::updateStrip()
{
    update(QRect(0, 0, width(), StripHeight));
}

QRect TQNPanel::ChevronRect() const
{
    // With a strip of 24 and a chevron of 16 this gives 3, one pixel above the exact centre.
    const int top = (StripHeight - ChevronSize) / 2 - 1;
    Qt::Alignment alignment = m_chevronAlignment & Qt::AlignHorizontal_Mask;
    // A right-to-left layout mirrors left and right; a centred chevron stays where it is.
    if (layoutDirection() == Qt::RightToLeft) {
        if (alignment == Qt::AlignLeft)
            alignment = Qt::AlignRight;
        else if (alignment == Qt::AlignRight)
            alignment = Qt::AlignLeft;
    }
    int left = 4;
    if (alignment == Qt::AlignRight)
        left = width() - ChevronSize - 4;
    else if (alignment == Qt::AlignHCenter)
        left = (width() - ChevronSize) / 2;
    return QRect(left, top, ChevronSize, ChevronSize);
}

QRect TQNPanel::CaptionRect() const
{
    // Space for a chevron is kept at both ends, so the text area stays put when the chevron
    // changes sides. At width 185 it runs from x 24 to 160, 137 pixels.
    return QRect(QPoint(ChevronSize + 8, 0), QPoint(width() - ChevronSize - 8 - 1, StripHeight - 1 - 1));
}

QString TQNPanel::ShownCaption() const
{
    // Measured with the font that DrawStrip sets, otherwise the cut would not fit the drawn text.
    return QFontMetrics(m_headerFont).elidedText(m_caption, Qt::ElideRight, CaptionRect().width());
}

void TQNPanel::DrawStrip(QPainter &painter) const
{
    const QRect strip(QPoint(1, 1), QPoint(width() - 2, StripHeight - 2));
    QLinearGradient gradient(strip.topLeft(),
                             m_gradientDirection == gdVertical ? strip.bottomLeft() : strip.topRight());
    gradient.setColorAt(0, m_gradientBaseColor);
    gradient.setColorAt(1, m_gradientColor);
    painter.fillRect(strip, gradient);

    // A chevron of size 3 pointing down: two stacked carets.
    const QRect chevron = ChevronRect();
    // A chevron rectangle starting at 4 gives x 10 and y 9, so the carets fill rows 9 to 11 and 13
    // to 15.
    const QPoint at(chevron.left() + (ChevronSize - 6) / 2 + 1, (StripHeight - 6) / 2);
    painter.setPen(m_chevronColor);
    for (int caret = 0; caret < 2; ++caret) {
        const int y = at.y() + caret * 4;
        for (int i = 0; i < 3; ++i) {
            painter.drawLine(at.x() + i, y + i, at.x() + i + 1, y + i);
            painter.drawLine(at.x() + 5 - i, y + i, at.x() + 4 - i, y + i);
        }
    }

    painter.setFont(m_headerFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(CaptionRect(),
                     int(m_headerAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine
                         | Qt::TextExpandTabs,
                     ShownCaption());
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(QRect(QPoint(2, 2), QPoint(width() - 4, 21)));
    }
}

void TQNPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    DrawStrip(painter);
    if (m_borderColor.isValid()) {
        painter.setPen(m_borderColor);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's size, so it is shrunk to keep the
        // right and bottom lines visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
