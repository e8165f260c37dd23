/*
 * Reads and edits an INI file as a list of lines, so that what an edit does not touch keeps its
 * text. load() parses the whole file into Line records, the readers scan them, and the writers
 * change the list and hand it to save(), which writes the file anew. Only the file name is held
 * between calls, so each call sees what is on disk at that moment.
 */
#include "platform/core/IniFile.h"
#include "platform/core/SystemText.h"

#include "platform/Exception.h"
#include "platform/core/Windows1252.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

#include <optional>

static bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when `name` is not yet in `seen` (compared as sameName does), adding it.
static bool addNew(QSet<QString> &seen, const QString &name)
{
    // Growth of the set tells a new name: "Geral" and then "GERAL" both fold to "geral", so the
    // second leaves the size at 1 and answers false.
    const qsizetype before = seen.size();
    seen.insert(name.toCaseFolded());
    return seen.size() > before;
}

// One physical line, with the section it belongs to and, for key lines, the
// key and value as parsed. Other lines (comments, blanks) are kept verbatim.
struct TIniFile::Line
{
    // The only field save() writes; changing `key` or `value` alone would not reach the file.
    QString text;
    QString section; // the section this line lies in
    bool inSection = false; // false for lines before the first header
    bool isHeader = false;
    std::optional<QString> key;
    QString value;

    // Lines before the first header carry an empty section name; without the inSection test they
    // would match a request for section "".
    bool belongsTo(const QString &name) const { return inSection && sameName(section, name); }
};

namespace {

// "$1F" and "0x1F" both give 31. Empty text, trailing letters as in "12abc" and numbers beyond int
// give nothing, which lets the callers fall back to their default.
std::optional<int> parseInteger(const QString &text)
{
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

} // namespace

TIniFile::TIniFile(QString fileName)
    : m_fileName(std::move(fileName))
{
}

QList<TIniFile::Line> TIniFile::load() const
{
    QList<Line> lines;
    QFile file(m_fileName);
    // A file that cannot be opened counts as empty: reads give their defaults, and a first write
    // starts from no lines.
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    const QString content = Windows1252::decode(file.readAll());
    QString section;
    bool inSection = false;
    const QList<QStringView> rawLines = QStringView(content).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < rawLines.size(); ++i) {
        QStringView raw = rawLines.at(i);
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        // Splitting "a\r\nb\r\n" leaves an empty piece after the last line end. Kept as a line, it
        // would add one more blank line to the file at each rewrite.
        if (i == rawLines.size() - 1 && raw.isEmpty())
            break; // the terminator of the last line
        Line line;
        line.text = raw.toString();
        const QStringView trimmed = raw.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.contains(QLatin1Char(']'))) {
            // The name ends at the first "]" and anything after it is ignored: "[ Geral ] x" opens
            // section "Geral".
            section = trimmed.mid(1, trimmed.indexOf(QLatin1Char(']')) - 1).trimmed().toString();
            line.isHeader = true;
            inSection = true;
        } else if (const qsizetype eq = raw.indexOf(QLatin1Char('='));
                   eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            // A blank name before "=" is no key.
            if (const QStringView key = raw.left(eq).trimmed(); !key.isEmpty()) {
                // Only the first "=" separates, so "a=b=c" is key "a" with value "b=c".
                line.key = key.toString();
                line.value = raw.mid(eq + 1).trimmed().toString();
            }
        }
        // Set after the header test, so a header belongs to the section it opens; EraseSection
        // relies on this to remove the header with its lines.
        line.section = section;
        line.inSection = inSection;
        lines.append(line);
    }
    return lines;
}

void TIniFile::save(const QList<Line> &lines) const
{
    QString content;
    for (const Line &line : lines)
        content += line.text + QLatin1String("\r\n");
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failure
    // before that leaves the old content in place.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(Windows1252::encode(content, QStringLiteral("O arquivo \"%1\"").arg(m_fileName))) < 0
        || !file.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                            .arg(m_fileName, SystemText::FileError(file)));
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    for (const Line &line : load()) {
        // The first match wins when a key is repeated, or when its section appears more than once.
        if (line.key && line.belongsTo(section) && sameName(*line.key, key))
            return line.value;
    }
    return defaultValue;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    // The empty default makes a missing key fail to parse, so it ends in defaultValue just as a
    // malformed number does.
    return parseInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    const std::optional<int> value = parseInteger(ReadString(section, key, QString()));
    return value ? *value != 0 : defaultValue;
}

// A line break in a section, key or value would write lines of its own
// (another section, another key): refused, as is a blank key or one holding
// "=" (it would read back as another key) and a character the file's code
// page cannot hold. Nothing is written then.
void TIniFile::checkWritable(const QString &section, const QString &key, const QString &value) const
{
    const QString subject
        = QStringLiteral("A chave \"%1\" da seção \"%2\" do arquivo \"%3\"").arg(key, section, m_fileName);
    for (const QString *text : { &section, &key, &value }) {
        if (text->contains(u'\r') || text->contains(u'\n'))
            throw Exception(subject + QStringLiteral(" não aceita quebras de linha no nome ou no valor."));
        // The encoded bytes are dropped; the call is made for its refusal of characters outside
        // the code page.
        Windows1252::encode(*text, subject);
    }
    if (key.trimmed().isEmpty() || key.contains(u'='))
        throw Exception(subject + QStringLiteral(" não tem um nome de chave válido."));
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    checkWritable(section, key, value);
    QList<Line> lines = load();
    const QString text = key + QLatin1Char('=') + value;
    qsizetype lastOfSection = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Line &line = lines[i];
        if (!line.belongsTo(section))
            continue;
        if (line.key && sameName(*line.key, key)) {
            // Keeps the key as the file spells it, but not the blanks around "=": writing 2 over
            // "Cor = 1" gives "Cor=2". Only the first of repeated keys changes, the one ReadString
            // returns.
            line.text = *line.key + QLatin1Char('=') + value;
            save(lines);
            return;
        }
        // New keys go after the section's last non-blank line.
        if (line.isHeader || !line.text.trimmed().isEmpty())
            lastOfSection = i;
    }
    Line added;
    added.text = text;
    // With "[A]", "x=1", a blank line and "[B]", a new key of A goes in at index 2, so the blank
    // line still separates the sections. An index of -1 means that the section does not exist yet.
    if (lastOfSection >= 0) {
        lines.insert(lastOfSection + 1, added);
    } else {
        Line header;
        header.text = QLatin1Char('[') + section + QLatin1Char(']');
        lines.append(header);
        lines.append(added);
    }
    save(lines);
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const
{
    const QList<Line> lines = load();
    return std::any_of(lines.cbegin(), lines.cend(),
                       [&](const Line &line) { return line.isHeader && line.belongsTo(section); });
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    // A key with an empty value counts as existing, which ReadString with an empty default could
    // not tell from a missing one.
    return ReadSection(section).contains(key, Qt::CaseInsensitive);
}

QStringList TIniFile::ReadSections() const
{
    // Names met so far, case-folded: one look-up per line.
    QStringList sections;
    QSet<QString> seen;
    for (const Line &line : load()) {
        // A section opened twice is listed once, in its first spelling.
        if (line.isHeader && addNew(seen, line.section))
            sections.append(line.section);
    }
    return sections;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    QSet<QString> seen;
    for (const Line &line : load()) {
        if (line.key && line.belongsTo(section) && addNew(seen, *line.key))
            keys.append(*line.key);
    }
    return keys;
}

void TIniFile::EraseSection(const QString &section)
{
    QList<Line> lines = load();
    // Takes every block under this name, with its comments and blank lines. When nothing matches,
    // the file is not rewritten.
    const auto removed = lines.removeIf([&](const Line &line) { return line.belongsTo(section); });
    if (removed > 0)
        save(lines);
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    QList<Line> lines = load();
    // Removes repeated keys too; otherwise the next one would become the value ReadString finds.
    const auto removed = lines.removeIf(
        [&](const Line &line) { return line.key && line.belongsTo(section) && sameName(*line.key, key); });
    if (removed > 0)
        save(lines);
}
