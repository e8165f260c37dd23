/*
 * Shows a database field in a number edit and writes the typed number back by the field's type.
 * The binding drives this through two callbacks set in the constructor: showing refreshes the
 * settings from the field while DefaultParams is on, displays the value and then moves the record
 * details along; writing converts the text or the value. m_fieldFormat and m_fieldRange remember
 * what was last taken from the field, so a setting that differs from them counts as the form's own
 * and is kept. CheckExitValue judges a typed number, comparing column digits as exact decimals
 * because doubles would lose some.
 */
#include "qn/controls/edits/QNDBNumber.h"

#include "platform/Exception.h"
#include "platform/data/DeclaredNumeric.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QKeyEvent>

#include <limits>

using namespace QNNumber;

// For "#,##0.00" the point is at index 5 of 8 characters, so 8 - 5 - 1 gives 2.
std::optional<unsigned> QNDBNumber::FormatDecimals(const QString &format)
{
    const qsizetype point = format.indexOf(u'.');
    if (point < 0)
        return std::nullopt;
    return unsigned(format.size() - point - 1);
}

TQNDBNumber::TQNDBNumber(QWidget *parent)
    : TQNCustomCalcEdit(parent)
    , TQNRecordDetailsOwner(static_cast<QWidget &>(*this))
    , m_binding(TQNDataBinding::Bind(*this, nullptr, QString()))
{
    setFont(QFont(QStringLiteral("Courier New"), 9));
    setCtl3D(false);
    setAlwaysEnable(true);
    // Empty like the initial m_fieldFormat, so the first bound field may still supply its format.
    setDisplayFormat(QString());
    setDecimalPlaces(15);
    setFormatOnEditing(true);
    setClickKey(QNShortCut::F5);
    setNumGlyphs(1);
    setZeroEmpty(false);
    setButtonVisible(false);
    // Setting this handler runs it at once, so the defaults above must already be in place.
    m_binding->setOnShow([this](const Field *field) { show(field); });
    m_binding->setOnWrite([this](Field &field) { write(field); });
}

void TQNDBNumber::setDataSource(::DataSource *source)
{
    if (source == dataSource())
        return;
    m_binding->setDataSource(source);
    // Needed even though the binding has just shown the field: that show skips the parameters when
    // DefaultParams is off.
    UpdateFieldParams();
}

void TQNDBNumber::setDataField(const QString &fieldName)
{
    if (fieldName == dataField())
        return;
    m_binding->setDataField(fieldName);
    UpdateFieldParams();
    TQNDataBinding::CaptionFromField(attachedLabel(), field());
}

void TQNDBNumber::setDefaultParams(bool defaultParams)
{
    if (defaultParams == m_defaultParams)
        return;
    m_defaultParams = defaultParams;
    if (defaultParams)
        UpdateFieldParams();
}

// The field's own display format (its screen's or its column's); without
// one, a whole number takes the edit's own for its type and any other number
// shows as its general text ("1234,5").
QString QNDBNumber::FieldFormat(const Field &field)
{
    if (!field.displayFormat().isEmpty())
        return field.displayFormat();
    switch (field.dataType()) {
    case FieldType::LargeInt:
    case FieldType::Boolean:
        return QStringLiteral(",#");
    case FieldType::Integer:
        return QStringLiteral("#############");
    default:
        return {};
    }
}

std::optional<Numeric> QNDBNumber::ColumnLimit(const Field &field)
{
    const int digits = field.precision();
    const int scale = field.dataType() == FieldType::Numeric ? field.scale() : 0;
    const bool exact = field.dataType() == FieldType::Numeric || field.dataType() == FieldType::LargeInt
        || field.dataType() == FieldType::Integer;
    if (!exact || field.origin().isEmpty())
        return std::nullopt;
    return LargestNumeric(digits, scale);
}

std::pair<double, double> QNDBNumber::FieldRange(const Field &field)
{
    // The column's digits win over the type, so an Integer gets the 32-bit range only when it has
    // no column limit. As a double, a limit of eighteen nines rounds up to 1e18, which is why
    // checkColumnDigits compares exactly.
    if (const std::optional<Numeric> limit = ColumnLimit(field))
        return { -limit->toDouble(), limit->toDouble() };
    switch (field.dataType()) {
    case FieldType::Integer:
        return { double(std::numeric_limits<qint32>::min()), double(std::numeric_limits<qint32>::max()) };
    case FieldType::Boolean:
        return { 0, 1 };
    default:
        return { 0, 0 };
    }
}

// At scale 2, "1.234,567" becomes 1234.57, held as the scaled integer 123457.
std::optional<Numeric> QNDBNumber::TextAsStored(const QString &text, int scale)
{
    const std::optional<Numeric> exact = ExactNumber(text);
    return exact ? exact->rescaled(scale) : std::nullopt;
}

bool TQNDBNumber::ownRange() const
{
    // A form range equal to the one last taken from the field can't be told apart from it and
    // follows the field.
    return std::pair(minValue(), maxValue()) != m_fieldRange;
}

// The format is settled before the decimals, which are read from whichever format is then in
// force, the form's included. Without a bound field the settings stay as they were.
void TQNDBNumber::UpdateFieldParams()
{
    const Field *bound = field();
    if (!bound)
        return;
    // The field's format and range, unless the form gave the edit its own.
    if (displayFormat() == m_fieldFormat) {
        m_fieldFormat = QNDBNumber::FieldFormat(*bound);
        setDisplayFormat(m_fieldFormat);
    }
    if (!ownRange()) {
        m_fieldRange = QNDBNumber::FieldRange(*bound);
        setMinValue(m_fieldRange.first);
        setMaxValue(m_fieldRange.second);
    }
    setDisplayAlignment(bound->alignment());
    switch (bound->dataType()) {
    case FieldType::LargeInt:
    case FieldType::Integer:
        setDecimalPlaces(0);
        break;
    case FieldType::Numeric:
    case FieldType::Float:
        // The format's own decimal point gives the decimals ("#,##0.00": 2);
        // without one, the decimals the column keeps.
        if (const auto places = QNDBNumber::FormatDecimals(displayFormat()))
            setDecimalPlaces(*places);
        else if (bound->dataType() == FieldType::Numeric)
            setDecimalPlaces(unsigned(bound->scale()));
        // A Float whose format has no point keeps the decimals the edit already has.
        break;
    case FieldType::Boolean:
        setDecimalPlaces(0);
        break;
    default:
        break;
    }
}

// What the field holds, an exact number with every digit.
void TQNDBNumber::showField(const Field *bound)
{
    // The binding passes null while its link is inactive, which shows 0 just as a NULL field does.
    if (!bound || bound->isNull())
        ShowValue(0.0);
    else if (bound->dataType() == FieldType::Boolean)
        ShowValue(bound->asBoolean() ? 1.0 : 0.0);
    else if (bound->dataType() == FieldType::Numeric)
        ShowValue(bound->asNumeric());
    else if (bound->dataType() == FieldType::LargeInt)
        ShowValue(Numeric(bound->asLargeInt(), 0));
    else
        ShowValue(bound->asFloat());
}

void TQNDBNumber::show(const Field *bound)
{
    // Comes before the value is shown, so that a new record's value appears with its own format
    // and decimals.
    if (m_defaultParams)
        UpdateFieldParams();
    showField(bound);
    RecordDetailsFollowField(bound);
}

void TQNDBNumber::RangeChanged()
{
    // An unmodified edit is refilled from the field, not from its own double, so digits beyond a
    // double's precision survive a change of range.
    if (field() && !m_binding->isModified())
        showField(field());
    else
        TQNCustomCalcEdit::RangeChanged();
}

void TQNDBNumber::AfterLoaded()
{
    RecordDetailsLoaded(dataSource());
}

void TQNDBNumber::CheckExitValue()
{
    // What the field holds stands as shown, past the range or not: only a
    // number typed is judged, by the form's range first when it has one.
    if (field() && !m_binding->isModified())
        return;
    // When the range came from the column, the exact check goes first, ahead of the inherited one.
    // Either check refuses by throwing, which also skips the lookup below.
    if (!ownRange())
        checkColumnDigits();
    TQNCustomCalcEdit::CheckExitValue();
    if (ownRange())
        checkColumnDigits();
    if (m_binding->isModified())
        searchRecordDetails()->AcceptValue(text());
}

void TQNDBNumber::checkColumnDigits() const
{
    const std::optional<Numeric> limit = field() ? QNDBNumber::ColumnLimit(*field()) : std::nullopt;
    if (!limit)
        return;
    // Both sides are integers at the same scale. For NUMERIC(8,2) the limit is 99999999:
    // "999.999,994" rounds to that and passes, while "999.999,995" rounds to 100000000 and is
    // refused. Text that gives no exact number is refused too.
    const std::optional<Numeric> typed = QNDBNumber::TextAsStored(text(), limit->scale());
    if (typed && typed->scaled() <= limit->scaled() && typed->scaled() >= -limit->scaled())
        return;
    const QString most = GroupThousands(limit->toString().replace(u'.', u','), true);
    throw Exception(RangeErrorText(u'-' + most, most, Caption()));
}

QString TQNDBNumber::Caption() const
{
    // A label equal to the field name means no caption was given, so the inherited caption is
    // used.
    if (const Field *bound = field(); bound && bound->displayLabel() != bound->fieldName())
        return bound->displayLabel();
    return TQNCustomCalcEdit::Caption();
}

void TQNDBNumber::DataChanged()
{
    TQNCustomCalcEdit::DataChanged();
    if (!field())
        return;
    QString shown = GetDisplayText();
    // The formatting is stripped before the test, so a zero shown with decimals is also blanked
    // under ZeroEmpty.
    const std::optional<double> number = IsNumberText(CleanNumberText(shown));
    if (!shown.isEmpty() && number && *number == 0 && zeroEmpty())
        shown.clear();
    // Setting text from code doesn't emit textEdited, so the binding doesn't take this for typing.
    QLineEdit::setText(shown);
}

bool TQNDBNumber::IsValidChar(QChar ch) const
{
    return TQNCustomCalcEdit::IsValidChar(ch) && (!field() || field()->isValidChar(ch));
}

void TQNDBNumber::keyPressEvent(QKeyEvent *event)
{
    // Goes before the inherited handling: entering edit can redisplay the record, and the binding
    // restores the selection so that Delete still acts on what was selected.
    if (!isReadOnly())
        m_binding->EditForKey(*event);
    TQNCustomCalcEdit::keyPressEvent(event);
}

// The value written from the text, not from the edit's double, where the
// field keeps more digits than a double does.
void TQNDBNumber::write(Field &bound)
{
    const double number = value(); // the text read, within the range
    if (number == 0 && zeroEmpty()) {
        bound.clear();
        return;
    }
    switch (bound.dataType()) {
    case FieldType::Integer:
        // The cast drops the fraction towards zero: 2.9 is stored as 2.
        bound.setAsInteger(int(number));
        break;
    case FieldType::Boolean:
        bound.setAsBoolean(int(number) != 0);
        break;
    case FieldType::LargeInt:
    case FieldType::Numeric: {
        const int scale = bound.dataType() == FieldType::Numeric ? bound.scale() : 0;
        // The text is within the range: leaving refused it otherwise.
        std::optional<Numeric> exact = QNDBNumber::TextAsStored(text(), scale);
        // Falls back to the double, rounded to the field's scale, when the text yields no exact
        // number.
        if (!exact)
            exact = Numeric::fromDouble(number, scale);
        // A LargeInt was converted at scale 0, so its scaled value is the number itself.
        if (bound.dataType() == FieldType::LargeInt)
            bound.setAsLargeInt(exact->scaled());
        else
            bound.setAsNumeric(*exact);
        break;
    }
    default:
        bound.setAsFloat(number);
    }
}
