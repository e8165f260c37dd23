#pragma once

#include <QString>

class QFont;

// Questions about folders and file names, and the system font.
namespace QNFileUtil {

// Yes when the path names an existing folder.
bool DirectoryExists(const QString &path);

// Yes when the name is not empty and holds none of < > " [ ] |.
bool ValidFileName(const QString &fileName);

// The name (without folder) of the first file matching the path, as the file
// system lists it; the name part may hold the wildcards * and ?, and matches
// regardless of case. Empty when nothing matches.
QString LongFileName(const QString &path);

// Linux keeps no short (8.3) names: the same as LongFileName.
QString ShortFileName(const QString &path);

// Sets the font to the system's message font.
void SetDefaultFont(QFont &font);

} // namespace QNFileUtil
