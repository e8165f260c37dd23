/*
 * Fills an edit with file names that come from a dialog, from dropped files or from code. The base
 * class reduces a drop to its local files and hands them one by one to ReceptFileDir, which writes
 * the text through setFileName; a confirmed dialog writes it directly. One QFileDialog lives as
 * long as the edit and itself holds the folder, history, title and default suffix, so these carry
 * over between openings. Kind and options reach it through applyFileMode, which must run after
 * either changes. m_dialogFiles collects names only while m_multipleDirs is set.
 */
#include "qn/controls/edits/QNFileEdit.h"

#include "qn/controls/edits/QNExitCheck.h"
#include "qn/utils/QNFileUtil.h"
#include "qn/utils/QNVCLUtils.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>

namespace QNFileEdit {

namespace {

// Holds the one runner shared by the file edits; it starts empty, which makes runDialog show the
// real dialog.
DialogRunner &currentRunner()
{
    static DialogRunner runner;
    return runner;
}

bool runDialog(QFileDialog &dialog)
{
    const DialogRunner &runner = currentRunner();
    return runner ? runner(dialog) : dialog.exec() == QDialog::Accepted;
}

} // namespace

QStringList NameFilters(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts.at(i), QString(parts.at(i + 1)).replace(u';', u' '));
    return filters;
}

// The runner replaced here is kept and put back by the destructor, so nested objects must end in
// the reverse order of their creation.
ScopedDialogRunner::ScopedDialogRunner(DialogRunner runner)
    : m_previous(std::exchange(currentRunner(), std::move(runner)))
{
}

ScopedDialogRunner::~ScopedDialogRunner()
{
    currentRunner() = std::move(m_previous);
}

} // namespace QNFileEdit

namespace {

// A yellow folder over a white page, 16 x 16; shared by every file edit.
const QImage &fileGlyph()
{
    // Drawn once, on the first call, and then handed out by reference.
    static const QImage glyph = [] {
        QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setBrush(QColor(255, 255, 160));
        painter.drawRect(1, 4, 13, 10);
        painter.drawRect(1, 2, 5, 2);
        painter.setBrush(QColor(224, 192, 64));
        painter.drawPolygon(QPolygon({ QPoint(1, 14), QPoint(4, 7), QPoint(15, 7), QPoint(14, 14) }));
        return image;
    }();
    return glyph;
}

// The folder of a name ("" for a bare name) and its file-name part.
QString folderOf(const QString &name)
{
    // The root keeps its slash: "/a.txt" gives "/", while "/tmp/a.txt" gives "/tmp". Only forward
    // slashes count as separators.
    const qsizetype slash = name.lastIndexOf(u'/');
    return slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : name.first(slash);
}

QString filePartOf(const QString &name)
{
    // Without a slash lastIndexOf gives -1, so the slice starts at 0 and the whole name is
    // returned.
    return name.sliced(name.lastIndexOf(u'/') + 1);
}

} // namespace

// --- TQNFileDirEdit

TQNFileDirEdit::TQNFileDirEdit(QWidget *parent)
    : TQNCustomComboEdit(parent)
{
    setGlyphKind(gkDefault);
}

// Qt delivers no drag events to a widget that does not accept drops, so the widget's own setting
// has to follow the flag that dragEnterEvent tests.
void TQNFileDirEdit::setAcceptFiles(bool accept)
{
    m_acceptFiles = accept;
    setAcceptDrops(accept);
}

void TQNFileDirEdit::DoBeforeDialog(QString &name, bool &action)
{
    if (m_onBeforeDialog)
        m_onBeforeDialog(this, name, action);
}

void TQNFileDirEdit::DoAfterDialog(QString &name, bool &action)
{
    if (m_onAfterDialog)
        m_onAfterDialog(this, name, action);
}

QImage TQNFileDirEdit::GetDefaultBitmap() const
{
    return fileGlyph();
}

void TQNFileDirEdit::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_acceptFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TQNFileDirEdit::dropEvent(QDropEvent *event)
{
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    event->acceptProposedAction();
    if (files.isEmpty())
        return;
    // Reached only with at least one local file: a drop of web links alone keeps the text and the
    // collected names.
    ClearFileList();
    for (const QString &file : std::as_const(files)) {
        ReceptFileDir(file);
        if (!m_multipleDirs)
            break;
    }
    // The handler runs once per drop, after the text and the list are complete.
    if (m_onDropFiles)
        m_onDropFiles(this);
}

// --- TQNFilenameEdit

TQNFilenameEdit::TQNFilenameEdit(QWidget *parent)
    : TQNFileDirEdit(parent)
    , m_dialog(std::make_unique<QFileDialog>())
{
    applyFileMode();
}

// Defined here, where QFileDialog is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
TQNFilenameEdit::~TQNFilenameEdit() = default;

QString TQNFilenameEdit::FileName() const
{
    const QString text = storedText();
    // An existing file is taken whole, so a path with blanks is not cut at the first one even when
    // it was typed without quotes.
    if (QFileInfo(text).isFile())
        return text;
    return QNVCLUtils::SplitCommandLine(text).program;
}

void TQNFilenameEdit::setFileName(const QString &name)
{
    if (!name.isEmpty()) {
        const QString program = QFileInfo(name).isFile() ? name : QNVCLUtils::SplitCommandLine(name).program;
        // The check comes before any change, so a refused name leaves both the text and the
        // collected files as they were. An empty name skips it and clears the edit.
        if (!QNFileUtil::ValidFileName(program))
            throw EComboEditError(QStringLiteral("Invalid file name - %1").arg(name));
    }
    const bool quote = name.contains(u' ') && !name.startsWith(u'"');
    setStoredText(quote ? u'"' + name + u'"' : name);
    ClearFileList();
}

void TQNFilenameEdit::setDialogKind(TQNFileDialogKind kind)
{
    m_dialogKind = kind;
    applyFileMode();
}

QString TQNFilenameEdit::defaultExt() const
{
    return m_dialog->defaultSuffix();
}

void TQNFilenameEdit::setDefaultExt(const QString &extension)
{
    m_dialog->setDefaultSuffix(extension);
}

void TQNFilenameEdit::setFilter(const QString &filter)
{
    m_filter = filter;
    m_dialog->setNameFilters(QNFileEdit::NameFilters(filter));
    // New filters replace the dialog's selection, so the remembered index is applied again.
    setFilterIndex(m_filterIndex);
}

void TQNFilenameEdit::setFilterIndex(int index)
{
    m_filterIndex = index;
    const QStringList filters = m_dialog->nameFilters();
    // An index outside the filters is remembered but selects nothing, so FilterIndex may be set
    // before Filter: 2 takes effect once setFilter brings two filters.
    if (index >= 1 && index <= filters.size())
        m_dialog->selectNameFilter(filters.at(index - 1));
}

QString TQNFilenameEdit::initialDir() const
{
    return m_dialog->directory().absolutePath();
}

void TQNFilenameEdit::setInitialDir(const QString &folder)
{
    m_dialog->setDirectory(folder);
}

QStringList TQNFilenameEdit::historyList() const
{
    return m_dialog->history();
}

void TQNFilenameEdit::setHistoryList(const QStringList &history)
{
    m_dialog->setHistory(history);
}

void TQNFilenameEdit::setDialogOptions(TOpenOptions options)
{
    if (options == m_options)
        return;
    m_options = options;
    m_multipleDirs = options.testFlag(ofAllowMultiSelect);
    applyFileMode();
    if (!m_multipleDirs)
        ClearFileList();
}

QString TQNFilenameEdit::dialogTitle() const
{
    return m_dialog->windowTitle();
}

void TQNFilenameEdit::setDialogTitle(const QString &title)
{
    m_dialog->setWindowTitle(title);
}

// Selecting several files wins over requiring an existing one, as ExistingFiles already demands
// that they exist. Both options count only for opening; saving accepts a new name.
void TQNFilenameEdit::applyFileMode()
{
    const bool open = m_dialogKind == dkOpen;
    m_dialog->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    if (open && m_options.testFlag(ofAllowMultiSelect))
        mode = QFileDialog::ExistingFiles;
    else if (open && m_options.testFlag(ofFileMustExist))
        mode = QFileDialog::ExistingFile;
    m_dialog->setFileMode(mode);
    // Qt's option is the negative one: without ofOverwritePrompt the dialog does not ask before
    // replacing a file.
    m_dialog->setOption(QFileDialog::DontConfirmOverwrite, !m_options.testFlag(ofOverwritePrompt));
}

// Opens the dialog on the name typed; a cancelled dialog leaves the text as it was.
void TQNFilenameEdit::ButtonClick()
{
    TQNFileDirEdit::ButtonClick();
    QString name = FileName();
    bool action = true;
    // The handler may replace the name, so the folder and file given to the dialog are worked out
    // only afterwards.
    DoBeforeDialog(name, action);
    if (!action)
        return;
    if (QNFileUtil::ValidFileName(name)) {
        const QString folder = folderOf(name);
        if (QNFileUtil::DirectoryExists(folder))
            setInitialDir(folder);
        const QString filePart = filePartOf(name);
        m_dialog->selectFile(QNFileUtil::ValidFileName(filePart) ? filePart : QString());
    }
    const bool confirmed = QNFileEdit::runDialog(*m_dialog);
    // The focus returns to the edit after a cancelled dialog too, hence before the test of the
    // answer.
    if (QNExitCheck::CanTakeFocus(*this))
        setFocus(Qt::OtherFocusReason);
    if (!confirmed)
        return;
    const QStringList chosen = m_dialog->selectedFiles();
    if (m_multipleDirs)
        m_dialogFiles = chosen;
    name = chosen.value(0);
    DoAfterDialog(name, action);
    if (!action)
        return;
    setStoredText(name);
    setModified(true);
    // The next opening starts from the folder of the file picked in the dialog, even if the
    // after-dialog handler changed the name.
    setInitialDir(folderOf(chosen.value(0)));
}

QString TQNFilenameEdit::GetLongName() const
{
    return QNFileUtil::LongFileName(FileName());
}

QString TQNFilenameEdit::GetShortName() const
{
    return QNFileUtil::ShortFileName(FileName());
}

void TQNFilenameEdit::ReceptFileDir(const QString &name)
{
    if (!m_multipleDirs) {
        setFileName(name);
        return;
    }
    // Only the first file of a drop goes into the text. setFileName empties the list, so the name
    // has to be appended after it, or the first file would be lost.
    if (m_dialogFiles.isEmpty())
        setFileName(name);
    m_dialogFiles << name;
}

void TQNFilenameEdit::ClearFileList()
{
    m_dialogFiles.clear();
}
