/*
 * Converts versions between text and four numbers; parse splits at the dots and needs parseNumber
 * to accept every part.
 */
#include "qn/update/QNVersion.h"

#include <QStringList>

namespace {

// A decimal number of up to nine digits: no sign, no blanks.
std::optional<quint32> parseNumber(QStringView text)
{
    // Nine digits reach at most 999999999, which fits in a quint32; ten could overflow. An empty
    // part, as in "1..3.12", fails here.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    quint32 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + quint32(c.unicode() - '0');
    }
    return value;
}

} // namespace

std::optional<QNVersion> QNVersion::parse(QStringView text)
{
    const QList<QStringView> parts = text.trimmed().split(QLatin1Char('.'));
    std::array<quint32, 4> numbers{};
    if (parts.size() != int(numbers.size()))
        return std::nullopt;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const std::optional<quint32> number = parseNumber(parts[int(i)]);
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    return QNVersion(numbers);
}

QString QNVersion::toString() const
{
    return QStringLiteral("%1.%2.%3.%4").arg(m_numbers[0]).arg(m_numbers[1]).arg(m_numbers[2]).arg(m_numbers[3]);
}
