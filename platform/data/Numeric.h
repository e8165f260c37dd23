#pragma once

#include <QMetaType>
#include <QString>

#include <compare>
#include <optional>

// An exact NUMERIC/DECIMAL value as Firebird stores it: a 64-bit integer
// scaled by 10^-scale (scale 0..18). 1234.56 in NUMERIC(13,2) is {123456, 2}.
class Numeric
{
public:
    constexpr Numeric() = default;
    constexpr Numeric(qint64 scaled, int scale)
        : m_scaled(scaled)
        , m_scale(scale)
    {
    }

    // The scaled integer nearest to value. Amounts are rounded with
    // ArredondaValor first; this only changes the representation.
    static Numeric fromDouble(double value, int scale);
    // A double as an amount: its 15-significant-digit decimal text rounded
    // half away from zero to scale, as the rounding routine does (1.005 at
    // scale 2 is 1.01). Empty when not finite or beyond 64 bits.
    static std::optional<Numeric> fromDoubleRounded(double value, int scale);
    // Decimal text with '.' as the point ("-1234.5"); empty when it is not a
    // number, has more decimals than scale, or does not fit 64 bits.
    static std::optional<Numeric> fromString(QStringView text, int scale);

    constexpr qint64 scaled() const { return m_scaled; }
    constexpr int scale() const { return m_scale; }

    double toDouble() const;
    // Plain decimal text with all scale digits: "1234.56", "-0.05", "7".
    QString toString() const;
    // The same value at another scale; dropped digits round half away from zero.
    // Empty when the result does not fit 64 bits.
    std::optional<Numeric> rescaled(int scale) const;

    // Exact sum and difference at the larger of the two scales; Exception
    // ("Numeric overflow") when the result does not fit 64 bits.
    friend Numeric operator+(const Numeric &a, const Numeric &b);
    friend Numeric operator-(const Numeric &a, const Numeric &b);

    // Compares values, not representations: {150, 2} == {15, 1}.
    friend bool operator==(const Numeric &a, const Numeric &b) { return compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Numeric &a, const Numeric &b) { return compare(a, b) <=> 0; }

private:
    static int compare(const Numeric &a, const Numeric &b);

    qint64 m_scaled = 0;
    int m_scale = 0;
};

Q_DECLARE_METATYPE(Numeric)
