/*
 * Gives typed and formatted access to one column of a dataset's active record. The field holds no
 * value itself: reads ask the dataset for a packed cell or row first and fall back to a QVariant,
 * while writes go to the dataset. convertedValue() enforces type, size and code page for values on
 * their way in. For display, a get-text handler comes before formattedText(), which picks a format
 * by type. Presentation setters notify the dataset through layoutChanged(), and flags in
 * m_programSet keep their values from being replaced by the column's defaults.
 */
#include "platform/data/Field.h"

#include "platform/Exception.h"
#include "platform/core/Windows1252.h"
#include "platform/data/ColumnPresentation.h"
#include "platform/data/DataSet.h"
#include "platform/data/EditMask.h"
#include "platform/data/FieldValue.h"
#include "platform/data/FormatDateTime.h"
#include "platform/data/FormatFloat.h"
#include "platform/data/TextoLocal.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

using textolocal::isAsciiDigit;

// What a user reads for a value a field cannot hold, naming the field by its
// caption.
QString conversionError(const QVariant &value, FieldType type, const QString &caption)
{
    // Only a text gets a message specific to the type; any other value is turned into text for the
    // general one.
    if (value.typeId() != QMetaType::QString)
        return QStringLiteral("'%1' não é um valor válido para o campo \"%2\".")
            .arg(FieldValue::toText(value), caption);
    const QString text = value.toString();
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QStringLiteral("'%1' não é um número inteiro válido para o campo \"%2\".").arg(text, caption);
    case FieldType::Float:
    case FieldType::Numeric:
        return QStringLiteral("'%1' não é um número válido para o campo \"%2\".").arg(text, caption);
    case FieldType::Boolean:
        return QStringLiteral("'%1' não é um valor lógico válido para o campo \"%2\".").arg(text, caption);
    case FieldType::Date:
        return QStringLiteral("'%1' não é uma data válida.").arg(text);
    case FieldType::Time:
        return QStringLiteral("'%1' não é uma hora válida.").arg(text);
    case FieldType::DateTime:
        return QStringLiteral("'%1' não é uma data e hora válida.").arg(text);
    default:
        return QStringLiteral("'%1' não é um valor válido para o campo \"%2\".").arg(text, caption);
    }
}

// Widths in characters: 11 holds "-2147483648", 10 a dd/mm/yyyy date, 8 a time and 19 both with a
// space between. A Numeric of precision 15 gets 17, enough for its digits, a sign and a decimal
// comma.
int defaultDisplayWidth(FieldType type, int size, int precision)
{
    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar:
        return size > 0 ? size : 20;
    case FieldType::Integer:
        return 11;
    case FieldType::LargeInt:
        return 15;
    case FieldType::Numeric:
        return precision > 0 ? precision + 2 : 20;
    case FieldType::Date:
        return 10;
    case FieldType::Time:
        return 8;
    case FieldType::DateTime:
        return 19;
    case FieldType::Boolean:
        return 5;
    default:
        return 10;
    }
}

} // namespace

Field::Field(DataSet *dataSet, const FieldDef &def, FieldKind kind)
    : m_dataSet(dataSet)
    , m_name(def.name)
    , m_origin(def.origin)
    , m_type(def.type)
    , m_kind(kind)
    , m_size(def.size)
    , m_precision(def.precision)
    , m_scale(def.scale)
    , m_alignment(FieldValue::isNumber(def.type) ? Qt::AlignRight : Qt::AlignLeft)
    , m_required(def.required)
{
    applyPresentation();
}

Field::~Field() = default;

// Overwrites only what m_programSet does not mark as set by the program. Without a matching column
// the format and mask become empty, so nothing remains of an earlier presentation, and the
// alignment goes by type. A column with no alignment of its own also leaves it to the type.
void Field::applyPresentation()
{
    const ColumnPresentation *column = m_origin.isEmpty() ? nullptr : FindColumnPresentation(m_origin);
    if (!(m_programSet & ProgramSetDisplayFormat))
        m_displayFormat = column ? column->displayFormat.toString() : QString();
    if (!(m_programSet & ProgramSetEditMask))
        m_editMask = column ? column->editMask.toString() : QString();
    if (!(m_programSet & ProgramSetAlignment)) {
        const Qt::Alignment byType = FieldValue::isNumber(m_type) ? Qt::AlignRight : Qt::AlignLeft;
        m_alignment = column && column->alignment ? column->alignment : byType;
    }
}

int Field::index() const
{
    const QList<Field *> &fields = m_dataSet->fields();
    // A field that is not in the list gives the list's size, not -1.
    return int(std::find(fields.begin(), fields.end(), this) - fields.begin());
}

void Field::setIndex(int index)
{
    QList<Field *> &fields = m_dataSet->m_fieldList;
    // The target is clamped to the list: in a dataset of 5 fields, 99 moves the field to 4 and -3
    // to 0. The field must be in the list already.
    fields.move(fields.indexOf(this), qBound(0, index, int(fields.size()) - 1));
    layoutChanged();
}

LookupDef Field::lookup() const
{
    LookupDef def = m_lookup;
    // Taken from the QPointer, so a lookup dataset that has been destroyed comes out as null
    // instead of a dangling pointer.
    def.dataSet = m_lookupDataSet.data();
    return def;
}

void Field::setDisplayLabel(const QString &label)
{
    if (std::exchange(m_displayLabel, label) != label)
        layoutChanged();
}

int Field::displayWidth() const
{
    // Any negative width stands for "not set", so setting -1 goes back to the width by type; 0
    // counts as set.
    return m_displayWidth >= 0 ? m_displayWidth : defaultDisplayWidth(m_type, m_size, m_precision);
}

void Field::setDisplayWidth(int width)
{
    if (std::exchange(m_displayWidth, width) != width)
        layoutChanged();
}

void Field::setAlignment(Qt::Alignment alignment)
{
    // Marked before the comparison, so setting even the current value keeps it from being replaced
    // by the column's. The edit mask and display format setters do the same.
    m_programSet |= ProgramSetAlignment;
    if (std::exchange(m_alignment, alignment) != alignment)
        layoutChanged();
}

void Field::setVisible(bool visible)
{
    if (std::exchange(m_visible, visible) != visible)
        layoutChanged();
}

void Field::setEditMask(const QString &mask)
{
    m_programSet |= ProgramSetEditMask;
    if (std::exchange(m_editMask, mask) != mask)
        layoutChanged();
}

void Field::setDisplayFormat(const QString &format)
{
    m_programSet |= ProgramSetDisplayFormat;
    if (std::exchange(m_displayFormat, format) != format)
        layoutChanged();
}

void Field::setEditFormat(const QString &format)
{
    if (std::exchange(m_editFormat, format) != format)
        layoutChanged();
}

// Judges one character without its position: "1-2" passes here character by character, and it is
// the conversion of the whole text that decides.
bool Field::isValidChar(QChar ch) const
{
    const bool numberChar = isAsciiDigit(ch) || ch == u'+' || ch == u'-';
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return numberChar;
    case FieldType::Float:
        return numberChar || ch == u',' || ch == u'E' || ch == u'e';
    case FieldType::Numeric:
        return numberChar || ch == u',';
    default:
        return true;
    }
}

bool Field::canModify() const
{
    // Calculated and lookup fields answer false whatever the state of the dataset.
    return m_kind == FieldKind::Data && !m_readOnly && m_dataSet->isActive() && m_dataSet->canModify();
}

bool Field::isNull() const
{
    return FieldValue::isNull(storedValue());
}

QVariant Field::value() const
{
    return storedValue();
}

QVariant Field::storedValue() const
{
    return m_dataSet->storedValue(*this);
}

void Field::setValue(const QVariant &value)
{
    m_dataSet->setFieldValue(*this, value);
}

QVariant Field::oldValue() const
{
    return m_dataSet->fieldOldValue(*this);
}

QVariant Field::converted(const QVariant &value) const
{
    // Only data fields are strict; calculated and lookup text is cut to size.
    return convertedValue(value, m_kind == FieldKind::Data);
}

QVariant Field::copied(const QVariant &value) const
{
    return convertedValue(value, false);
}

// Converts to the field's type, then checks text. With a size of 20, a text of 25 characters
// raises when strict and otherwise comes back as its first 20. A size of 0 sets no limit, and Memo
// ignores the size.
QVariant Field::convertedValue(const QVariant &value, bool strict) const
{
    const bool textToBlob
        = m_type == FieldType::Blob && value.typeId() == QMetaType::QString && !FieldValue::isNull(value);
    // Text for a Blob is stored as Windows-1252 bytes, and the size limit does not apply to it.
    if (textToBlob)
        return QVariant(Windows1252::encode(value.toString(), subject()));
    auto result = FieldValue::convert(value, m_type, m_scale);
    if (!result)
        throw Exception(conversionError(value, m_type, displayLabel()));
    if (FieldValue::isText(m_type) && !FieldValue::isNull(*result)) {
        const QString text = result->toString();
        const bool tooLong = m_size > 0 && m_type != FieldType::Memo && text.size() > m_size;
        if (!strict)
            return tooLong ? QVariant(text.left(m_size)) : *result;
        if (tooLong)
            throw Exception(QStringLiteral("%1 aceita até %2 caracteres; o texto informado tem %3.")
                                .arg(subject())
                                .arg(m_size)
                                .arg(text.size()));
        // Reached only by strict text within the size, so a text that breaks both rules is
        // reported for its length.
        if (const qsizetype bad = Windows1252::unmappableIndex(text); bad >= 0)
            throw Exception(Windows1252::refusalMessage(text, bad, subject()));
    }
    return *result;
}

namespace {

// The stored value itself when it is a T: the common read needs no conversion.
template<typename T>
const T *storedAs(const QVariant &value)
{
    // The pointer leads into the variant, so it is good only while that variant lives; read()
    // copies the value out at once.
    return value.metaType() == QMetaType::fromType<T>() ? static_cast<const T *>(value.constData()) : nullptr;
}

// A stored value of the field as another type, raising as the field's setter would.
QVariant valueAs(const Field &field, const QVariant &value, FieldType type, int scale = 0)
{
    // The error is worded for the type asked for, not the field's own: reading "abc" as an integer
    // complains of an invalid integer even on a String field.
    const auto result = FieldValue::convert(value, type, scale);
    if (!result)
        throw Exception(conversionError(value, type, field.displayLabel()));
    return *result;
}

// The field's value as T, the C++ type a field of `type` stores.
template<typename T>
T read(const Field &field, const QVariant &stored, FieldType type)
{
    if (const T *value = storedAs<T>(stored))
        return *value;
    // When the conversion answers NULL, value<T>() gives T's default, such as 0 or false; callers
    // that must tell the two apart need isNull().
    return valueAs(field, stored, type).value<T>();
}

} // namespace

QString Field::asString() const
{
    if (const PackedRow *row = m_dataSet->packedRow(*this)) {
        QString text;
        // When the packed row cannot give the text, the read goes on with the stored value below.
        if (row->textOf(m_slot, text))
            return text;
    }
    QVariant stored = storedValue();
    if (stored.metaType() == QMetaType::fromType<QString>())
        return std::move(*static_cast<QString *>(stored.data()));
    return FieldValue::toText(stored);
}

void Field::setAsString(const QString &text)
{
    setValue(text);
}

template<typename T>
T Field::readStored(FieldType type) const
{
    return read<T>(*this, storedValue(), type);
}

int Field::asInteger() const
{
    // The cell is a raw 64-bit word; going through qint64 keeps the sign, so a word with all bits
    // set reads as -1.
    if (const quint64 *cell = m_dataSet->packedCell(*this, CellKind::Int32))
        return int(qint64(*cell));
    return readStored<int>(FieldType::Integer);
}

qint64 Field::asLargeInt() const
{
    if (const quint64 *cell = m_dataSet->packedCell(*this, CellKind::Int64))
        return qint64(*cell);
    return readStored<qint64>(FieldType::LargeInt);
}

double Field::asFloat() const
{
    if (const quint64 *cell = m_dataSet->packedCell(*this, CellKind::Double))
        return std::bit_cast<double>(*cell);
    return readStored<double>(FieldType::Float);
}

Numeric Field::asCurrency() const
{
    // Converts at scale 4 whatever the field's scale, whereas asNumeric() keeps the scale the
    // value has.
    return valueAs(*this, storedValue(), FieldType::Numeric, 4).value<Numeric>();
}

Numeric Field::asNumeric() const
{
    if (m_type == FieldType::Numeric) {
        // The cell is the number without its decimal point: 12345 at scale 2 is 123.45.
        if (const quint64 *cell = m_dataSet->packedCell(*this, CellKind::Numeric))
            return Numeric(qint64(*cell), m_scale);
    }
    return numericOfStored();
}

// Integers become scale 0 and need no rounding. A Float, or the text of another type, must have an
// exact decimal form, or the read raises. NULL gives an empty Numeric on each path.
Numeric Field::numericOfStored() const
{
    const QVariant &v = storedValue();
    if (m_type == FieldType::Numeric)
        return v.value<Numeric>(); // NULL gives Numeric()
    if (FieldValue::isNull(v))
        return {};
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return Numeric(v.toLongLong(), 0);
    case FieldType::Float:
        if (const auto exact = FieldValue::numericOf(v.toDouble()))
            return *exact;
        break;
    default:
        if (const auto exact = FieldValue::parseDecimal(asString(), 18))
            return *exact;
        break;
    }
    throw Exception(conversionError(v, FieldType::Numeric, displayLabel()));
}

QDateTime Field::asDateTime() const
{
    if (const quint64 *cell = m_dataSet->packedCell(*this, CellKind::DateTime))
        return PackedRow::dateTimeOf(*cell);
    return dateTimeOfStored();
}

QDateTime Field::dateTimeOfStored() const
{
    const QVariant &stored = storedValue();
    // A time has no date, so it is put on day zero of Delphi's calendar. A NULL time skips this
    // and takes the general conversion.
    if (m_type == FieldType::Time && !FieldValue::isNull(stored))
        return QDateTime(QDate(1899, 12, 30), stored.toTime());
    return read<QDateTime>(*this, stored, FieldType::DateTime);
}

bool Field::asBoolean() const
{
    return read<bool>(*this, storedValue(), FieldType::Boolean);
}

QByteArray Field::asBytes() const
{
    // Text goes through asString(), so a number or date field gives the bytes of its text form.
    return m_type == FieldType::Blob ? value().toByteArray() : Windows1252::encode(asString(), subject());
}

QString Field::subject() const
{
    return QStringLiteral("O campo \"%1\"").arg(displayLabel());
}

void Field::setText(const QString &text)
{
    // The handler takes over the whole store. It should write through setValue() or one of the
    // AsXxx setters, since calling setText() again would recurse without end.
    if (m_setText)
        m_setText(*this, text);
    else
        setAsString(text);
}

QString Field::textFor(bool displayText) const
{
    // The handler is asked even when the value is NULL. It must not call text() or displayText()
    // on the same field, which would lead straight back here.
    return m_getText ? m_getText(*this, displayText) : formattedText(displayText);
}

QString Field::listText() const
{
    // A handler's text is shown as it is. Otherwise a display format comes before the mask, and
    // the guess by field name is made only when the field has neither mask nor origin. Memo fields
    // go straight to displayText().
    if (!m_getText && (m_type == FieldType::String || m_type == FieldType::FixedChar)) {
        if (!m_displayFormat.isEmpty())
            return FormatDigitsText(m_displayFormat, asString());
        if (m_editMask.isEmpty() && m_origin.isEmpty())
            return FormatDocumentText(m_name, displayText());
    }
    return displayText();
}

QString Field::numberFormat() const
{
    // An Integer, LargeInt or Float field, or a Numeric without decimals, gets a format only if
    // one was set.
    if (!m_displayFormat.isEmpty() || m_type != FieldType::Numeric || m_scale <= 0)
        return m_displayFormat;
    return m_origin.isEmpty() ? NumericDisplayFormat(m_name, m_scale) : NumericFormat(m_scale);
}

QString Field::formattedText(bool displayText) const
{
    // A NULL gives an empty text before any format is looked at, so no format can show it as zero.
    const QVariant v = value();
    if (FieldValue::isNull(v))
        return {};
    switch (m_type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Numeric: {
        // The default Numeric format is used for display only. With neither format set, 1234.5 at
        // scale 2 shows as "1.234,50" but is edited as "1234,5".
        const QString format = displayText ? numberFormat() : m_editFormat.isEmpty() ? m_displayFormat : m_editFormat;
        if (format.isEmpty())
            return FieldValue::toText(v);
        // Exact numbers with every digit they have, past a double's fifteen.
        if (m_type == FieldType::Numeric)
            return FormatNumeric(format, v.value<Numeric>());
        if (m_type == FieldType::LargeInt)
            return FormatNumeric(format, Numeric(v.toLongLong(), 0));
        // Only Integer and Float arrive here, and a double holds every 32-bit integer exactly.
        return FormatFloat(format, v.toDouble());
    }
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        // Without a format: dd/mm/yyyy, hh:nn:ss and "c", as toText gives them.
        if (const QString &format = displayText ? m_displayFormat : m_editFormat; !format.isEmpty())
            return FormatDateTime(format, asDateTime());
        return FieldValue::toText(v);
    case FieldType::String:
    case FieldType::FixedChar:
        // The mask is for display only; the text to edit is the stored one.
        return displayText && !m_editMask.isEmpty() ? FormatMaskText(m_editMask, v.toString()) : v.toString();
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return FieldValue::toText(v);
    }
}

void Field::focusControl()
{
    m_dataSet->focusField(*this);
}

void Field::layoutChanged()
{
    // A closed dataset sends no event, but the setters have already kept the new value.
    if (m_dataSet->isActive())
        m_dataSet->dataEvent(DataEvent::LayoutChange, this);
}

int Field::addValidateCallback(ValidateCallback callback)
{
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a later
    // callback. Appending keeps the order in which the callbacks were added.
    m_validateCallbacks.emplace_back(++m_lastCallbackId, std::move(callback));
    return m_lastCallbackId;
}

void Field::removeValidateCallback(int id)
{
    // An id that is unknown or already removed changes nothing.
    std::erase_if(m_validateCallbacks, [id](const auto &entry) { return entry.first == id; });
}
