/*
 * General helpers for rounding, text, words, colours, month bounds, picture signatures and a
 * reversible text scramble. The word functions share one splitter, wordSpans, which yields 0-based
 * spans that the public functions turn into 1-based positions. Both colour conversions search the
 * same name table. ScrambleText and UnscrambleText share the constants and scrambleOffset, so a
 * change to either breaks the reading of texts already scrambled.
 */
#include "qn/utils/QNFunctions.h"

#include "platform/Exception.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <vector>

namespace QNFunctions {

namespace {

// Upper-cases a-z only, as the program compares names and keywords.
QString asciiUpper(QStringView text)
{
    // The length never changes, so an index found in the result is also valid in the original
    // text; ExtractToken relies on this. Accented letters stay as they are.
    QString result = text.toString();
    for (QChar &c : result) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return result;
}

// The value written with 15 significant digits and read back: removes the
// representation error of a scaled amount (100.49999999999999 -> 100.5).
long double toFifteenSignificantDigits(long double value)
{
    // Room enough for a sign, 15 digits, the point, leading zeros and an exponent.
    char buffer[64];
    const auto written = std::to_chars(buffer, std::end(buffer), value, std::chars_format::general, 15);
    // Starts as the input, so the value survives if the text cannot be read back.
    long double result = value;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

QStringView withoutTrailingBlanks(QStringView text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

QStringView withoutLeadingBlanks(QStringView text)
{
    while (text.startsWith(u' '))
        text = text.sliced(1);
    return text;
}

// Start is 0-based here, unlike the positions the public functions return.
struct WordSpan
{
    qsizetype start;
    qsizetype length;
};

// Splits into maximal runs outside the delimiters: "a,,b" with "," gives the spans {0, 1} and {3,
// 1}, with no empty word between.
std::vector<WordSpan> wordSpans(QStringView text, const CharSet &delimiters)
{
    std::vector<WordSpan> spans;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && delimiters.contains(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && !delimiters.contains(text[i]))
            ++i;
        // Trailing delimiters leave start at the end of the text, which must not count as a word.
        if (i > start)
            spans.push_back({ start, i - start });
    }
    return spans;
}

std::optional<WordSpan> nthWord(int n, QStringView text, const CharSet &delimiters)
{
    const std::vector<WordSpan> spans = wordSpans(text, delimiters);
    if (n < 1 || n > qsizetype(spans.size()))
        return std::nullopt;
    return spans[n - 1];
}

// Builds the exception without throwing it; the caller throws.
Exception invalidInteger(const QString &text)
{
    return Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(text));
}

// --- Colour names ---

constexpr ColorValue systemColor(int index)
{
    // The high byte FF marks an index into the system colours: index 15 gives 0xFF00000F.
    return 0xFF000000u | ColorValue(index);
}

// The size must equal the number of rows, since a surplus entry would have a null name. Values are
// 0x00BBGGRR, so clRed is 0x0000FF.
constexpr std::array<NamedColor, 52> colorNames{ {
    { "clBlack", 0x000000 },
    { "clMaroon", 0x000080 },
    { "clGreen", 0x008000 },
    { "clOlive", 0x008080 },
    { "clNavy", 0x800000 },
    { "clPurple", 0x800080 },
    { "clTeal", 0x808000 },
    { "clGray", 0x808080 },
    { "clSilver", 0xC0C0C0 },
    { "clRed", 0x0000FF },
    { "clLime", 0x00FF00 },
    { "clYellow", 0x00FFFF },
    { "clBlue", 0xFF0000 },
    { "clFuchsia", 0xFF00FF },
    { "clAqua", 0xFFFF00 },
    { "clWhite", 0xFFFFFF },
    { "clMoneyGreen", 0xC0DCC0 },
    { "clSkyBlue", 0xF0CAA6 },
    { "clCream", 0xF0FBFF },
    { "clMedGray", 0xA4A0A0 },
    { "clActiveBorder", systemColor(10) },
    { "clActiveCaption", systemColor(2) },
    { "clAppWorkSpace", systemColor(12) },
    { "clBackground", systemColor(1) },
    { "clBtnFace", systemColor(15) },
    { "clBtnHighlight", systemColor(20) },
    { "clBtnShadow", systemColor(16) },
    { "clBtnText", systemColor(18) },
    { "clCaptionText", systemColor(9) },
    { "clDefault", 0x20000000 },
    { "clGradientActiveCaption", systemColor(27) },
    { "clGradientInactiveCaption", systemColor(28) },
    { "clGrayText", systemColor(17) },
    { "clHighlight", systemColor(13) },
    { "clHighlightText", systemColor(14) },
    { "clHotLight", systemColor(26) },
    { "clInactiveBorder", systemColor(11) },
    { "clInactiveCaption", systemColor(3) },
    { "clInactiveCaptionText", systemColor(19) },
    { "clInfoBk", systemColor(24) },
    { "clInfoText", systemColor(23) },
    { "clMenu", systemColor(4) },
    { "clMenuBar", systemColor(30) },
    { "clMenuHighlight", systemColor(29) },
    { "clMenuText", systemColor(7) },
    { "clNone", 0x1FFFFFFF },
    { "clScrollBar", systemColor(0) },
    { "cl3DDkShadow", systemColor(21) },
    { "cl3DLight", systemColor(22) },
    { "clWindow", systemColor(5) },
    { "clWindowFrame", systemColor(6) },
    { "clWindowText", systemColor(8) },
} };

// A colour name, else "$" and eight hexadecimal digits.
QString colorToString(ColorValue color)
{
    const auto named
        = std::find_if(colorNames.begin(), colorNames.end(), [color](const NamedColor &c) { return c.value == color; });
    if (named != colorNames.end())
        return QLatin1StringView(named->name);
    // Padding to eight digits keeps the form fixed: 0x123456 gives "$00123456".
    return u'$' + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

// A colour name (any case), "$" and hexadecimal digits, or a decimal number.
ColorValue colorFromString(const QString &text)
{
    const auto named = std::find_if(colorNames.begin(), colorNames.end(), [&text](const NamedColor &c) {
        return text.compare(QLatin1StringView(c.name), Qt::CaseInsensitive) == 0;
    });
    if (named != colorNames.end())
        return named->value;
    bool ok = false;
    // Hexadecimal is read unsigned and decimal signed, so system colours also read as negative
    // numbers: "-16777211" is 0xFF000005, clWindow. A lone "$" fails and throws.
    const ColorValue value = text.startsWith(u'$') ? text.sliced(1).toUInt(&ok, 16) : ColorValue(text.toInt(&ok));
    if (!ok)
        throw invalidInteger(text);
    return value;
}

// The scramble: a four-digit key, then per character (position i from 1) the
// group (7 * code + key + 131 * i) mod 10000 as four digits.
constexpr int ScrambleModulus = 10000;
constexpr int ScrambleCodeFactor = 7;
// Multiplying by this number undoes the factor 7 modulo 10000, which is how decoding recovers a
// code. Both factors must change together; the assertion below checks the pair.
constexpr int ScrambleCodeInverse = 7143; // 7 * 7143 = 50001, 1 modulo 10000
constexpr int ScramblePositionFactor = 131;
constexpr qsizetype ScrambleGroupSize = 4;
static_assert(ScrambleCodeFactor * ScrambleCodeInverse % ScrambleModulus == 1);

int scrambleOffset(int key, qsizetype position)
{
    // Position counts from 1 and must advance equally on both sides. Key 1234 at position 3 gives
    // 1234 + 393 = 1627.
    return int((key + ScramblePositionFactor * position) % ScrambleModulus);
}

// The value of a group of exactly four decimal digits.
std::optional<int> scrambleGroup(QStringView text)
{
    // Also rejects a cut-off last group, which ends the decoding.
    if (text.size() != ScrambleGroupSize)
        return std::nullopt;
    int value = 0;
    for (const QChar digit : text) {
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        value = value * 10 + (digit.unicode() - u'0');
    }
    return value;
}

// N counts the literal's closing zero, hence N - 1; taking the length from the array lets
// signatures hold zero bytes. The data must reach offset + N - 1 bytes, which FindPictureClass
// ensures by its length check.
template<qsizetype N>
bool hasBytesAt(QByteArrayView data, qsizetype offset, const char (&bytes)[N])
{
    return data.sliced(offset, N - 1) == QByteArrayView(bytes, N - 1);
}

} // namespace

std::span<const NamedColor> ColorNames()
{
    return colorNames;
}

CharSet::CharSet(QStringView chars)
{
    for (const QChar c : chars) {
        // Characters above 255 are dropped silently, in keeping with contains, which answers false
        // for them.
        if (c.unicode() < 256)
            m_bits.set(c.unicode());
    }
}

// --- Money and numbers ---

double ArredondaValor(long double value, int decimals)
{
    const long double scale = std::pow(10.0L, decimals);
    const long double scaled = toFifteenSignificantDigits(value * scale);
    // Truncation goes toward zero, so the fraction carries the value's sign and each sign needs
    // its own test. 1.005 with 2 decimals scales to 100.5 after the cut, becomes 101 and returns
    // 1.01; -2.5 with none gives -3.
    long double integral = std::trunc(scaled);
    const long double fraction = scaled - integral;
    if (fraction >= 0.5L)
        integral += 1;
    else if (fraction <= -0.5L)
        integral -= 1;
    // Both exact in a double for any amount, so the quotient is the double
    // nearest to the decimal result.
    return double(integral) / double(scale);
}

QString FloatToZeroPadded(double value, int width, int decimals)
{
    // The sign goes before the padding: -5 in width 5 is "-0005".
    const QString digits = QString::number(value, 'f', decimals);
    const bool negative = digits.startsWith(u'-');
    // The minus counts toward the width here: "-5" has 2 characters, so width 5 adds 3 zeros. A
    // number already wider gets a count of 0 or less, and so no padding.
    const QString padding = RepeatChar(u'0', width - int(digits.size()));
    return negative ? u'-' + padding + digits.mid(1) : padding + digits;
}

QString CommaToPoint(const QString &text)
{
    return QString(text).replace(u',', u'.');
}

// --- Blanks and characters ---

QString TrimBlanks(const QString &text)
{
    // Works on views and copies once at the end. Tabs and line breaks stay.
    return withoutLeadingBlanks(withoutTrailingBlanks(text)).toString();
}

QString TrimRightBlanks(const QString &text)
{
    return withoutTrailingBlanks(text).toString();
}

QString TrimLeftBlanks(const QString &text)
{
    return withoutLeadingBlanks(text).toString();
}

QString RepeatChar(QChar c, int count)
{
    return count > 0 ? QString(count, c) : QString();
}

QString DeleteChars(const QString &text, QChar c)
{
    return QString(text).remove(c);
}

QString ReplaceChar(const QString &text, QChar c, const QString &replacement)
{
    return QString(text).replace(c, replacement);
}

QString CollapseRepeatedChar(const QString &text, QChar c)
{
    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        // Compares with the last character kept, not the last one read; the isEmpty test guards
        // back(). "a--b---c" with "-" gives "a-b-c".
        if (ch != c || result.isEmpty() || result.back() != c)
            result.append(ch);
    }
    return result;
}

bool AllCharsInSet(const QString &text, const CharSet &set)
{
    return std::all_of(text.begin(), text.end(), [&set](QChar c) { return set.contains(c); });
}

QString RemoveAccents(const QString &text)
{
    // The two strings run in parallel: the letter at an index in the first becomes the one at the
    // same index in the second, so they must keep equal length and order.
    static const QString accented = QStringLiteral("ÀÁÂÃÈÉÊÌÍÎÒÓÔÕÙÚÛÇàáâãèéêìíîòóôõùúûç");
    static const QString plain = QStringLiteral("AAAAEEEIIIOOOOUUUCaaaaeeeiiioooouuuc");
    QString result = text;
    for (QChar &c : result) {
        const qsizetype index = accented.indexOf(c);
        if (index >= 0)
            c = plain[index];
    }
    return result;
}

// --- Substrings, words and tokens ---

int APos(const QString &substring, const QString &text, int start)
{
    // indexOf would report an empty substring as found, so it is answered here as absent.
    if (substring.isEmpty())
        return 0;
    // Turns the 1-based start into an index; a start below 1 counts as 1. On the way back, adding
    // 1 turns "not found" (-1) into 0.
    const qsizetype from = std::max(start, 1) - 1;
    if (from >= text.size())
        return 0;
    return int(text.indexOf(substring, from)) + 1;
}

QString SearchAndReplace(const QString &text, const QString &find, const QString &replacement)
{
    // QString::replace with an empty search text would insert the replacement between the
    // characters.
    if (find.isEmpty())
        return text;
    return QString(text).replace(find, replacement);
}

QString ReplaceAllText(const QString &text, const QString &find, const QString &replacement)
{
    return SearchAndReplace(text, find, replacement);
}

int WordCount(const QString &text, const CharSet &delimiters)
{
    return int(wordSpans(text, delimiters).size());
}

int WordPosition(int n, const QString &text, const CharSet &delimiters)
{
    const auto word = nthWord(n, text, delimiters);
    return word ? int(word->start) + 1 : 0;
}

QString ExtractWord(int n, const QString &text, const CharSet &delimiters)
{
    const auto word = nthWord(n, text, delimiters);
    return word ? text.sliced(word->start, word->length) : QString();
}

QString ExtractToken(const QString &text, const QString &delimiter, int &position)
{
    // Meant for a loop that starts at 1 and runs while position is above 0. "a,b" with "," gives
    // "a" and position 3, then "b" and -1.
    if (position <= 0)
        return {};
    // Reached after a delimiter at the very end: "a," gives "a", then one last empty token before
    // position turns -1.
    if (position > text.size()) {
        position = -1;
        return {};
    }
    const QStringView rest = QStringView(text).sliced(position - 1);
    qsizetype found = -1;
    qsizetype delimiterLength = delimiter.size();
    if (delimiter.size() == 1) {
        found = rest.indexOf(delimiter);
    } else {
        // The surrounding blanks make it a whole-word search and are consumed with the word. In "x
        // and y", "and" is found at index 1 with length 5, so position moves from 1 to 7, the "y".
        const QString word = u' ' + asciiUpper(delimiter) + u' ';
        found = asciiUpper(rest).indexOf(word);
        delimiterLength = word.size();
    }
    if (found < 0) {
        position = -1;
        return rest.toString();
    }
    position += int(found + delimiterLength);
    // Cut from the original text, so the token keeps its case.
    return rest.first(found).toString();
}

QString QuotedCommaList(const QString &text)
{
    QStringList quoted;
    // Blanks around an item are kept: "a, b" gives "'a',' b'". A text with no items gives an empty
    // list.
    for (const WordSpan &word : wordSpans(text, CharSet(u","))) {
        const QString item = text.sliced(word.start, word.length);
        quoted.append(u'\'' + QString(item).replace(u'\'', QStringLiteral("''")) + u'\'');
    }
    return quoted.join(u',');
}

QString ColorToString(ColorValue color)
{
    return colorToString(color);
}

ColorValue StringToColor(const QString &text)
{
    return colorFromString(text);
}

// --- Dates ---

QDate FirstDayOfMonth(QDate date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

QDate LastDayOfMonth(QDate date)
{
    return date.isValid() ? QDate(date.year(), date.month(), date.daysInMonth()) : QDate();
}

std::optional<PictureClass> FindPictureClass(QByteArrayView data)
{
    // The metafile test reads bytes 40 to 43, so 44 bytes are the least that keep every test below
    // in range.
    if (data.size() < 44)
        return std::nullopt;
    if (hasBytesAt(data, 0, "II\x2A\x00"))
        return PictureClass::Tiff;
    if (hasBytesAt(data, 0, "BM"))
        return PictureClass::Bitmap;
    if (hasBytesAt(data, 0, "MM\x00\x2A"))
        return PictureClass::Tiff;
    if (hasBytesAt(data, 0, "\xFF\xD8"))
        return PictureClass::Jpeg;
    if (hasBytesAt(data, 0, "\x89PNG\x0D\x0A\x1A\x0A"))
        return PictureClass::Png;
    if (hasBytesAt(data, 0, "\xD7\xCD\xC6\x9A")
        || (hasBytesAt(data, 0, "\x01\x00\x00\x00") && hasBytesAt(data, 40, " EMF")))
        return PictureClass::Metafile;
    if (hasBytesAt(data, 0, "GIF"))
        return PictureClass::Gif;
    // Tested last because two bytes are a weak sign: a bitmap, whose file size starts at byte 2,
    // could match it too.
    if (hasBytesAt(data, 2, "\x01\x00"))
        return PictureClass::Icon;
    return std::nullopt;
}

QString ScrambleText(const QString &text)
{
    // The upper bound is exclusive, so the key is 1000 to 1999 and fills exactly one group. An
    // empty text becomes the key alone.
    const int key = QRandomGenerator::global()->bounded(1000, 2000);
    QString result = QString::number(key);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters above 255 become "?" and do not come back on decoding.
        const int code = text[i].unicode() < 256 ? text[i].unicode() : '?';
        // With key 1234, "A" (65) at position 1 gives 455 + 1365 = 1820, so the whole text is
        // "12341820".
        const int group = (ScrambleCodeFactor * code + scrambleOffset(key, i + 1)) % ScrambleModulus;
        // Zero padding keeps groups below 1000 at four digits, without which decoding would lose
        // its place.
        result += QStringLiteral("%1").arg(group, ScrambleGroupSize, 10, QLatin1Char('0'));
    }
    return result;
}

QString UnscrambleText(const QString &scrambled)
{
    const QStringView text(scrambled);
    // A text shorter than four characters, or one not starting with four digits, has no key and
    // gives an empty result.
    const std::optional<int> key = scrambleGroup(text.left(ScrambleGroupSize));
    if (!key)
        return {};
    QString result;
    qsizetype position = 1;
    for (qsizetype start = ScrambleGroupSize; start < text.size(); start += ScrambleGroupSize, ++position) {
        const std::optional<int> group = scrambleGroup(text.mid(start, ScrambleGroupSize));
        if (!group)
            break;
        // The modulus is added first because the offset may exceed the group, and % would keep a
        // negative sign.
        const int shifted = (*group - scrambleOffset(*key, position) + ScrambleModulus) % ScrambleModulus;
        // Continuing the example, 1820 - 1365 = 455, and 455 * 7143 = 3250065, which leaves 65,
        // "A". The largest product, 9999 * 7143, still fits an int.
        const int code = shifted * ScrambleCodeInverse % ScrambleModulus;
        // Encoding never produces a code above 255, so such a group was not written by
        // ScrambleText with this key and position.
        if (code > 0xFF)
            break;
        result += QChar(code);
    }
    return result;
}

} // namespace QNFunctions
