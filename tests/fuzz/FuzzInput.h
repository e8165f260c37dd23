#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The fuzzer's bytes as text: UTF-8 where valid, invalid sequences becoming
// replacement characters, as text typed or pasted would arrive.
inline QString fuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Splits "first\nrest" at the first line break; rest is empty without one.
inline void splitFirstLine(const QString &text, QString &first, QString &rest)
{
    const qsizetype lineBreak = text.indexOf(u'\n');
    first = lineBreak < 0 ? text : text.left(lineBreak);
    rest = lineBreak < 0 ? QString() : text.mid(lineBreak + 1);
}
