// An INI file of any bytes: every section and key read, then one written.
#include "platform/Exception.h"
#include "platform/core/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("fuzz.ini"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TIniFile ini(name);
    const QStringList sections = ini.ReadSections();
    for (const QString &section : sections) {
        for (const QString &key : ini.ReadSection(section)) {
            const QString value = ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 0);
            // A lone CR inside a line reads as text; writing it back is refused.
            if (section.contains(u'\r') || key.contains(u'\r') || value.contains(u'\r'))
                continue;
            try {
                ini.WriteString(section, key, value); // what was read writes back
            } catch (const Exception &) {
                __builtin_trap();
            }
            if (ini.ReadString(section, key, QString()) != value)
                __builtin_trap();
        }
    }
    if (!sections.isEmpty())
        ini.EraseSection(sections.front());
    return 0;
}
