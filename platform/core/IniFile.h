#pragma once

#include <QString>
#include <QStringList>

// An INI file with the Windows profile semantics the settings files rely on:
// section and key names match without regard to case and may hold blanks and
// points; values are read trimmed; writing a key replaces only its own line
// (or appends it to its section, or appends the section), keeping every other
// line as it is. The file is Latin-1 text with CR LF line ends.
// Nothing is cached: every call reads (and a write rewrites) the file.
class TIniFile
{
public:
    explicit TIniFile(QString fileName);

    const QString &FileName() const { return m_fileName; }

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal or Delphi hexadecimal ("$1F"); the default when not a whole number.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    // 0 is false, any other whole number true; the default when not a number.
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

    // Each write raises Exception when the file cannot be written, and
    // writes nothing when a section, key or value holds a line break or a
    // character Windows-1252 cannot hold.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString &section) const; // key names, in file order
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

private:
    struct Line;
    QList<Line> load() const;
    void save(const QList<Line> &lines) const;
    void checkWritable(const QString &section, const QString &key, const QString &value) const;

    QString m_fileName;
};
