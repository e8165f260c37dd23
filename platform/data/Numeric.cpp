/*
 * Does exact decimal arithmetic on a 64-bit integer paired with a scale, the number of decimals:
 * 1234 at scale 2 is 12.34. Sums are worked out in 128 bits at the larger of the two scales and
 * then checked back into 64. Conversions from text and from rounded doubles, and changes of scale,
 * return empty when the result does not fit, whereas the operators throw.
 */
#include "platform/data/Numeric.h"

#include "platform/Exception.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string_view>

namespace {

// Wide enough for any value at any scale (|scaled| * 10^18) and for the sum
// of two of them.
using Wide = __int128;

// Takes exponents from 0 to 18, as 10^19 no longer fits a qint64. A negative exponent gives 1.
constexpr qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

// a * 10^exponent, or empty on overflow.
std::optional<qint64> scaleUp(qint64 a, int exponent)
{
    qint64 result = a;
    for (int i = 0; i < exponent; ++i) {
        if (__builtin_mul_overflow(result, qint64(10), &result))
            return std::nullopt;
    }
    return result;
}

// The scale must not be below the value's own; callers pass the larger of the two operands'
// scales.
Wide widened(const Numeric &value, int scale)
{
    return Wide(value.scaled()) * powerOfTen(scale - value.scale());
}

Numeric narrowed(Wide value, int scale)
{
    if (value < std::numeric_limits<qint64>::min() || value > std::numeric_limits<qint64>::max())
        throw Exception(QStringLiteral("Numeric overflow"));
    return Numeric(qint64(value), scale);
}

} // namespace

// The result keeps the larger scale: 1.5 + 0.25 becomes 150 + 25 = 175 at scale 2, or 1.75. It
// throws when the sum does not fit at that scale.
Numeric operator+(const Numeric &a, const Numeric &b)
{
    const int scale = qMax(a.scale(), b.scale());
    return narrowed(widened(a, scale) + widened(b, scale), scale);
}

Numeric operator-(const Numeric &a, const Numeric &b)
{
    const int scale = qMax(a.scale(), b.scale());
    return narrowed(widened(a, scale) - widened(b, scale), scale);
}

// Rounds the double's binary value half away from zero. 1.005 is stored slightly below that, so
// scale 2 gives 1.00, where fromDoubleRounded gives 1.01. The value must be finite and fit once
// scaled.
Numeric Numeric::fromDouble(double value, int scale)
{
    return Numeric(std::llround(static_cast<long double>(value) * powerOfTen(scale)), scale);
}

// Rounds the 15-digit decimal text of the value, half away from zero. For 1.005 at scale 2, digits
// is 100500000000000 and shift is -12; dividing by 10^12 leaves 100 and a remainder of exactly
// half, so the result is 101, or 1.01.
std::optional<Numeric> Numeric::fromDoubleRounded(double value, int scale)
{
    if (!std::isfinite(value))
        return std::nullopt;
    if (value == 0)
        return Numeric(0, scale);
    // "d.dddddddddddddde+X": 15 significant digits.
    char buffer[48];
    const auto written = std::to_chars(buffer, std::end(buffer), std::fabs(value), std::chars_format::scientific, 14);
    const std::string_view text(buffer, written.ptr);
    const std::size_t e = text.find('e');
    Wide digits = 0;
    for (const char c : text.substr(0, e)) {
        if (c != '.')
            digits = digits * 10 + (c - '0');
    }
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is skipped; a minus is left for it to
    // read.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    // value = digits * 10^(exponent - 14); the scaled value is digits * 10^shift.
    const int shift = exponent - 14 + scale;
    if (shift >= 0) {
        // digits is at least 10^14 here, so a larger shift could never fit 64 bits. Up to 18, the
        // product stays below 10^33 and fits Wide.
        if (shift > 18)
            return std::nullopt;
        digits *= powerOfTen(shift);
    } else if (shift < -16) {
        // digits has 15 digits, so dividing by 10^17 or more leaves under 0.01, which rounds to
        // zero. This also keeps powerOfTen within its range.
        digits = 0;
    } else {
        const Wide divisor = powerOfTen(-shift);
        const Wide remainder = digits % divisor;
        digits /= divisor;
        if (remainder * 2 >= divisor)
            ++digits;
    }
    if (digits > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return Numeric(value < 0 ? -qint64(digits) : qint64(digits), scale);
}

// Reads an optional sign, digits and one decimal point, with no thousands separators or exponent.
// Extra decimals are refused, not rounded: at scale 2, "12.5" gives 1250 but "12.345" gives empty.
std::optional<Numeric> Numeric::fromString(QStringView text, int scale)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;

    qint64 scaled = 0;
    int decimals = -1; // -1: before the point
    bool anyDigit = false;
    for (const QChar c : text) {
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (!c.isDigit())
            return std::nullopt;
        if (decimals >= 0 && ++decimals > scale)
            return std::nullopt;
        anyDigit = true;
        if (__builtin_mul_overflow(scaled, qint64(10), &scaled)
            || __builtin_add_overflow(scaled, qint64(c.digitValue()), &scaled))
            return std::nullopt;
    }
    // "5." and ".5" are accepted, but a lone point has no digit and is refused.
    if (!anyDigit)
        return std::nullopt;
    const auto full = scaleUp(scaled, scale - qMax(decimals, 0));
    if (!full)
        return std::nullopt;
    return Numeric(negative ? -*full : *full, scale);
}

double Numeric::toDouble() const
{
    return static_cast<double>(static_cast<long double>(m_scaled) / static_cast<long double>(powerOfTen(m_scale)));
}

QString Numeric::toString() const
{
    const bool negative = m_scaled < 0;
    // Via unsigned so the minimum value has a magnitude too.
    const quint64 magnitude = negative ? quint64(0) - quint64(m_scaled) : quint64(m_scaled);
    QString digits = QString::number(magnitude);
    if (m_scale > 0) {
        // Pads with zeros so that a digit stands before the point: 5 at scale 2 becomes "005",
        // then "0.05".
        if (digits.size() <= m_scale)
            digits = QString(m_scale - digits.size() + 1, u'0') + digits;
        digits.insert(digits.size() - m_scale, u'.');
    }
    return negative ? u'-' + digits : digits;
}

// Raising the scale is exact but may overflow and give empty; lowering it rounds and always fits.
// From scale 2 to 1, 125 gives quotient 12 and remainder 5, so 13; -125 gives -13.
std::optional<Numeric> Numeric::rescaled(int scale) const
{
    if (scale >= m_scale) {
        const auto value = scaleUp(m_scaled, scale - m_scale);
        return value ? std::optional(Numeric(*value, scale)) : std::nullopt;
    }
    const qint64 divisor = powerOfTen(m_scale - scale);
    qint64 quotient = m_scaled / divisor;
    const qint64 remainder = m_scaled % divisor;
    // Half away from zero: |remainder| >= divisor / 2, compared without overflow.
    if (remainder != 0 && qAbs(remainder) >= divisor - qAbs(remainder))
        quotient += m_scaled < 0 ? -1 : 1;
    return Numeric(quotient, scale);
}

// Compares by value, so 1.5 equals 1.50. The operand that already has the larger scale is not
// multiplied, so at most one side can overflow.
int Numeric::compare(const Numeric &a, const Numeric &b)
{
    const int scale = qMax(a.m_scale, b.m_scale);
    const auto x = a.rescaled(scale);
    const auto y = b.rescaled(scale);
    if (x && y)
        return x->m_scaled < y->m_scaled ? -1 : (x->m_scaled > y->m_scaled ? 1 : 0);
    // One side overflowed at the common scale: it is the larger in magnitude.
    const long double dx = a.toDouble(), dy = b.toDouble();
    return dx < dy ? -1 : (dx > dy ? 1 : 0);
}
