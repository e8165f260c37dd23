#include "platform/data/FormatFloat.h"
#include "platform/data/Numeric.h"
#include "platform/data/TextoLocal.h"

#include <QList>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

using textolocal::brazilianLocale;

constexpr QChar kDecimalComma = u',';
constexpr QChar kThousandsDot = u'.';
constexpr QChar kFormatSectionSeparator = u';';
constexpr int MaxFormatWidth = 4096;

// The decimal digits of |value|: value = 0.digits x 10^exponent.
struct Decimal
{
    QString digits; // no leading or trailing zeros; empty for zero
    int exponent = 0;

    static Decimal fromDouble(double value);
    // Every digit of an exact number.
    static Decimal fromNumeric(const Numeric &value);

    bool isZero() const { return digits.isEmpty(); }
    // Keeps count significant digits, rounding half away from zero.
    void roundToDigits(int count);
    void roundToDecimals(int count) { roundToDigits(exponent + count); }
    QString integerDigits() const;
    QString fractionDigits() const;

private:
    void trimZeros();
};

Decimal Decimal::fromDouble(double value)
{
    Decimal decimal;
    if (value == 0)
        return decimal;
    // The shortest text that reads back as a normal value is its 15-digit
    // text whenever it has no more than 15 digits (as "d.ddde+XX"); longer
    // ones and subnormals are rounded to 15 significant digits, which is slower.
    std::array<char, 32> shortest;
    const char *end
        = std::to_chars(shortest.begin(), shortest.end(), std::abs(value), std::chars_format::scientific).ptr;
    const QLatin1StringView text(shortest.data(), end);
    const qsizetype e = text.indexOf(u'e');
    if (e <= 16 && std::isnormal(value)) {
        decimal.digits = QString(text.first(1));
        if (e > 1)
            decimal.digits += text.sliced(2, e - 2);
        decimal.exponent = text.sliced(e + 1).toInt() + 1;
    } else {
        const QString rounded = QString::number(std::abs(value), 'e', 14);
        const qsizetype r = rounded.indexOf(u'e');
        decimal.digits = rounded.first(1) + rounded.sliced(2, r - 2);
        decimal.exponent = rounded.sliced(r + 1).toInt() + 1;
    }
    decimal.trimZeros();
    return decimal;
}

Decimal Decimal::fromNumeric(const Numeric &value)
{
    QString text = value.toString();
    if (text.startsWith(u'-'))
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    const qsizetype integers = point < 0 ? text.size() : point;
    if (point >= 0)
        text.remove(point, 1);
    qsizetype leading = 0;
    while (leading < text.size() && text[leading] == u'0')
        ++leading;
    Decimal decimal;
    decimal.digits = text.sliced(leading);
    decimal.exponent = int(integers - leading);
    decimal.trimZeros();
    return decimal;
}

void Decimal::roundToDigits(int count)
{
    if (count >= digits.size())
        return;
    if (count < 0) {
        *this = {};
        return;
    }
    const bool up = digits[count] >= u'5';
    digits.truncate(count);
    if (up) {
        while (!digits.isEmpty() && digits.back() == u'9')
            digits.chop(1);
        if (digits.isEmpty()) {
            digits = QStringLiteral("1");
            ++exponent;
        } else {
            digits.back() = QChar(digits.back().unicode() + 1);
        }
    }
    trimZeros();
}

void Decimal::trimZeros()
{
    qsizetype end = digits.size();
    while (end > 0 && digits[end - 1] == u'0')
        --end;
    digits.truncate(end);
    if (digits.isEmpty())
        exponent = 0;
}

// Empty below 1.
QString Decimal::integerDigits() const
{
    return exponent <= 0 ? QString()
                         : digits.first(qMin<qsizetype>(exponent, digits.size())).leftJustified(exponent, u'0');
}

// Without trailing zeros.
QString Decimal::fractionDigits() const
{
    if (exponent >= 0)
        return exponent < digits.size() ? digits.sliced(exponent) : QString();
    return QString(-exponent, u'0') + digits;
}

QString nonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The index of the quote closing the one at open (the end when there is none).
qsizetype closingQuote(QStringView text, qsizetype open)
{
    const qsizetype close = text.indexOf(text[open], open + 1);
    return close < 0 ? text.size() : close;
}

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

bool isExponentAt(QStringView text, qsizetype i)
{
    return (text[i] == u'E' || text[i] == u'e') && i + 1 < text.size() && (text[i + 1] == u'+' || text[i + 1] == u'-');
}

// The index just past the exponent's digit placeholders of the "E+" at i.
qsizetype exponentEnd(QStringView text, qsizetype i)
{
    i += 2;
    while (i < text.size() && isPlaceholder(text[i]))
        ++i;
    return i;
}

// The sections split at the ';' outside quotes; a fourth and later ones are ignored.
QList<QStringView> splitSections(QStringView format)
{
    QList<QStringView> sections;
    qsizetype start = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (isQuote(format[i])) {
            i = closingQuote(format, i);
        } else if (format[i] == kFormatSectionSeparator) {
            sections.append(format.sliced(start, i - start));
            start = i + 1;
        }
    }
    sections.append(format.sliced(start));
    sections.resize(qMin<qsizetype>(sections.size(), 3));
    return sections;
}

// One section of a FormatFloat pattern, scanned once.
struct Section
{
    explicit Section(QStringView pattern);

    // Rounds to what the section shows; answers the exponent of a scientific section.
    int round(Decimal &decimal) const;
    QString write(const Decimal &decimal, int exponent10) const;

    QStringView pattern;
    int integerPlaces = 0;
    int integerZeros = 0; // integer digits always shown: from the first '0' to the point
    int decimalPlaces = 0;
    int decimalZeros = 0; // decimals always shown: up to the last '0'
    int exponentZeros = 0;
    bool grouping = false;
    bool scientific = false;
};

Section::Section(QStringView pattern)
    : pattern(pattern)
{
    bool afterPoint = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (isQuote(c)) {
            i = closingQuote(pattern, i);
        } else if (c == u',') {
            grouping = true;
        } else if (c == u'.') {
            afterPoint = true;
        } else if (isPlaceholder(c) && afterPoint) {
            ++decimalPlaces;
            if (c == u'0')
                decimalZeros = decimalPlaces;
        } else if (isPlaceholder(c)) {
            ++integerPlaces;
            if (c == u'0' || integerZeros > 0)
                ++integerZeros;
        } else if (isExponentAt(pattern, i)) {
            scientific = true;
            const QStringView digits = pattern.sliced(i + 2, exponentEnd(pattern, i) - i - 2);
            exponentZeros = int(digits.count(u'0'));
            break;
        }
    }
}

int Section::round(Decimal &decimal) const
{
    if (!scientific) {
        decimal.roundToDecimals(decimalPlaces);
        return 0;
    }
    decimal.roundToDigits(integerPlaces + decimalPlaces);
    if (decimal.isZero())
        return 0;
    const int exponent10 = decimal.exponent - integerPlaces;
    decimal.exponent = integerPlaces;
    return exponent10;
}

QString Section::write(const Decimal &decimal, int exponent10) const
{
    const QString integer = decimal.integerDigits().rightJustified(integerZeros, u'0');
    const QString fraction = decimal.fractionDigits().leftJustified(decimalZeros, u'0');
    QString out;
    // Integer digits [from, to), with the thousands dots that follow them.
    const auto putInteger = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = qMax<qsizetype>(from, 0); i < to; ++i) {
            out += integer[i];
            const qsizetype after = integer.size() - 1 - i;
            if (grouping && after > 0 && after % 3 == 0)
                out += kThousandsDot;
        }
    };
    int integerPlace = 0;
    int decimalPlace = 0;
    bool afterPoint = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (isQuote(c)) {
            const qsizetype close = closingQuote(pattern, i);
            out += pattern.sliced(i + 1, close - i - 1);
            i = close;
        } else if (isPlaceholder(c) && afterPoint) {
            if (decimalPlace < fraction.size())
                out += fraction[decimalPlace];
            ++decimalPlace;
        } else if (isPlaceholder(c)) {
            // Placeholders after the exponent have no digit to show.
            if (integerPlace >= integerPlaces)
                continue;
            // The placeholder for the digit this many places before the point;
            // the first one also shows the digits beyond the placeholders.
            const qsizetype to = integer.size() - (integerPlaces - integerPlace) + 1;
            putInteger(integerPlace == 0 ? 0 : to - 1, to);
            ++integerPlace;
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            if (integerPlaces == 0)
                putInteger(0, integer.size());
            if (!fraction.isEmpty())
                out += kDecimalComma;
        } else if (scientific && isExponentAt(pattern, i)) {
            out += c;
            if (exponent10 < 0)
                out += u'-';
            else if (pattern[i + 1] == u'+')
                out += u'+';
            out += QString::number(std::abs(exponent10)).rightJustified(exponentZeros, u'0');
            i = exponentEnd(pattern, i) - 1;
        } else if (c != u'.' && c != u',') {
            out += c;
        }
    }
    return out;
}

} // namespace

namespace {

// The digits with the decimal comma, no grouping: "1234,5", "0,05", "0".
QString plainText(const Decimal &decimal)
{
    const QString integer = decimal.integerDigits();
    const QString fraction = decimal.fractionDigits();
    const QString text = integer.isEmpty() ? QStringLiteral("0") : integer;
    return fraction.isEmpty() ? text : text + kDecimalComma + fraction;
}

// The sections of a format applied to |value|'s digits (sign: -1, 0 or 1);
// none where the format asks for the general text: an empty one, or, past
// 18 integer digits, a format that is not scientific (unless exact: every
// digit of the number is known).
std::optional<QString> formatDecimal(QStringView format, Decimal decimal, int sign, bool exact)
{
    const QList<QStringView> sections = splitSections(format);
    if (sections.front().isEmpty())
        return std::nullopt;
    const auto sectionOr0
        = [&](qsizetype index) { return index < sections.size() && !sections[index].isEmpty() ? index : 0; };

    qsizetype index = sectionOr0(sign < 0 ? 1 : sign == 0 ? 2 : 0);
    Section section(sections[index]);
    // Beyond 18 integer digits only a scientific format applies.
    if (decimal.exponent > 18 && !section.scientific && !exact)
        return std::nullopt;
    int exponent10 = section.round(decimal);
    if (decimal.isZero() && sign != 0) {
        // Rounded away: shown as a zero, never as "-0".
        index = sectionOr0(2);
        section = Section(sections[index]);
        exponent10 = 0;
    }
    const QString text = section.write(decimal, exponent10);
    return index == 0 && sign < 0 && !decimal.isZero() ? u'-' + text : text;
}

} // namespace

QString FormatFloat(QStringView format, double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const int sign = value < 0 ? -1 : value > 0 ? 1 : 0;
    if (const std::optional<QString> text = formatDecimal(format, Decimal::fromDouble(value), sign, false))
        return *text;
    return FloatToStr(value);
}

QString FormatNumeric(QStringView format, const Numeric &value)
{
    const int sign = value.scaled() < 0 ? -1 : value.scaled() > 0 ? 1 : 0;
    const Decimal decimal = Decimal::fromNumeric(value);
    if (const std::optional<QString> text = formatDecimal(format, decimal, sign, true))
        return *text;
    return sign < 0 ? u'-' + plainText(decimal) : plainText(decimal);
}

QString FloatToStr(double value)
{
    if (!std::isfinite(value))
        return nonFinite(value);
    const Decimal decimal = Decimal::fromDouble(value);
    if (decimal.isZero())
        return QStringLiteral("0");
    QString out = value < 0 ? QStringLiteral("-") : QString();
    if (decimal.exponent > 15 || decimal.exponent < -4) {
        out += decimal.digits.front();
        if (decimal.digits.size() > 1)
            out += kDecimalComma + decimal.digits.sliced(1);
        return out + u'E' + QString::number(decimal.exponent - 1);
    }
    return out + plainText(decimal);
}

QString FormatNumber(QStringView spec, double value)
{
    static const QRegularExpression specPattern(QStringLiteral("^%(-?)(\\d*)(?:\\.(\\d*))?([nNfF])$"));
    const QRegularExpressionMatch match = specPattern.match(spec);
    if (!match.hasMatch())
        return {};
    const bool leftAligned = !match.capturedView(1).isEmpty();
    // Digits beyond a double's are zeros anyway: decimals stop at 18, as in
    // Delphi's fixed formats, and no column is wider than MaxFormatWidth.
    const int width = qMin(match.capturedView(2).toInt(), MaxFormatWidth);
    const int precision = qMin(match.hasCaptured(3) ? match.capturedView(3).toInt() : 2, 18);
    const bool grouping = match.capturedView(4).compare(u"n", Qt::CaseInsensitive) == 0;

    QString pattern = grouping ? QStringLiteral(",0") : QStringLiteral("0");
    if (precision > 0)
        pattern += u'.' + QString(precision, u'0');
    const QString number = FormatFloat(pattern, value);
    return leftAligned ? number.leftJustified(width) : number.rightJustified(width);
}

std::optional<double> StrToFloat(QStringView text)
{
    bool ok = false;
    const double value = brazilianLocale().toDouble(text, &ok);
    // Qt also reads "inf" and "nan", which are no amounts.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString NumericFormat(int scale)
{
    if (scale <= 0)
        return QStringLiteral("#,##0");
    return QStringLiteral("#,##0.") + QString(std::min(scale, 18), QLatin1Char('0'));
}

QString NumericDisplayFormat(QStringView fieldName, int scale)
{
    bool count = false;
    bool percent = false;
    bool code = false;
    bool first = true;
    for (const QStringView word : fieldName.tokenize(u'_')) {
        if (first) {
            code = word.startsWith(u"COD", Qt::CaseInsensitive);
            for (const QStringView start : { u"QT", u"QTD", u"QTDE", u"QUANT", u"QUANTIDADE" })
                count = count || word.compare(start, Qt::CaseInsensitive) == 0;
            first = false;
        }
        count = count || word.compare(u"PECAS", Qt::CaseInsensitive) == 0;
        percent = percent || word.compare(u"PC", Qt::CaseInsensitive) == 0
            || word.startsWith(u"ALIQ", Qt::CaseInsensitive) || word.startsWith(u"PERC", Qt::CaseInsensitive);
    }
    if (scale <= 0)
        return NumericFormat(scale);
    if (code)
        return QStringLiteral("0.") + QString(std::min(scale, 18), QLatin1Char('#'));
    if (percent && !count)
        return PercentFormat;
    if (count)
        return QStringLiteral("#,##0.") + QString(std::min(scale, 18), QLatin1Char('#'));
    return NumericFormat(scale);
}
