/*
 * Turns text with a decimal comma into numbers and back, and builds number edits on that. The edit
 * keeps a double, an exact decimal where there is one, and the text last shown for a stored value;
 * while the text still stands for that value, the stored number is returned instead of reading the
 * text, so digits not shown are not lost. Otherwise the text is read when the value is asked for
 * or the focus changes, and DataChanged writes it back. m_formatting marks rewrites by the edit
 * itself, for which Change reports nothing.
 */
#include "qn/controls/edits/QNNumber.h"

#include "platform/Exception.h"
#include "platform/data/FormatFloat.h"
#include "qn/controls/edits/QNDataBinding.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QScopedValueRollback>

Q_LOGGING_CATEGORY(lcNumberEdit, "qn.controls.number")

namespace QNNumber {

namespace {

constexpr QChar kDecimalSeparator = u',';
constexpr QChar kThousandSeparator = u'.';

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// Drops whatever is no digit, sign or comma, so R$ 1.234,50 becomes 1234,50. An empty remainder
// counts as zero and a lone minus as -0, so a number just begun can already be read.
QString CleanNumberText(const QString &text)
{
    QString clean;
    for (const QChar c : text.trimmed()) {
        if (isAsciiDigit(c) || c == u'+' || c == u'-' || c == kDecimalSeparator)
            clean += c;
    }
    if (clean.isEmpty())
        return QStringLiteral("0");
    return clean == u"-" ? QStringLiteral("-0") : clean;
}

std::optional<Numeric> ExactNumber(const QString &text)
{
    // Tested on the raw text, because cleaning would drop the letter and make 1E5 read as 15.
    if (text.contains(u'E') || text.contains(u'e'))
        return std::nullopt;
    QString decimal = CleanNumberText(text);
    decimal.replace(kDecimalSeparator, u'.');
    if (decimal.startsWith(u'+'))
        decimal.remove(0, 1);
    if (decimal.endsWith(u'.'))
        decimal.chop(1);
    const qsizetype point = decimal.indexOf(u'.');
    // The scale is the count of digits after the point: 1234.50 has 7 characters with the point at
    // 4, so 7 - 4 - 1 gives 2.
    return Numeric::fromString(decimal, point < 0 ? 0 : int(decimal.size() - point - 1));
}

std::optional<double> IsNumberText(const QString &text)
{
    // Nothing is cleaned here: a thousands point or a blank makes the text no number, so
    // IsValidNumberText passes it cleaned text.
    for (const QChar c : text) {
        if (!isAsciiDigit(c) && c != u'+' && c != u'-' && c != u'E' && c != u'e' && c != kDecimalSeparator)
            return std::nullopt;
    }
    return StrToFloat(QStringView(text).first(qMin<qsizetype>(text.size(), 127)));
}

double LimitToRange(double value, double minValue, double maxValue)
{
    // Equal bounds, such as 0 and 0, mean no limit.
    if (maxValue == minValue)
        return value;
    if (maxValue > minValue)
        return qBound(minValue, value, maxValue);
    // From here the maximum lies below the minimum, and a bound of 0 counts as not set: with 10
    // and 0 only the minimum holds and 5 becomes 10. Two reversed bounds other than 0 leave the
    // value as it is.
    if (maxValue == 0)
        return qMax(value, minValue);
    if (minValue == 0)
        return qMin(value, maxValue);
    return value;
}

QString RangeErrorMessage(double minValue, double maxValue, unsigned decimalPlaces, const QString &caption)
{
    // Bounds as amounts read, not with every decimal the edit may take.
    const QString format = QStringLiteral("%.%1n").arg(qMin(decimalPlaces, 2u));
    return RangeErrorText(FormatNumber(format, minValue), FormatNumber(format, maxValue), caption);
}

QString RangeErrorText(const QString &minText, const QString &maxText, const QString &caption)
{
    const QString range = minText + QStringLiteral(" e ") + maxText;
    if (caption.isEmpty())
        return QStringLiteral("O valor deve estar entre %1.").arg(range);
    return QStringLiteral("O valor do campo \"%1\" deve estar entre %2.").arg(caption, range);
}

// Works from the right end of the integer part: -1234567,89 gives -1.234.567,89. Points already in
// the text would be counted as digits, so it must come cleaned.
QString GroupThousands(const QString &text, bool grouping)
{
    QString sign;
    QStringView rest(text);
    if (!rest.isEmpty() && (rest.front() == u'+' || rest.front() == u'-')) {
        sign = rest.front();
        rest = rest.sliced(1);
    }
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != kDecimalSeparator && rest[end] != u'E' && rest[end] != u'e')
        ++end;
    QString integer;
    for (qsizetype i = end - 1, counted = 0; i >= 0; --i, ++counted) {
        if (grouping && counted > 0 && counted % 3 == 0)
            integer.prepend(kThousandSeparator);
        integer.prepend(rest[i]);
    }
    return sign + integer + rest.sliced(end).toString();
}

bool IsValidNumberText(const QString &text, unsigned decimalPlaces, double minValue, double maxValue)
{
    for (const QChar c : text) {
        const bool allowed = isAsciiDigit(c) || c == u'+' || c == u'-' || c == kDecimalSeparator
            || c == kThousandSeparator || c == u' ';
        if (!allowed)
            return false;
    }
    const QString clean = CleanNumberText(text);
    const qsizetype separator = clean.indexOf(kDecimalSeparator);
    // With 2 places, 1,234 is refused: three digits follow the comma.
    if (separator >= 0 && clean.size() - separator - 1 > qsizetype(decimalPlaces))
        return false;
    if (!IsNumberText(clean))
        return false;
    // Only the sign is judged against the bounds, since a number being typed may pass through
    // values outside them; with a minimum of 10 the first key is already a 1.
    return !(minValue >= 0 && maxValue > 0 && clean.contains(u'-'));
}

} // namespace QNNumber

using namespace QNNumber;

TQNCustomNumEdit::TQNCustomNumEdit(QWidget *parent)
    : TQNCustomComboEdit(parent)
    , m_displayFormat(GetDefaultDisplayFormat())
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DataChanged();
    setGlyphKind(gkDefault);
    setButtonWidth(20);
}

// --- Value and text

double TQNCustomNumEdit::textValue() const
{
    const std::optional<double> number = StrToFloat(CleanNumberText(text()));
    if (!number)
        throw Exception(QStringLiteral("'%1' não é um número válido.").arg(text()));
    return *number;
}

void TQNCustomNumEdit::readValueFromText() const
{
    // Read into a local first: when the text is no number, the exception leaves value and exact
    // number as they were.
    const double typed = textValue();
    m_value = LimitToRange(typed, m_minValue, m_maxValue);
    // The exact digits are those of the text, so they are dropped when the range changed the
    // value.
    m_exact = m_value == typed ? ExactNumber(text()) : std::nullopt;
}

double TQNCustomNumEdit::value() const
{
    // A stored 1.23456 shown with two places as 1,23 comes back as 1.23456 until the text is
    // edited.
    if (ShowsStoredValue()) {
        m_value = m_shownValue;
        return m_value;
    }
    try {
        readValueFromText();
    } catch (const Exception &error) {
        qCWarning(lcNumberEdit).noquote() << objectName() << error.message() << "- keeping" << m_value;
    }
    return m_value;
}

void TQNCustomNumEdit::setValue(double value)
{
    m_value = LimitToRange(value, m_minValue, m_maxValue);
    m_exact.reset();
    m_shownText.reset();
    DataChanged();
    update();
}

void TQNCustomNumEdit::setStoredText(const QString &text)
{
    const std::optional<double> number = StrToFloat(CleanNumberText(text));
    if (!number)
        throw Exception(QStringLiteral("'%1' não é um número válido.").arg(text));
    setValue(*number);
}

void TQNCustomNumEdit::ShowValue(double value)
{
    // Not limited to the range, unlike setValue: the stored number is shown as it is.
    m_value = value;
    m_exact.reset();
    DataChanged();
    // Taken after DataChanged has written the text, as ShowsStoredValue compares with it.
    m_shownText = text();
    m_shownValue = value;
    update();
}

void TQNCustomNumEdit::ShowValue(const Numeric &value)
{
    m_value = value.toDouble();
    m_exact = value;
    DataChanged();
    m_shownText = text();
    m_shownValue = m_value;
    update();
}

bool TQNCustomNumEdit::ShowsStoredValue() const
{
    // Both sides are cleaned, so thousands points added by grouping do not count as an edit.
    return m_shownText && CleanNumberText(text()) == CleanNumberText(*m_shownText);
}

void TQNCustomNumEdit::DataChanged()
{
    QString format = QStringLiteral("0");
    // Two places give 0.##, which shows 1.5 as 1,5 without a trailing zero.
    if (m_decimalPlaces > 0)
        format += u'.' + QString(int(m_decimalPlaces), u'#');
    const bool empty = m_value == 0 && m_zeroEmpty;
    // Limited by whoever set it; an exact number with all its digits.
    QLineEdit::setText(empty ? QString() : m_exact ? FormatNumeric(format, *m_exact) : FormatFloat(format, m_value));
}

QString TQNCustomNumEdit::formatValueForDisplay(double value) const
{
    return m_displayFormat.isEmpty() ? FloatToStr(value) : FormatFloat(m_displayFormat, value);
}

QString TQNCustomNumEdit::GetDisplayText() const
{
    // The exact digits come first, so that a long number is not rounded by way of a double.
    if (const std::optional<Numeric> exact = ExactNumber(text()))
        return FormatNumeric(m_displayFormat, *exact);
    const std::optional<double> shown = StrToFloat(CleanNumberText(text()));
    return formatValueForDisplay(shown ? *shown : value());
}

// --- Settings

void TQNCustomNumEdit::setMinValue(double value)
{
    if (value == m_minValue)
        return;
    m_minValue = value;
    RangeChanged();
}

void TQNCustomNumEdit::setMaxValue(double value)
{
    if (value == m_maxValue)
        return;
    m_maxValue = value;
    RangeChanged();
}

void TQNCustomNumEdit::RangeChanged()
{
    // New bounds do not cut a stored value that is merely shown; a typed one is limited by
    // setValue.
    if (ShowsStoredValue())
        return;
    setValue(value());
}

void TQNCustomNumEdit::setDecimalPlaces(unsigned places)
{
    if (places == m_decimalPlaces)
        return;
    m_decimalPlaces = places;
    DataChanged();
    update();
}

void TQNCustomNumEdit::setDisplayFormat(const QString &format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    update();
    DataChanged();
}

void TQNCustomNumEdit::setDisplayAlignment(Qt::Alignment alignment)
{
    if (alignment == m_displayAlignment)
        return;
    m_displayAlignment = alignment;
    if (m_formatOnEditing)
        setAlignment(alignment | Qt::AlignVCenter);
    update();
}

void TQNCustomNumEdit::setZeroEmpty(bool zeroEmpty)
{
    if (zeroEmpty == m_zeroEmpty)
        return;
    m_zeroEmpty = zeroEmpty;
    DataChanged();
}

void TQNCustomNumEdit::setFormatOnEditing(bool format)
{
    if (format == m_formatOnEditing)
        return;
    m_formatOnEditing = format;
    setAlignment((format ? m_displayAlignment : Qt::AlignLeft) | Qt::AlignVCenter);
    if (!hasFocus())
        return;
    if (format) {
        RegroupEditText();
    } else {
        // Called for its side effect: it takes the typed text into m_value, from which DataChanged
        // rewrites the text without grouping.
        value();
        DataChanged();
    }
}

// --- Typing

bool TQNCustomNumEdit::IsValidChar(QChar ch) const
{
    QString candidate = text();
    if (hasSelectedText())
        candidate.replace(selectionStart(), selectedText().size(), ch);
    else
        candidate.insert(cursorPosition(), ch);
    return IsValidNumberText(candidate, m_decimalPlaces, m_minValue, m_maxValue);
}

void TQNCustomNumEdit::refuse() const
{
    if (m_beepOnError)
        QApplication::beep();
}

void TQNCustomNumEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool character = !typed.isEmpty() && typed.front().isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (character) {
        // A typed point counts as the decimal comma, so the point key of a numeric keypad works.
        const QChar ch = typed.front() == u'.' ? QChar(u',') : typed.front();
        if (canEditText()) {
            if (IsValidChar(ch))
                insert(QString(ch));
            else
                refuse();
        }
        // Accepted even when refused or not editable, so the character does not travel on to the
        // parent.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && !popupVisible())
        Reset();
    TQNCustomComboEdit::keyPressEvent(event);
}

void TQNCustomNumEdit::Reset()
{
    // The text is rebuilt from m_value, which undoes typing not yet read into it.
    DataChanged();
    selectAll();
}

void TQNCustomNumEdit::pasteText()
{
    if (!canEditText())
        return;
    const QString before = text();
    {
        // Judged as pasted, before any regrouping.
        const QScopedValueRollback formatting(m_formatting, true);
        TQNCustomComboEdit::pasteText();
    }
    if (IsValidNumberText(text(), m_decimalPlaces, m_minValue, m_maxValue)) {
        readValueFromText();
        // The paste itself was hidden by m_formatting, so the change is reported here.
        Change();
        return;
    }
    const QScopedValueRollback formatting(m_formatting, true);
    QLineEdit::setText(before);
    selectAll();
    if (QNExitCheck::CanTakeFocus(*this))
        setFocus(Qt::OtherFocusReason);
    refuse();
}

void TQNCustomNumEdit::RegroupEditText()
{
    const QScopedValueRollback formatting(m_formatting, true);
    const QString before = text();
    // Cleaning would turn these into 0 and -0 while the user is still typing.
    if (before.isEmpty() || before == u"-")
        return;
    const QString grouped = GroupThousands(CleanNumberText(before), m_displayFormat.contains(u','));
    if (grouped == before)
        return;
    const int cursor = cursorPosition();
    QLineEdit::setText(grouped);
    // The cursor keeps its distance from the end: 1234 with the cursor at 4 becomes 1.234 with it
    // at 5.
    if (hasFocus())
        setCursorPosition(cursor + int(grouped.size() - before.size()));
}

void TQNCustomNumEdit::Change()
{
    if (m_formatting)
        return;
    if (m_formatOnEditing && hasFocus())
        RegroupEditText();
    TQNCustomComboEdit::Change();
}

// --- Focus

void TQNCustomNumEdit::setFocusState(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    update();
    // A text refused for its range stays as typed, to be corrected.
    if (const std::optional<double> typed = StrToFloat(CleanNumberText(text()));
        typed && LimitToRange(*typed, m_minValue, m_maxValue) != *typed)
        return;
    // Takes the text into m_value before DataChanged rewrites it; the flag keeps Change silent.
    value();
    const QScopedValueRollback formatting(m_formatting, true);
    DataChanged();
}

void TQNCustomNumEdit::focusInEvent(QFocusEvent *event)
{
    // Must come before the grouping, because it may rewrite the text without thousands points.
    setFocusState(true);
    if (m_formatOnEditing)
        RegroupEditText();
    TQNCustomComboEdit::focusInEvent(event);
}

void TQNCustomNumEdit::CheckExitValue()
{
    // Refused whatever CheckOnExit says: a value cut to the range without a
    // word would be stored as if typed. A value shown as stored stands.
    if (ShowsStoredValue())
        return;
    const double typed = textValue();
    if (LimitToRange(typed, m_minValue, m_maxValue) != typed)
        throw Exception(m_rangeMessage.isEmpty() ? RangeErrorMessage(m_minValue, m_maxValue, m_decimalPlaces, Caption())
                                                 : m_rangeMessage);
    readValueFromText();
}

QString TQNCustomNumEdit::Caption() const
{
    return TQNDataBinding::CaptionBeside(*this);
}

void TQNCustomNumEdit::DoExit()
{
    // Comes first because it can raise: the edit then still counts as focused and keeps the typed
    // text.
    CheckExitValue();
    setFocusState(false);
    setCursorPosition(0);
    TQNCustomComboEdit::DoExit();
}

void TQNCustomNumEdit::RunPendingExit()
{
    TQNCustomComboEdit::RunPendingExit();
    // If the focus is still here afterwards, the focused state that DoExit turned off is set
    // again.
    if (hasFocus())
        setFocusState(true);
}

void TQNCustomNumEdit::paintEvent(QPaintEvent *event)
{
    if (m_focused) {
        TQNCustomComboEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    PaintComboEdit(painter, GetDisplayText(), m_displayAlignment);
}

// --- TQNNumber

TQNNumber::TQNNumber(QWidget *parent)
    : TQNCalcEdit(parent)
    , TQNRecordDetailsOwner(static_cast<QWidget &>(*this))
{
    setFont(QFont(QStringLiteral("Courier New"), 9));
    setCtl3D(false);
    // Without a format no thousands are grouped while typing, as RegroupEditText looks for a comma
    // in it.
    setDisplayFormat(QString());
    setFormatOnEditing(true);
    setClickKey(QNShortCut::F5);
    setButtonVisible(false);
    setNumGlyphs(1);
    setAlwaysEnable(true);
}

void TQNNumber::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        focusNextPrevChild(event->key() == Qt::Key_Down);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextPrevChild(true);
        event->accept();
        return;
    default:
        TQNCalcEdit::keyPressEvent(event);
    }
}

void TQNNumber::DoExit()
{
    // Checked before the record details see the text, so a typed value that is no number or out of
    // range raises and does not reach AcceptValue.
    TQNCalcEdit::CheckExitValue();
    searchRecordDetails()->AcceptValue(text());
    TQNCalcEdit::DoExit();
}

void TQNNumber::AfterLoaded()
{
    searchRecordDetails()->Loaded(false);
}
