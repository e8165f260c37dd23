#pragma once

#include "platform/Exception.h"

#include <QByteArray>
#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class TProgressForm;

// Every error of the zip component (English messages).
class ZipException : public Exception
{
public:
    using Exception::Exception;
};

#pragma pack(push, 1)
struct TCentralFileHeader
{
    uint32_t HeaderSig = 0x02014B50;
    uint8_t MadeByVersion = 0;
    uint8_t HostVersionNo = 0;
    uint16_t Version = 0;
    uint16_t Flag = 0;
    uint16_t CompressionMethod = 0;
    uint32_t FileDate = 0;
    uint32_t CRC32 = 0;
    uint32_t CompressedSize = 0;
    uint32_t UncompressedSize = 0;
    uint16_t FileNameLength = 0;
    uint16_t ExtraFieldLength = 0;
    uint16_t FileCommentLen = 0;
    uint16_t StartOnDisk = 0;
    uint16_t IntFileAttrib = 0;
    uint32_t ExtFileAttrib = 0;
    uint32_t RelOffLocalHdr = 0;
};

struct TEndOfCentralHeader
{
    uint32_t HeaderSig = 0x06054B50;
    uint16_t ThisDiskNo = 0;
    uint16_t CentralDiskNo = 0;
    uint16_t ThisDiskEntries = 0;
    uint16_t TotalEntries = 0;
    uint32_t CentralSize = 0;
    uint32_t CentralOffset = 0;
    uint16_t ZipCommentLen = 0;
};
#pragma pack(pop)
static_assert(sizeof(TCentralFileHeader) == 46);
static_assert(sizeof(TEndOfCentralHeader) == 22);

// One entry of the archive's directory, in directory order.
struct TFileInfo
{
    TCentralFileHeader cfh;
    bool PasswordUsed = false;
    QString Filename; // with "\" as the folder separator
    QByteArray ExtraField;
    QString FileComment;
    uint32_t Reserved1 = 0;
    uint32_t Reserved2 = 0;
};

struct TEOCHInfo
{
    TEndOfCentralHeader eoch;
    QString ZipComment;
    qint64 EocOffset = -1;
};

// The option sets, registered so that the component's properties carry them
// by name; the names stay usable unqualified.
namespace QNZipOptions {
Q_NAMESPACE

enum TAddOption {
    aoFreshen = 0x01,
    aoUpdate = 0x02,
    aoRecursive = 0x04,
    aoWithFullPath = 0x08,
    aoFolderEntries = 0x10,
    aoZipTime = 0x20,
    aoHiddenFiles = 0x40,
    aoForceDOS = 0x80,
};
Q_DECLARE_FLAGS(TAddOptions, TAddOption)
Q_FLAG_NS(TAddOptions)

enum TExtractOption {
    eoUpdate = 0x01,
    eoFreshen = 0x02,
    eoTest = 0x04,
    eoAskOverwrite = 0x08,
    eoWithPaths = 0x10,
};
Q_DECLARE_FLAGS(TExtractOptions, TExtractOption)
Q_FLAG_NS(TExtractOptions)

} // namespace QNZipOptions

Q_DECLARE_OPERATORS_FOR_FLAGS(QNZipOptions::TAddOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(QNZipOptions::TExtractOptions)

using QNZipOptions::TAddOption;
using QNZipOptions::TAddOptions;
using QNZipOptions::TExtractOption;
using QNZipOptions::TExtractOptions;
using enum QNZipOptions::TAddOption;
using enum QNZipOptions::TExtractOption;

// A question or notice of the component. The answer is one of the buttons.
struct ZipPrompt
{
    enum Icon { Information, Question, Error };
    enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8 };
    QString text;
    Icon icon = Information;
    int buttons = Ok;
    Button defaultButton = Ok;
};

// A zip archive on libzip: opens or creates it, reads its directory itself
// (end record, backward scan, comments, OEM/ANSI names, self-extractor
// prefix), adds, deletes and extracts entries and edits comments in place.
// Questions, passwords and the progress window go through replaceable
// callbacks; the process's current folder is never changed.
class TQNZip : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Filename READ filename WRITE setFilename)
    Q_PROPERTY(QString Password READ password WRITE setPassword)
    Q_PROPERTY(QString ZipComment READ zipComment WRITE setZipComment)
    Q_PROPERTY(bool ShowProgressDialog READ showProgressDialog WRITE setShowProgressDialog)
    Q_PROPERTY(QNZipOptions::TAddOptions AddOptions READ addOptions WRITE setAddOptions)
    Q_PROPERTY(QNZipOptions::TExtractOptions ExtractOptions READ extractOptions WRITE setExtractOptions)
    Q_PROPERTY(QStringList FileSpecList READ fileSpecList WRITE setFileSpecList)
    Q_PROPERTY(QString ExtractPath READ extractPath WRITE setExtractPath)
    Q_PROPERTY(QString AddPath READ addPath WRITE setAddPath)
    Q_PROPERTY(int Count READ count)
    Q_PROPERTY(int ExtractErrorCnt READ extractErrorCnt)
    Q_PROPERTY(bool Cancelled READ cancelled)
    Q_PROPERTY(qint64 SfxSize READ sfxSize)
    Q_PROPERTY(bool IsMultiDiskZip READ isMultiDiskZip)
public:
    using PromptHandler = std::function<int(const ZipPrompt &)>;
    using PasswordQueryHandler = std::function<std::optional<QString>(const QString &prompt)>;

    explicit TQNZip(QObject *owner = nullptr);
    ~TQNZip() override;

    // Show the progress window while adding or extracting.
    bool showProgressDialog() const { return m_showProgressDialog; }
    void setShowProgressDialog(bool show) { m_showProgressDialog = show; }
    TAddOptions addOptions() const { return m_addOptions; }
    void setAddOptions(TAddOptions options) { m_addOptions = options; }
    TExtractOptions extractOptions() const { return m_extractOptions; }
    void setExtractOptions(TExtractOptions options) { m_extractOptions = options; }
    // The specifications of the next add, delete or extract; emptied by each.
    const QStringList &fileSpecList() const { return m_fileSpecList; }
    void setFileSpecList(const QStringList &specs) { m_fileSpecList = specs; }
    const QString &extractPath() const { return m_extractPath; }
    void setExtractPath(const QString &path) { m_extractPath = path; }
    // The folder the next add reads from; emptied by each add.
    const QString &addPath() const { return m_addPath; }
    void setAddPath(const QString &path) { m_addPath = path; }

    // Questions and passwords (the defaults use message boxes when a widget
    // application runs).
    void setOnPrompt(PromptHandler handler) { m_onPrompt = std::move(handler); }
    void setOnPasswordQuery(PasswordQueryHandler handler) { m_onPasswordQuery = std::move(handler); }

    QString filename() const { return m_filename; }
    void setFilename(const QString &name);

    QString password() const { return m_password; }
    void setPassword(const QString &password);

    QString zipComment() const { return m_eoch.ZipComment; }
    void setZipComment(const QString &comment);

    // Extraction streams each entry to its file; an entry that inflates past
    // maxEntrySize is refused with a message and left out, and once the
    // batch passes maxTotalSize the extraction stops with a message.
    static constexpr qint64 DefaultMaxEntrySize = qint64(512) << 20;
    static constexpr qint64 DefaultMaxTotalSize = qint64(2) << 30;
    qint64 maxEntrySize() const { return m_maxEntrySize; }
    void setMaxEntrySize(qint64 bytes) { m_maxEntrySize = bytes; }
    qint64 maxTotalSize() const { return m_maxTotalSize; }
    void setMaxTotalSize(qint64 bytes) { m_maxTotalSize = bytes; }

    int count() const { return int(m_entries.size()); }
    int extractErrorCnt() const { return m_extractErrors; }
    bool cancelled() const { return m_cancel; }
    qint64 sfxSize() const { return m_sfxSize; }
    bool isMultiDiskZip() const { return !m_filename.isEmpty() && m_eoch.eoch.ThisDiskNo != 0; }

    int Add();
    int Delete();
    int Extract();
    void Cancel() { m_cancel = true; }

    TFileInfo GetFileInfo(int index) const;
    QString GetFileComment(int index) const;
    void SetFileComment(int index, const QString &comment);

    // Spanning over floppy disks: there are none here, so both raise.
    bool SpanArchiveTo(const QString &target, qint64 maxBytesPerDisk, qint64 reserveOnDisk1);
    bool MergeArchiveTo(const QString &target);

signals:
    void OnContentsChanged();
    // A file of the batch begins.
    void OnZEDBeginFileEvent(const QString &file, qint64 size, int batchCount, qint64 totalBytes);
    // Progress within the batch.
    void OnZEDProgressEvent(const QString &file, qint64 done, qint64 total);
    // The batch ended.
    void OnZEDEndBatchEvent(int skipped, int batchCount, qint64 totalBytes);

private:
    void ReadDirectory();
    void ReadEntries(class QFile &file);
    QString decode(const QByteArray &bytes, bool utf8 = false) const;
    QByteArray encode(const QString &text) const;
    int prompt(const QString &text, ZipPrompt::Icon icon, int buttons, ZipPrompt::Button defaultButton);
    bool refuseOperation(bool adding);
    int zipOperation(bool adding);
    bool processEvents(); // true when cancelled
    void beginFile(const QString &name, qint64 size);
    void writeEmptyArchive();
    void showProgress(bool show);

    bool m_showProgressDialog = true;
    TAddOptions m_addOptions = aoUpdate;
    TExtractOptions m_extractOptions = eoUpdate;
    QStringList m_fileSpecList;
    QString m_extractPath;
    QString m_addPath;
    PromptHandler m_onPrompt;
    PasswordQueryHandler m_onPasswordQuery;
    QString m_filename;
    QString m_password;
    qint64 m_maxEntrySize = DefaultMaxEntrySize;
    qint64 m_maxTotalSize = DefaultMaxTotalSize;
    qint64 m_extractedBytes = 0; // of the batch being extracted
    QList<TFileInfo> m_entries;
    TEOCHInfo m_eoch;
    bool m_oem = false;
    bool m_cancel = false;
    int m_extractErrors = 0;
    qint64 m_sfxSize = 0;
    // batch counters
    QString m_currentFile;
    int m_batchCount = 0;
    qint64 m_totalBytes = 0;
    qint64 m_bytesDone = 0;
    int m_skipped = 0;
    TProgressForm *m_progress = nullptr;
};
