/*
 * Draws a colour picker and handles its mouse, keyboard and tooltips: a preview bar, a named
 * palette, a honeycomb of colours with a blackness slider, and a grey ramp. buildCells() lays all
 * cells out for the current width into m_cells, always in the order palette, hexagons, greys, and
 * painting, hit testing and key navigation all work on that list. The state is the chosen index
 * (-1 for none) and the blackness, which darkens hexagons only. Changes to them go through
 * ChooseCell() and SetBlackness(), which emit changed() and repaint; selected() is emitted when
 * the user confirms.
 */
#include "qn/controls/visual/QNColorPanel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

namespace {

struct Named
{
    const char *name;
    // Written as 0xRRGGBB without alpha; QColor::fromRgb() makes it opaque.
    QRgb rgb;
};

// Five rows of eight, in display order. The position here is also the cell's index in m_cells, so
// buildCells() and the Up and Down keys depend on the 40 entries and the row length of 8.
const Named kPalette[40] = {
    { "Black", 0x000000 },
    { "Brown", 0x993300 },
    { "Olive Green", 0x333300 },
    { "Dark Green", 0x003300 },
    { "Dark Teal", 0x003366 },
    { "Dark Blue", 0x000080 },
    { "Indigo", 0x333399 },
    { "Gray-80%", 0x333333 },
    { "Dark Red", 0x800000 },
    { "Orange", 0xFF6600 },
    { "Dark Yellow", 0x808000 },
    { "Green", 0x008000 },
    { "Teal", 0x008080 },
    { "Blue", 0x0000FF },
    { "Blue-Gray", 0x666699 },
    { "Gray-50%", 0x808080 },
    { "Red", 0xFF0000 },
    { "Light Orange", 0xFF9900 },
    { "Lime", 0x99CC00 },
    { "Sea Green", 0x339966 },
    { "Aqua", 0x33CCCC },
    { "Light Blue", 0x3366FF },
    { "Violet", 0x800080 },
    { "Gray-40%", 0x969696 },
    { "Pink", 0xFF00FF },
    { "Gold", 0xFFCC00 },
    { "Yellow", 0xFFFF00 },
    { "Bright Green", 0x00FF00 },
    { "Turquoise", 0x00FFFF },
    { "Sky Blue", 0x00CCFF },
    { "Plum", 0x993366 },
    { "Gray-25%", 0xC0C0C0 },
    { "Rose", 0xFF99CC },
    { "Tan", 0xFFCC99 },
    { "Light Yellow", 0xFFFF99 },
    { "Light Green", 0xCCFFCC },
    { "Light Turquoise", 0xCCFFFF },
    { "Pale Blue", 0x99CCFF },
    { "Lavender", 0xCC99FF },
    { "White", 0xFFFFFF },
};

// A hexagon standing on a point, centred on c: dy reaches the top and bottom tips, dx the vertical
// sides, and dy2 is half the length of those sides.
QPolygon hexagon(const QPoint &c, int dy, int dx, int dy2)
{
    return QPolygon({ QPoint(c.x(), c.y() + dy), QPoint(c.x() + dx, c.y() + dy2), QPoint(c.x() + dx, c.y() - dy2),
                      QPoint(c.x(), c.y() - dy), QPoint(c.x() - dx, c.y() - dy2), QPoint(c.x() - dx, c.y() + dy2) });
}

// For palette and grey cells, whose Points hold two opposite corners. The second corner is
// exclusive while QRect takes an inclusive one, hence the minus one: corners 12 apart give a
// rectangle 12 pixels wide.
QRect cellRect(const TCell &cell)
{
    return QRect(cell.Points.at(0), cell.Points.at(1) - QPoint(1, 1));
}

// a * b / c rounded to nearest, or -1 when c is 0. SetBlackness() ignores -1 as out of range, so a
// slider with no travel leaves the value alone.
int escalar(int a, int b, int c)
{
    return c == 0 ? -1 : int(std::lround(double(a) * b / c));
}

} // namespace

TQNColorPanel::TQNColorPanel(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Moves must arrive with no button held, because the cursor changes over the preview.
    setMouseTracking(true);
    resize(120, 210);
    // A widget that is not yet visible gets its resize event only later, so the cells are built
    // here to exist from the start.
    buildCells();
}

// Rebuilds every cell for the current width. Indices of the hexagons stay the same, but the number
// of greys depends on the width, so the choice is carried over by colour instead of by index.
void TQNColorPanel::buildCells()
{
    const QColor remembered = m_chosen >= 0 ? m_cells.at(m_chosen).Color : QColor(Qt::white);
    // Must be reset before the cells are cleared: SetColor() at the end reads m_cells at m_chosen
    // when it is not negative.
    m_chosen = -1;
    m_cells.clear();
    const int W = width();
    m_preview = QRect(QPoint(2, 2), QPoint(W - 2 - 1, 22 - 1));
    for (int i = 0; i < 40; ++i) {
        const int column = i % 8, row = i / 8;
        // Spreads eight columns over the width less a margin of 2 on each side. At width 120 the
        // step is 14.5, so column 2 starts at 2 + 29 = 31.
        const int left = 2 + int(std::nearbyint(double(column) * (W - 4) / 8)), top = 25 + 14 * row;
        m_cells.append({ ckPredefined,
                         QColor::fromRgb(kPalette[i].rgb),
                         QString::fromLatin1(kPalette[i].name),
                         {},
                         QPolygon({ QPoint(left, top), QPoint(left + 12, top + 12) }) });
    }
    // One sixth of the full channel range: six steps lead from 0 to 255.
    const double E = 255.0 / 6;
    int x0 = M * S + 2, y = 25 + 14 * 5 + 6;
    m_honeyTop = y - R;
    // Thirteen rows that grow from 7 cells to 13 in row 7 and shrink back to 7, which makes 127
    // hexagons.
    for (int m = 1; m <= 13; ++m) {
        const int v = m <= 7 ? 6 + m : 20 - m;
        for (int w = 0; w < v; ++w) {
            double r, g, b;
            // Two formulas per half, meeting where w is v - 7. Row 1 runs from cyan (0, 255, 255)
            // to blue (0, 0, 255); row 7 from green through white at w = 6 (all channels 6 * E =
            // 255) to magenta; row 13 from yellow to red.
            if (m <= 7) {
                if (w <= v - 7)
                    r = w * E, g = 255, b = 255 - (m - 1) * E + w * E;
                else
                    r = (m - 1) * E, g = 255 - (w - m + 1) * E, b = 255;
            } else {
                if (w <= v - 7)
                    r = (w + m - 7) * E, g = 255, b = w * E;
                else
                    r = 255, g = 255 - (w + m - 13) * E, b = (13 - m) * E;
            }
            const QPoint centre(x0 + w * 2 * M, y);
            m_cells.append({ ckHexagon, QColor(int(r), int(g), int(b)), QString(), centre, hexagon(centre, 4, 4, 2) });
        }
        // Rows start half a cell further left up to the widest one, then half a cell further
        // right, so that neighbouring rows interlock.
        x0 += m < 7 ? -M : M;
        y += R + M / 2 + 1;
    }
    // One row step below the centre of the last row; the grey ramp and the slider's lower end are
    // placed from it.
    m_honeyBottom = y;
    const int N = (W - 4) / 3;
    // N + 1 bars of 3 pixels from white to black. At width 120, N is 38, so 39 bars go from 255
    // down to 255 - 38 * 255 / 38 = 0. The qMax avoids a division by zero when the width leaves N
    // at 0.
    for (int q = 1; q <= N + 1; ++q) {
        const int level = 255 - (q - 1) * 255 / qMax(1, N);
        const int left = 2 + 3 * (q - 1);
        m_cells.append({ ckGrayscale,
                         QColor(level, level, level),
                         QString(),
                         {},
                         QPolygon({ QPoint(left, m_honeyBottom + 1), QPoint(left + 3, m_honeyBottom + 1 + 15) }) });
    }
    // With nothing chosen before, the remembered colour is white, so this picks the palette's
    // White, the first match in cell order.
    SetColor(remembered);
}

QColor TQNColorPanel::ShownColor(const TCell &cell) const
{
    if (cell.ck != ckHexagon || m_blackness == 0)
        return cell.Color;
    // Takes off the blackness percentage, then adds 1. A channel of 255 at 50% gives 255 - 128 + 1
    // = 128; at 100% every channel ends at 1, so all hexagons show (1, 1, 1).
    const auto darken = [this](int x) { return (x - int(std::nearbyint(double(x) * m_blackness / 100)) + 1) & 0xFF; };
    return QColor(darken(cell.Color.red()), darken(cell.Color.green()), darken(cell.Color.blue()));
}

// The chosen cell's colour as shown, blackness included; white when nothing is chosen.
QColor TQNColorPanel::Color() const
{
    return m_chosen >= 0 ? ShownColor(m_cells.at(m_chosen)) : QColor(Qt::white);
}

// Chooses the first cell that shows this colour, ignoring alpha. Palette cells come first, so pure
// red picks the palette's Red and not the hexagon. Without a match nothing stays chosen and
// Color() returns white.
void TQNColorPanel::SetColor(const QColor &color)
{
    const QRgb rgb = color.rgb();
    // Compares the cell's own colour, before blackness, whereas the search below compares shown
    // colours.
    if (m_chosen >= 0 && m_cells.at(m_chosen).Color.rgb() == rgb)
        return;
    // Drops the old choice in case no cell matches. It emits changed(), so a successful search
    // emits it twice.
    ChooseCell(-1);
    for (int i = 0; i < m_cells.size(); ++i)
        if (ShownColor(m_cells.at(i)).rgb() == rgb) {
            ChooseCell(i);
            return;
        }
}

// Values outside 0 to 100 and an unchanged value are ignored without a signal. The chosen index
// stays, but a chosen hexagon now yields another Color(), hence changed().
void TQNColorPanel::SetBlackness(int value)
{
    if (value > 100 || value < 0 || value == m_blackness)
        return;
    m_blackness = value;
    emit changed();
    update();
}

// Takes an index into m_cells, or -1 for no choice. It emits changed() even when the index is the
// same as before.
void TQNColorPanel::ChooseCell(int index)
{
    m_chosen = index;
    emit changed();
    update();
}

int TQNColorPanel::CellAt(const QPoint &point) const
{
    for (int i = 0; i < m_cells.size(); ++i) {
        const TCell &cell = m_cells.at(i);
        if (cell.ck == ckHexagon) {
            // The area tested is larger than the hexagon drawn (5, 6, 3 against 4, 4, 2), so
            // clicks just outside its edge still count. Where two areas overlap, the lower index
            // wins.
            if (hexagon(cell.pt, 5, 6, 3).containsPoint(point, Qt::WindingFill))
                return i;
        } else if (cellRect(cell).contains(point)) {
            return i;
        }
    }
    return -1;
}

// A bar 5 pixels wide near the right edge, spanning the honeycomb's height. Mouse handling widens
// it by 3 pixels on each side, which is how far the thumb sticks out.
QRect TQNColorPanel::SliderRect() const
{
    return QRect(QPoint(width() - 10, m_honeyTop), QPoint(width() - 5 - 1, m_honeyBottom - 4 - 1));
}

// A cell's hint gives the colour as shown, after blackness. Away from cells and slider it falls
// back to the widget's own tooltip, which may be empty.
QString TQNColorPanel::HintAt(const QPoint &point) const
{
    const int index = CellAt(point);
    if (index >= 0) {
        const TCell &cell = m_cells.at(index);
        const QColor shown = ShownColor(cell);
        QString text;
        if (cell.ck == ckPredefined)
            text = QStringLiteral("Name: %1\r").arg(cell.Name);
        return text
            + QStringLiteral("RGB (%1, %2, %3)\rHTML: #%4")
                  .arg(shown.red())
                  .arg(shown.green())
                  .arg(shown.blue())
                  .arg(shown.name().mid(1).toUpper());
    }
    if (SliderRect().adjusted(-3, 0, 3, 0).contains(point))
        return QStringLiteral("Blackness %1%").arg(m_blackness);
    return toolTip();
}

// Cells of a kind lie next to each other in m_cells, so this and lastOf() give the two ends of a
// section. Both return -1 when the kind has no cells, which ChooseCell() takes as no choice.
int TQNColorPanel::firstOf(TCellKind kind) const
{
    for (int i = 0; i < m_cells.size(); ++i)
        if (m_cells.at(i).ck == kind)
            return i;
    return -1;
}

int TQNColorPanel::lastOf(TCellKind kind) const
{
    for (int i = int(m_cells.size()) - 1; i >= 0; --i)
        if (m_cells.at(i).ck == kind)
            return i;
    return -1;
}

// Turns a mouse position into blackness. The initial press scales over the full height H; a drag
// scales over H - 9, the travel of the 9-pixel thumb. With H = 100, 50 pixels below the top gives
// 50 on a press and 55 on a drag. A drag can leave the bar, so positions beyond its ends clamp to
// 0 and 100.
void TQNColorPanel::sliderTo(int y, bool starting)
{
    const QRect slider = SliderRect();
    const int top = slider.top(), H = slider.height(), bottom = top + H;
    if (starting)
        SetBlackness(H == 0 ? 0 : escalar(100, y - top, H));
    else if (y < top)
        SetBlackness(0);
    else if (y > bottom - 9)
        SetBlackness(100);
    else
        SetBlackness(escalar(100, y - top, H - 9));
}

void TQNColorPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    buildCells();
}

void TQNColorPanel::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    if (m_preview.contains(point)) {
        emit selected();
        return;
    }
    // Tested before the cells, so the slider wins wherever its widened strip overlaps one.
    if (SliderRect().adjusted(-3, 0, 3, 0).contains(point)) {
        m_dragging = true;
        sliderTo(point.y(), true);
        return;
    }
    const int index = CellAt(point);
    if (index >= 0)
        ChooseCell(index);
}

void TQNColorPanel::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    setCursor(m_preview.contains(point) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_dragging)
        sliderTo(point.y(), false);
}

void TQNColorPanel::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

// Qt delivers this in place of the second press, so the cell is chosen here again before
// selected() is emitted.
void TQNColorPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int index = CellAt(event->position().toPoint());
    if (index >= 0) {
        ChooseCell(index);
        emit selected();
    }
}

void TQNColorPanel::keyPressEvent(QKeyEvent *event)
{
    const int count = int(m_cells.size());
    // With Ctrl: Enter confirms a choice, Up and Down change blackness by 1, and Left and Right
    // jump between the three sections, wrapping around. Other keys go to the base class.
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_chosen >= 0)
                emit selected();
            return;
        case Qt::Key_Up:
            SetBlackness(qMax(0, m_blackness - 1));
            return;
        case Qt::Key_Down:
            SetBlackness(qMin(100, m_blackness + 1));
            return;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const bool left = event->key() == Qt::Key_Left;
            if (m_chosen < 0) {
                // With no choice yet, Left starts at the first palette cell and Right at the last
                // grey.
                ChooseCell(left ? firstOf(ckPredefined) : lastOf(ckGrayscale));
                return;
            }
            switch (m_cells.at(m_chosen).ck) {
            case ckPredefined:
                ChooseCell(left ? lastOf(ckGrayscale) : firstOf(ckHexagon));
                break;
            case ckHexagon:
                ChooseCell(left ? lastOf(ckPredefined) : firstOf(ckGrayscale));
                break;
            case ckGrayscale:
                ChooseCell(left ? lastOf(ckHexagon) : firstOf(ckPredefined));
                break;
            }
            return;
        }
        default:
            break;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_chosen < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Left and Right walk through all cells across section borders and wrap at the ends: Right
    // from palette cell 39 reaches the first hexagon, 40.
    int next = m_chosen;
    const bool palette = m_cells.at(m_chosen).ck == ckPredefined;
    switch (event->key()) {
    case Qt::Key_Left:
        next = m_chosen == 0 ? count - 1 : m_chosen - 1;
        break;
    case Qt::Key_Right:
        next = m_chosen == count - 1 ? 0 : m_chosen + 1;
        break;
    case Qt::Key_Up:
        // Palette indices equal their grid positions, so one row is 8 indices. The first row has
        // nothing above it and cells from 32 on nothing below, so next stays put there.
        if (palette && m_chosen >= 8)
            next = m_chosen - 8;
        break;
    case Qt::Key_Down:
        if (palette && m_chosen < 32)
            next = m_chosen + 8;
        break;
    default:
        break;
    }
    ChooseCell(next);
}

bool TQNColorPanel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString text = HintAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, QRect(help->pos(), QSize(1, 1)), 5000);
        return true;
    }
    // The dotted frame is drawn only with focus, so gaining or losing it needs a repaint.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::event(event);
}

void TQNColorPanel::paintEvent(QPaintEvent *)
{
    // Everything is drawn into an image and copied to the widget in one step at the end.
    QImage buffer(size(), QImage::Format_RGB32);
    buffer.fill(window()->palette().color(QPalette::Window));
    QPainter painter(&buffer);
    const QColor shadow = palette().color(QPalette::Dark);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const QColor current = Color();
    painter.setPen(shadow);
    painter.setBrush(current);
    // An outline from a 1-pixel pen extends one pixel past the rectangle's width and height, hence
    // the -1 adjustments here and below.
    painter.drawRect(m_preview.adjusted(0, 0, -1, -1));
    // Inverts the red, green and blue bits so the text differs from its background: black on
    // white, for example.
    painter.setPen(QColor(current.rgb() ^ 0xFFFFFF));
    painter.drawText(m_preview, Qt::AlignCenter | Qt::TextSingleLine,
                     QStringLiteral("Hex: ") + current.name().mid(1).toUpper());
    for (const TCell &cell : std::as_const(m_cells)) {
        const QColor shown = ShownColor(cell);
        if (cell.ck == ckHexagon) {
            painter.setPen(shown);
            painter.setBrush(shown);
            painter.drawPolygon(cell.Points);
        } else {
            painter.setPen(cell.ck == ckPredefined ? shadow : shown);
            painter.setBrush(shown);
            painter.drawRect(cellRect(cell).adjusted(0, 0, -1, -1));
        }
    }
    // Marks: per kind, the last cell showing the current colour.
    for (TCellKind kind : { ckPredefined, ckHexagon, ckGrayscale }) {
        int marked = -1;
        // Several kinds can show the same colour: at blackness 0, white is in the palette, at the
        // honeycomb's centre and at the start of the greys, and all three are marked.
        for (int i = 0; i < m_cells.size(); ++i)
            if (m_cells.at(i).ck == kind && ShownColor(m_cells.at(i)).rgb() == current.rgb())
                marked = i;
        if (marked < 0)
            continue;
        const TCell &cell = m_cells.at(marked);
        painter.setBrush(Qt::NoBrush);
        // The chosen cell gets a light outline with a dark one offset by a pixel; matching cells
        // that are not chosen get the exclusive-or outline below.
        if (marked == m_chosen && kind == ckHexagon) {
            painter.setPen(shadow);
            painter.drawPolygon(cell.Points.translated(1, 1));
            painter.setPen(palette().color(QPalette::Light));
            painter.drawPolygon(cell.Points);
        } else if (marked == m_chosen) {
            const QRect r = cellRect(cell).adjusted(-1, -1, 0, 0);
            painter.setPen(palette().color(QPalette::Light));
            painter.drawRect(r);
            painter.setPen(shadow);
            painter.drawRect(r.adjusted(1, 1, 1, 1));
        } else {
            // Hexagons and greys were outlined in their own colour, and a colour combined with
            // itself by exclusive-or gives 0, so their mark is black. The normal mode must be
            // restored before anything else is drawn.
            painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            painter.setPen(ShownColor(cell));
            if (kind == ckHexagon)
                painter.drawPolygon(cell.Points);
            else
                painter.drawRect(cellRect(cell).adjusted(0, 0, -1, -1));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    const QRect slider = SliderRect();
    painter.setPen(shadow);
    painter.setBrush(palette().color(QPalette::Midlight));
    painter.drawRect(slider.adjusted(0, 0, -1, -1));
    // Uses the same H - 9 travel as a drag, so at 100 the thumb's lower edge meets the end of the
    // bar.
    const int thumbTop = slider.top() + escalar(slider.height() - 9, m_blackness, 100);
    const QRect thumb(slider.left() - 3, thumbTop, slider.width() + 6, 9);
    painter.setBrush(palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(thumb.adjusted(0, 0, -1, -1));
    // Painting on the image has to end before the image itself is drawn.
    painter.end();
    QPainter(this).drawImage(0, 0, buffer);
}
