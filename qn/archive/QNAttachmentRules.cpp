/*
 * Decides which attachments are accepted, what they are called on disk and who may open or delete
 * them, without touching a widget or dataset. The extension table yields a kind, and the kind
 * OUTROS means refusal both when attaching and when viewing. Stored names are reduced by
 * SafeFileName before they become a path. Password prompts and deletions come in as callbacks, so
 * RemoveSelected can run the gate row by row and leave the dialog and the dataset to its caller.
 * Problems are reported as Exception, as a text or as a GateResult.
 */
#include "qn/archive/QNAttachmentRules.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

namespace QNAttachments {

// The table is built on the first call and holds upper-case keys with their dot, so the lookup
// upper-cases its argument: ".jpg" becomes ".JPG" and gives IMAGEM. An empty extension finds
// nothing and gives OUTROS.
QString GetContentType(const QString &extension)
{
    static const QHash<QString, QString> kinds = [] {
        QHash<QString, QString> table;
        const auto add = [&table](const QString &kind, std::initializer_list<const char *> extensions) {
            for (const char *e : extensions)
                table.insert(QString::fromLatin1(e), kind);
        };
        add(QStringLiteral("DOCUMENTO"), { ".DOC", ".DOCX", ".RTF", ".ODT" });
        add(QStringLiteral("IMAGEM"), { ".BMP", ".GIF", ".PNG", ".JPG", ".JPEG", ".CDR", ".JPE" });
        add(QStringLiteral("PLANILHA"), { ".XLS", ".XLSX", ".CSV", ".ODS" });
        add(QStringLiteral("APRESENTACAO"), { ".PPT", ".PPTX" });
        add(QStringLiteral("TEXTO"), { ".TXT" });
        add(QStringLiteral("HTML"), { ".HTML", ".HTM" });
        // Each of these is its own kind: ".PDF" maps to "PDF". The dot is added to the key only.
        for (const char *own : { "RAR", "ZIP", "XML", "PDF", "DAX", "CPX", "AD", "PAX", "AC" })
            table.insert(QLatin1Char('.') + QString::fromLatin1(own), QString::fromLatin1(own));
        return table;
    }();
    return kinds.value(extension.toUpper(), QStringLiteral("OUTROS"));
}

QString ExtensionOf(const QString &fileName)
{
    // Cutting the folders first matters when only a folder has a dot: "a.b/c" would otherwise
    // yield ".b/c" instead of no extension.
    const QString name = fileName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

double SizeInKB(qint64 bytes)
{
    if (bytes <= 0)
        return 0.0;
    // tenths of a kilobyte = bytes * 10 / 1024, rounded half to even
    const qint64 scaled = bytes * 10;
    qint64 tenths = scaled / 1024;
    const qint64 rest = scaled % 1024;
    // Integer arithmetic keeps the halves exact. 256 bytes is 2.5 tenths and stays at the even 2,
    // giving 0.2; 768 bytes is 7.5 tenths and goes up to 8, giving 0.8.
    if (rest * 2 > 1024 || (rest * 2 == 1024 && (tenths % 2) == 1))
        ++tenths;
    return double(tenths) / 10.0;
}

std::optional<QString> AttachRefusal(const QString &fileName, qint64 bytes)
{
    // The limit is compared with the rounded size, so 8192051 bytes still counts as 8000.0 and
    // passes, while 8192052 becomes 8000.1 and is refused. Size comes before kind, so a file
    // failing both gets the size message.
    if (SizeInKB(bytes) > MaxSizeKB)
        return QStringLiteral("Erro ao anexar o Arquivo \"") + fileName
            + QStringLiteral("\".\nNão é possível anexar um arquivo maior do que 8 Mb no sistema.");
    const QString extension = ExtensionOf(fileName);
    if (GetContentType(extension) == QStringLiteral("OUTROS"))
        return QStringLiteral("Não é possível anexar arquivos com a extensão ") + extension
            + QStringLiteral(" no sistema.");
    return std::nullopt;
}

QString SafeFileName(const QString &storedName)
{
    QString name = storedName.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    // Null characters go before the comparison with "." and "..", so that two dots with a null
    // between them are still caught.
    name.remove(QChar(0));
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QString();
    return name;
}

QString SaveTargetPath(const QString &folder, const QString &storedName)
{
    const QString name = SafeFileName(storedName);
    if (name.isEmpty())
        throw Exception(QStringLiteral("Nome de arquivo inválido para o anexo: \"%1\".").arg(storedName));
    QString base = folder;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + name;
}

// Judges the reduced name, which is also the one ViewFolder::Write puts on disk, so the extension
// checked and the extension written are the same.
bool ViewAllowed(const QString &storedName)
{
    const QString name = SafeFileName(storedName);
    return !name.isEmpty() && GetContentType(ExtensionOf(name)) != QStringLiteral("OUTROS");
}

QString ViewRefusal(const QString &storedName)
{
    return QStringLiteral("Não é possível visualizar o arquivo \"%1\" no sistema.").arg(SafeFileName(storedName));
}

QString ScannedFileName(const QDateTime &when)
{
    return QStringLiteral("DocDigitalizado") + when.toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral(".png");
}

bool PasswordsEqual(const QString &typed, const QString &stored)
{
    const QByteArray a = typed.toUtf8();
    const QByteArray b = stored.toUtf8();
    const qsizetype n = std::max(a.size(), b.size());
    // Starting from the lengths keeps "ab" apart from "ab" plus a zero byte: the loop runs over
    // the longer text and reads missing bytes as 0. Differences are gathered with no early exit.
    unsigned difference = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? uchar(a[i]) : 0;
        const unsigned char y = i < b.size() ? uchar(b[i]) : 0;
        difference |= unsigned(x ^ y);
    }
    return difference == 0;
}

GateResult PasswordGate(const QString &storedPassword, const QString &owner, const QString &loggedLogin,
                        const QString &attachmentName, const PasswordQuery &ask)
{
    if (storedPassword.isEmpty())
        return GateResult::Pass;
    // The check for an empty login keeps a row without an owner from matching a session without a
    // login. The owner is let through before ask is called, so no dialog appears.
    if (!loggedLogin.isEmpty() && owner == loggedLogin)
        return GateResult::Pass;
    const std::optional<QString> typed = ask(QStringLiteral("Informe a senha para ") + attachmentName);
    if (!typed)
        return GateResult::Cancelled;
    return PasswordsEqual(*typed, storedPassword) ? GateResult::Pass : GateResult::Invalid;
}

void CheckConfiguration(const Configuration &c)
{
    // The order of the entries decides which message is raised when several pieces are missing.
    const std::pair<bool, const char *> checks[] = {
        { !c.hasSecurityControlManager && !c.hasGetLoggedUsername,
          "Informe o SecurityControlManager ou o evento (OnGetLoggedUsernameEvent) que retorna o usuário logado para "
          "que possa visualizar os anexos." },
        { !c.hasDataSourceAttachment, "Informe o Datasource que contém os Anexos." },
        { !c.hasDataSourceContent, "Informe o Datasource que contém o conteúdo do Anexo." },
        { c.FieldNAME.isEmpty(), "Informe o nome do campo que contém o NOME do Anexo." },
        { c.FieldCONTENT_TYPE.isEmpty(), "Informe o nome do campo que contém o TIPO DO CONTEÚDO do Anexo." },
        { c.FieldCONTENT.isEmpty(), "Informe o nome do campo que contém o CONTEÚDO do Anexo." },
        { c.FieldFILE_SIZE.isEmpty(), "Informe o nome do campo que contém o TAMANHO do Anexo." },
        { c.FieldFILE_NAME.isEmpty(), "Informe o nome do campo que contém o NOME do ARQUIVO do Anexo." },
        { c.FieldFILE_LAST_MODIFIED_DATE.isEmpty(),
          "Informe o nome do campo que contém a DATA/HORA que o anexo foi modificado." },
        { c.FieldSELECTED.isEmpty(), "Informe o nome do campo que controla a SELEÇÃO do Anexo." },
        { c.FieldTAGS.isEmpty(), "Informe o nome do campo que guarda as TAGS do Anexo." },
        { c.FieldPASSWORD.isEmpty(), "Informe o nome do campo que guarda a SENHA do Anexo." },
    };
    for (const auto &[missing, message] : checks)
        if (missing)
            throw Exception(QString::fromUtf8(message));
}

RemovalResult RemoveSelected(const QList<AttachmentRow> &selection, const QString &loggedLogin,
                             const PasswordQuery &ask, const std::function<void(const QString &key)> &remove)
{
    const QList<AttachmentRow> snapshot = selection; // the view's selection changes as rows go
    RemovalResult result;
    for (const AttachmentRow &row : snapshot) {
        // A row is deleted only after its own gate passes, and earlier deletions stand. With three
        // rows and a wrong password on the second, removed is 1 and allRemoved stays false. An
        // empty selection ends with removed 0 and allRemoved true.
        result.stoppedBy = PasswordGate(row.password, row.owner, loggedLogin, row.name, ask);
        if (result.stoppedBy != GateResult::Pass)
            return result;
        remove(row.key);
        ++result.removed;
    }
    result.allRemoved = true;
    return result;
}

// QTemporaryDir replaces the XXXXXX with random characters and deletes the folder with its
// contents when m_dir goes, so paths given by Write last only as long as this object.
ViewFolder::ViewFolder()
    : m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/anexos-XXXXXX")))
{
    if (!m_dir->isValid())
        throw Exception(QStringLiteral("Não foi possível criar a pasta temporária dos anexos."));
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString ViewFolder::Path() const
{
    return m_dir->path();
}

QString ViewFolder::Write(const QString &storedName, const QByteArray &content)
{
    if (!ViewAllowed(storedName))
        throw Exception(ViewRefusal(storedName));
    const QString path = SaveTargetPath(m_dir->path(), storedName);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves no
    // partial file at path. Writing the same reduced name again replaces the earlier file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

} // namespace QNAttachments
