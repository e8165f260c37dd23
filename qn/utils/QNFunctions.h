#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <bitset>
#include <optional>
#include <span>

class QFont;
class QImage;
class QAbstractButton;
class QWidget;

// General routines of the whole program: money rounding, texts, words and
// tokens, month bounds, fonts and pictures. Free functions without state;
// text positions count from 1.
namespace QNFunctions {

// A set of characters with codes 0 to 255 (word delimiters, allowed
// characters). Characters above 255 are never in a set.
class CharSet
{
public:
    CharSet() = default;
    explicit CharSet(QStringView chars);

    bool contains(QChar c) const { return c.unicode() < 256 && m_bits.test(c.unicode()); }

private:
    std::bitset<256> m_bits;
};

// A colour as the program keeps it: 0x00BBGGRR, or a system colour 0xFF0000nn.
using ColorValue = quint32;

// The platform's colour names in its order: the 16 standard colours
// (clBlack ... clWhite), the 4 extended ones (clMoneyGreen, clSkyBlue,
// clCream, clMedGray), then the system colours with clDefault and clNone
// among them; 52 in all.
struct NamedColor
{
    const char *name;
    ColorValue value;
};
std::span<const NamedColor> ColorNames();
inline constexpr ColorValue clNone = 0x1FFFFFFF;
inline constexpr ColorValue clDefault = 0x20000000;

// A colour's text form: its name (clNavy, clBtnFace, clNone) when it has one,
// else "$" and eight hexadecimal digits.
QString ColorToString(ColorValue color);
// A colour name (any case), "$" and hexadecimal digits, or a decimal number.
// Throws Exception for any other text.
ColorValue StringToColor(const QString &text);

// Kinds of picture told apart by their first bytes.
enum class PictureClass { Tiff, Bitmap, Jpeg, Png, Metafile, Gif, Icon };

// --- Money and numbers ---

// The value rounded to `decimals` places, half away from zero. The scaled value
// is first cut to 15 significant digits, so 1.005 with 2 decimals gives 1.01.
// The one rounding routine of the program.
double ArredondaValor(long double value, int decimals);

// The value with exactly `decimals` decimals and a '.' point, padded on the
// left with '0' up to `width` characters after the sign (-5, width 5 -> "-0005");
// never cut.
QString FloatToZeroPadded(double value, int width, int decimals);

// Every ',' replaced by '.'.
QString CommaToPoint(const QString &text);

constexpr int IntMax(int a, int b)
{
    return a > b ? a : b;
}
constexpr int IntMin(int a, int b)
{
    return a < b ? a : b;
}

// --- Blanks and characters (a blank is the space character only) ---

QString TrimBlanks(const QString &text);
QString TrimRightBlanks(const QString &text);
QString TrimLeftBlanks(const QString &text);

// `count` times `c`; empty when count is 0 or less.
QString RepeatChar(QChar c, int count);
QString DeleteChars(const QString &text, QChar c);
// Every `c` replaced by `replacement` (of any length).
QString ReplaceChar(const QString &text, QChar c, const QString &replacement);
// Every run of consecutive `c` reduced to one `c`.
QString CollapseRepeatedChar(const QString &text, QChar c);
// True when every character is in the set (also for an empty text).
bool AllCharsInSet(const QString &text, const CharSet &set);
// Accented Latin-1 vowels and Ç/ç replaced by plain letters; Ä, Ñ and the
// like stay.
QString RemoveAccents(const QString &text);

// --- Substrings, words and tokens ---

// Position of the first `substring` at or after `start` (1-based); 0 when none.
int APos(const QString &substring, const QString &text, int start);
// Every `find` replaced by `replacement`, left to right; inserted text is not
// searched again; an empty `find` leaves the text unchanged.
QString SearchAndReplace(const QString &text, const QString &find, const QString &replacement);
// The same as SearchAndReplace.
QString ReplaceAllText(const QString &text, const QString &find, const QString &replacement);

// A word is a maximal run of characters outside `delimiters`.
int WordCount(const QString &text, const CharSet &delimiters);
// Position of the first character of the n-th word (from 1); 0 when absent.
int WordPosition(int n, const QString &text, const CharSet &delimiters);
// The n-th word (from 1); empty when absent.
QString ExtractWord(int n, const QString &text, const CharSet &delimiters);

// The text from `position` up to the next `delimiter`; `position` then points
// just behind the delimiter, or is -1 when the text is used up. A delimiter of
// more than one character is sought as a whole word, ignoring ASCII case
// ("and" finds " AND "). Nothing happens while position is 0 or less.
QString ExtractToken(const QString &text, const QString &delimiter, int &position);

// "a,b,,c" -> "'a','b','c'" for an SQL IN list; apostrophes in an item are
// doubled, empty items are dropped.
QString QuotedCommaList(const QString &text);

// --- Dates (a null date gives a null date) ---

QDate FirstDayOfMonth(QDate date);
QDate LastDayOfMonth(QDate date);

// --- Forms, fonts and pictures ---

// The open form whose objectName equals `formName` ignoring ASCII case:
// top-level windows and the forms inside MDI sub-windows; nullptr when none.
QWidget *FindOpenForm(const QString &formName);

// F5 in `field` clicks `searchButton` (its "Consulta [F5]"): the key is the
// field's, so F5 with the focus elsewhere in the window opens nothing.
void SearchKey(QWidget &field, QAbstractButton &searchButton);

// The font's text form: "Tahoma", 8, [Bold|Italic], [clWindowText]
// (styles Bold, Italic, Underline, Strikeout; a colour name or $00BBGGRR).
QString FontToString(const QFont &font, ColorValue color);
// Sets name, size, styles and colour from a text written by FontToString.
// Throws Exception when the size or the colour cannot be read.
void StringToFont(const QString &text, QFont &font, ColorValue &color);

// Replaces the bitmap by a boxWidth x boxHeight picture (white background)
// holding the old one shrunk to fit, keeping its proportions; a picture that
// fits keeps its size. With `centre` it sits in the middle of the box.
void FitBitmap(QImage &bitmap, int boxWidth, int boxHeight, bool centre);

// The picture kind shown by the first bytes; none for fewer than 44 bytes or
// an unknown signature. QImage loads the picture itself.
std::optional<PictureClass> FindPictureClass(QByteArrayView data);

// Reversible scramble of a text into decimal digits, different on every call:
// a random key K (1000..1999) as four digits, then per character (Latin-1
// code c, '?' for others; position i from 1) the four digits of
// (7 * c + K + 131 * i) mod 10000.
QString ScrambleText(const QString &text);

// The clear text of a scrambled text. Decoding stops at the first group that
// is not exactly four decimal digits or that gives a code above 255, keeping
// what was decoded before it: a text that was never scrambled gives little or
// nothing.
QString UnscrambleText(const QString &scrambled);

} // namespace QNFunctions
