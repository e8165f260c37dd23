#include "qn/controls/edits/QNDBNumber.h"

#include "platform/data/Field.h"

#include <QApplication>
#include <QKeyEvent>

using namespace QNNumber;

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
    setDisplayFormat(QString());
    setDecimalPlaces(15);
    setFormatOnEditing(true);
    setClickKey(QNShortCut::F5);
    setNumGlyphs(1);
    setZeroEmpty(false);
    setButtonVisible(false);
    m_binding->setOnShow([this](const Field *field) { show(field); });
    m_binding->setOnWrite([this](Field &field) { write(field); });
}

void TQNDBNumber::setDataSource(::DataSource *source)
{
    if (source == dataSource())
        return;
    m_binding->setDataSource(source);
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

void TQNDBNumber::UpdateFieldParams()
{
    const Field *bound = field();
    if (!bound)
        return;
    // The field's format, unless the form gave the edit one of its own.
    if (displayFormat() == m_fieldFormat) {
        m_fieldFormat = QNDBNumber::FieldFormat(*bound);
        setDisplayFormat(m_fieldFormat);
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
        break;
    case FieldType::Boolean:
        setMinValue(0);
        setMaxValue(1);
        setDecimalPlaces(0);
        break;
    default:
        break;
    }
}

void TQNDBNumber::show(const Field *bound)
{
    if (m_defaultParams)
        UpdateFieldParams();
    if (!bound || bound->isNull())
        setValue(0);
    else if (bound->dataType() == FieldType::Boolean)
        setValue(bound->asBoolean() ? 1 : 0);
    else
        setValue(bound->asFloat()); // shows it
    RecordDetailsFollowField(bound);
}

void TQNDBNumber::AfterLoaded()
{
    RecordDetailsLoaded(dataSource());
}

void TQNDBNumber::CheckExitValue()
{
    TQNCustomCalcEdit::CheckExitValue();
    if (m_binding->isModified())
        searchRecordDetails()->AcceptValue(text());
}

QString TQNDBNumber::Caption() const
{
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
    const std::optional<double> number = IsNumberText(CleanNumberText(shown));
    if (!shown.isEmpty() && number && *number == 0 && zeroEmpty())
        shown.clear();
    QLineEdit::setText(shown);
}

bool TQNDBNumber::IsValidChar(QChar ch) const
{
    return TQNCustomCalcEdit::IsValidChar(ch) && (!field() || field()->isValidChar(ch));
}

void TQNDBNumber::keyPressEvent(QKeyEvent *event)
{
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
    const bool ranged = minValue() < maxValue();
    const QString clean = CleanNumberText(text());
    switch (bound.dataType()) {
    case FieldType::Integer:
        bound.setAsInteger(int(number));
        break;
    case FieldType::Boolean:
        bound.setAsBoolean(int(number) != 0);
        break;
    case FieldType::LargeInt:
    case FieldType::Numeric: {
        const int scale = bound.dataType() == FieldType::Numeric ? bound.scale() : 0;
        QString decimal = clean;
        decimal.replace(u',', u'.');
        if (decimal.startsWith(u'+'))
            decimal.remove(0, 1);
        const qsizetype point = decimal.indexOf(u'.');
        const int places = point < 0 ? 0 : int(decimal.size() - point - 1);
        std::optional<Numeric> exact;
        if (!ranged || (number > minValue() && number < maxValue()))
            exact = Numeric::fromString(decimal, places); // rounded to the field below
        if (exact)
            exact = exact->rescaled(scale);
        if (!exact)
            exact = Numeric::fromDouble(number, scale);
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
