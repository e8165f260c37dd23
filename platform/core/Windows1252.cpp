/*
 * Converts between Windows-1252 bytes and UTF-16 text, one byte to one code unit. Outside
 * 0x80..0x9F a byte and its character have the same number, so the table is needed for that range
 * alone, and both directions take a short way round it. Encoding stops with an exception at the
 * first character that has no byte.
 */
#include "platform/core/Windows1252.h"

#include "platform/Exception.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace Windows1252 {

namespace {

// 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, //
};

} // namespace

QChar toChar(unsigned char byte)
{
    // The table starts at byte 0x80: 0x80 reads entry 0 (U+20AC), 0x93 reads entry 19 (U+201C).
    return byte >= 0x80 && byte < 0xA0 ? QChar(HighControls[byte - 0x80]) : QChar(byte);
}

int toByte(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return int(character);
    // The table searched backwards: U+20AC is at entry 0 and gives 0x80. U+0080 is in no entry, so
    // it ends at -1.
    for (std::size_t i = 0; i < HighControls.size(); ++i) {
        if (HighControls[i] == character)
            return int(0x80 + i);
    }
    return -1;
}

namespace {

// Whether a byte of 0x80..0x9F is among bytes: eight at a time, a byte with
// bit 7 set and bits 6 and 5 clear.
bool hasHighControls(QByteArrayView bytes)
{
    constexpr quint64 high = 0x8080808080808080;
    const char *at = bytes.data();
    qsizetype left = bytes.size();
    for (; left >= 8; at += 8, left -= 8) {
        quint64 word;
        std::memcpy(&word, at, sizeof word);
        // The shifts bring bits 6 and 5 of each byte up to its bit 7, and the mask drops what
        // spills in from the neighbouring byte. 0x93 (1001 0011) is found; 0xE9 (1110 1001) is
        // not, as its bit 6 is set. Byte order does not matter to a yes or no.
        if (word & ~(word << 1) & ~(word << 2) & high)
            return true;
    }
    for (; left > 0; ++at, --left) {
        if ((static_cast<unsigned char>(*at) & 0xE0) == 0x80)
            return true;
    }
    return false;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    // Without a byte of 0x80..0x9F the text is Latin-1, converted whole.
    if (!hasHighControls(bytes))
        return QString::fromLatin1(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = toChar(static_cast<unsigned char>(byte));
    return text;
}

qsizetype unmappableIndex(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Surrogates are above 0xFF and absent from the table, so an emoji is reported at the
        // index of its first half.
        if ((c >= 0x80 && c < 0xA0) || c > 0xFF) {
            if (toByte(c) < 0)
                return i;
        }
    }
    return -1;
}

QString refusalMessage(QStringView text, qsizetype index, const QString &what)
{
    // A surrogate pair (an emoji) is shown whole.
    const qsizetype length = index + 1 < text.size() && text[index].isHighSurrogate() ? 2 : 1;
    const QStringView character = text.sliced(index, length);
    const char32_t code = length == 2 ? QChar::surrogateToUcs4(character[0], character[1]) : character[0].unicode();
    // The code has four hexadecimal digits at least: U+0100, U+1F600. The three values go in
    // together, so a "%1" inside `what` is not replaced in its turn.
    return QStringLiteral("%1 não aceita o caractere \"%2\" (U+%3), que não existe na página de código Windows-1252.")
        .arg(what, character.toString(), QString::number(code, 16).toUpper().rightJustified(4, u'0'));
}

QByteArray encode(QStringView text, const QString &what)
{
    // One byte for each UTF-16 unit, so the size is known beforehand; a refusal halfway discards
    // the buffer.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int byte = (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) ? int(c) : toByte(c);
        if (byte < 0)
            throw Exception(refusalMessage(text, i, what));
        *out++ = char(byte);
    }
    return bytes;
}

} // namespace Windows1252
