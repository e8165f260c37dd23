/*
 * Keeps a date, or a date with a time of day, as masked text and converts it on each read and
 * write. The text is the value's only store: dateText and timeText cut it apart, date and dateTime
 * parse the parts, and showText writes them back. Because that parsing depends on the date format,
 * UpdateMask reads the value before it changes format or mask and shows it again afterwards.
 * Typing, the shortcut keys, the drop-down calendar and the dialog end in the same text, and
 * CheckValidDate is the strict reading that raises where the plain getters fall back.
 */
#include "qn/controls/edits/QNDateEdit.h"

#include "qn/utils/QNClock.h"
#include "qn/utils/QNDateUtil.h"
#include "qn/utils/QNFunctions.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>

#include <optional>

namespace {

// A calendar page of 16 x 16 pixels, drawn in `ink` with a band in `band`.
void drawCalendarPage(QPainter &painter, int x, const QColor &ink, const QColor &band)
{
    painter.fillRect(x + 1, 2, 14, 13, Qt::white);
    painter.fillRect(x + 1, 2, 14, 4, band);
    painter.setPen(ink);
    // A one-pixel outline covers one pixel more than the width and height given, so 13 x 12 here
    // frames the 14 x 13 page filled above.
    painter.drawRect(x + 1, 2, 13, 12);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            painter.fillRect(x + 3 + column * 3, 7 + row * 2, 2, 1, ink);
    }
}

// The button's two images, normal and disabled; shared by every date edit.
const QImage &dateGlyph()
{
    // Painted once, on the first call. The left 16 pixels hold the normal image and the right 16
    // the disabled one, which is the pair the constructor announces with setDefNumGlyphs(2).
    static const QImage glyph = [] {
        QImage image(32, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawCalendarPage(painter, 0, Qt::black, QColor(192, 0, 0));
        drawCalendarPage(painter, 16, Qt::gray, Qt::lightGray);
        return image;
    }();
    return glyph;
}

// "DD/MM/YYYY" in Qt's date format language.
QString qtDateFormat(const QString &dateFormat)
{
    // Only D and Y change case: in Qt a capital M is the month and a small m the minutes, so
    // "DD/MM/YYYY" has to become "dd/MM/yyyy".
    return QString(dateFormat).replace(u'D', u'd').replace(u'Y', u'y');
}

const QString TimeFormat = QStringLiteral("hh:mm:ss");

// A typed time of day: midnight when left blank, none when it is no time.
std::optional<QTime> typedTime(const QString &text)
{
    // Spaces and colons are dropped before the test, so an untouched "  :  :  " is midnight, while
    // "12:  :  " still has digits, fails the parse below and gives no time.
    if (QString(text).remove(u' ').remove(u':').isEmpty())
        return QTime(0, 0);
    const QTime time = QTime::fromString(text, TimeFormat);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

} // namespace

TQNCustomDateEdit::TQNCustomDateEdit(QWidget *parent)
    : TQNCustomComboEdit(parent)
    , m_popupColor(palette().color(QPalette::Button))
{
    setDefNumGlyphs(2);
    // UpdateMask below starts by reading the current value, which needs a date format already in
    // place.
    m_dateFormat = QNDateUtil::DefaultDateFormat(fourDigitYear());
    setGlyphKind(gkDefault);
    UpdateMask();
}

TQNCustomDateEdit::~TQNCustomDateEdit()
{
    delete m_calendar;
}

QDate TQNCustomDateEdit::date() const
{
    const QDate fallback = m_defaultToday ? QNClock::today() : QDate();
    return QNDateUtil::TextToDateDef(m_dateFormat, dateText(), fallback);
}

void TQNCustomDateEdit::setDate(const QDate &date)
{
    QDate value = date;
    if (!QNDateUtil::IsValidDateValue(value))
        value = m_defaultToday ? QNClock::today() : QDate();
    // The old value is read back from the text before it is overwritten; writing the date already
    // shown therefore leaves the edit unmodified.
    const QDate before = this->date();
    // The time is taken from the old text before showText replaces it, so a new date keeps the
    // time shown. An empty date clears the time too.
    showText(value, timeText());
    setModified(this->date() != before);
}

QDateTime TQNCustomDateEdit::dateTime() const
{
    const QDate day = date();
    // Without a date the result is null even if a time was typed. A time that cannot be read
    // counts as midnight here; CheckValidDate is where it raises.
    return day.isNull() ? QDateTime() : QDateTime(day, typedTime(timeText()).value_or(QTime(0, 0)));
}

void TQNCustomDateEdit::setDateTime(const QDateTime &value)
{
    QDate day = value.date();
    if (!QNDateUtil::IsValidDateValue(day))
        day = m_defaultToday ? QNClock::today() : QDate();
    const QDateTime before = dateTime();
    showText(day, value.isValid() ? value.time().toString(TimeFormat) : QString());
    setModified(dateTime() != before);
}

void TQNCustomDateEdit::setKind(TDateEditKind kind)
{
    if (kind == m_kind)
        return;
    // The kind changes before UpdateMask, which then reads the old text by the new rules. Going
    // from dkDate to dkDateTime, nothing follows the date in the text, so the time reads as blank
    // and becomes 00:00:00.
    m_kind = kind;
    UpdateMask();
    updateGeometry();
}

QString TQNCustomDateEdit::dateText() const
{
    return m_kind == dkDateTime ? storedText().left(m_dateFormat.size()) : storedText();
}

QString TQNCustomDateEdit::timeText() const
{
    // The split goes by position: with "DD/MM/YYYY" the date is the first 10 characters, the space
    // is at index 10 and the time starts at index 11. The text must therefore keep the exact
    // length of the format.
    return m_kind == dkDateTime ? storedText().mid(m_dateFormat.size() + 1) : QString();
}

void TQNCustomDateEdit::showText(const QDate &date, const QString &time)
{
    if (date.isNull()) {
        setStoredText(QString());
        return;
    }
    QString text = date.toString(qtDateFormat(m_dateFormat));
    if (m_kind == dkDateTime)
        text += u' ' + typedTime(time).value_or(QTime(0, 0)).toString(TimeFormat);
    setStoredText(text);
}

int TQNCustomDateEdit::dateTimeWidth() const
{
    const QMargins margins = textMargins();
    // Each character of the format is replaced by a zero, so the width is measured on digits,
    // "0000000000 00:00:00 " for a ten-character format, and not on the wider or narrower format
    // letters.
    const QString sample = QString(m_dateFormat).fill(u'0') + QStringLiteral(" 00:00:00 ");
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    return fontMetrics().horizontalAdvance(sample) + margins.left() + margins.right() + 2 * frame + 4;
}

QSize TQNCustomDateEdit::sizeHint() const
{
    QSize hint = TQNCustomComboEdit::sizeHint();
    if (m_kind == dkDateTime)
        hint.setWidth(qMax(hint.width(), dateTimeWidth()));
    return hint;
}

QSize TQNCustomDateEdit::minimumSizeHint() const
{
    QSize hint = TQNCustomComboEdit::minimumSizeHint();
    if (m_kind == dkDateTime)
        hint.setWidth(qMax(hint.width(), dateTimeWidth()));
    return hint;
}

bool TQNCustomDateEdit::isBlankText() const
{
    // An edit nobody filled in still shows separators and blank characters, so these count as
    // empty; the colon joins them only when a time is shown.
    QString blanks = QStringLiteral(" ") + QNDateUtil::LocaleFormatSettings().dateSeparator + m_blanksChar;
    if (m_kind == dkDateTime)
        blanks += u':';
    return QNFunctions::AllCharsInSet(text(), QNFunctions::CharSet(blanks));
}

void TQNCustomDateEdit::CheckValidDate()
{
    if (isBlankText())
        return;
    // Date and time are both parsed before anything is written, so a failure in either leaves the
    // typed text as it was for the user to correct.
    const QDate value = QNDateUtil::TextToDate(m_dateFormat, dateText());
    const std::optional<QTime> time = typedTime(timeText());
    if (!time)
        throw QNDateUtil::EConvertError(QStringLiteral("'%1' não é uma data e hora válida.").arg(storedText()));
    // Rewriting the same value in its formatted form is not reported as a change: Change stays
    // silent while this flag is set. The rollback restores the flag even if an exception leaves
    // the method.
    const QScopedValueRollback formatting(m_formatting, true);
    setDateTime(QDateTime(value, *time));
}

QString TQNCustomDateEdit::GetDateMask() const
{
    QString mask = QNDateUtil::DefaultDateMask(m_blanksChar, fourDigitYear());
    // The time goes in before the first semicolon, where the mask's pattern ends: "!99/99/9999;1;
    // " becomes "!99/99/9999 99:99:99;1; ".
    if (m_kind == dkDateTime)
        mask.insert(mask.indexOf(u';'), u" 99:99:99");
    return mask;
}

bool TQNCustomDateEdit::fourDigitYear() const
{
    return m_yearDigits == dyFour || (m_yearDigits == dyDefault && QNDateUtil::HasFourDigitYear());
}

void TQNCustomDateEdit::UpdateMask()
{
    // Read first, because the text can only be parsed with the format it was written in.
    const QDateTime current = dateTime();
    const QString oldFormat = m_dateFormat;
    m_dateFormat = QNDateUtil::DefaultDateFormat(fourDigitYear());
    // The format is compared as well as the mask, since a different order of day and month can
    // share one mask.
    if (GetDateMask() != editMask() || m_dateFormat != oldFormat) {
        setEditMask(QString());
        setEditMask(GetDateMask());
    }
    updatePopup();
    setDateTime(current);
}

void TQNCustomDateEdit::ApplyDate(const QDate &date)
{
    setDate(date);
    SelectAll();
}

void TQNCustomDateEdit::setBlanksChar(QChar blank)
{
    m_blanksChar = blank < u' ' ? QChar(u' ') : blank;
    UpdateMask();
}

void TQNCustomDateEdit::setCalendarHints(const QStringList &hints)
{
    m_calendarHints = hints.mid(0, 4);
    updatePopup();
}

void TQNCustomDateEdit::setStartOfWeek(TDayOfWeekName day)
{
    m_startOfWeek = day;
    updatePopup();
}

void TQNCustomDateEdit::setWeekends(TDaysOfWeek days)
{
    m_weekends = days;
    updatePopup();
}

void TQNCustomDateEdit::setWeekendColor(const QColor &color)
{
    m_weekendColor = color;
    updatePopup();
}

void TQNCustomDateEdit::setYearDigits(TYearDigits digits)
{
    m_yearDigits = digits;
    UpdateMask();
}

QColor TQNCustomDateEdit::popupColor() const
{
    return m_calendar ? m_calendar->palette().color(QPalette::Button) : m_popupColor;
}

void TQNCustomDateEdit::setPopupColor(const QColor &color)
{
    m_popupColor = color;
    if (!m_calendar)
        return;
    QPalette colors = m_calendar->palette();
    colors.setColor(QPalette::Button, color);
    m_calendar->setPalette(colors);
}

void TQNCustomDateEdit::setCalendarStyle(TCalendarStyle style)
{
    if (style == csDialog) {
        // The combo lets go of the calendar before it is deleted, and m_calendar is null from then
        // on, which is what makes calendarStyle answer csDialog.
        setPopup(nullptr);
        delete std::exchange(m_calendar, nullptr);
        return;
    }
    if (m_calendar)
        return;
    m_calendar = CreatePopupCalendar(*this, layoutDirection());
    m_calendar->setOnCloseUp([this](QObject *, bool accept) { PopupCloseUp(accept); });
    setPopup(m_calendar);
    // The colour may have been set while there was no calendar; it was only remembered then and
    // reaches the new calendar's palette here.
    setPopupColor(m_popupColor);
    updatePopup();
}

void TQNCustomDateEdit::updatePopup()
{
    if (m_calendar)
        SetupPopupCalendar(*m_calendar, m_startOfWeek, m_weekends, m_weekendColor, m_calendarHints);
}

void TQNCustomDateEdit::CheckExitValue()
{
    if (m_checkOnExit)
        CheckValidDate();
}

void TQNCustomDateEdit::DoExit()
{
    // An invalid date raises here, and the inherited exit step is then not run.
    CheckExitValue();
    TQNCustomComboEdit::DoExit();
}

void TQNCustomDateEdit::Change()
{
    if (!m_formatting)
        TQNCustomComboEdit::Change();
}

void TQNCustomDateEdit::ButtonClick()
{
    TQNCustomComboEdit::ButtonClick();
    if (calendarStyle() != csDialog)
        return;
    // The dialog opens on the current date and writes the choice back into this variable, which
    // the handler below may still change or refuse before it is shown.
    QDate chosen = date();
    const bool confirmed = SelectDate(chosen, m_title, m_startOfWeek, m_calendarHints, m_weekendColor, m_weekends);
    if (QNExitCheck::CanTakeFocus(*this))
        setFocus(Qt::OtherFocusReason);
    if (!confirmed)
        return;
    bool action = true;
    if (m_onAcceptDate)
        m_onAcceptDate(this, chosen, action);
    if (!action)
        return;
    setDate(chosen);
    if (hasFocus())
        selectAll();
}

QImage TQNCustomDateEdit::GetDefaultBitmap() const
{
    return dateGlyph();
}

// The popup's value as a date: none for a null value, the default for one
// that is no date.
QDate TQNCustomDateEdit::popupDate(const QVariant &value) const
{
    // A null value or an empty string means that no date was chosen, so it stays empty even with
    // DefaultToday; only a value that is no date falls back to today.
    if (value.isNull() || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty()))
        return {};
    if (value.canConvert<QDate>() && value.toDate().isValid())
        return value.toDate();
    return m_defaultToday ? QNClock::today() : QDate();
}

bool TQNCustomDateEdit::AcceptPopup(QVariant &value)
{
    if (!m_onAcceptDate)
        return true;
    QDate chosen = popupDate(value);
    bool action = true;
    m_onAcceptDate(this, chosen, action);
    if (action)
        value = chosen;
    return action;
}

void TQNCustomDateEdit::AcceptValue(const QVariant &value)
{
    setDate(value.toDate());
}

void TQNCustomDateEdit::SetPopupValue(const QVariant &value)
{
    const QString text = value.toString();
    // Text that cannot be read opens the calendar on today, whatever DefaultToday says, and the
    // time is cut off first because the calendar takes a date alone.
    TQNCustomComboEdit::SetPopupValue(QNDateUtil::TextToDateDef(
        m_dateFormat, m_kind == dkDateTime ? text.left(m_dateFormat.size()) : text, QNClock::today()));
}

// Keys for the drop-down calendar while it is shown.
bool TQNCustomDateEdit::handleCalendarKey(QKeyEvent &event)
{
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    const bool navigation = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Left
        || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    const QString text = event.text();
    const bool character = text == u"+" || text == u"-" || text.compare(u"t", Qt::CaseInsensitive) == 0;
    // Keys outside this set, such as Enter, Esc or digits, are left to the inherited handling.
    if (!navigation && !(keypad && (key == Qt::Key_Plus || key == Qt::Key_Minus)) && !character)
        return false;
    m_calendar->KeyDown(event);
    return true;
}

void TQNCustomDateEdit::keyPressEvent(QKeyEvent *event)
{
    if (popupVisible() && m_calendar && handleCalendarKey(*event)) {
        event->accept();
        return;
    }
    const int key = event->key();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    const bool shifted = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const QString text = event->text();
    if (directInput() && !popupVisible()) {
        if (keypad && !shifted && (key == Qt::Key_Plus || key == Qt::Key_Minus)) {
            // With no date yet, counting starts from today, so the first + gives tomorrow and the
            // first - yesterday.
            const QDate base = date().isNull() ? QNClock::today() : date();
            ApplyDate(base.addDays(key == Qt::Key_Plus ? 1 : -1));
            event->accept();
            return;
        }
        // A + or - that did not move the day above, such as one from the main keyboard, is
        // swallowed and does not reach the mask.
        if (text == u"+" || text == u"-") {
            event->accept();
            return;
        }
        if (text.compare(u"t", Qt::CaseInsensitive) == 0) {
            ApplyDate(QNClock::today());
            event->accept();
            return;
        }
    }
    TQNCustomComboEdit::keyPressEvent(event);
}

// --- TQNDateEdit

TQNDateEdit::TQNDateEdit(QWidget *parent)
    : TQNCustomDateEdit(parent)
{
    setFont(QFont(QStringLiteral("Courier New"), 9));
    setCtl3D(false);
    setCheckOnExit(true);
    // The base class starts without a calendar, as csDialog; this call creates the drop-down.
    setCalendarStyle(csPopup);
}
