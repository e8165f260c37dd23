/*
 * Shows one month as a grid of days and offers it as a popup for combo edits and as a modal
 * dialog. Clicks, keys and step methods change the date through setCalendarDate, which lays out
 * the cells anew and emits changed if the date differs. QNCalendarHeader calls the step methods
 * from its arrow buttons and rewrites its title on that signal. Releasing the button on a day
 * closes the popup, while the dialog is accepted by OK or a double click, after which SelectDate
 * hands back the date.
 */
#include "qn/controls/edits/QNCalendar.h"

#include "platform/data/FormatDateTime.h"
#include "qn/utils/QNClock.h"
#include "qn/utils/QNDateUtil.h"
#include "qn/utils/QNFileUtil.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kColumns = 7;
// One row of day names and six weeks. Six are enough: 31 days starting in the last column end in
// the sixth week.
constexpr int kRows = 7;

// The day of the week counted from Sunday = 0.
int weekDayOf(const QDate &date)
{
    // Qt counts Monday as 1 and Sunday as 7, so only Sunday changes, to 0.
    return date.dayOfWeek() % 7;
}

// An arrow of 8 x 6 pixels pointing left or right, single or double.
QIcon arrowIcon(bool right, bool twice)
{
    QImage image(8, 6, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const int arrows = twice ? 2 : 1;
    // An arrow is three pixels wide, so a single one starts at 2 to stand near the middle, and a
    // double one fills columns 0 to 2 and 4 to 6.
    const int start = twice ? 0 : 2;
    for (int a = 0; a < arrows; ++a) {
        for (int i = 0; i < 3; ++i) {
            // The strips are 6, 4 and 2 pixels high and centred. Counting x up puts the shortest
            // at the right as the tip, counting down puts it at the left.
            const int x = start + a * 4 + (right ? i : 2 - i);
            painter.fillRect(x, i, 1, 6 - 2 * i, Qt::black);
        }
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

TDaysOfWeek::TDaysOfWeek(std::initializer_list<TDayOfWeekName> days)
{
    // Day n sets bit n, so the days 0 and 6 together add 1 + 64 = 65.
    for (const TDayOfWeekName day : days)
        m_bits |= quint8(1u << day);
}

QString ShortDayName(TDayOfWeekName day)
{
    // Sunday is handed over as 7, the other days with their own number.
    return ShortDayText(day == Sun ? 7 : int(day));
}

QString CalendarTitle(const QDate &date)
{
    // The month names are indexed from 0. The date must be valid, as an invalid one has month 0
    // and would ask for index -1.
    return QNDateUtil::LocaleFormatSettings().longMonthNames.at(date.month() - 1) + QStringLiteral(", ")
        + QString::number(date.year());
}

// --- TQNCalendarEx

TQNCalendarEx::TQNCalendarEx(QWidget *parent)
    : QWidget(parent)
    , m_date(QNClock::today())
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    resize(kColumns * 24, kRows * 16);
    UpdateCalendar();
}

void TQNCalendarEx::setCalendarDate(const QDate &date)
{
    // Setting the same date again sends no signal, which is why the owners of a header also call
    // updateTitle themselves.
    if (date == m_date)
        return;
    m_date = date;
    // The cells are laid out before the signal, so that receivers find them matching the new date.
    UpdateCalendar();
    emit changed();
}

// A date set by the user or the navigation: today is no longer followed.
void TQNCalendarEx::changeDate(const QDate &date)
{
    // Cleared ahead of the comparison in setCalendarDate, so it holds even when the date stays the
    // same, as with T pressed on today.
    m_useCurrentDate = false;
    setCalendarDate(date);
}

void TQNCalendarEx::setDay(int day)
{
    // A day outside the month is ignored.
    if (day < 1 || day > m_date.daysInMonth() || day == m_date.day())
        return;
    changeDate(QDate(m_date.year(), m_date.month(), day));
}

void TQNCalendarEx::setMonth(int month)
{
    if (month < 1 || month > 12 || month == m_date.month())
        return;
    // The day is cut to the length of the new month: 31 January with month 4 becomes 30 April.
    const int day = qMin(m_date.day(), QNDateUtil::MonthDayCount(m_date.year(), month));
    changeDate(QDate(m_date.year(), month, day));
}

void TQNCalendarEx::setYear(int year)
{
    if (year < 1 || year == m_date.year())
        return;
    const QDate date(year, m_date.month(), m_date.day());
    // Only 29 February can fail here, in a year that is not a leap year. NextYear and PrevYear go
    // to the 28th instead of throwing.
    if (!date.isValid())
        throw QNDateUtil::EConvertError(QStringLiteral("Invalid argument to date encode"));
    changeDate(date);
}

void TQNCalendarEx::setStartOfWeek(TDayOfWeekName day)
{
    m_startOfWeek = day;
    // The first day of the week shifts the whole grid, so a repaint alone would not do.
    UpdateCalendar();
}

void TQNCalendarEx::setWeekends(TDaysOfWeek days)
{
    m_weekends = days;
    UpdateCalendar();
}

void TQNCalendarEx::setWeekendColor(const QColor &color)
{
    m_weekendColor = color;
    update();
}

void TQNCalendarEx::setUseCurrentDate(bool use)
{
    m_useCurrentDate = use;
    if (use)
        setCalendarDate(QNClock::today());
}

void TQNCalendarEx::NextMonth()
{
    // addMonths cuts the day to the month's length, and stepping back does not restore it: 31
    // January, 28 February, 28 January.
    changeDate(m_date.addMonths(1));
}

void TQNCalendarEx::PrevMonth()
{
    changeDate(m_date.addMonths(-1));
}

// Qt moves 29 February to the 28th in a year that is not a leap year.
void TQNCalendarEx::NextYear()
{
    changeDate(m_date.addYears(1));
}

void TQNCalendarEx::PrevYear()
{
    changeDate(m_date.addYears(-1));
}

QString TQNCalendarEx::GetCellText(int column, int row) const
{
    if (row == 0)
        return ShortDayName(TDayOfWeekName((m_startOfWeek + column) % 7));
    // m_monthOffset is the day number that falls on column 0 of the first week. With -2, row 1
    // column 3 gives 1 and row 2 column 0 gives 5. Numbers outside the month give an empty text,
    // by which isDayCell tells the unused cells.
    const int day = m_monthOffset + column + (row - 1) * kColumns;
    return day >= 1 && day <= m_date.daysInMonth() ? QString::number(day) : QString();
}

void TQNCalendarEx::UpdateCalendar()
{
    const int firstWeekDay = weekDayOf(QDate(m_date.year(), m_date.month(), 1));
    // For a week starting on Sunday (0) and a 1st on Wednesday (3) this is 2 - 4 = -2, which puts
    // day 1 in column 3.
    m_monthOffset = 2 - ((firstWeekDay + 1 - m_startOfWeek + 7) % 7);
    // Happens when the 1st falls in the last column. An offset of 2 would start the grid at day 2
    // and lose the 1st; -5 is one week earlier and puts it in column 6.
    if (m_monthOffset == 2)
        m_monthOffset = -5;
    selectDayCell();
    update();
}

void TQNCalendarEx::selectDayCell()
{
    // The inverse of GetCellText, counting cells from 0: with an offset of -2, day 15 has index
    // 17, so column 3, row 3. The offset is at most 1, so the index is not negative.
    const int index = m_date.day() - m_monthOffset;
    m_column = index % kColumns;
    m_row = index / kColumns + 1;
}

bool TQNCalendarEx::isDayCell(int column, int row) const
{
    // The bounds come before the text lookup, so the (-1, -1) of MouseToCell is turned down as
    // well.
    return row > 0 && column >= 0 && column < kColumns && row < kRows && !GetCellText(column, row).isEmpty();
}

bool TQNCalendarEx::isWeekendColumn(int column) const
{
    return m_weekends.contains(TDayOfWeekName((m_startOfWeek + column) % 7));
}

QRect TQNCalendarEx::cellRect(int column, int row) const
{
    // Six grid lines of one pixel lie between the seven cells. At the initial width of 168 a cell
    // is (168 - 6) / 7 = 23 wide, and the remainder stays unused at the right.
    const int width = (this->width() - (kColumns - 1)) / kColumns;
    const int height = (this->height() - (kRows - 1)) / kRows;
    return { column * (width + 1), row * (height + 1), width, height };
}

QPoint TQNCalendarEx::MouseToCell(const QPoint &point) const
{
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // The rectangle grows by the line at its right and bottom, so a click on a grid line
            // belongs to the cell before it.
            if (cellRect(column, row).adjusted(0, 0, 1, 1).contains(point))
                return { column, row };
        }
    }
    return { -1, -1 };
}

void TQNCalendarEx::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    const QRect header = cellRect(0, 0);
    painter.fillRect(QRect(0, 0, width(), header.height()), palette().color(QPalette::Button));
    if (m_horizontalLineOnly) {
        painter.drawLine(0, header.bottom() + 1, width(), header.bottom() + 1);
    } else {
        for (int i = 1; i < kColumns; ++i) {
            // cellRect leaves one pixel free in front of each cell, and the line runs there.
            const int x = cellRect(i, 0).left() - 1;
            painter.drawLine(x, 0, x, height());
        }
        for (int i = 1; i < kRows; ++i) {
            const int y = cellRect(0, i).top() - 1;
            painter.drawLine(0, y, width(), y);
        }
    }
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column)
            drawCell(painter, column, row);
    }
}

void TQNCalendarEx::drawCell(QPainter &painter, int column, int row)
{
    const QRect rect = cellRect(column, row);
    // Row 0 holds the day names and is not marked, though it does take the weekend colour below.
    // On the chosen day the highlight wins over that colour.
    const bool selected = row > 0 && column == m_column && row == m_row;
    QColor text = palette().color(QPalette::WindowText);
    if (selected) {
        painter.fillRect(rect, palette().color(QPalette::Highlight));
        text = palette().color(QPalette::HighlightedText);
    } else if (isWeekendColumn(column)) {
        text = m_weekendColor;
    }
    painter.setPen(text);
    painter.drawText(rect, Qt::AlignCenter, GetCellText(column, row));
}

void TQNCalendarEx::mousePressEvent(QMouseEvent *event)
{
    const QPoint cell = MouseToCell(event->position().toPoint());
    // The text of a day cell is its number, so toInt gives the day to set.
    if (event->button() == Qt::LeftButton && !m_readOnly && isDayCell(cell.x(), cell.y()))
        setDay(GetCellText(cell.x(), cell.y()).toInt());
    QWidget::mousePressEvent(event);
}

void TQNCalendarEx::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint cell = MouseToCell(event->position().toPoint());
    // With Shift held a release sends no signal, so a day can be picked in the popup without
    // closing it.
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier) && isDayCell(cell.x(), cell.y()))
        emit dayReleased();
    QWidget::mouseReleaseEvent(event);
}

void TQNCalendarEx::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class passes a double click on to mousePressEvent, so the day under the pointer is
    // set before the signal lets the dialog accept.
    QWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void TQNCalendarEx::keyPressEvent(QKeyEvent *event)
{
    // Plus and minus step the day only from the numeric keypad.
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const bool shifted = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    if (shifted) {
        // The base class ignores the key, so it travels on to the parent; the dialog gets
        // Ctrl+PageUp this way.
        QWidget::keyPressEvent(event);
    } else if (key == Qt::Key_Left || (keypad && key == Qt::Key_Minus)) {
        changeDate(m_date.addDays(-1));
    } else if (key == Qt::Key_Right || (keypad && key == Qt::Key_Plus)) {
        changeDate(m_date.addDays(1));
    } else if (key == Qt::Key_T) {
        changeDate(QNClock::today());
    } else if ((key == Qt::Key_Up || key == Qt::Key_Down) && !m_readOnly) {
        // Up and Down stay within the month, since an empty cell or the row of names stops them.
        // Left and Right cross into the next month through addDays.
        const int row = m_row + (key == Qt::Key_Up ? -1 : 1);
        if (isDayCell(m_column, row))
            setDay(GetCellText(m_column, row).toInt());
    } else {
        QWidget::keyPressEvent(event);
    }
}

// --- TLocCalendar

TLocCalendar::TLocCalendar(QWidget *parent)
    : TQNCalendarEx(parent)
{
    // The popup hands the keys over in KeyDown, so the calendar needs no focus.
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    setHorizontalLineOnly(true);
    setUseCurrentDate(false);
}

void TLocCalendar::drawCell(QPainter &painter, int column, int row)
{
    TQNCalendarEx::drawCell(painter, column, row);
    const QDate today = QNClock::today();
    // Within a month each number appears in one cell, so comparing the text finds today, provided
    // that the month shown is today's.
    if (row == 0 || today.year() != year() || today.month() != month()
        || GetCellText(column, row) != QString::number(today.day()))
        return;
    const QRect rect = cellRect(column, row).adjusted(0, 0, -1, -1);
    // Dark lines at the top and left with light ones at the bottom and right make today's cell
    // look pressed in.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

// --- QNCalendarHeader

QNCalendarHeader::QNCalendarHeader(QWidget &panel, TQNCalendarEx &calendar)
    : QObject(&panel)
    , m_calendar(calendar)
    , m_title(new QLabel(&panel))
{
    m_title->setAlignment(Qt::AlignCenter);
    // A QLabel has no double-click signal, so the filter watches for the event.
    m_title->installEventFilter(this);
    // The order has to match the Button values, because the loop index picks the method, the arrow
    // and the entry in m_buttons. From NextMonth on the arrows point right, and the year steps get
    // double ones.
    const std::array<void (TQNCalendarEx::*)(), 4> steps{ &TQNCalendarEx::PrevYear, &TQNCalendarEx::PrevMonth,
                                                          &TQNCalendarEx::NextMonth, &TQNCalendarEx::NextYear };
    for (int i = 0; i < 4; ++i) {
        auto *button = new QToolButton(&panel);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(arrowIcon(i >= NextMonth, i == PrevYear || i == NextYear));
        button->setIconSize(QSize(8, 6));
        connect(button, &QToolButton::clicked, &calendar, steps[i]);
        m_buttons[i] = button;
    }
    connect(&calendar, &TQNCalendarEx::changed, this, &QNCalendarHeader::updateTitle);
    // The signal comes only with the next change, so the first title is set here.
    updateTitle();
}

void QNCalendarHeader::setHints(const QStringList &hints)
{
    // A short list or an empty hint leaves the tool tips concerned as they are.
    for (int i = 0; i < qMin(4, int(hints.size())); ++i) {
        if (!hints.at(i).isEmpty())
            m_buttons[i]->setToolTip(hints.at(i));
    }
}

void QNCalendarHeader::updateTitle()
{
    m_title->setText(CalendarTitle(m_calendar.calendarDate()));
}

bool QNCalendarHeader::eventFilter(QObject *watched, QEvent *event)
{
    // Goes straight to setCalendarDate, so unlike the step methods it leaves UseCurrentDate alone.
    if (watched == m_title && event->type() == QEvent::MouseButtonDblClick)
        m_calendar.setCalendarDate(QNClock::today());
    return false;
}

// --- TQNPopupCalendar

int TQNPopupCalendar::PopupWidth(const QFontMetrics &metrics)
{
    // The widest of "00" and the day names sets the column width. A widest text of 30 pixels gives
    // 7 * 33 + 2 = 233; one of 20 gives 163, so the minimum of 187 applies.
    int widest = metrics.horizontalAdvance(QStringLiteral("00"));
    for (int day = Sun; day <= Sat; ++day)
        widest = qMax(widest, metrics.horizontalAdvance(ShortDayName(TDayOfWeekName(day))));
    // Each column holds its widest text with a pixel of room on either side,
    // plus the grid line; the frame takes two pixels.
    return qMax(187, kColumns * (widest + 3) + 2);
}

TQNPopupCalendar::TQNPopupCalendar(TQNCustomComboEdit &editor)
    : TQNPopupWindow(editor)
{
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // The font must be set before the resize, as PopupWidth measures with the popup's font
    // metrics.
    QFont systemFont;
    QNFileUtil::SetDefaultFont(systemFont);
    setFont(systemFont);
    resize(PopupWidth(fontMetrics()), 124);
    auto *topPanel = new QWidget(this);
    topPanel->setGeometry(1, 1, width() - 4, 18);
    m_calendar = new TLocCalendar(this);
    m_calendar->setGeometry(1, 19, width() - 2, height() - 20);
    m_header = new QNCalendarHeader(*topPanel, *m_calendar);
    const int panelWidth = topPanel->width();
    // The arrows sit in pairs at the two ends of the panel, reaching one pixel over its edge on
    // either side.
    const std::array<int, 4> x{ -1, 12, panelWidth - 26, panelWidth - 13 };
    for (int i = 0; i < 4; ++i)
        m_header->button(QNCalendarHeader::Button(i))->setGeometry(x[i], -1, 14, 14);
    m_header->titleLabel()->setGeometry(29, 1, panelWidth - 58, 14);
    // Only releases on the popup itself close it through TQNPopupWindow.
    topPanel->setAttribute(Qt::WA_NoMousePropagation);
    m_calendar->setAttribute(Qt::WA_NoMousePropagation);
    // With propagation off above, this connection is what closes the popup after a click in the
    // calendar.
    connect(m_calendar, &TQNCalendarEx::dayReleased, this, [this] { CloseUp(true); });
}

QVariant TQNPopupCalendar::GetValue() const
{
    return m_calendar->calendarDate();
}

void TQNPopupCalendar::SetValue(const QVariant &value)
{
    // Stays the result for a null value, an invalid date or a text that cannot be read.
    QDate date = QNClock::today();
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime) {
        if (value.toDate().isValid())
            date = value.toDate();
    } else if (!value.isNull()) {
        const QString text = value.toString();
        // A text of nothing but blanks and separators, such as "  /  /    ", ends up empty here
        // and counts as no date.
        const QString digits = text.trimmed().remove(QNDateUtil::LocaleFormatSettings().dateSeparator).trimmed();
        const std::optional<QDate> read
            = QNDateUtil::TryTextToDate(QNDateUtil::LocaleFormatSettings().shortDateFormat, text);
        if (!digits.isEmpty() && read && read->isValid())
            date = *read;
    }
    m_calendar->setCalendarDate(date);
    m_header->updateTitle();
}

void TQNPopupCalendar::KeyDown(QKeyEvent &event)
{
    const bool control = event.modifiers() & Qt::ControlModifier;
    // With Ctrl the step is a year, without it a month. Other keys go straight to the calendar,
    // which never holds the focus.
    if (event.key() == Qt::Key_PageUp)
        control ? m_calendar->PrevYear() : m_calendar->PrevMonth();
    else if (event.key() == Qt::Key_PageDown)
        control ? m_calendar->NextYear() : m_calendar->NextMonth();
    else
        QCoreApplication::sendEvent(m_calendar, &event);
}

// --- TQNSelectDateDlg

TQNSelectDateDlg::TQNSelectDateDlg(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setFixedSize(222, 154);
    auto *topPanel = new QFrame(this);
    topPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    topPanel->setGeometry(0, 0, 222, 22);
    auto *centrePanel = new QFrame(this);
    centrePanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The three bands fill the height: 22 for the header, 111 for the calendar and 21 for the
    // buttons.
    centrePanel->setGeometry(0, 22, 222, 154 - 22 - 21);
    m_calendar = new TQNCalendarEx(centrePanel);
    m_calendar->setGeometry(centrePanel->contentsRect());
    m_calendar->setBackgroundRole(QPalette::Base);
    m_calendar->setUseCurrentDate(false);
    m_header = new QNCalendarHeader(*topPanel, *m_calendar);
    const std::array<int, 4> x{ 3, 18, 188, 203 };
    for (int i = 0; i < 4; ++i)
        m_header->button(QNCalendarHeader::Button(i))->setGeometry(x[i], 3, 16, 16);
    QLabel *title = m_header->titleLabel();
    title->setGeometry(35, 4, 152, 14);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setStyleSheet(QStringLiteral("color: blue"));

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setGeometry(0, 154 - 21, 112, 21);
    // Without focus on the buttons the keys stay with the calendar. It passes Enter on to the
    // dialog, which presses this default button.
    ok->setDefault(true);
    ok->setFocusPolicy(Qt::NoFocus);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setGeometry(111, 154 - 21, 111, 21);
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_calendar, &TQNCalendarEx::doubleClicked, this, &QDialog::accept);
    m_calendar->setFocus();
}

void TQNSelectDateDlg::setDate(const QDate &date)
{
    // An invalid date is replaced before it reaches the calendar, whose layout and title need a
    // valid one.
    m_calendar->setCalendarDate(date.isValid() ? date : QNClock::today());
    m_header->updateTitle();
}

bool TQNSelectDateDlg::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab arrive here and change the month instead of the focus; true tells Qt that
    // the key has been used.
    next ? m_calendar->NextMonth() : m_calendar->PrevMonth();
    return true;
}

void TQNSelectDateDlg::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_PageUp:
        control ? m_calendar->PrevYear() : m_calendar->PrevMonth();
        break;
    case Qt::Key_PageDown:
        control ? m_calendar->NextYear() : m_calendar->NextMonth();
        break;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
    // Paints the new title at once, without waiting for the event loop, so it keeps up while a key
    // is held down.
    m_header->titleLabel()->repaint();
}

// --- Routines

TQNPopupCalendar *CreatePopupCalendar(TQNCustomComboEdit &edit, Qt::LayoutDirection direction)
{
    auto *popup = new TQNPopupCalendar(edit);
    popup->setLayoutDirection(direction);
    return popup;
}

void SetupPopupCalendar(TQNPopupCalendar &popup, TDayOfWeekName startOfWeek, TDaysOfWeek weekends,
                        const QColor &weekendColor, const QStringList &hints)
{
    TQNCalendarEx &calendar = popup.calendar();
    calendar.setStartOfWeek(startOfWeek);
    calendar.setWeekendColor(weekendColor);
    calendar.setWeekends(weekends);
    // Comes after the calendar's own settings, but the order is free, since each setter refreshes
    // what it touches.
    popup.header().setHints(hints);
}

bool SelectDate(QDate &date, const QString &title, TDayOfWeekName startOfWeek, const QStringList &hints,
                const QColor &weekendColor, TDaysOfWeek weekends)
{
    TQNSelectDateDlg dialog(QApplication::activeWindow());
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    // An invalid date opens the dialog on today.
    dialog.setDate(date);
    TQNCalendarEx &calendar = *dialog.Calendar();
    calendar.setStartOfWeek(startOfWeek);
    calendar.setWeekends(weekends);
    calendar.setWeekendColor(weekendColor);
    dialog.header().setHints(hints);
    // After a cancel the caller's date is unchanged.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    date = dialog.date();
    return true;
}
