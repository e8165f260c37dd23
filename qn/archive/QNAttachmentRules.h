#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// The rules of the attachments frame, apart from its widgets and datasets:
// kinds, the size limit, safe file names, the password gate, the check of the
// frame's configuration and the removal of selected cards.
namespace QNAttachments {

// The kind stored for an extension ("." included, any case); "OUTROS" when
// the table has none (such files are refused).
QString GetContentType(const QString &extension);

// The extension of a file name as written, from its last dot ("" when none).
QString ExtensionOf(const QString &fileName);

// Size in kilobytes, one decimal, exact halves to the even digit.
double SizeInKB(qint64 bytes);

// Files above this many kilobytes are refused.
inline constexpr double MaxSizeKB = 8000.0;

// Why a file cannot be attached (size or kind), or none.
std::optional<QString> AttachRefusal(const QString &fileName, qint64 bytes);

// A stored file name reduced to its last part, so that a name coming from
// another user never leads outside the chosen folder; empty when nothing usable
// is left ("", ".", "..").
QString SafeFileName(const QString &storedName);

// The path an attachment is saved to inside folder; raises when the stored
// name leaves nothing usable.
QString SaveTargetPath(const QString &folder, const QString &storedName);

// Only files of a known kind are opened for viewing: never a program, script
// or desktop entry.
bool ViewAllowed(const QString &storedName);
QString ViewRefusal(const QString &storedName);

// Name of a scanned page: "DocDigitalizado" + ddMMyyyyhhmmss + ".png".
QString ScannedFileName(const QDateTime &when);

// Equal texts, compared in a time that does not depend on where they differ.
bool PasswordsEqual(const QString &typed, const QString &stored);

inline const QString InvalidPasswordMessage = QStringLiteral("Senha inválida para o anexo.");

enum class GateResult { Pass, Invalid, Cancelled };

// Asks the password with the caption; none when cancelled.
using PasswordQuery = std::function<std::optional<QString>(const QString &caption)>;

// The password gate of one attachment: an unprotected one passes, its owner
// (a non-empty login equal to the one who attached it) passes, anyone else
// types the password.
GateResult PasswordGate(const QString &storedPassword, const QString &owner, const QString &loggedLogin,
                        const QString &attachmentName, const PasswordQuery &ask);

// What CheckConfiguration looks at; the field names carry their defaults.
struct Configuration
{
    bool hasSecurityControlManager = false;
    bool hasGetLoggedUsername = false;
    bool hasDataSourceAttachment = false;
    bool hasDataSourceContent = false;
    QString FieldNAME = QStringLiteral("DS_ANEXO");
    QString FieldCONTENT_TYPE = QStringLiteral("TP_CONTEUDO");
    QString FieldCONTENT = QStringLiteral("CONTEUDO");
    QString FieldFILE_NAME = QStringLiteral("NOME_ARQUIVO");
    QString FieldFILE_SIZE = QStringLiteral("TAMANHO_ARQUIVO");
    QString FieldFILE_LAST_MODIFIED_DATE = QStringLiteral("DH_MODIFICACAO_ARQUIVO");
    QString FieldSELECTED = QStringLiteral("SELECTED");
    QString FieldTAGS = QStringLiteral("TAGS");
    QString FieldPASSWORD = QStringLiteral("SENHA");
    QString FieldUSERNAME = QStringLiteral("USUARIO_INCLUIU");
    QString KeyFieldNames = QStringLiteral("ID");
};

// Raises Exception with the first missing piece, in the frame's order.
void CheckConfiguration(const Configuration &configuration);

// One selected card as removal sees it.
struct AttachmentRow
{
    QString key;
    QString name;
    QString password;
    QString owner;
};

struct RemovalResult
{
    int removed = 0;
    bool allRemoved = false; // the selection was emptied: OnAfterRemoveAttachment fires
    GateResult stoppedBy = GateResult::Pass;
};

// Removes the selected rows, taken as a snapshot before the first deletion,
// in selection order; the first refused or cancelled password ends it,
// keeping that row and the rest. remove deletes one row by its key.
RemovalResult RemoveSelected(const QList<AttachmentRow> &selection, const QString &loggedLogin,
                             const PasswordQuery &ask, const std::function<void(const QString &key)> &remove);

// A private folder (mode 0700) for the files opened for viewing, removed with
// the object.
class ViewFolder
{
public:
    ViewFolder();
    // Writes the content under the safe name (mode 0600) and answers its path;
    // raises when the name is refused or the file cannot be written.
    QString Write(const QString &storedName, const QByteArray &content);
    QString Path() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

} // namespace QNAttachments
