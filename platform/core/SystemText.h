#pragma once

#include <QString>

class QFileDevice;

// The system's error texts ("No such file or directory", "Connection
// refused") come in English: these give them in Portuguese for the messages
// the user reads. The caller names the file or server concerned.
namespace SystemText {

// The reason given by a system error text; a text not known becomes a
// general one.
QString Translate(const QString &text);

// Why the last operation on file failed.
QString FileError(const QFileDevice &file);

} // namespace SystemText
