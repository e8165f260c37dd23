/*
 * Checks folders and file names, looks up names as the disk spells them, and supplies the message
 * font.
 */
#include "qn/utils/QNFileUtil.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>

#include <algorithm>

namespace QNFileUtil {

bool DirectoryExists(const QString &path)
{
    return QFileInfo(path).isDir();
}

bool ValidFileName(const QString &fileName)
{
    static const QString forbidden = QStringLiteral("<>\"[]|");
    return !fileName.isEmpty()
        && std::none_of(fileName.cbegin(), fileName.cend(), [](QChar c) { return forbidden.contains(c); });
}

QString LongFileName(const QString &path)
{
    const QFileInfo info(path);
    // An exact match wins before any wildcard or case-insensitive search.
    if (info.exists())
        return info.fileName();
    // A path ending in "/" has no name part to search for.
    if (info.fileName().isEmpty())
        return {};
    // QDir name filters ignore case unless told otherwise.
    const QStringList matches = info.dir().entryList(
        { info.fileName() }, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    // Matches are sorted by name; value(0) gives an empty text when the list is empty.
    return matches.value(0);
}

QString ShortFileName(const QString &path)
{
    return LongFileName(path);
}

void SetDefaultFont(QFont &font)
{
    // Qt keeps the platform theme's message-box font under this class name.
    font = QApplication::font("QMessageBox");
}

} // namespace QNFileUtil
