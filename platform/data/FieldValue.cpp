/*
 * Turns loosely typed QVariants into the form a field type stores, renders stored values as pt_BR
 * text and puts them in order. convert() settles NULL, texts and bytes first, then picks by
 * FieldType one of the local helpers, which branch on what the QVariant really holds and give an
 * empty optional on failure. Decimal texts go through parseDecimal(), which falls back on
 * numericOf() when their digits cannot be taken directly. compare() reads both sides with plain
 * QVariant accessors, so both should already have passed through convert() for the same type. No
 * state is kept between calls.
 */
#include "platform/data/FieldValue.h"

#include "platform/core/Windows1252.h"
#include "platform/data/FormatFloat.h"

#include <cmath>
#include <limits>

namespace FieldValue {

namespace {

constexpr QLatin1StringView TimeFormat("HH:mm:ss");

bool isType(const QVariant &value, QMetaType::Type type)
{
    return value.typeId() == type;
}

// Numeric is a custom type without a QMetaType constant, so the meta type itself is compared
// instead of a type id.
bool isNumeric(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Numeric>();
}

bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// The double fits a qint64 once rounded.
bool fitsInt64(double value)
{
    // The limit sits just under 2^63 (about 9.223e18), so the llround() that follows cannot leave
    // the qint64 range. NaN and the infinities are turned away first.
    return std::isfinite(value) && std::fabs(value) < 9.2e18;
}

// Fractions are rounded, not refused, when they come from a double or a Numeric: 2.5 as a double
// gives 3 and -2.5 gives -3. A text must be a plain whole number, so "12,5" gives nothing.
std::optional<qint64> toInt64(const QVariant &value)
{
    if (isIntegral(value))
        return value.toLongLong();
    if (isType(value, QMetaType::Bool))
        return value.toBool() ? 1 : 0;
    if (isFloating(value)) {
        const double d = value.toDouble();
        return fitsInt64(d) ? std::optional<qint64>(std::llround(d)) : std::nullopt;
    }
    if (isNumeric(value)) {
        // At scale 0 the scaled integer is the number itself, which is why scaled() can be
        // returned as it is.
        const auto whole = value.value<Numeric>().rescaled(0);
        return whole ? std::optional<qint64>(whole->scaled()) : std::nullopt;
    }
    if (isType(value, QMetaType::QString)) {
        bool ok = false;
        const qint64 result = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(result) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> toDouble(const QVariant &value)
{
    if (isIntegral(value) || isFloating(value) || isType(value, QMetaType::Bool))
        return value.toDouble();
    if (isNumeric(value))
        return value.value<Numeric>().toDouble();
    if (isType(value, QMetaType::QString))
        return StrToFloat(value.toString());
    return std::nullopt;
}

std::optional<Numeric> toNumeric(const QVariant &value, int scale)
{
    if (isIntegral(value) || isType(value, QMetaType::Bool)) {
        const auto whole = toInt64(value);
        return whole ? Numeric(*whole, 0).rescaled(scale) : std::nullopt;
    }
    if (isFloating(value))
        return Numeric::fromDoubleRounded(value.toDouble(), scale);
    if (isNumeric(value))
        return value.value<Numeric>().rescaled(scale);
    if (isType(value, QMetaType::QString))
        return parseDecimal(value.toString(), scale);
    return std::nullopt;
}

QDate parseDate(QStringView text)
{
    return QDate::fromString(text.trimmed().toString(), u"d/M/yyyy");
}

QTime parseTime(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    // Seconds are tried first; "14:05" fails that form and is then read by the shorter one as
    // 14:05:00.
    const QTime time = QTime::fromString(trimmed, u"h:m:s");
    return time.isValid() ? time : QTime::fromString(trimmed, u"h:m");
}

// Splits at the first blank. A date alone means midnight, but a time part that is present and
// unreadable makes the whole value invalid instead of being dropped.
QDateTime parseDateTime(QStringView text)
{
    text = text.trimmed();
    const qsizetype blank = text.indexOf(u' ');
    const QDate date = parseDate(blank < 0 ? text : text.left(blank));
    if (!date.isValid())
        return {};
    if (blank < 0)
        return QDateTime(date, QTime(0, 0));
    const QTime time = parseTime(text.mid(blank + 1));
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

// Accepts any prefix of the two words in either case: "T", "tr" and "TRUE" are true, "f" is false,
// while "1" gives no value.
std::optional<bool> parseBoolean(QStringView text)
{
    text = text.trimmed();
    // An empty text is a prefix of every word, so without this test it would be read as true.
    if (text.isEmpty())
        return std::nullopt;
    if (QStringView(u"True").startsWith(text, Qt::CaseInsensitive))
        return true;
    if (QStringView(u"False").startsWith(text, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

// Maps an invalid date or time to a failed conversion, so that an unreadable text is not mistaken
// for NULL.
std::optional<QVariant> valid(const auto &value)
{
    return value.isValid() ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
}

// Narrowing a QDateTime keeps only the part asked for, and a QDate widened to a date and time gets
// midnight. A QDate has no time to give and a QTime no date, so those pairs fail.
std::optional<QVariant> toDateType(const QVariant &value, FieldType type)
{
    const bool text = isType(value, QMetaType::QString);
    switch (type) {
    case FieldType::Date:
        if (isType(value, QMetaType::QDate))
            return value;
        if (isType(value, QMetaType::QDateTime))
            return value.toDateTime().date();
        return text ? valid(parseDate(value.toString())) : std::nullopt;
    case FieldType::Time:
        if (isType(value, QMetaType::QTime))
            return value;
        if (isType(value, QMetaType::QDateTime))
            return value.toDateTime().time();
        return text ? valid(parseTime(value.toString())) : std::nullopt;
    default:
        if (isType(value, QMetaType::QDateTime))
            return value;
        if (isType(value, QMetaType::QDate))
            return QDateTime(value.toDate(), QTime(0, 0));
        return text ? valid(parseDateTime(value.toString())) : std::nullopt;
    }
}

template<typename T>
int threeWay(const T &a, const T &b)
{
    // Needs only operator<, and values where neither is less count as equal.
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

bool isNull(const QVariant &value)
{
    // The second test also catches a QVariant that has a type but was built without a value.
    return !value.isValid() || value.isNull();
}

bool isText(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar || type == FieldType::Memo;
}

bool isNumber(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Float
        || type == FieldType::Numeric;
}

// The result has three outcomes: an empty optional means the value cannot be held, an optional
// holding an invalid QVariant means NULL, and anything else is the stored value. Callers must test
// the optional before looking at the QVariant.
std::optional<QVariant> convert(const QVariant &value, FieldType type, int scale)
{
    if (isNull(value))
        return QVariant();
    if (isText(type))
        return QVariant(isType(value, QMetaType::QString) ? value.toString() : toText(value));
    if (type == FieldType::Blob) {
        if (isType(value, QMetaType::QByteArray))
            return value;
        const QString text = toText(value);
        // One character outside Windows-1252 refuses the whole text, so nothing is silently
        // replaced in the stored bytes.
        if (Windows1252::unmappableIndex(text) >= 0)
            return std::nullopt;
        return QVariant(Windows1252::encode(text, QString()));
    }
    // This has to come after the text branch, where blanks are real content, and before the
    // parsers, which would report a blank as a failure instead of NULL.
    if (isType(value, QMetaType::QString) && value.toString().trimmed().isEmpty())
        return QVariant();

    switch (type) {
    case FieldType::Integer: {
        const auto v = toInt64(value);
        // toInt64() only guarantees 64 bits; 3000000000 passes there but does not fit an int, and
        // the cast below would change it.
        if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
            return std::nullopt;
        return QVariant(int(*v));
    }
    case FieldType::LargeInt: {
        const auto v = toInt64(value);
        return v ? std::optional<QVariant>(QVariant(qint64(*v))) : std::nullopt;
    }
    case FieldType::Float: {
        const auto v = toDouble(value);
        return v ? std::optional<QVariant>(QVariant(*v)) : std::nullopt;
    }
    case FieldType::Numeric: {
        const auto v = toNumeric(value, scale);
        return v ? std::optional<QVariant>(QVariant::fromValue(*v)) : std::nullopt;
    }
    case FieldType::Boolean:
        if (isType(value, QMetaType::Bool))
            return value;
        if (isType(value, QMetaType::QString)) {
            const auto v = parseBoolean(value.toString());
            return v ? std::optional<QVariant>(QVariant(*v)) : std::nullopt;
        }
        // Any number other than zero is true, so 0.5 is true as well. Dates and times have no
        // double form and end in the failure below.
        if (const auto number = toDouble(value))
            return QVariant(*number != 0);
        return std::nullopt;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return toDateType(value, type);
    default:
        return std::nullopt;
    }
}

QString toText(const QVariant &value)
{
    if (isNull(value))
        return {};
    if (isNumeric(value)) {
        QString text = value.value<Numeric>().toString();
        // Zeros are dropped only behind a point: "12.500" becomes "12.5" and "100.000" becomes
        // "100", whereas "100" without a point must keep its zeros.
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
        return text.replace(u'.', u',');
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return FloatToStr(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(DateDisplayFormat);
    case QMetaType::QTime:
        return value.toTime().toString(TimeFormat);
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // A time of exactly midnight is left out, so a value that was only a date reads back as a
        // date.
        return dateTime.toString(dateTime.time() == QTime(0, 0) ? DateDisplayFormat : DateTimeDisplayFormat);
    }
    case QMetaType::QByteArray:
        return Windows1252::decode(value.toByteArray());
    default:
        return value.toString();
    }
}

std::optional<Numeric> parseDecimal(QStringView text, int scale)
{
    // The locale-aware parse decides whether the text is a number at all. Its double is kept for
    // the two cases below where the digits cannot be used directly.
    const auto number = StrToFloat(text);
    if (!number)
        return std::nullopt;
    QString plain = text.trimmed().toString();
    if (plain.contains(u'E', Qt::CaseInsensitive)) {
        // Exponent forms are not plain digits, so they take the double's route.
        const auto exact = numericOf(*number);
        return exact ? exact->rescaled(scale) : std::nullopt;
    }
    // The dots go before the comma becomes one; in the other order the decimal point would be
    // removed too. "1.234,56" becomes "1234.56", with 2 decimals.
    plain.remove(u'.').replace(u',', u'.');
    const qsizetype point = plain.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(plain.size() - point - 1);
    // The text is read at its own number of decimals first, leaving the rounding to the single
    // rescaled() at the end.
    auto exact = Numeric::fromString(plain, qMin(decimals, 18));
    if (!exact)
        exact = numericOf(*number); // beyond 18 digits: the double's 15
    return exact ? exact->rescaled(scale) : std::nullopt;
}

std::optional<Numeric> numericOf(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // log10(0) is minus infinity, which could not be turned into a digit count.
    if (value == 0)
        return Numeric();
    // Decimals that keep 15 significant digits.
    const int integerDigits = int(std::floor(std::log10(std::fabs(value)))) + 1;
    // 1234.5 has 4 integer digits, so its scale is 11; 0.05 counts as -1 and gets 16. Numbers of
    // 15 or more integer digits get scale 0.
    const int scale = qBound(0, 15 - integerDigits, 18);
    // The scaled integer must fit 64 bits, so 1e19 is refused even at scale 0.
    if (!fitsInt64(value * std::pow(10.0, scale)))
        return std::nullopt;
    const Numeric exact = Numeric::fromDouble(value, scale);
    // Drop the trailing zeros the 15 digits brought.
    for (int s = 0; s < scale; ++s) {
        // Scales are tried from the smallest up, and the first that loses nothing wins: 1234.5
        // fails at 0 and returns at 1.
        const auto shorter = exact.rescaled(s);
        if (shorter && *shorter == exact)
            return shorter;
    }
    return exact;
}

// Callers should rely on the sign alone, because a collator's result is passed on unchanged while
// the other branches give -1, 0 or 1.
int compare(const QVariant &a, const QVariant &b, FieldType type, const QCollator *collator)
{
    const bool aNull = isNull(a), bNull = isNull(b);
    if (aNull && bNull)
        return 0;
    // NULL is settled before the switch, whose accessors would turn it into a default such as 0 or
    // an empty text and tie it with real values.
    if (aNull || bNull)
        return aNull ? -1 : 1;

    switch (type) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::Memo:
        return collator ? collator->compare(a.toString(), b.toString())
                        : threeWay(QString::compare(a.toString(), b.toString()), 0);
    case FieldType::Integer:
    case FieldType::LargeInt:
        return threeWay(a.toLongLong(), b.toLongLong());
    case FieldType::Float:
        return threeWay(a.toDouble(), b.toDouble());
    case FieldType::Numeric:
        return threeWay(a.value<Numeric>(), b.value<Numeric>());
    case FieldType::Date:
        return threeWay(a.toDate(), b.toDate());
    case FieldType::Time:
        return threeWay(a.toTime(), b.toTime());
    case FieldType::DateTime:
        return threeWay(a.toDateTime(), b.toDateTime());
    case FieldType::Boolean:
        return threeWay(a.toBool(), b.toBool());
    case FieldType::Blob:
        return threeWay(a.toByteArray(), b.toByteArray());
    }
    return 0;
}

} // namespace FieldValue
