/*
 * Supplies Qt with interface texts read from an ini file. Activating makes sure the file exists,
 * loads its first section into a hash and installs a translator that answers from that hash;
 * deactivating or destroying the localizer takes it out again. The file is read only on
 * activation, so an edit shows after the next one.
 */
#include "qn/appframe/QNLocalizer.h"
#include "platform/core/SystemText.h"

#include "platform/Exception.h"
#include "platform/core/IniFile.h"
#include "qn/utils/QNEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTranslator>

namespace {

const QString ResourceFile = QStringLiteral(":/qn/appframe/Traducao.ini");
const QLatin1String KeySeparator("::");

// Translates from the first language section of a translation file.
class IniTranslator : public QTranslator
{
public:
    explicit IniTranslator(const QString &fileName)
    {
        const TIniFile ini(fileName);
        const QStringList languages = ini.ReadSections();
        if (languages.isEmpty())
            return;
        const QString &language = languages.first();
        for (const QString &key : ini.ReadSection(language))
            m_texts.insert(key, unquoted(ini.ReadString(language, key, QString())));
    }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Context "QLineEdit" and source "Cu&t" look up "QLineEdit::Cu&t". A missing key gives a
        // null string, which makes Qt try the next translator and finally the source text.
        return m_texts.value(QLatin1String(context) + KeySeparator + QString::fromUtf8(sourceText));
    }

    bool isEmpty() const override { return m_texts.isEmpty(); }

private:
    static QString unquoted(const QString &value)
    {
        // The size test keeps a lone quote, which both starts and ends with one, from being taken
        // for a pair.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            return value.mid(1, value.size() - 2);
        return value;
    }

    QHash<QString, QString> m_texts;
};

void writeMissingFile(const QString &fileName)
{
    if (QFile::exists(fileName))
        return;
    QFile resource(ResourceFile);
    QFile file(fileName);
    if (!resource.open(QIODevice::ReadOnly) || !file.open(QIODevice::WriteOnly)
        || file.write(resource.readAll()) != resource.size() || !file.flush()) {
        // The reason is read first because remove() can reset the file's error. Removing a partly
        // written file matters, as the next activation would otherwise find it and use it
        // unchanged.
        const QString reason = SystemText::FileError(file);
        file.remove();
        throw Exception(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2")
                            .arg(QDir::toNativeSeparators(fileName), reason));
    }
}

} // namespace

TQNLocalizer::TQNLocalizer(QObject *parent)
    : QObject(parent)
{
}

TQNLocalizer::~TQNLocalizer()
{
    setActive(false);
}

QString TQNLocalizer::FileName()
{
    return QNEnvironment::ProgramFolder() + QStringLiteral("Traducao.ini");
}

void TQNLocalizer::setActive(bool active)
{
    if (active == m_active)
        return;
    if (active) {
        const QString fileName = FileName();
        // Raises before any member changes, so a failed activation leaves the localizer inactive
        // and can be tried again.
        writeMissingFile(fileName);
        m_translator = std::make_unique<IniTranslator>(fileName);
        QCoreApplication::installTranslator(m_translator.get());
    } else {
        // Taken out of the application while the object still exists, since Qt keeps only a plain
        // pointer to it.
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    m_active = active;
}
