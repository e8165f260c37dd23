/*
 * Parses an edit mask into a list of positions and uses that list to lay stored values out for
 * display, to check typed characters and to turn the edited text back into its stored form. The
 * constructor fills the positions and options once, and the const methods then only read them, so
 * an EditMask can be used in any order after that. The free functions at the end build on
 * editText: they format values made only of digits, with a given mask or with one chosen from a
 * column's name, and hand other values back untouched.
 */
#include "platform/data/EditMask.h"
#include "platform/data/TextoLocal.h"

#include <algorithm>
#include <utility>

namespace {

using textolocal::isAsciiDigit;

constexpr QChar kMaskSectionSeparator = u';';
constexpr QChar kEscape = u'\\';

// A code added here needs its own case in fits(), or it falls to the default there and takes any
// printable character.
bool isInputCode(QChar c)
{
    return QStringView(u"09#LlAaCc").contains(c);
}

bool isRequired(QChar code)
{
    return QStringView(u"0LAC").contains(code);
}

// Letters go by Unicode, so an accented one passes 'L'. The default branch also takes a space,
// since isPrint() counts it as printable.
bool fits(QChar code, QChar ch)
{
    switch (code.unicode()) {
    case u'0':
    case u'9':
        return isAsciiDigit(ch);
    case u'#':
        return isAsciiDigit(ch) || ch == u'+' || ch == u'-';
    case u'L':
    case u'l':
        return ch.isLetter();
    case u'A':
    case u'a':
        return ch.isLetter() || isAsciiDigit(ch);
    default: // C, c
        return ch.isPrint();
    }
}

} // namespace

EditMask::EditMask(QStringView mask)
{
    // The mask runs up to the first ';' that is not escaped.
    qsizetype end = 0;
    // An escape skips two characters, so the ';' in "\;" does not end the mask. After a lone '\'
    // at the end this runs one past the size, hence the qMin below.
    while (end < mask.size() && mask[end] != kMaskSectionSeparator)
        end += mask[end] == kEscape ? 2 : 1;
    parseMask(mask.first(qMin(end, mask.size())));
    if (end < mask.size())
        parseOptions(mask.sliced(end + 1));
}

void EditMask::parseMask(QStringView mask)
{
    // The case holds for all positions that follow until another directive changes it: in ">LL<>L"
    // the first two letters become upper case and the third stays as typed.
    LetterCase letterCase = LetterCase::Keep;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'!') {
            m_fromEnd = true;
        } else if (c == u'>') {
            letterCase = LetterCase::Upper;
        } else if (c == u'<') {
            // "<>" must be recognised as a pair and its '>' skipped, or the next round would read
            // that '>' as the upper case directive.
            const bool reset = i + 1 < mask.size() && mask[i + 1] == u'>';
            letterCase = reset ? LetterCase::Keep : LetterCase::Lower;
            i += reset ? 1 : 0;
        } else if (c == kEscape) {
            // An escaped character is a literal even when it is a mask code or a directive; a '\'
            // with nothing after it adds no position.
            if (++i < mask.size())
                m_positions.append({ mask[i], true, letterCase });
        } else {
            m_positions.append({ c, !isInputCode(c), letterCase });
        }
    }
}

// "1;_": whether literals are stored, then the blank character.
void EditMask::parseOptions(QStringView options)
{
    const qsizetype separator = options.indexOf(kMaskSectionSeparator);
    const QStringView save = separator < 0 ? options : options.first(separator);
    // Only the first character counts, and an empty section leaves the default, which stores the
    // literals.
    if (!save.isEmpty())
        m_saveLiterals = save.front() != u'0';
    // A separator with nothing after it keeps the default blank.
    if (separator >= 0 && separator + 1 < options.size())
        m_blank = options[separator + 1];
}

bool EditMask::isLiteral(int position) const
{
    return position >= 0 && position < length() && m_positions[position].literal;
}

// Edit text shorter than the mask reads as blank in the places it lacks, so callers need not pad
// it.
QChar EditMask::editChar(QStringView editText, qsizetype position) const
{
    return position < editText.size() ? editText[position] : m_blank;
}

bool EditMask::holdsLiterals(QStringView value) const
{
    if (!m_saveLiterals)
        return false;
    // One literal found anywhere in the value is enough. A space literal proves nothing, because a
    // value without literals may hold spaces of its own.
    return std::any_of(m_positions.cbegin(), m_positions.cend(), [value](const Position &at) {
        return at.literal && at.code != u' ' && value.contains(at.code);
    });
}

// Each run of input positions takes the value's text up to the literal that
// follows the run in the mask (the next run's length when the value lacks
// it), aligned to the end with '!', else to the start, cut to the run.
QString EditMask::editTextByFields(QStringView value, QChar blank) const
{
    const qsizetype count = m_positions.size();
    // Filled with blanks first, so a place that no field reaches needs no further step.
    QString out(count, blank);
    qsizetype v = 0;
    for (qsizetype p = 0; p < count;) {
        if (m_positions[p].literal) {
            out[p] = m_positions[p].code;
            // The literal is consumed only when the value has it at this point; a value that lacks
            // it goes on with its next field.
            if (v < value.size() && value[v] == m_positions[p].code)
                ++v;
            ++p;
            continue;
        }
        qsizetype q = p;
        while (q < count && !m_positions[q].literal)
            ++q;
        const qsizetype places = q - p;
        // The last run of the mask has no literal after it and takes all that is left of the
        // value.
        qsizetype end = value.size();
        if (q < count) {
            const qsizetype found = value.indexOf(m_positions[q].code, v);
            end = found >= 0 ? found : qMin(v + places, value.size());
        }
        QStringView field = value.sliced(v, end - v);
        v = end;
        // "01310" in three places is cut to "013", or to "310" with '!'.
        if (field.size() > places)
            field = m_fromEnd ? field.last(places) : field.first(places);
        // With '!' a short field ends right before the next literal: "3" in places 3 and 4 goes to
        // place 4.
        const qsizetype start = m_fromEnd ? q - field.size() : p;
        for (qsizetype i = 0; i < field.size(); ++i)
            out[start + i] = field[i] == u' ' ? blank : field[i];
        p = q;
    }
    return out;
}

QString EditMask::editText(QStringView value, QChar blank) const
{
    if (isEmpty())
        return value.toString();
    // A value stored with its literals is matched to the mask field by field
    // ("15/3/2024" in "!99/99/9999" is "15/ 3/2024").
    if (holdsLiterals(value))
        return editTextByFields(value, blank);
    // Without literals to go by, mask and value are walked together from the end that '!' selects.
    // In "!9-99", "123" gives "1-23", while "23" leaves the first place blank.
    const qsizetype count = m_positions.size();
    const qsizetype step = m_fromEnd ? -1 : 1;
    qsizetype p = m_fromEnd ? count - 1 : 0;
    qsizetype v = m_fromEnd ? value.size() - 1 : 0;
    QString out(count, blank);
    for (; p >= 0 && p < count; p += step) {
        const Position &at = m_positions[p];
        const bool hasValue = v >= 0 && v < value.size();
        // Only a space literal can match the value here: if the value held any other stored
        // literal, holdsLiterals() would have sent it to editTextByFields().
        if (at.literal) {
            out[p] = at.code;
            // A value stored with its literals holds them in place.
            if (m_saveLiterals && hasValue && value[v] == at.code)
                v += step;
        } else if (hasValue) {
            out[p] = value[v] == u' ' ? blank : value[v];
            v += step;
        }
    }
    return out;
}

QString EditMask::text(QStringView editText) const
{
    if (isEmpty())
        return editText.toString();
    QString out;
    out.reserve(m_positions.size());
    for (qsizetype p = 0; p < m_positions.size(); ++p) {
        const Position &at = m_positions[p];
        if (!at.literal) {
            const QChar ch = editChar(editText, p);
            out += ch == m_blank ? QChar(u' ') : ch;
        } else if (m_saveLiterals) {
            out += at.code;
        }
    }
    // Stored literals keep the fields apart, so the spaces between them stay and nothing is
    // trimmed.
    if (m_saveLiterals)
        return out;
    // Without literals the blanks at one end carry no meaning.
    if (m_fromEnd) {
        qsizetype first = 0;
        while (first < out.size() && out[first] == u' ')
            ++first;
        return out.sliced(first);
    }
    // In "(99)9999-99999;0;_", "(47)3322-1100_" first becomes "4733221100" and one space, which
    // goes here. Blanks between characters stay as spaces.
    qsizetype end = out.size();
    while (end > 0 && out[end - 1] == u' ')
        --end;
    out.truncate(end);
    return out;
}

std::optional<QChar> EditMask::acceptChar(int position, QChar ch) const
{
    if (isEmpty())
        return ch;
    // No character fits beyond the last position, so typing stops at the mask's length.
    if (position < 0 || position >= length())
        return std::nullopt;
    const Position &at = m_positions[position];
    if (at.literal || !fits(at.code, ch))
        return std::nullopt;
    // The character is converted after the check, so fits() sees it as it was typed.
    switch (at.letterCase) {
    case LetterCase::Upper:
        return ch.toUpper();
    case LetterCase::Lower:
        return ch.toLower();
    case LetterCase::Keep:
        break;
    }
    return ch;
}

// Optional positions never count as missing, so a mask made only of them is complete even with no
// text.
int EditMask::firstMissing(QStringView editText) const
{
    for (int p = 0; p < length(); ++p) {
        const Position &at = m_positions[p];
        if (at.literal || !isRequired(at.code))
            continue;
        const QChar ch = editChar(editText, p);
        // 'C' takes any character, a space included.
        if (ch == m_blank || (ch == u' ' && at.code != u'C'))
            return p;
    }
    return -1;
}

QString FormatMaskText(QStringView mask, QStringView value)
{
    // The space passed here takes the place of any blank named in the mask's third section.
    return EditMask(mask).editText(value, u' ');
}

namespace {

bool allDigits(const QString &value)
{
    // An empty value is refused as well, so the callers return it unchanged instead of an empty
    // mask layout.
    return !value.isEmpty()
        && std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

enum class DocumentKind { None, Cep, Registration, Phone };

DocumentKind documentKind(QStringView fieldName)
{
    DocumentKind kind = DocumentKind::None;
    bool first = true;
    // The first word that names a kind decides. The exclusions apply only to the leading word:
    // "TP_FONE" is None, but "NR_ID_FONE" is still Phone.
    for (const QStringView word : fieldName.tokenize(u'_')) {
        // A type, a description or a key is never a number to lay out.
        if (std::exchange(first, false)
            && (word.compare(u"TP", Qt::CaseInsensitive) == 0 || word.compare(u"DS", Qt::CaseInsensitive) == 0
                || word.compare(u"ID", Qt::CaseInsensitive) == 0))
            return DocumentKind::None;
        // CEP, CPF and FAX must match the whole word; the others match as prefixes, so "FONE2" is
        // a phone too.
        if (word.compare(u"CEP", Qt::CaseInsensitive) == 0)
            kind = DocumentKind::Cep;
        else if (word.startsWith(u"CNPJ", Qt::CaseInsensitive) || word.startsWith(u"CGC", Qt::CaseInsensitive)
                 || word.compare(u"CPF", Qt::CaseInsensitive) == 0)
            kind = DocumentKind::Registration;
        else if (word.startsWith(u"FONE", Qt::CaseInsensitive) || word.startsWith(u"TELEFONE", Qt::CaseInsensitive)
                 || word.startsWith(u"CELULAR", Qt::CaseInsensitive) || word.compare(u"FAX", Qt::CaseInsensitive) == 0)
            kind = DocumentKind::Phone;
        else
            continue;
        break;
    }
    return kind;
}

} // namespace

QString FormatDigitsText(QStringView mask, const QString &value)
{
    if (!allDigits(value))
        return value;
    QString text = FormatMaskText(mask, value);
    // The eleven places of a phone mask leave one space after a ten-digit number, which is cut
    // here.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    text.truncate(end);
    return text;
}

QString FormatDocumentText(QStringView fieldName, const QString &value)
{
    // Digits first: most values a list shows are not, and the name's words
    // are read only for those that are.
    if (!allDigits(value))
        return value;
    switch (documentKind(fieldName)) {
    case DocumentKind::Cep:
        // Digits of another length would land in the wrong groups, so they are shown unformatted.
        return value.size() == 8 ? FormatMaskText(u"00000-000;0", value) : value;
    case DocumentKind::Registration:
        // The length tells the two layouts apart, whichever of the names the column has: 14 digits
        // or 11.
        return value.size() == 14 ? FormatMaskText(u"00.000.000/0000-00;0", value)
            : value.size() == 11  ? FormatMaskText(u"000.000.000-00;0", value)
                                  : value;
    case DocumentKind::Phone:
        return FormatDigitsText(FormatoTelefone, value);
    case DocumentKind::None:
        break;
    }
    return value;
}
