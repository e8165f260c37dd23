#pragma once

#include "platform/data/Field.h"

#include <QCollator>

#include <optional>

// Conversions and comparisons of field values, shared by fields, datasets and
// memory tables. Values are stored as Field.h describes; NULL is an invalid
// QVariant.
namespace FieldValue {

bool isNull(const QVariant &value);
bool isText(FieldType type); // String, FixedChar, Memo
bool isNumber(FieldType type);

// value as stored by a field of `type` (Numeric at `scale`); empty when it
// cannot be held. Texts are read in the pt_BR forms; an empty text is NULL
// for every type but the texts.
std::optional<QVariant> convert(const QVariant &value, FieldType type, int scale);

// Delphi's AsString of a stored value.
QString toText(const QVariant &value);
// A pt_BR decimal text ("1.234,56", "-0,5") as an exact value at `scale`,
// extra decimals rounded half away from zero.
std::optional<Numeric> parseDecimal(QStringView text, int scale);
// A double as an exact value with the decimals of its 15-digit text.
std::optional<Numeric> numericOf(double value);

// Orders two stored values of a field of `type`, NULL first; texts by the
// collator when given, else by their characters.
int compare(const QVariant &a, const QVariant &b, FieldType type, const QCollator *collator = nullptr);
inline bool equal(const QVariant &a, const QVariant &b, FieldType type)
{
    return compare(a, b, type) == 0;
}

} // namespace FieldValue
