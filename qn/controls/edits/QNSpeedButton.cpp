/*
 * Draws and runs a button that can stay down within a group, repeat its click while held, drop a
 * menu and close its dialog with a result. Painting derives a state from the enabled, down and
 * group flags, then asks for that state's picture, which is prepared on first use. Prepared
 * pictures sit in lists by size inside one cache shared by the buttons. Each button registers as
 * an owner of the cache and gives its pictures back when its glyph or picture count is set and
 * when it is destroyed.
 */
#include "qn/controls/edits/QNSpeedButton.h"

#include "qn/utils/QNVCLUtils.h"

#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kMaxGlyphs = 5;

// One 1-pixel frame: top and left in one colour, bottom and right in the other.
void drawFrameLine(QPainter &painter, QRect &rect, const QColor &topLeft, const QColor &bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // Drawn last, so this colour takes the top-right and bottom-left corner pixels.
    painter.setPen(bottomRight);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
    // The caller's rect shrinks, so a second call draws the next ring inside: 25 x 25 becomes 23 x
    // 23.
    rect.adjust(1, 1, -1, -1);
}

// Made by the first Acquire and deleted once there are no owners and no lists. Release and
// ReturnList both check, as either may come last.
TGlyphCache *g_cache = nullptr;
int g_glyphOwners = 0;

} // namespace

// --- TGlyphList

TGlyphList::TGlyphList(int width, int height)
    : m_size(width, height)
{
}

int TGlyphList::Add(const QImage &image)
{
    // Takes the lowest free slot and grows only when there is none: with 0 and 2 in use, the next
    // picture goes to 1. Slots do not move, so an index holds until its Delete.
    int index = 0;
    while (index < m_used.size() && m_used.testBit(index))
        ++index;
    if (index == m_used.size()) {
        m_used.resize(index + 1);
        m_images.append(QImage());
    }
    m_images[index] = image;
    m_used.setBit(index);
    ++m_count;
    return index;
}

void TGlyphList::Delete(int index)
{
    // Accepts -1, which invalidateGlyphs passes for a state whose picture was not prepared.
    if (index < 0 || index >= m_used.size() || !m_used.testBit(index))
        return;
    // Only the mark is cleared; the image stays in its slot until Add overwrites it.
    m_used.clearBit(index);
    --m_count;
}

// --- TGlyphCache

TGlyphList *TGlyphCache::GetList(int width, int height)
{
    // Buttons with pictures of equal size share a list. The lists are held by pointer, so their
    // addresses survive growth of m_lists.
    for (auto it = m_lists.rbegin(); it != m_lists.rend(); ++it)
        if ((*it)->size() == QSize(width, height))
            return it->get();
    m_lists.push_back(std::make_unique<TGlyphList>(width, height));
    return m_lists.back().get();
}

void TGlyphCache::ReturnList(TGlyphList *list)
{
    // Other buttons may still have pictures in the list, so it goes only when empty.
    if (!list || list->Count() > 0)
        return;
    std::erase_if(m_lists, [list](const auto &each) { return each.get() == list; });
    if (g_glyphOwners == 0 && Empty()) {
        // This may delete the very object the method runs on, so no member may be touched
        // afterwards.
        delete g_cache;
        g_cache = nullptr;
    }
}

TGlyphCache *TGlyphCache::Instance()
{
    return g_cache;
}

void TGlyphCache::Acquire()
{
    if (!g_cache)
        g_cache = new TGlyphCache;
    ++g_glyphOwners;
}

void TGlyphCache::Release()
{
    --g_glyphOwners;
    if (g_glyphOwners == 0 && g_cache && g_cache->Empty()) {
        delete g_cache;
        g_cache = nullptr;
    }
}

// --- TQNSpeedButton

TQNSpeedButton::TQNSpeedButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(25, 25);
    TGlyphCache::Acquire();
    // Tied to the signal, so a mouse click, a timer repeat and a call of Click can each end the
    // dialog. Outside a dialog the result has no effect.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_modalResult != 0)
            if (auto *dialog = qobject_cast<QDialog *>(window()))
                dialog->done(m_modalResult);
    });
}

TQNSpeedButton::~TQNSpeedButton()
{
    // Returned first, so the last button leaves an empty cache for Release to delete.
    invalidateGlyphs();
    TGlyphCache::Release();
}

void TQNSpeedButton::invalidateGlyphs()
{
    if (!m_glyphList)
        return;
    for (int &index : m_indexes) {
        m_glyphList->Delete(index);
        index = -1;
    }
    // The list may be deleted in this call, so the pointer is dropped right after.
    TGlyphCache::Instance()->ReturnList(m_glyphList);
    m_glyphList = nullptr;
}

void TQNSpeedButton::setGroupIndex(int index)
{
    if (m_groupIndex == index)
        return;
    m_groupIndex = index;
    if (index == 0)
        m_groupDown = false;
    // If this button is down, a sibling already down in the new group comes up.
    notifyGroup();
    update();
}

void TQNSpeedButton::setAllowAllUp(bool allow)
{
    if (m_allowAllUp == allow)
        return;
    m_allowAllUp = allow;
    notifyGroup();
}

void TQNSpeedButton::setGroupDown(bool down)
{
    if (m_groupIndex == 0)
        down = false;
    // A down button refuses to come up unless m_allowAllUp is set, so a group keeps a choice once
    // made.
    if (down == m_groupDown || (m_groupDown && !down && !m_allowAllUp))
        return;
    m_groupDown = down;
    update();
    if (down)
        notifyGroup();
}

void TQNSpeedButton::notifyGroup()
{
    if (m_groupIndex == 0 || !parentWidget())
        return;
    // A group is formed by direct children of one parent; the same index under another parent is a
    // separate group.
    const auto siblings = parentWidget()->findChildren<TQNSpeedButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (TQNSpeedButton *sibling : siblings)
        sibling->groupButtonPressed(this);
}

void TQNSpeedButton::groupButtonPressed(TQNSpeedButton *sender)
{
    if (sender == this || sender->m_groupIndex != m_groupIndex)
        return;
    if (sender->m_groupDown && m_groupDown) {
        // Set directly, because setGroupDown would refuse the release while m_allowAllUp is off.
        m_groupDown = false;
        update();
    }
    // Copied even when no button came up, so the group shares one setting.
    m_allowAllUp = sender->m_allowAllUp;
}

void TQNSpeedButton::setDropDownMenu(QMenu *menu)
{
    if (m_menu == menu)
        return;
    m_menu = menu;
    if (m_markDropDown)
        update();
}

void TQNSpeedButton::setMarkDropDown(bool mark)
{
    if (m_markDropDown != mark)
        m_markDropDown = mark, update();
}

// The point is in the button's own coordinates. For a 25 x 25 button, dmpBottom gives (-1, 25) for
// paLeft and (26, 25) for paRight; otherwise they give (25, -1) and (-1, -1). Centred is (12, 25)
// in both cases.
QPoint TQNSpeedButton::DropDownMenuPos() const
{
    if (m_menuPosition == dmpBottom) {
        switch (m_menuAlignment) {
        case paLeft:
            return { -1, height() };
        case paRight:
            return { width() + 1, height() };
        case paCenter:
            break;
        }
        return { width() / 2, height() };
    }
    switch (m_menuAlignment) {
    case paLeft:
        return { width(), -1 };
    case paRight:
        return { -1, -1 };
    case paCenter:
        break;
    }
    return { width() / 2, height() };
}

void TQNSpeedButton::showMenu(bool explicitly)
{
    if (!m_menu || (!explicitly && !m_menuAutoPopup))
        return;
    QPoint at = mapToGlobal(DropDownMenuPos());
    // A right-aligned menu ends at the point.
    if (m_menuAlignment == paRight)
        at.rx() -= m_menu->sizeHint().width();
    else if (m_menuAlignment == paCenter)
        at.rx() -= m_menu->sizeHint().width() / 2;
    // popup returns at once, so the caller goes on while the menu is open.
    m_menu->popup(at);
}

bool TQNSpeedButton::CheckBtnMenuDropDown()
{
    if (!m_menu)
        return false;
    showMenu(true);
    return true;
}

void TQNSpeedButton::setAllowTimer(bool allow)
{
    if (m_allowTimer == allow)
        return;
    m_allowTimer = allow;
    if (!allow) {
        delete m_repeatTimer;
        m_repeatTimer = nullptr;
    }
}

void TQNSpeedButton::RepeatTimerTick()
{
    // The first tick came after m_initPause; later ones follow m_repeatInterval.
    if (m_repeatTimer)
        m_repeatTimer->setInterval(m_repeatInterval);
    // With the pointer dragged off the button the timer runs on without clicking, and the clicks
    // resume when it returns.
    if (!isDown())
        return;
    try {
        Click();
    } catch (...) {
        // Stopped so that a failing click is not repeated at each tick. The pointer is tested
        // again because a click handler may have deleted the timer through setAllowTimer.
        if (m_repeatTimer)
            m_repeatTimer->stop();
        throw;
    }
}

void TQNSpeedButton::Click()
{
    // Only the signal is sent: no pressed or released, and no change to the down or group state.
    emit clicked(false);
}

void TQNSpeedButton::mousePressEvent(QMouseEvent *event)
{
    QAbstractButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    if (m_menu && m_menuAutoPopup) {
        showMenu(false);
        // The menu took the press: the release is handled now.
        setDown(false);
        update();
        // Leaves the repeat timer unstarted. With down cleared, the later release neither toggles
        // the group nor clicks.
        return;
    }
    if (m_allowTimer) {
        if (!m_repeatTimer) {
            m_repeatTimer = new QTimer(this);
            connect(m_repeatTimer, &QTimer::timeout, this, &TQNSpeedButton::RepeatTimerTick);
        }
        m_repeatTimer->start(m_initPause);
    }
}

void TQNSpeedButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_repeatTimer)
        m_repeatTimer->stop();
    // Done before the base call, which clears down and emits clicked, so click handlers already
    // see the new group state.
    if (event->button() == Qt::LeftButton && isDown() && m_groupIndex != 0 && hitButton(event->position().toPoint()))
        setGroupDown(!m_groupDown);
    QAbstractButton::mouseReleaseEvent(event);
}

void TQNSpeedButton::setGlyph(const QImage &glyph)
{
    invalidateGlyphs();
    m_glyph = glyph;
    // A width that is a multiple of the height is read as a row of square pictures: 48 x 16 gives
    // 3, while 96 x 16 would give 6, over the limit, and counts as 1. Other shapes keep the former
    // count.
    if (glyph.height() > 0 && glyph.width() % glyph.height() == 0) {
        const int count = glyph.width() / glyph.height();
        m_numGlyphs = count <= kMaxGlyphs ? count : 1;
    }
    update();
}

void TQNSpeedButton::setNumGlyphs(int count)
{
    invalidateGlyphs();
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
    // The order sets the priority: disabled hides the rest, and a held button shows as down even
    // when its group state is set.
    if (!isEnabled())
        return absDisabled;
    if (isDown())
        return absDown;
    return m_groupDown ? absExclusive : absUp;
}

QImage TQNSpeedButton::glyphImage(TQNButtonState state) const
{
    if (m_glyph.isNull())
        return {};
    // Below three pictures there is none for down, so the up picture and its slot are shared.
    if (state == absDown && m_numGlyphs < 3)
        state = absUp;
    const int width = m_glyph.width() / m_numGlyphs;
    // List and index are filled on first use and kept until invalidateGlyphs, so code that changes
    // the image or how it is cut must call that.
    if (!m_glyphList)
        m_glyphList = TGlyphCache::Instance()->GetList(width, m_glyph.height());
    if (m_indexes[state] < 0)
        m_indexes[state] = m_glyphList->Add(prepareImage(state));
    return m_glyphList->Image(m_indexes[state]);
}

QImage TQNSpeedButton::prepareImage(TQNButtonState state) const
{
    const int width = m_glyph.width() / m_numGlyphs;
    const auto image = [&](int index) { return m_glyph.copy(index * width, 0, width, m_glyph.height()); };
    if (state == absDisabled && m_numGlyphs < 2) {
        const QPalette &colors = palette();
        return QNVCLUtils::CreateDisabledBitmapEx(image(0), QColor(), Qt::transparent, true,
                                                  colors.color(QPalette::Dark), colors.color(QPalette::Light));
    }
    if (state == absInactive && m_numGlyphs < 5) {
        // Grey: g = (77 red + 150 green + 29 blue) / 256; clear pixels stay.
        QImage grey = image(0).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const QRgb c = grey.pixel(x, y);
                // The weights add up to 256, so white stays 255; pure red gives 77 * 255 / 256 =
                // 76.
                const int g = (77 * qRed(c) + 150 * qGreen(c) + 29 * qBlue(c)) / 256;
                grey.setPixel(x, y, qRgba(g, g, g, qAlpha(c)));
            }
        return grey;
    }
    // The state's number is the picture's position; one beyond the count falls back to the first
    // picture.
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
    // A flat button without a frame is inset by the same 2 pixels that drawFrame takes, so its
    // content stays put when the frame appears.
    if (!m_flat || m_mouseInControl || current == absDown || current == absExclusive)
        drawFrame(painter, rect);
    else
        rect.adjust(2, 2, -2, -2);
    if (current == absExclusive && (!m_flat || !m_mouseInControl)) {
        const QImage pattern = QNVCLUtils::CreateTwoColorsBrushPattern(palette().color(QPalette::Button),
                                                                       palette().color(QPalette::Light));
        // One pixel larger on each side, to cover the gap drawFrame leaves inside its lines.
        painter.fillRect(rect.adjusted(-1, -1, 1, 1), QBrush(pattern));
    }
    if (m_menu && m_markDropDown) {
        // The drop-down triangle: rows of 7, 5, 3 and 1 pixels at the right.
        const int x = rect.right() - 8, y = rect.top() + rect.height() / 2;
        painter.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::Dark));
        for (int row = 0; row < 4; ++row)
            painter.drawLine(x + row, y - 1 + row, x + 6 - row, y - 1 + row);
    }
    const QImage image = glyphImage(current);
    if (image.isNull())
        return;
    // In a raised 25 x 25 button rect is now 19 x 19 at (3, 3), so a 16 x 16 picture starts at 3 +
    // 1 = 4 both ways; pressed, it starts at 5.
    QPoint origin = rect.topLeft() + QPoint((rect.width() - image.width()) / 2, (rect.height() - image.height()) / 2);
    if (current == absDown || current == absExclusive)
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
    const bool pressed = state() == absDown || state() == absExclusive;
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
    // With this gap a 25 x 25 rect comes back as 21 x 21 when flat and 19 x 19 otherwise.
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
    // Cleared without the tests of enterEvent, so a button disabled under the mouse does not keep
    // its hover look.
    m_mouseInControl = false;
    update();
}
