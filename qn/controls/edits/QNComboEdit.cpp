/*
 * Runs a masked edit with a button inside it and an optional popup, from the key or click to the
 * text taken. The button and its key both end in EditButtonClick, which leads to ButtonClick: that
 * calls the handler, then opens or closes the popup. PopupDropDown hands the text to the popup,
 * and PopupCloseUp brings a value back through AcceptPopup and AcceptValue. Typed and accepted
 * values mark the exit step as pending until DoExit has run without throwing. Loaded, run on
 * polish at the latest, binds the search hooks to the button.
 */
#include "qn/controls/edits/QNComboEdit.h"

#include "qn/controls/edits/QNDataBinding.h"
#include "qn/controls/edits/QNExitCheck.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>

namespace QNShortCut {

namespace {

// Windows virtual-key codes of the keys that have one outside the letters and digits.
int virtualKeyOf(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // 'A'..'Z', '0'..'9'
    // Both numberings run without gaps from F1 to F24, so an offset is enough: F5 gives 0x70 + 4 =
    // 116 and F12 gives 0x70 + 11 = 123.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        return 0;
    }
}

} // namespace

// The modifier bits lie above the key code, so they can be or-ed in: Ctrl+F12 is 0x4000 + 123 =
// 16507, Alt+Down is 0x8000 + 40 = 32808. A key without a code gives 0 whatever modifiers are
// held, so callers must not take 0 for a match.
TShortCut ShortCutOf(int key, Qt::KeyboardModifiers modifiers)
{
    const int virtualKey = virtualKeyOf(key);
    if (virtualKey == 0)
        return 0;
    TShortCut shortCut = TShortCut(virtualKey);
    if (modifiers & Qt::ShiftModifier)
        shortCut |= scShift;
    if (modifiers & Qt::ControlModifier)
        shortCut |= scCtrl;
    if (modifiers & Qt::AltModifier)
        shortCut |= scAlt;
    return shortCut;
}

} // namespace QNShortCut

namespace {

const QString kSearchHint = QStringLiteral("Consulta [F5]");

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Three black dots of 2 x 2 pixels, spread over the button's width.
QImage ellipsisGlyph(int buttonWidth)
{
    constexpr int dot = 2;
    const int width = qMax(1, buttonWidth - 6);
    // A button 18 wide gives a 12-pixel image, a gap of 3 and dots at 0, 5 and 10. On narrow
    // buttons the gap stays at 1 and the outer dots are cut off at the image's edges.
    const int gap = qBound(1, (width - 3 * dot) / 2, 3);
    const int start = (width - 3 * dot - 2 * gap) / 2;
    QImage image = transparentImage(width, 4);
    QPainter painter(&image);
    for (int i = 0; i < 3; ++i)
        painter.fillRect(start + i * (gap + dot), 1, dot, dot, Qt::black);
    return image;
}

// The combo-box arrow.
QImage dropDownGlyph()
{
    QImage image = transparentImage(7, 4);
    QPainter painter(&image);
    // Each row starts one pixel further in and is two shorter: 7, 5, 3, then 1 pixel wide.
    for (int row = 0; row < 4; ++row)
        painter.fillRect(row, row, 7 - 2 * row, 1, Qt::black);
    return image;
}

// A magnifying glass over a sign of what is searched: a window, a grid or a list.
QImage searchGlyph(TGlyphKind kind)
{
    QImage image = transparentImage(16, 16);
    QPainter painter(&image);
    painter.setPen(QColor(0, 0, 128));
    switch (kind) {
    case gkSearchSystem:
        painter.drawRect(0, 0, 10, 8);
        painter.fillRect(1, 1, 9, 2, QColor(0, 0, 128));
        break;
    case gkSearchData:
        painter.drawRect(0, 0, 10, 8);
        painter.drawLine(0, 4, 10, 4);
        painter.drawLine(5, 0, 5, 8);
        break;
    default:
        for (int y = 1; y < 9; y += 3)
            painter.drawLine(0, y, 9, y);
        break;
    }
    // Switched on only now, so that the straight lines of the sign stay sharp and just the glass
    // is smoothed.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(QRectF(5.5, 5.5, 6, 6));
    painter.setPen(QPen(Qt::black, 2.5));
    painter.drawLine(QPointF(11, 11), QPointF(15, 15));
    return image;
}

// The kinds drawn with the magnifying glass. gkSearchListValuesSimple is left out: it shows the
// arrow, and RecreateGlyph gives it no search hint.
bool isSearchKind(TGlyphKind kind)
{
    return kind == gkSearchSystem || kind == gkSearchData || kind == gkSearchListValuesSelect;
}

} // namespace

// Example on a 1024 x 768 screen: an edit of 121 x 21 at (100, 700) with a popup of 200 x 150
// would reach 871 below, so y becomes 550; with epaRight x is 100 - (200 - 121) = 21. Were the
// edit at x 10, right alignment would give -69, so the left edges line up instead.
QPoint PopupOrigin(const QRect &edit, const QSize &popupSize, const QRect &screen, TPopupAlign align)
{
    // Taken as left plus width because QRect::right() is one less than the real edge.
    const int screenRight = screen.left() + screen.width();
    int y = edit.top() + edit.height();
    if (screen.top() + screen.height() < y + popupSize.height())
        y = edit.top() - popupSize.height();
    const int rightAligned = edit.left() - (popupSize.width() - edit.width());
    int x = edit.left();
    if (align == epaRight) {
        if (rightAligned >= screen.left())
            x = rightAligned;
    } else if (screenRight < x + popupSize.width()) {
        x = rightAligned;
    }
    if (x < screen.left())
        x = screen.left();
    if (screenRight < x + popupSize.width())
        x = screenRight - popupSize.width();
    return { x, y };
}

// --- TQNPopupWindow

TQNPopupWindow::TQNPopupWindow(TQNCustomComboEdit &editor)
    : QFrame(&editor, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_editor(editor)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    setLayoutDirection(editor.layoutDirection());
    hide();
}

// Only tells the handler; hiding the window and taking the value are left to it. Without a handler
// a release of the mouse does nothing.
void TQNPopupWindow::CloseUp(bool accept)
{
    if (m_closeUp)
        m_closeUp(this, accept);
}

void TQNPopupWindow::Show(const QPoint &origin)
{
    move(origin);
    show();
    // Presses elsewhere go to other widgets, so the window watches the whole application while it
    // is shown. Show and Hide must stay paired, or the filter would keep running for a hidden
    // popup.
    qApp->installEventFilter(this);
}

void TQNPopupWindow::Hide()
{
    qApp->removeEventFilter(this);
    hide();
}

void TQNPopupWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        CloseUp(rect().contains(event->position().toPoint()));
}

// A press on any other control of the program cancels the popup.
bool TQNPopupWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // The edit and its button are let through because their own press handlers close the popup,
    // the button taking the value and the edit dropping it. Closing it here first would lose the
    // button's accept.
    const bool ours = widget == &m_editor || widget == m_editor.button() || widget == this || isAncestorOf(widget);
    if (!ours)
        m_editor.PopupCloseUp(false);
    // The press is not consumed: the control that was pressed still gets it.
    return false;
}

// --- TQNEditButton

TQNEditButton::TQNEditButton(TQNCustomComboEdit &edit)
    : TQNSpeedButton(&edit)
    , m_edit(edit)
{
    setFlat(true);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The flag is cleared as it is read, so it swallows just the one click that belongs to the
        // press that closed the popup. Without it that click would open the popup again.
        if (std::exchange(m_noAction, false))
            return;
        m_edit.EditButtonClick();
    });
}

void TQNEditButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Set anew on each left press, so a press released outside the button, which brings no
        // click, leaves nothing behind for the next one.
        m_noAction = m_edit.popupVisible();
        if (m_noAction)
            m_edit.PopupCloseUp(true);
        else if ((m_edit.focusPolicy() & Qt::TabFocus) && QNExitCheck::CanTakeFocus(m_edit) && !m_edit.hasFocus())
            m_edit.setFocus(Qt::MouseFocusReason);
    }
    TQNSpeedButton::mousePressEvent(event);
}

void TQNEditButton::paintEvent(QPaintEvent *event)
{
    TQNSpeedButton::paintEvent(event);
    QPainter painter(this);
    if (glyph().isNull() && text().isEmpty()) {
        // A button without a glyph still shows that it does something.
        const QImage dots = ellipsisGlyph(width());
        const QPoint shift = isDown() ? QPoint(1, 1) : QPoint();
        painter.drawImage(rect().center() - dots.rect().center() + shift, dots);
    }
    if (isDown())
        return;
    painter.setPen(palette().color(QPalette::Button));
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(1, 1, 1, height() - 2);
}

// --- TQNCustomComboEdit

TQNCustomComboEdit::TQNCustomComboEdit(QWidget *parent)
    : MaskEdit(parent)
    , m_label(*this)
{
    // Created before any sizing, since updateButtonBounds uses the button without a null test.
    m_button = new TQNEditButton(*this);
    m_button->resize(DefaultButtonWidth, 17);
    resize(121, DefaultHeight);
    setAcceptDrops(false);
    updateMinimumHeight();
    updateButtonBounds();
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (popupVisible())
            PopupTextChange();
        else
            Change();
    });
    // textEdited is sent for the user's typing and not for text set by code, so a value loaded by
    // the program leaves no exit step pending. AcceptValue sets the flag itself.
    connect(this, &QLineEdit::textEdited, this, [this] { m_exitPending = true; });
}

TQNCustomComboEdit::~TQNCustomComboEdit() = default;

// The flag is set before the work, so a nested or later call returns at once. This is the one
// place that binds the hooks: a search component attached afterwards is not connected to the
// button.
void TQNCustomComboEdit::Loaded()
{
    if (std::exchange(m_loaded, true))
        return;
    m_label.setup();
    bindSearchHooks();
    AfterLoaded();
}

// The first hook found wins: the search dialog, then the list-values dialog, then the stored
// configuration. Either dialog replaces a handler set earlier with setOnButtonClick. With no hook
// the handler and the tool tip stay as they are.
void TQNCustomComboEdit::bindSearchHooks()
{
    if (searchDialog()) {
        // The handler may outlive the dialog; the QPointer turns null when the dialog is
        // destroyed, and the click then does nothing.
        const QPointer<TQNSearchDialog> dialog = searchDialog();
        m_onButtonClick = [dialog](QObject *sender) {
            if (dialog)
                dialog->EventoOnClickSearchData(sender);
        };
    } else if (searchListValuesDialog()) {
        const QPointer<TQNSearchListValuesDialog> dialog = searchListValuesDialog();
        m_onButtonClick = [dialog](QObject *sender) {
            if (dialog)
                dialog->EventoOnClickSearchListValues(sender);
        };
    } else if (storeEditsCfg()) {
        storeEditsCfg()->LoadPropertiesComponent(this);
    } else {
        return;
    }
    setToolTip(kSearchHint);
}

// --- Button

void TQNCustomComboEdit::setButtonVisible(bool visible)
{
    m_buttonVisible = visible;
    setButtonWidth(visible ? DefaultButtonWidth : 0);
}

void TQNCustomComboEdit::setButtonWidth(int width)
{
    if (width == m_buttonWidth)
        return;
    // With a parent and the 3-D border an edit 121 wide has a limit of 117, so 116 is the widest
    // button taken. A larger width is dropped silently, not cut down to fit.
    const int limit = parentWidget() ? this->width() - 2 * borderWidth() : this->width();
    if (width >= limit)
        return;
    m_buttonWidth = width;
    updateButtonBounds();
    RecreateGlyph();
}

QString TQNCustomComboEdit::buttonHint() const
{
    return m_button->toolTip();
}

void TQNCustomComboEdit::setButtonHint(const QString &hint)
{
    m_button->setToolTip(hint);
}

// The glyph is made first because the width may depend on it: a default glyph 32 wide holding 2
// images needs 32 / 2 + 6 = 22 pixels. The default kind only widens the button, while the arrow
// takes the width of a scroll bar.
void TQNCustomComboEdit::setGlyphKind(TGlyphKind kind)
{
    m_glyphKind = kind;
    RecreateGlyph();
    if (kind == gkDefault && !glyph().isNull())
        setButtonWidth(qMax(glyph().width() / numGlyphs() + 6, m_buttonWidth));
    else if (kind == gkDropDown)
        setButtonWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
}

const QImage &TQNCustomComboEdit::glyph() const
{
    return m_button->glyph();
}

void TQNCustomComboEdit::setGlyph(const QImage &glyph)
{
    m_glyphKind = gkCustom;
    m_button->setGlyph(glyph);
}

int TQNCustomComboEdit::numGlyphs() const
{
    return m_button->numGlyphs();
}

// The count passed in is ignored for the arrow, the dots and the default glyph, whose number of
// images is fixed by how they are made.
void TQNCustomComboEdit::setNumGlyphs(int count)
{
    switch (m_glyphKind) {
    case gkDropDown:
    case gkEllipsis:
        m_button->setNumGlyphs(1);
        break;
    case gkDefault:
        m_button->setNumGlyphs(m_defNumGlyphs);
        break;
    default:
        m_button->setNumGlyphs(count);
        break;
    }
}

void TQNCustomComboEdit::RecreateGlyph()
{
    switch (m_glyphKind) {
    case gkCustom:
        return;
    case gkDefault: {
        const QImage bitmap = GetDefaultBitmap();
        // A descendant without a default bitmap keeps the glyph shown so far.
        if (bitmap.isNull())
            return;
        m_button->setGlyph(bitmap);
        m_button->setNumGlyphs(m_defNumGlyphs);
        return;
    }
    case gkDropDown:
    case gkSearchListValuesSimple:
        m_button->setGlyph(dropDownGlyph());
        break;
    case gkEllipsis:
        m_button->setGlyph(ellipsisGlyph(m_buttonWidth));
        break;
    case gkSearchSystem:
    case gkSearchData:
    case gkSearchListValuesSelect:
        m_button->setGlyph(searchGlyph(m_glyphKind));
        break;
    }
    m_button->setNumGlyphs(1);
    if (isSearchKind(m_glyphKind))
        setButtonHint(kSearchHint);
}

// The test for 0 matters when ClickKey is 0: otherwise every key without a code would click the
// button. A width of 0 turns the key off too, but a width of 1 hides the button and leaves its key
// working.
bool TQNCustomComboEdit::isClickKey(TShortCut shortCut) const
{
    return shortCut != 0 && shortCut == m_clickKey && m_buttonWidth > 0;
}

// AlwaysEnable lets a read-only edit run its click handler, but PopupDropDown makes its own
// read-only test, so the popup still stays closed.
void TQNCustomComboEdit::EditButtonClick()
{
    if (!GetReadOnly() || m_alwaysEnable)
        ButtonClick();
}

// The handler comes first and the popup is tested after it, so a handler that opens or closes the
// popup decides which branch runs.
void TQNCustomComboEdit::ButtonClick()
{
    if (m_onButtonClick)
        m_onButtonClick(this);
    if (!m_popup)
        return;
    if (popupVisible())
        PopupCloseUp(true);
    else
        PopupDropDown(true);
}

// --- Input

void TQNCustomComboEdit::setCtl3D(bool ctl3D)
{
    m_ctl3D = ctl3D;
    updateButtonBounds();
}

void TQNCustomComboEdit::SelectAll()
{
    if (m_directInput)
        selectAll();
}

bool TQNCustomComboEdit::canEditText() const
{
    return !GetReadOnly() && m_directInput && !m_popupLocked;
}

void TQNCustomComboEdit::pasteText()
{
    if (canEditText())
        MaskEdit::pasteText();
}

void TQNCustomComboEdit::cutText()
{
    if (canEditText())
        MaskEdit::cutText();
}

// --- Popup

bool TQNCustomComboEdit::popupVisible() const
{
    return m_popup && m_popup->isVisible();
}

// Does nothing without a popup, when read-only or when already open. The popup must have its size
// by now, as the position is worked out from it. The value and the focus are set before the window
// appears.
void TQNCustomComboEdit::PopupDropDown(bool disableEdit)
{
    if (!m_popup || GetReadOnly() || popupVisible())
        return;
    const QScreen *screen = this->screen();
    const QRect screenRect = screen ? screen->geometry() : QRect();
    const QPoint origin
        = PopupOrigin(QRect(mapToGlobal(QPoint(0, 0)), size()), m_popup->size(), screenRect, m_popupAlign);
    const QString text = storedText();
    SetPopupValue(text.isEmpty() ? QVariant() : QVariant(text));
    if (QNExitCheck::CanTakeFocus(*this))
        setFocus(Qt::PopupFocusReason);
    ShowPopup(origin);
    // With disableEdit, canEditText refuses changes to the text until PopupCloseUp lifts the lock.
    m_popupLocked = disableEdit;
}

void TQNCustomComboEdit::ShowPopup(const QPoint &origin)
{
    m_popup->Show(origin);
}

void TQNCustomComboEdit::HidePopup()
{
    m_popup->Hide();
}

// The value is read while the popup is still up, and the popup is hidden before the focus moves,
// so a nested call from the focus events finds it closed and returns. AcceptPopup may change the
// value or refuse it; a read-only edit never takes it.
void TQNCustomComboEdit::PopupCloseUp(bool accept)
{
    if (!popupVisible())
        return;
    // A control inside the popup may still hold the mouse; hidden with the grab, it would go on
    // receiving the program's clicks.
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QVariant value = GetPopupValue();
    HidePopup();
    if (QNExitCheck::CanTakeFocus(*this))
        setFocus(Qt::PopupFocusReason);
    m_popupLocked = false;
    // PaintComboEdit draws the text to the left while the popup is shown, so the normal alignment
    // needs a repaint.
    update();
    if (accept && AcceptPopup(value) && !GetReadOnly()) {
        AcceptValue(value);
        if (hasFocus())
            selectAll();
    }
}

bool TQNCustomComboEdit::AcceptPopup(QVariant &)
{
    return true;
}

// Choosing the value already there changes nothing: the edit is not marked modified and no exit
// step becomes pending.
void TQNCustomComboEdit::AcceptValue(const QVariant &value)
{
    const QString text = value.toString();
    if (text == storedText())
        return;
    setStoredText(text);
    setModified(true);
    m_exitPending = true;
}

void TQNCustomComboEdit::SetPopupValue(const QVariant &value)
{
    if (m_popup)
        m_popup->SetValue(value);
}

QVariant TQNCustomComboEdit::GetPopupValue() const
{
    return m_popup ? m_popup->GetValue() : QVariant(QString());
}

void TQNCustomComboEdit::Change()
{
    emit changed();
}

// The handler may throw to refuse. Then exited() is not raised, and the callers in this class do
// not reach the line that clears the pending flag.
void TQNCustomComboEdit::DoExit()
{
    if (m_onExit)
        m_onExit();
    emit exited();
}

// As leaving the edit: the value typed written, then the exit step.
void TQNCustomComboEdit::RunPendingExit()
{
    // A bound edit writes its value first, so the exit step sees the field up to date. If either
    // step throws, the exit stays pending.
    if (TQNDataBinding *binding = TQNDataBinding::Of(*this); binding && binding->isModified() && binding->isEditing())
        binding->UpdateRecord();
    DoExit();
    m_exitPending = false;
}

// --- Painting and placing

void TQNCustomComboEdit::PaintComboEdit(QPainter &painter, const QString &text, Qt::Alignment alignment)
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    // Taking off the text margins keeps the text clear of the button, as updateButtonBounds
    // reserves the button's room there.
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    area.adjust(2, 0, -2, 0);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.setFont(font());
    painter.setClipRect(area);
    const Qt::Alignment horizontal = popupVisible() ? Qt::AlignLeft : (alignment & Qt::AlignHorizontal_Mask);
    painter.drawText(area, int(horizontal | Qt::AlignVCenter), text);
}

int TQNCustomComboEdit::borderWidth() const
{
    if (!hasFrame())
        return 0;
    return m_ctl3D ? 2 : 1;
}

// The button sits at the right edge of the client area (inside the border),
// and the text ends 2 pixels before it.
void TQNCustomComboEdit::updateButtonBounds()
{
    const int border = borderWidth();
    QRect bounds;
    // With the default 121 x 21 edit and a button of 18, the 3-D border gives x 101, y 2 and
    // height 17, ending 2 pixels before the right edge. The flat border gives x 102, y 3 and
    // height 17, ending 1 pixel before it.
    if (!hasFrame())
        bounds = QRect(width() - m_buttonWidth, 0, m_buttonWidth, height());
    else if (m_ctl3D)
        bounds = QRect(width() - m_buttonWidth - 4, 0, m_buttonWidth, height() - 4).translated(border, border);
    else
        bounds = QRect(width() - m_buttonWidth - 2, 2, m_buttonWidth, height() - 4).translated(border, border);
    m_button->setGeometry(bounds);
    m_button->setVisible(m_buttonWidth > 1);
    if (m_buttonWidth <= 1) {
        setTextMargins(0, 0, 0, 0);
        return;
    }
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    // The margin is the part of the text area the button covers: if that area ends at 119 and the
    // button starts at 101, it is 18.
    setTextMargins(0, 0, qMax(0, contents.left() + contents.width() - bounds.left()), 0);
}

// The smaller text height of the system and the edit fonts, plus the borders.
void TQNCustomComboEdit::updateMinimumHeight()
{
    // Font heights of 16 and 13 give a minimum of 13 + 4 + 1 = 18.
    const int textHeight = qMin(QFontMetrics(QApplication::font()).height(), fontMetrics().height());
    setMinimumHeight(textHeight + 4 + 1);
}

void TQNCustomComboEdit::resizeEvent(QResizeEvent *event)
{
    MaskEdit::resizeEvent(event);
    updateButtonBounds();
}

void TQNCustomComboEdit::changeEvent(QEvent *event)
{
    MaskEdit::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        m_button->setEnabled(isEnabled());
        break;
    case QEvent::FontChange:
        // The minimum height may make the edit taller, so the button is placed after it.
        updateMinimumHeight();
        updateButtonBounds();
        break;
    case QEvent::LayoutDirectionChange:
        // The popup is a window of its own and does not inherit the direction from the edit.
        if (m_popup)
            m_popup->setLayoutDirection(layoutDirection());
        break;
    default:
        break;
    }
}

// --- Events

bool TQNCustomComboEdit::event(QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        Loaded();
    } else if (event->type() == QEvent::ShortcutOverride) {
        // The button key wins over the form's shortcuts while the edit has the focus.
        const auto *key = static_cast<QKeyEvent *>(event);
        const TShortCut shortCut = QNShortCut::ShortCutOf(key->key(), key->modifiers());
        // Accepting the override makes Qt send the key on as a normal key press, so these tests
        // must match the ones in keyPressEvent.
        if (isClickKey(shortCut) || (shortCut == QNShortCut::CtrlF12 && storeEditsCfg())) {
            event->accept();
            return true;
        }
    }
    return MaskEdit::event(event);
}

// The button key is tested first, so it wins if set to a key used further down. Enter and Escape
// are taken only while the popup is shown, Enter accepting and Escape cancelling; otherwise they
// go on to the base.
void TQNCustomComboEdit::keyPressEvent(QKeyEvent *event)
{
    const TShortCut shortCut = QNShortCut::ShortCutOf(event->key(), event->modifiers());
    if (isClickKey(shortCut)) {
        EditButtonClick();
        event->accept();
        return;
    }
    if (shortCut == QNShortCut::CtrlF12 && storeEditsCfg()) {
        storeEditsCfg()->EditPropertiesComponent(this);
        event->accept();
        return;
    }
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && popupVisible()) {
        PopupCloseUp(key != Qt::Key_Escape);
        event->accept();
        return;
    }
    MaskEdit::keyPressEvent(event);
}

void TQNCustomComboEdit::mousePressEvent(QMouseEvent *event)
{
    if (m_popup && event->button() == Qt::LeftButton) {
        if (QNExitCheck::CanTakeFocus(*this) && !hasFocus())
            setFocus(Qt::MouseFocusReason);
        // If the focus could not be had, the press is dropped and the popup left alone.
        if (!hasFocus())
            return;
        PopupCloseUp(false);
    }
    MaskEdit::mousePressEvent(event);
}

void TQNCustomComboEdit::focusInEvent(QFocusEvent *event)
{
    MaskEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // A mouse press places the cursor itself, and coming back from a popup or another window
    // should keep the user's selection; other ways in, such as Tab, select the text.
    if (reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        SelectAll();
}

void TQNCustomComboEdit::focusOutEvent(QFocusEvent *event)
{
    MaskEdit::focusOutEvent(event);
    // When the focus goes to a popup the drop-down stays open; any other loss closes it without
    // its value.
    if (event->reason() != Qt::PopupFocusReason)
        PopupCloseUp(false);
    // A record done (saved, cancelled) takes its typing with it.
    if (QNExitCheck::IsMovingQuietly())
        m_exitPending = false;
    // The flag is cleared after DoExit returns, so a refusal by exception leaves the step pending.
    QNExitCheck::ExitForm(*this, *event, [this] {
        DoExit();
        m_exitPending = false;
    });
}

bool TQNCustomComboEdit::focusNextPrevChild(bool next)
{
    // Returning true tells Qt the move is done, so the key is used up and the focus stays here.
    // Read-only edits skip the check.
    if (!isReadOnly() && !QNExitCheck::CheckBeforeLeaving(*this))
        return true;
    return MaskEdit::focusNextPrevChild(next);
}
