#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the code page the Windows programs sharing our files and
// database wrote: one byte per character. Its five unassigned bytes (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same code,
// so every byte has a character and every byte string round-trips.
namespace Windows1252 {

QChar toChar(unsigned char byte);
// The byte of a character; -1 when the code page cannot hold it.
int toByte(char32_t character);

QString decode(QByteArrayView bytes);
// The index of the first character the code page cannot hold; -1 when none.
qsizetype unmappableIndex(QStringView text);
// The characters of text as bytes; raises Exception for a character the code
// page cannot hold, naming `what` as the subject of the message
// ("O campo \"NOME\"", "O parâmetro \"ID\"").
QByteArray encode(QStringView text, const QString &what);
// The message of encode's refusal.
QString refusalMessage(QStringView text, qsizetype index, const QString &what);

} // namespace Windows1252
