/*
 * Reads the directory of a Zip archive by hand with QFile, and changes or unpacks the archive
 * through libzip. setFilename opens or creates the archive and ReadDirectory fills m_eoch and
 * m_entries, on which the info, comment and extract methods rely. Add and Delete share
 * zipOperation, which gathers its changes in libzip, writes them at the end and reads the
 * directory again. Extract streams the selected entries to files under size caps. Prompts and the
 * progress form may run the event loop in mid-operation, and m_cancel carries a wish to stop back
 * into the loops.
 */
#include "qn/archive/QNZip.h"

#include "platform/core/RuntimeLibrary.h"
#include "platform/core/SystemText.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QStringDecoder>
#include <QStringEncoder>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// libzip (and OpenSSL under it) is opened at the first archive, not at every
// start of the program.
struct LibZip
{
    decltype(&::zip_close) zip_close;
    decltype(&::zip_delete) zip_delete;
    decltype(&::zip_discard) zip_discard;
    decltype(&::zip_error_clear) zip_error_clear;
    decltype(&::zip_error_code_zip) zip_error_code_zip;
    decltype(&::zip_error_fini) zip_error_fini;
    decltype(&::zip_error_init_with_code) zip_error_init_with_code;
    decltype(&::zip_error_code_system) zip_error_code_system;
    decltype(&::zip_error_system_type) zip_error_system_type;
    decltype(&::zip_fclose) zip_fclose;
    decltype(&::zip_file_add) zip_file_add;
    decltype(&::zip_file_set_encryption) zip_file_set_encryption;
    decltype(&::zip_fopen_index_encrypted) zip_fopen_index_encrypted;
    decltype(&::zip_fread) zip_fread;
    decltype(&::zip_get_error) zip_get_error;
    decltype(&::zip_get_name) zip_get_name;
    decltype(&::zip_get_num_entries) zip_get_num_entries;
    decltype(&::zip_name_locate) zip_name_locate;
    decltype(&::zip_open) zip_open;
    decltype(&::zip_register_cancel_callback_with_state) zip_register_cancel_callback_with_state;
    decltype(&::zip_register_progress_callback_with_state) zip_register_progress_callback_with_state;
    decltype(&::zip_source_file) zip_source_file;
    decltype(&::zip_source_free) zip_source_free;
    decltype(&::zip_stat_index) zip_stat_index;
};

const LibZip &libzip()
{
    // Both statics live on after the first call, so the functions are resolved once. The
    // completeness test runs on each call instead: with a function missing, callers get the
    // ZipException again and do not reach a null pointer.
    static RuntimeLibrary library(LIBZIP_LIBRARY);
    static const LibZip api = [] {
        LibZip loaded{};
        library.resolve(loaded.zip_close, "zip_close");
        library.resolve(loaded.zip_delete, "zip_delete");
        library.resolve(loaded.zip_discard, "zip_discard");
        library.resolve(loaded.zip_error_clear, "zip_error_clear");
        library.resolve(loaded.zip_error_code_zip, "zip_error_code_zip");
        library.resolve(loaded.zip_error_fini, "zip_error_fini");
        library.resolve(loaded.zip_error_init_with_code, "zip_error_init_with_code");
        library.resolve(loaded.zip_error_code_system, "zip_error_code_system");
        library.resolve(loaded.zip_error_system_type, "zip_error_system_type");
        library.resolve(loaded.zip_fclose, "zip_fclose");
        library.resolve(loaded.zip_file_add, "zip_file_add");
        library.resolve(loaded.zip_file_set_encryption, "zip_file_set_encryption");
        library.resolve(loaded.zip_fopen_index_encrypted, "zip_fopen_index_encrypted");
        library.resolve(loaded.zip_fread, "zip_fread");
        library.resolve(loaded.zip_get_error, "zip_get_error");
        library.resolve(loaded.zip_get_name, "zip_get_name");
        library.resolve(loaded.zip_get_num_entries, "zip_get_num_entries");
        library.resolve(loaded.zip_name_locate, "zip_name_locate");
        library.resolve(loaded.zip_open, "zip_open");
        library.resolve(loaded.zip_register_cancel_callback_with_state, "zip_register_cancel_callback_with_state");
        library.resolve(loaded.zip_register_progress_callback_with_state, "zip_register_progress_callback_with_state");
        library.resolve(loaded.zip_source_file, "zip_source_file");
        library.resolve(loaded.zip_source_free, "zip_source_free");
        library.resolve(loaded.zip_stat_index, "zip_stat_index");
        return loaded;
    }();
    if (!library.isComplete())
        throw ZipException(library.failureMessage(QStringLiteral("a biblioteca de arquivos Zip")));
    return api;
}

// Why libzip failed, in Portuguese (its own texts are English).
QString zipReason(const zip_error_t *error)
{
    const int system = libzip().zip_error_code_system(error);
    // The system text is added when libzip marks the error as a system one and the number is not
    // 0. causa starts with ": " so that it fits between the message and its full stop; otherwise
    // it is empty and the message simply ends.
    const QString causa = libzip().zip_error_system_type(error) == ZIP_ET_SYS && system != 0
        ? QStringLiteral(": ") + SystemText::Translate(qt_error_string(system))
        : QString();
    switch (libzip().zip_error_code_zip(error)) {
    case ZIP_ER_NOENT:
        return QStringLiteral("arquivo não encontrado.");
    case ZIP_ER_EXISTS:
        return QStringLiteral("o arquivo já existe.");
    case ZIP_ER_NOZIP:
        return QStringLiteral("não é um arquivo Zip.");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
        return QStringLiteral("o arquivo Zip está danificado.");
    case ZIP_ER_MEMORY:
        return QStringLiteral("memória insuficiente.");
    case ZIP_ER_NOPASSWD:
        return QStringLiteral("o arquivo exige uma senha.");
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("senha incorreta.");
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("compactação ou criptografia não suportada.");
    case ZIP_ER_RDONLY:
        return QStringLiteral("o arquivo Zip só permite leitura.");
    case ZIP_ER_OPEN:
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("não foi possível abrir o arquivo") + causa + u'.';
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
        return QStringLiteral("erro de leitura") + causa + u'.';
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE:
        return QStringLiteral("erro de gravação") + causa + u'.';
    default:
        return QStringLiteral("erro no arquivo Zip (código %1)").arg(libzip().zip_error_code_zip(error)) + causa + u'.';
    }
}

} // namespace

// The small window shown while files are added or extracted.
class TProgressForm : public QDialog
{
public:
    explicit TProgressForm(TQNZip *zip)
        : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)
    {
        setWindowTitle(QGuiApplication::applicationDisplayName());
        setFixedSize(300, 100);
        m_label = new QLabel(QStringLiteral("wait ..."), this);
        m_label->setGeometry(10, 15, 280, 16);
        m_label->setAlignment(Qt::AlignCenter);
        m_bar = new QProgressBar(this);
        m_bar->setGeometry(10, 35, 280, 18);
        m_bar->setTextVisible(false);
        auto *button = new QPushButton(QStringLiteral("&Cancel"), this);
        button->setDefault(true);
        button->adjustSize();
        button->move((300 - button->width()) / 2, 60);
        // The button hides the form but does not delete it: m_progress still points to it until
        // showProgress(false) removes it. While it is merely hidden, showProgress(true) does not
        // bring it back.
        connect(button, &QPushButton::clicked, this, [this, zip] {
            zip->Cancel();
            hide();
        });
        // Centres the form by subtracting half its size: a window centred on (500, 400) puts the
        // 300 x 100 form at (351, 351). Without an active window of this program the screen serves
        // instead.
        if (QWidget *main = QApplication::activeWindow())
            move(main->geometry().center() - rect().center());
        else if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    void SetMax(int max) { m_bar->setMaximum(max); }
    // QProgressBar ignores a value above its maximum, so the position is capped. Extract can get
    // past the end when entries hold more bytes than the directory declares.
    void SetPos(int pos) { m_bar->setValue(std::min(pos, m_bar->maximum())); }
    void SetText(const QString &text) { m_label->setText(text); }

private:
    QLabel *m_label;
    QProgressBar *m_bar;
};

namespace {

// Values as a little-endian machine reads them: the end record starts on disk with the bytes 50 4B
// 05 06, a central header with 50 4B 01 02.
constexpr uint32_t EndSignature = 0x06054B50;
constexpr uint32_t CentralSignature = 0x02014B50;

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

ZipException notValid(const QString &name)
{
    return ZipException(quoted(name) + QStringLiteral("\nis not a valid Zip file."));
}

const QString MultiDiskRefusal = QStringLiteral(
    "Cannot Add, Delete or Extract from a multiple disk Zip file...\nMerge this Zip file onto the hard disk before "
    "retrying.");

uint32_t readU32(const char *p)
{
    uint32_t v;
    // Copied because p may be unaligned: ReadDirectory tries each byte position of the file's
    // tail. Four bytes must be readable at p.
    std::memcpy(&v, p, 4);
    return v;
}

bool hasWildcard(const QString &text)
{
    // Square brackets do not count, so Add takes a name such as a[1].txt literally unless it
    // searches subfolders.
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// Entry names compare with "/" and case-blind; a file pattern matches the
// whole name or the name's last part.
bool specMatches(const QStringList &specs, QString name)
{
    // An empty list selects each entry, which Extract uses to unpack the whole archive. Delete
    // does not get here with one, because refuseOperation(true) stops it first.
    if (specs.isEmpty())
        return true;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString base = name.section(QLatin1Char('/'), -1);
    for (QString spec : specs) {
        spec.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const auto re = QRegularExpression::fromWildcard(spec, Qt::CaseInsensitive,
                                                         QRegularExpression::UnanchoredWildcardConversion);
        const auto anchored = QRegularExpression(QRegularExpression::anchoredPattern(re.pattern()),
                                                 QRegularExpression::CaseInsensitiveOption);
        if (anchored.match(name).hasMatch() || anchored.match(base).hasMatch())
            return true;
    }
    return false;
}

// An entry name that would leave the target folder: absolute, a drive, "..".
bool leavesFolder(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        return true;
    if (name.size() >= 2 && name.at(1) == QLatin1Char(':'))
        return true;
    // Compares whole parts, so "a..b" passes, while "x/../y" is refused even though it would end
    // up inside the folder.
    const auto parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    return parts.contains(QStringLiteral(".."));
}

struct ArchiveCloser
{
    // Owns the open archive. Destruction discards it together with the changes not yet written, so
    // code that has closed or discarded the archive itself must set this to null first.
    zip_t *za = nullptr;
    ~ArchiveCloser()
    {
        if (za)
            libzip().zip_discard(za);
    }
};

} // namespace

TQNZip::TQNZip(QObject *owner)
    : QObject(owner)
{
}

TQNZip::~TQNZip() = default;

// The entry's UTF-8 flag wins. Otherwise m_oem, which ReadEntries takes from the first entry,
// chooses between code page 850 and Windows-1252.
QString TQNZip::decode(const QByteArray &bytes, bool utf8) const
{
    if (utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(m_oem ? "IBM850" : "windows-1252");
    return decoder.decode(bytes);
}

QByteArray TQNZip::encode(const QString &text) const
{
    QStringEncoder encoder(m_oem ? "IBM850" : "windows-1252");
    return encoder.encode(text);
}

int TQNZip::prompt(const QString &text, ZipPrompt::Icon icon, int buttons, ZipPrompt::Button defaultButton)
{
    const ZipPrompt request{ text, icon, buttons, defaultButton };
    // The handler, when set, replaces the message box entirely and its answer is returned as it
    // comes. buttons is a mask of ZipPrompt::Button bits, and the answer is expected to be one of
    // them.
    if (m_onPrompt)
        return m_onPrompt(request);
    // Without a QApplication no widget can be shown, so the default button answers. The defaults
    // therefore decide what an unattended run does: a file that is not older than its entry, for
    // example, is not overwritten.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return defaultButton;
    QMessageBox box(icon == ZipPrompt::Question    ? QMessageBox::Question
                        : icon == ZipPrompt::Error ? QMessageBox::Critical
                                                   : QMessageBox::Information,
                    QGuiApplication::applicationDisplayName(), text);
    const std::pair<ZipPrompt::Button, QMessageBox::StandardButton> map[]
        = { { ZipPrompt::Yes, QMessageBox::Yes },
            { ZipPrompt::No, QMessageBox::No },
            { ZipPrompt::Ok, QMessageBox::Ok },
            { ZipPrompt::Cancel, QMessageBox::Cancel } };
    for (const auto &[ours, theirs] : map) {
        if (buttons & ours)
            box.addButton(theirs);
        // Comes after addButton, since a standard button can become the default one only once the
        // box holds it.
        if (ours == defaultButton)
            box.setDefaultButton(theirs);
    }
    const int answer = box.exec();
    for (const auto &[ours, theirs] : map)
        if (answer == theirs)
            return ours;
    // An answer that is none of the four buttons counts as Cancel.
    return ZipPrompt::Cancel;
}

void TQNZip::setPassword(const QString &password)
{
    // Exactly 80 characters pass. The test comes before the assignment, so a refused password
    // leaves the previous one in force.
    if (password.size() > 80)
        throw ZipException(QStringLiteral("Passwords must be 80 characters or less."));
    m_password = password;
}

void TQNZip::writeEmptyArchive()
{
    QFile file(m_filename);
    // An empty Zip file is just the 22-byte end record and the archive comment. The record is
    // written as raw memory, so its layout must equal the one on disk, and its signature and
    // counts must come from the defaults of TEndOfCentralHeader because nothing here sets them.
    TEndOfCentralHeader end;
    const QByteArray comment = encode(m_eoch.ZipComment);
    end.ZipCommentLen = uint16_t(comment.size());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(&end), sizeof end) != qint64(sizeof end)
        || file.write(comment) != comment.size())
        throw ZipException(QStringLiteral("Unable to create \n") + quoted(m_filename));
}

void TQNZip::setFilename(const QString &name)
{
    // State of the previous archive goes first, the password included, so setPassword has to be
    // called after setFilename. Resetting m_eoch also means that a newly created archive gets no
    // comment.
    m_password.clear();
    m_oem = false;
    m_entries.clear();
    m_eoch = TEOCHInfo{};
    m_sfxSize = 0;
    m_filename = name;
    if (!name.isEmpty()) {
        // A name that does not exist yet is created on disk at once as an empty archive, so the
        // ReadDirectory below finds a file in both cases.
        if (!QFileInfo::exists(name))
            writeEmptyArchive();
        ReadDirectory();
    }
    emit OnContentsChanged();
}

void TQNZip::ReadDirectory()
{
    m_entries.clear();
    if (m_filename.isEmpty())
        return;
    QFile file(m_filename);
    if (!file.open(QIODevice::ReadOnly))
        throw notValid(m_filename);
    const qint64 size = file.size();

    qint64 found = -1;
    // Without an archive comment the end record is exactly the last 22 bytes, so that place is
    // tried before the search.
    if (size > 21) {
        file.seek(size - 22);
        if (readU32(file.read(4).constData()) == EndSignature)
            found = size - 22;
    }
    if (found < 0) {
        // Searches the tail backwards, so the signature nearest the end wins. In a file of 1000
        // bytes with a 10-byte comment the tail is the whole file, the hit comes at i = 968, and
        // found = 1000 - 1000 + 968. A file shorter than 22 bytes starts with a negative i and
        // falls through to notValid.
        const qint64 tailSize = std::min<qint64>(size, 65535);
        file.seek(size - tailSize);
        const QByteArray tail = file.read(tailSize);
        for (qint64 i = tail.size() - 22; i >= 0; --i) {
            if (readU32(tail.constData() + i) == EndSignature) {
                found = size - tailSize + i;
                break;
            }
        }
    }
    if (found < 0)
        throw notValid(m_filename);

    file.seek(found);
    if (file.read(reinterpret_cast<char *>(&m_eoch.eoch), 22) != 22)
        throw notValid(m_filename);
    m_eoch.EocOffset = found;
    // Disk numbers above 1000 make the file count as invalid, not as part of a multiple disk set.
    if (m_eoch.eoch.ThisDiskNo > 1000 || m_eoch.eoch.CentralDiskNo > 1000)
        throw notValid(m_filename);
    const QByteArray comment = file.read(m_eoch.eoch.ZipCommentLen);
    // A comment cut off by the end of the file is dropped as a whole and not shown in part.
    m_eoch.ZipComment = comment.size() == m_eoch.eoch.ZipCommentLen ? decode(comment) : QString();

    // A directory on another disk would need that floppy: treated as a cancelled prompt.
    if (m_eoch.eoch.TotalEntries == 0 || m_eoch.eoch.CentralDiskNo != m_eoch.eoch.ThisDiskNo)
        return;
    // ReadEntries throws without a text; the message is set here for all its failures. Clearing
    // the list keeps m_entries either complete or empty.
    try {
        ReadEntries(file);
    } catch (const ZipException &) {
        m_entries.clear();
        throw ZipException(QStringLiteral("Error reading CentralFileHeader."));
    }
}

void TQNZip::ReadEntries(QFile &file)
{
    const TEndOfCentralHeader &end = m_eoch.eoch;
    const bool multiDisk = end.ThisDiskNo != 0;
    const qint64 size = file.size();
    // The directory is located backwards from the end record because a program placed in front of
    // the archive shifts the stored offsets. With 1000 bytes in front of a 500-byte archive whose
    // directory has offset 378 and size 100, the end record lies at 1478, and 1478 - 100 = 1378 is
    // the real start.
    const qint64 position = multiDisk ? qint64(end.CentralOffset) : m_eoch.EocOffset - qint64(end.CentralSize);
    if (position < 0 || !file.seek(position))
        throw ZipException(QString());
    // Starts at the file size so that the minimum over the entries ends as the lowest local header
    // offset. If no entry gives a smaller one, m_sfxSize becomes 0.
    qint64 sfx = size;
    for (int i = 0; i < end.TotalEntries; ++i) {
        TFileInfo info;
        // The fixed 46 bytes are read straight into the structure, which must therefore match the
        // layout on disk. A wrong signature means that the previous lengths led to the wrong
        // place.
        if (file.read(reinterpret_cast<char *>(&info.cfh), 46) != 46 || info.cfh.HeaderSig != CentralSignature)
            throw ZipException(QString());
        if (i == 0) {
            // The first entry settles the code page for the whole archive, and it must do so
            // before that entry's own name is decoded below.
            const auto host = info.cfh.HostVersionNo;
            m_oem = host == 0 || host == 6 || (host == 11 && info.cfh.MadeByVersion == 50);
        }
        const QByteArray name = file.read(info.cfh.FileNameLength);
        info.ExtraField = file.read(info.cfh.ExtraFieldLength);
        const QByteArray comment = file.read(info.cfh.FileCommentLen);
        // Name, extra field and comment follow the fixed part in this order, and a short read of
        // one of them means that the directory is cut off.
        if (name.size() != info.cfh.FileNameLength || info.ExtraField.size() != info.cfh.ExtraFieldLength
            || comment.size() != info.cfh.FileCommentLen)
            throw ZipException(QString());
        const bool utf8 = info.cfh.Flag & 0x0800; // names written as UTF-8
        // m_entries holds names with backslashes, while the names libzip gives use "/".
        // specMatches turns both into "/", so a name from this list can be used as a file pattern.
        info.Filename = decode(name, utf8).replace(QLatin1Char('/'), QLatin1Char('\\'));
        info.FileComment = decode(comment, utf8);
        info.PasswordUsed = info.cfh.Flag & 1;
        sfx = std::min<qint64>(sfx, info.cfh.RelOffLocalHdr);
        m_entries.append(info);
    }
    if (multiDisk || sfx >= size)
        m_sfxSize = 0;
    else
        m_sfxSize = m_eoch.EocOffset + sfx - qint64(end.CentralOffset) - qint64(end.CentralSize);
}

TFileInfo TQNZip::GetFileInfo(int index) const
{
    // GetFileComment relies on this range check too.
    if (index < 0 || index >= m_entries.size())
        throw ZipException(QStringLiteral("Index range error"));
    return m_entries.at(index);
}

QString TQNZip::GetFileComment(int index) const
{
    return GetFileInfo(index).FileComment;
}

bool TQNZip::processEvents()
{
    // Lets the Cancel button work during long operations; other slots of the program may run here
    // as well. After a cancel no more events are handled, and the answer stays true until the next
    // operation resets m_cancel.
    if (!m_cancel)
        QCoreApplication::processEvents();
    return m_cancel;
}

void TQNZip::beginFile(const QString &name, qint64 size)
{
    m_currentFile = name;
    emit OnZEDBeginFileEvent(name, size, m_batchCount, m_totalBytes);
    if (m_progress)
        m_progress->SetText(name);
}

void TQNZip::showProgress(bool show)
{
    // Repeated calls with the same value do nothing, so callers may show and hide freely around
    // prompts, which this stay-on-top window could cover. The form exists only under a
    // QApplication.
    if (show && !m_progress && qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_progress = new TProgressForm(this);
        // Positions are fractions scaled to 65535, so half done is 32767; this keeps archives of
        // many gigabytes within the bar's int range.
        m_progress->SetMax(65535);
        m_progress->show();
        // Gives the new window a chance to be drawn before the long work starts.
        QCoreApplication::processEvents();
    } else if (!show && m_progress) {
        delete m_progress;
        m_progress = nullptr;
    }
}

// True means that the caller has to stop, and the user has already been told why. The pattern
// check is optional, so an operation may give an empty list a meaning of its own.
bool TQNZip::refuseOperation(bool needsSpecs)
{
    if (m_filename.isEmpty()) {
        prompt(QStringLiteral("A Zip file must be openned or created before\nAdding, Deleting or Extracting files."),
               ZipPrompt::Information, ZipPrompt::Ok, ZipPrompt::Ok);
        return true;
    }
    if (needsSpecs && m_fileSpecList.isEmpty()) {
        prompt(QStringLiteral("No files have been selected."), ZipPrompt::Information, ZipPrompt::Ok, ZipPrompt::Ok);
        return true;
    }
    if (isMultiDiskZip()) {
        prompt(MultiDiskRefusal, ZipPrompt::Information, ZipPrompt::Ok, ZipPrompt::Ok);
        return true;
    }
    return false;
}

int TQNZip::Add()
{
    const int count = zipOperation(true);
    // The base path holds for one Add that returns, so a caller sets it anew before the next one.
    m_addPath.clear();
    return count;
}

int TQNZip::Delete()
{
    return zipOperation(false);
}

// Runs in two phases: additions or deletions are first noted in the open archive, then zip_close
// carries them out. Leaving before that, by exception or with a count of 0, makes ArchiveCloser
// discard them, and the file stays as it was.
int TQNZip::zipOperation(bool adding)
{
    if (refuseOperation(true))
        return 0;
    m_cancel = false;
    m_bytesDone = m_totalBytes = 0;
    m_skipped = m_batchCount = 0;

    int error = 0;
    ArchiveCloser archive{ libzip().zip_open(QFile::encodeName(m_filename).constData(), 0, &error) };
    if (!archive.za) {
        zip_error_t ze;
        // There is no archive yet from which to ask the error, so one is built from the code. This
        // also picks up errno, so other calls should not come in between.
        libzip().zip_error_init_with_code(&ze, error);
        const QString message = zipReason(&ze);
        libzip().zip_error_fini(&ze);
        throw ZipException(quoted(m_filename) + QLatin1Char('\n') + message);
    }
    zip_t *za = archive.za;
    int count = 0;
    bool emptied = false;

    if (adding) {
        // The files the patterns name, with the names they take in the archive.
        const QString base = !m_addPath.isEmpty() && QFileInfo(m_addPath).isDir() ? QDir(m_addPath).absolutePath()
                                                                                  : QDir::currentPath();
        QList<std::pair<QString, QString>> files; // path, entry name
        for (QString spec : m_fileSpecList) {
            spec.replace(QLatin1Char('\\'), QLatin1Char('/'));
            const QString path = QDir::cleanPath(QDir(base).absoluteFilePath(spec));
            const QFileInfo specInfo(path);
            const QString folder = specInfo.absolutePath();
            const QString pattern = specInfo.fileName();
            QDir::Filters filters = QDir::Files;
            if (m_addOptions & aoHiddenFiles)
                filters |= QDir::Hidden;
            // Used for wildcards and for recursive searches, where even a plain name is looked for
            // in each subfolder. A plain name without recursion skips the iterator and is taken
            // directly, so a hidden file named in full needs no aoHiddenFiles.
            QDirIterator it(
                folder, hasWildcard(pattern) || (m_addOptions & aoRecursive) ? QStringList{ pattern } : QStringList{},
                filters, m_addOptions & aoRecursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
            QStringList found;
            if (!hasWildcard(pattern) && !(m_addOptions & aoRecursive)) {
                if (specInfo.isFile())
                    found << path;
            } else {
                while (it.hasNext())
                    found << it.next();
                // The iterator gives no particular order; sorting makes the order of new entries
                // predictable.
                found.sort();
            }
            for (const QString &file : found) {
                QString name;
                // For /home/u/docs/x/a.txt with base /home/u and folder /home/u/docs,
                // aoWithFullPath gives docs/x/a.txt, aoRecursive alone gives x/a.txt, and neither
                // gives a.txt. Outside the base, the full path loses its leading slash: /etc/a.txt
                // becomes etc/a.txt.
                if (m_addOptions & aoWithFullPath)
                    name = file.startsWith(base + QLatin1Char('/')) ? QDir(base).relativeFilePath(file) : file.mid(1);
                else if (m_addOptions & aoRecursive)
                    name = QDir(folder).relativeFilePath(file);
                else
                    name = QFileInfo(file).fileName();
                files.append({ file, name });
            }
        }
        // Count and total are settled before the first file, because beginFile reports both with
        // each one.
        m_batchCount = int(files.size());
        for (const auto &f : files)
            m_totalBytes += QFileInfo(f.first).size();

        showProgress(m_showProgressDialog);
        // libzip calls this during zip_close, where the data is compressed and written. A result
        // of 1 makes zip_close fail, and m_cancel then tells this apart from a real error.
        libzip().zip_register_cancel_callback_with_state(
            za, [](zip_t *, void *self) { return static_cast<TQNZip *>(self)->processEvents() ? 1 : 0; }, nullptr,
            this);
        // Called about once per percent. The byte count is derived from the fraction: 0.25 of 4000
        // bytes reports 1000 and moves the bar to 16383.
        libzip().zip_register_progress_callback_with_state(
            za, 0.01,
            [](zip_t *, double fraction, void *state) {
                auto *self = static_cast<TQNZip *>(state);
                self->m_bytesDone = qint64(fraction * double(self->m_totalBytes));
                emit self->OnZEDProgressEvent(self->m_currentFile, self->m_bytesDone, self->m_totalBytes);
                if (self->m_progress)
                    self->m_progress->SetPos(int(fraction * 65535));
            },
            nullptr, this);

        for (const auto &[path, name] : files) {
            const QFileInfo info(path);
            const QByteArray entryName = name.toUtf8();
            const zip_int64_t existing = libzip().zip_name_locate(za, entryName.constData(), ZIP_FL_NOCASE);
            bool take = true;
            // aoUpdate takes new files and those newer than their entry. aoFreshen alone takes
            // just the newer ones and passes over files the archive lacks. With both set, aoUpdate
            // prevails; with neither, each file found is taken.
            if (existing >= 0 && (m_addOptions & (aoUpdate | aoFreshen))) {
                zip_stat_t st;
                libzip().zip_stat_index(za, existing, 0, &st);
                // A file changed at second 11 and stored as 10 is not newer, since 11 > 10 + 1
                // fails; one changed at second 12 is.
                take = info.lastModified().toSecsSinceEpoch() > qint64(st.mtime) + 1; // DOS times: 2 s steps
            } else if (existing < 0 && (m_addOptions & aoFreshen) && !(m_addOptions & aoUpdate)) {
                take = false;
            }
            if (!take) {
                ++m_skipped;
                continue;
            }
            beginFile(path, info.size());
            // This notes the whole file, from 0 to its end (-1), but the contents are read during
            // zip_close, so the file has to stay in place until then.
            zip_source_t *source = libzip().zip_source_file(za, QFile::encodeName(path).constData(), 0, -1);
            const zip_int64_t index = source
                ? libzip().zip_file_add(za, entryName.constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS)
                : -1;
            // A successful zip_file_add takes over the source; after a failure it still belongs to
            // this code and must be freed. The progress form is removed by hand because nothing
            // else would do it once the exception leaves.
            if (index < 0) {
                if (source)
                    libzip().zip_source_free(source);
                showProgress(false);
                throw ZipException(quoted(m_filename) + QLatin1Char('\n') + zipReason(libzip().zip_get_error(za)));
            }
            // Extract converts its password with toLatin1 too. Both sides must stay alike, or
            // entries written here could not be opened there.
            if (!m_password.isEmpty())
                libzip().zip_file_set_encryption(za, zip_uint64_t(index), ZIP_EM_TRAD_PKWARE,
                                                 m_password.toLatin1().constData());
            ++count;
        }
    } else {
        const zip_int64_t total = libzip().zip_get_num_entries(za, 0);
        // zip_delete merely marks an entry, so the indexes after it do not shift and the loop can
        // go straight on.
        for (zip_int64_t i = 0; i < total; ++i) {
            const QString name = QString::fromUtf8(libzip().zip_get_name(za, zip_uint64_t(i), 0));
            if (specMatches(m_fileSpecList, name) && libzip().zip_delete(za, zip_uint64_t(i)) == 0)
                ++count;
        }
        m_batchCount = count;
        emptied = count == total; // deleted entries still count in zip_get_num_entries
    }

    // Sent before zip_close, so the archive on disk is still unchanged when handlers receive it.
    if (adding)
        emit OnZEDEndBatchEvent(m_skipped, m_batchCount, m_totalBytes);
    if (count > 0 && emptied) {
        // libzip would delete an archive left empty: keep the empty archive instead.
        libzip().zip_discard(za);
        // The archive is already discarded, and ArchiveCloser must not do it again.
        // writeEmptyArchive then truncates the file and puts the archive comment from m_eoch back.
        archive.za = nullptr;
        writeEmptyArchive();
    } else if (count > 0) {
        // After a failure the archive object stays valid: its error is read first, and
        // ArchiveCloser discards it on the way out. After a success libzip has freed it, hence the
        // null below.
        const int closed = libzip().zip_close(za);
        if (closed != 0) {
            const QString message = quoted(m_filename) + QLatin1Char('\n') + zipReason(libzip().zip_get_error(za));
            showProgress(false);
            m_fileSpecList.clear();
            if (m_cancel)
                return 0; // the archive is left as it was
            throw ZipException(message);
        }
        archive.za = nullptr;
    }
    showProgress(false);
    m_fileSpecList.clear();
    if (count > 0) {
        // Offsets and entries have changed on disk, and SetFileComment and setZipComment write at
        // positions taken from m_eoch, so the directory must be read again. With a count of 0
        // nothing was written, and no signal is sent.
        ReadDirectory();
        emit OnContentsChanged();
    }
    return count;
}

// Works in two passes: the first selects the entries and adds up their sizes, the second checks,
// opens, reads and saves them one at a time. The result counts the files saved, or the entries
// read through when testing.
int TQNZip::Extract()
{
    m_cancel = false;
    if (m_entries.isEmpty())
        return 0;
    if (isMultiDiskZip()) {
        prompt(MultiDiskRefusal, ZipPrompt::Information, ZipPrompt::Ok, ZipPrompt::Ok);
        return 0;
    }
    if (!m_extractPath.isEmpty() && !QFileInfo(m_extractPath).isDir()) {
        prompt(QStringLiteral("Unable to extract files to:\n") + quoted(m_extractPath)
                   + QStringLiteral("\nThis folder does not exist."),
               ZipPrompt::Information, ZipPrompt::Ok, ZipPrompt::Ok);
        return 0;
    }
    // Made absolute and normalised because the check on each destination below compares text
    // against this prefix.
    const QString target = QDir::cleanPath(
        QFileInfo(m_extractPath.isEmpty() ? QFileInfo(m_filename).absolutePath() : m_extractPath).absoluteFilePath());

    int error = 0;
    ArchiveCloser archive{ libzip().zip_open(QFile::encodeName(m_filename).constData(), ZIP_RDONLY, &error) };
    if (!archive.za)
        throw notValid(m_filename);
    zip_t *za = archive.za;

    struct Item
    {
        zip_uint64_t index;
        QString name;
        zip_stat_t stat;
    };
    QList<Item> items;
    m_totalBytes = m_bytesDone = m_extractedBytes = 0;
    m_skipped = m_extractErrors = 0;
    const zip_int64_t total = libzip().zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < total; ++i) {
        Item item{ zip_uint64_t(i),
                   QString::fromUtf8(libzip().zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS)),
                   {} };
        libzip().zip_stat_index(za, item.index, 0, &item.stat);
        // Folder entries are passed over. mkpath creates the folders that files need, so an empty
        // folder in the archive does not appear on disk.
        if (item.name.endsWith(QLatin1Char('/')) || !specMatches(m_fileSpecList, item.name))
            continue;
        m_totalBytes += qint64(item.stat.size);
        items.append(item);
    }
    m_batchCount = int(items.size());
    showProgress(m_showProgressDialog);

    // eoTest gives way to eoUpdate and eoFreshen. A test reads entries to the end, so passwords
    // and checksums are tried, but opens no output file.
    const bool testOnly = (m_extractOptions & eoTest) && !(m_extractOptions & (eoUpdate | eoFreshen));
    int count = 0;
    for (const Item &item : items) {
        if (processEvents())
            break;
        // A skipped entry counts once, and a second time among the errors when something went
        // wrong and not merely an option or a "No" left it out.
        const auto skip = [this](bool isError) {
            ++m_skipped;
            if (isError)
                ++m_extractErrors;
        };
        if (leavesFolder(item.name)) {
            skip(true);
            continue;
        }
        // Without eoWithPaths docs/a.txt becomes a.txt, so entries of the same name from different
        // folders meet at one destination and go through the overwrite rules below.
        const QString relative = m_extractOptions & eoWithPaths
            ? item.name
            : item.name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
        const QString dest = QDir::cleanPath(target + QLatin1Char('/') + relative);
        // The slash in the prefix matters: with the target /out, a path /out2/a must not match. An
        // empty last part, as in a name ending with a backslash, gives the target itself and is
        // refused here too.
        if (!dest.startsWith(target + QLatin1Char('/'))) {
            skip(true);
            continue;
        }
        beginFile(item.name, qint64(item.stat.size));

        const QFileInfo existing(dest);
        if (!testOnly && existing.exists()) {
            // Allows for the coarse Zip times: a file at second 100 is not older than an entry at
            // 101, but it is older than one at 102.
            const bool older = existing.lastModified().toSecsSinceEpoch() + 1 < qint64(item.stat.mtime);
            bool overwrite = true;
            // eoUpdate and eoFreshen decide by age without asking, even when eoAskOverwrite is
            // set. With none of the three, an existing file is replaced silently.
            if (m_extractOptions & (eoUpdate | eoFreshen)) {
                overwrite = older;
            } else if (m_extractOptions & eoAskOverwrite) {
                showProgress(false);
                const int answer = older
                    ? prompt(quoted(dest) + QStringLiteral(" is older than the zipped file.\nOverwrite this file? ..."),
                             ZipPrompt::Information, ZipPrompt::Yes | ZipPrompt::No | ZipPrompt::Cancel, ZipPrompt::Yes)
                    : prompt(quoted(dest)
                                 + QStringLiteral(" is the same age or newer than the zipped file.\nDo you really "
                                                  "want to overwrite this file? ..."),
                             ZipPrompt::Error, ZipPrompt::Yes | ZipPrompt::No | ZipPrompt::Cancel, ZipPrompt::No);
                if (answer == ZipPrompt::Cancel)
                    m_cancel = true;
                overwrite = answer == ZipPrompt::Yes;
                if (!m_cancel)
                    showProgress(m_showProgressDialog);
            }
            // Besides the answer to the prompt, a click on Cancel handled while the progress form
            // was being shown can have set this. Stopping here leaves the existing file untouched.
            if (m_cancel)
                break;
            if (!overwrite) {
                skip(false);
                continue;
            }
        } else if (!testOnly && (m_extractOptions & eoFreshen) && !(m_extractOptions & eoUpdate)) {
            // Reached when the file does not exist: eoFreshen alone replaces existing files and
            // creates none.
            skip(false);
            continue;
        }

        // Open and read, asking for the password while it is missing or wrong. Traditional
        // encryption checks the password with a single byte, so a wrong one may still open the
        // entry and only fail while reading: with a password given, that is asked again too.
        const bool encrypted
            = (item.stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && item.stat.encryption_method != ZIP_EM_NONE;
        const qint64 doneBefore = m_bytesDone;
        // A password typed below is kept in this local, so it serves one entry; the next starts
        // again from m_password.
        QString password = m_password;
        bool opened = false;
        bool tooLarge = false; // past the entry's cap or the batch's
        bool pastTotal = false;
        // Streamed to its file as it inflates; written only once whole and checked.
        std::unique_ptr<QSaveFile> out;
        // Keeps the last zip_fread result beyond the loop: 0 at the end of the entry, negative
        // after a read or checksum error, which the code after the loop turns into a question.
        zip_int64_t n = 0;
        // Entries that already declare too much are refused without being opened.
        if (qint64(item.stat.size) > m_maxEntrySize)
            tooLarge = true;
        for (; !tooLarge;) {
            zip_file_t *zf = libzip().zip_fopen_index_encrypted(
                za, item.index, 0, password.isEmpty() ? nullptr : password.toLatin1().constData());
            if (zf) {
                showProgress(m_showProgressDialog);
                bool writeFailed = false;
                if (!testOnly) {
                    QDir().mkpath(QFileInfo(dest).absolutePath());
                    out = std::make_unique<QSaveFile>(dest);
                    writeFailed = !out->open(QIODevice::WriteOnly);
                }
                qint64 entryBytes = 0;
                char buffer[32768];
                while (!writeFailed && (n = libzip().zip_fread(zf, buffer, sizeof buffer)) > 0) {
                    // The sizes the directory declares may lie: what inflates is counted.
                    entryBytes += n;
                    // m_extractedBytes holds the finished entries, to which the current one is
                    // added. Both caps are tested before the write, so the block that passes a cap
                    // does not reach the file.
                    pastTotal = m_extractedBytes + entryBytes > m_maxTotalSize;
                    if (entryBytes > m_maxEntrySize || pastTotal) {
                        tooLarge = true;
                        break;
                    }
                    if (out && out->write(buffer, n) != n)
                        writeFailed = true;
                    m_bytesDone += n;
                    emit OnZEDProgressEvent(item.name, n, m_totalBytes);
                    // The total can be 0 when the selected entries declare no bytes, and dividing
                    // by it must be avoided.
                    if (m_progress && m_totalBytes > 0)
                        m_progress->SetPos(int(double(m_bytesDone) * 65535.0 / double(m_totalBytes)));
                }
                libzip().zip_fclose(zf);
                // A write error leaves opened false, so the entry counts as an error further down
                // without a new password question; tooLarge has its own branch after the loop.
                if (writeFailed || tooLarge) {
                    out.reset(); // an uncommitted save file leaves nothing behind
                    break;
                }
                // Leaves the loop when the entry was read to its end, or when a read error cannot
                // be blamed on the password. m_extractedBytes grows here alone, so failed attempts
                // do not use up the total.
                if (n >= 0 || !encrypted || password.isEmpty()) {
                    opened = true;
                    m_extractedBytes += entryBytes;
                    break;
                }
                out.reset();
                // The next attempt reads the entry from its start, so the progress of the failed
                // one is taken back.
                m_bytesDone = doneBefore;
                n = 0;
            } else {
                const int code = libzip().zip_error_code_zip(libzip().zip_get_error(za));
                // Just a missing or wrong password leads to the question. Other errors, such as an
                // unsupported method, end the loop with opened still false.
                if (code != ZIP_ER_NOPASSWD && code != ZIP_ER_WRONGPASSWD)
                    break;
                // Cleared so that the next attempt is judged by its own error.
                libzip().zip_error_clear(za);
            }
            showProgress(false);
            const QString question = QStringLiteral("Password is invalid, please retry ...");
            std::optional<QString> answer;
            if (m_onPasswordQuery)
                answer = m_onPasswordQuery(question);
            else if (qobject_cast<QApplication *>(QCoreApplication::instance()))
                answer = QInputDialog::getText(nullptr, QGuiApplication::applicationDisplayName(), question,
                                               QLineEdit::Password);
            // A cancelled input gives an empty text and counts as no password, as does a run with
            // neither handler nor QApplication. In that last case prompt, unless it has a handler,
            // answers Yes, and the other entries go on.
            if (!answer || answer->isEmpty()) {
                if (prompt(
                        QStringLiteral("No password was entered so the file will not be extracted...\nDo you wish to "
                                       "continue extracting other files?"),
                        ZipPrompt::Question, ZipPrompt::Yes | ZipPrompt::No, ZipPrompt::Yes)
                    != ZipPrompt::Yes)
                    m_cancel = true;
                break;
            }
            password = *answer;
        }
        if (tooLarge) {
            showProgress(false);
            skip(true);
            m_bytesDone = doneBefore;
            // Rounds up to whole megabytes: exactly 5 MB shows 5, one byte more shows 6.
            const auto megabytes = [](qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); };
            // When both caps are passed, the total one prevails and ends the batch; the cap for
            // one file costs just this entry.
            if (pastTotal) {
                // Whatever follows would pass it too: the extraction stops here.
                prompt(QStringLiteral("Os arquivos passam do tamanho total permitido (%1 MB): %2 e os seguintes não "
                                      "foram extraídos.")
                           .arg(megabytes(m_maxTotalSize), quoted(item.name)),
                       ZipPrompt::Error, ZipPrompt::Ok, ZipPrompt::Ok);
                break;
            }
            prompt(QStringLiteral("%1 passa do tamanho permitido para um arquivo (%2 MB) e não foi extraído.")
                       .arg(quoted(item.name), megabytes(m_maxEntrySize)),
                   ZipPrompt::Error, ZipPrompt::Ok, ZipPrompt::Ok);
            showProgress(m_showProgressDialog);
            continue;
        }
        if (!m_cancel)
            showProgress(m_showProgressDialog);
        if (!opened) {
            skip(true);
            if (m_cancel)
                break;
            continue;
        }

        // Yes keeps what was read up to the error. With another answer, out is destroyed
        // uncommitted at the end of this round, and a file already at the destination keeps its
        // old contents.
        if (n < 0) {
            showProgress(false);
            const int answer = prompt(
                quoted(item.name) + QStringLiteral(" may be corrupted (CRC error).\nExtract this file anyway? ..."),
                ZipPrompt::Question, ZipPrompt::Yes | ZipPrompt::No | ZipPrompt::Cancel, ZipPrompt::No);
            if (answer == ZipPrompt::Cancel)
                m_cancel = true;
            if (answer != ZipPrompt::Yes) {
                skip(true);
                if (m_cancel)
                    break;
                continue;
            }
            showProgress(m_showProgressDialog);
        }
        if (out) {
            // QSaveFile has written to a temporary file so far; commit puts it in place of the
            // destination in one step.
            if (!out->commit()) {
                skip(true);
                continue;
            }
            // The time is set after commit, on the file now at the destination, since later
            // writing would change it again. A failure here is passed over, and the file still
            // counts as extracted.
            QFile written(dest);
            if (written.open(QIODevice::ReadWrite))
                written.setFileTime(QDateTime::fromSecsSinceEpoch(qint64(item.stat.mtime)),
                                    QFileDevice::FileModificationTime);
        }
        ++count;
    }
    emit OnZEDEndBatchEvent(m_skipped, m_batchCount, m_totalBytes);
    showProgress(false);
    // The patterns serve one run. The early returns at the top leave them in place.
    m_fileSpecList.clear();
    return count;
}

// Edits the central directory directly in the file, without libzip. Requests that do not apply,
// and a directory that cannot be followed, end in a silent return.
void TQNZip::SetFileComment(int index, const QString &comment)
{
    if (m_filename.isEmpty() || isMultiDiskZip() || index < 0 || index >= m_entries.size())
        return;
    QFile file(m_filename);
    if (!file.open(QIODevice::ReadWrite))
        return;
    // Counted back from the end record, as in ReadEntries, so that data in front of the archive
    // does not matter.
    qint64 position = m_eoch.EocOffset - qint64(m_eoch.eoch.CentralSize);
    TCentralFileHeader header;
    for (int i = 0;; ++i) {
        if (!file.seek(position) || file.read(reinterpret_cast<char *>(&header), 46) != 46
            || header.HeaderSig != CentralSignature)
            return;
        if (i == index)
            break;
        // Entries vary in length and have to be walked one by one: a 9-byte name, no extra field
        // and a 5-byte comment move on by 46 + 9 + 0 + 5 = 60. The loop leaves header filled with
        // the wanted entry, which the code below uses.
        position += 46 + header.FileNameLength + header.ExtraFieldLength + header.FileCommentLen;
    }
    m_entries[index].FileComment = comment;
    const QByteArray bytes = encode(comment);
    const qint64 commentAt = position + 46 + header.FileNameLength + header.ExtraFieldLength;
    // With an equal length the bytes are replaced in place and no position changes. Equal and
    // empty means that there is nothing to write, and no signal follows.
    if (bytes.size() == header.FileCommentLen) {
        if (bytes.isEmpty())
            return;
        file.seek(commentAt);
        file.write(bytes);
    } else {
        // With another length, whatever follows the old comment must move. It is read into memory
        // before the first write, which would otherwise overwrite it. From 5 to 8 bytes,
        // CentralSize and EocOffset both grow by 3; CentralOffset stays, since the directory still
        // starts at the same place.
        const qint64 difference = bytes.size() - header.FileCommentLen;
        file.seek(commentAt + header.FileCommentLen);
        const QByteArray rest = file.readAll();
        m_eoch.eoch.CentralSize = uint32_t(qint64(m_eoch.eoch.CentralSize) + difference);
        m_eoch.EocOffset += difference;
        // The end record lies in the kept bytes: patch its central size there.
        QByteArray kept = rest;
        // EocOffset already holds the new position, so the difference is taken off again. With the
        // old record at 1478 and the old comment ending at 1400, the record starts at 78 within
        // the kept bytes.
        const qint64 endInRest = m_eoch.EocOffset - difference - (commentAt + header.FileCommentLen);
        if (endInRest >= 0 && endInRest + 22 <= kept.size())
            std::memcpy(kept.data() + endInRest, &m_eoch.eoch, 22);
        // The old length was needed for the positions above, so the header changes only now; the
        // copy in m_entries has to follow it.
        header.FileCommentLen = uint16_t(bytes.size());
        m_entries[index].cfh.FileCommentLen = header.FileCommentLen;
        file.seek(position);
        file.write(reinterpret_cast<const char *>(&header), 46);
        // Passes over the name and the extra field, which stay as they are; the new comment and
        // the kept bytes then follow without a gap.
        file.seek(commentAt);
        file.write(bytes);
        file.write(kept);
        // A shorter comment moves the end of the file forward, and this cuts off the old bytes
        // left behind it.
        file.resize(file.pos());
    }
    emit OnContentsChanged();
}

void TQNZip::setZipComment(const QString &comment)
{
    // An unchanged comment causes neither a write nor a signal.
    if (m_filename.isEmpty() || isMultiDiskZip() || comment == m_eoch.ZipComment)
        return;
    m_eoch.ZipComment = comment;
    const QByteArray bytes = encode(comment);
    m_eoch.eoch.ZipCommentLen = uint16_t(bytes.size());
    QFile file(m_filename);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(m_eoch.EocOffset))
        return;
    if (file.write(reinterpret_cast<const char *>(&m_eoch.eoch), 22) == 22) {
        // The archive comment is the last thing in the file, so it can be written right after the
        // 22-byte record with nothing to move; resize removes the rest of a longer old one.
        file.write(bytes);
        file.resize(file.pos());
        emit OnContentsChanged();
    }
}

// Offers no splitting: false without an archive or a target, otherwise a ZipException.
// MergeArchiveTo answers in the same way, so callers of either must be ready for the exception.
bool TQNZip::SpanArchiveTo(const QString &target, qint64, qint64)
{
    if (m_filename.isEmpty() || target.isEmpty())
        return false;
    throw ZipException(QStringLiteral("Multiple disk Zip files can only be created on floppy disks."));
}

bool TQNZip::MergeArchiveTo(const QString &target)
{
    if (m_filename.isEmpty() || target.isEmpty())
        return false;
    throw ZipException(QStringLiteral("This is not a multiple disk Zip file."));
}
