/*
 * Checks the file name edit: how it quotes and unquotes names, how it sets up and reads back the
 * file dialog, and how it takes dropped files and filter texts. No dialog comes up on screen in
 * the tests that click the button: a ScopedDialogRunner answers in its place, noting the folder
 * and file the dialog was opened with and either choosing a file or cancelling. init() gives each
 * test a new temporary folder with one existing file, whose path holds a blank so that quoting
 * matters.
 */
#include "qn/controls/edits/QNFileEdit.h"

#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// WriteOnly creates the file, empty. A failed QVERIFY returns from this helper and not from the
// test that called it, though the test is still marked as failed.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// What the dialog was opened with.
struct Opened
{
    QString directory;
    QString selected;
};

// Answers the dialog: records how it was opened and chooses `choose`
// (nothing: cancel).
QNFileEdit::DialogRunner answer(Opened &opened, const QString &choose)
{
    // `opened` is held by reference and `choose` by copy, so the Opened has to outlive the runner.
    // The tests declare it first for that reason.
    return [&opened, choose](QFileDialog &dialog) {
        opened.directory = dialog.directory().absolutePath();
        // value(0) gives an empty string when the dialog has no selected file, so reading it needs
        // no check of the list's size.
        opened.selected = QFileInfo(dialog.selectedFiles().value(0)).fileName();
        if (choose.isEmpty())
            return false;
        dialog.selectFile(choose);
        return true;
    };
}

void drop(QWidget &target, const QStringList &files)
{
    // The events keep a pointer to this local, which is enough because sendEvent() delivers them
    // before it returns.
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &enter);
    // sendEvent() would deliver the drop whatever became of the enter event, so its acceptance has
    // to be checked by hand.
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&target, &dropped);
}

} // namespace

class tst_QNFileEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void newEdit();
    void fileNameReadAndWritten();
    void invalidNameRaises();
    void dialogOpensOnTheTypedFile();
    void dialogOpensOnTheProgramOfACommandLine();
    void folderThatDoesNotExist();
    void cancelledDialogLeavesTheText();
    void afterDialogMayCancel();
    void droppedFiles();
    void filters();

private:
    // Replaced by init() before each test; assigning the new folder deletes the old one with its
    // files, so nothing passes from test to test.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_file;
};

void tst_QNFileEdit::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("my icons")));
    m_file = m_dir->filePath(QStringLiteral("my icons/app.ico"));
    touch(m_file);
}

void tst_QNFileEdit::newEdit()
{
    TQNFilenameEdit edit;
    QCOMPARE(edit.glyphKind(), gkDefault);
    QCOMPARE(edit.buttonWidth(), 22);
    QCOMPARE(edit.dialogKind(), dkOpen);
    QCOMPARE(edit.dialogOptions(), TOpenOptions(ofHideReadOnly));
    QVERIFY(!edit.acceptFiles());
    QVERIFY(!edit.acceptDrops());
}

void tst_QNFileEdit::fileNameReadAndWritten()
{
    TQNFilenameEdit edit;
    edit.setFileName(m_file);
    // The path contains "my icons", so the text gets quotes around it, and FileName() gives the
    // path back without them.
    QCOMPARE(edit.text(), u'"' + m_file + u'"');
    QCOMPARE(edit.FileName(), m_file);
    QCOMPARE(edit.LongName(), QStringLiteral("app.ico"));

    edit.setStoredText(m_file); // an existing file is its own name, blanks and all
    QCOMPARE(edit.FileName(), m_file);
    // A text that already has its quotes is stored as it is. FileName() takes what stands between
    // them, so "-x" is left out.
    edit.setFileName(QStringLiteral("\"/usr/bin/prog\" -x"));
    QCOMPARE(edit.text(), QStringLiteral("\"/usr/bin/prog\" -x"));
    QCOMPARE(edit.FileName(), QStringLiteral("/usr/bin/prog"));
    QVERIFY(edit.LongName().isEmpty());
}

void tst_QNFileEdit::invalidNameRaises()
{
    TQNFilenameEdit edit;
    edit.setStoredText(QStringLiteral("kept"));
    try {
        // The name must be refused before the text is touched: "kept" has to survive the
        // exception.
        edit.setFileName(QStringLiteral("a|b"));
        QFAIL("no error");
    } catch (const EComboEditError &error) {
        QCOMPARE(error.message(), QStringLiteral("Invalid file name - a|b"));
    }
    QCOMPARE(edit.text(), QStringLiteral("kept"));
}

void tst_QNFileEdit::dialogOpensOnTheTypedFile()
{
    Opened opened;
    const QString other = m_dir->filePath(QStringLiteral("other.ico"));
    touch(other);
    QNFileEdit::ScopedDialogRunner runner(answer(opened, other));
    TQNFilenameEdit edit;
    edit.setStoredText(m_file);
    edit.DoClick();
    // answer() notes the state before it chooses, so these are the dialog's opening folder and
    // file, "my icons" and app.ico, not those of `other`.
    QCOMPARE(opened.directory, QFileInfo(m_file).absolutePath());
    QCOMPARE(opened.selected, QStringLiteral("app.ico"));
    QCOMPARE(edit.text(), other);
    QVERIFY(edit.isModified());
    // The initial folder follows the chosen file: other.ico lies directly in the temporary folder,
    // not in "my icons".
    QCOMPARE(edit.initialDir(), m_dir->path());
}

void tst_QNFileEdit::dialogOpensOnTheProgramOfACommandLine()
{
    Opened opened;
    QNFileEdit::ScopedDialogRunner runner(answer(opened, QString()));
    TQNFilenameEdit edit;
    // The quotes mark where the program ends; the dialog must open on app.ico and ignore "--big".
    edit.setStoredText(u'"' + m_file + QStringLiteral("\" --big"));
    edit.DoClick();
    QCOMPARE(opened.directory, QFileInfo(m_file).absolutePath());
    QCOMPARE(opened.selected, QStringLiteral("app.ico"));
}

void tst_QNFileEdit::folderThatDoesNotExist()
{
    Opened opened;
    QNFileEdit::ScopedDialogRunner runner(answer(opened, QString()));
    TQNFilenameEdit edit;
    // The typed folder is missing, so the dialog falls back to this one but still proposes the
    // typed name, base.fdb.
    edit.setInitialDir(m_dir->path());
    edit.setStoredText(QStringLiteral("/no/such/folder/base.fdb"));
    edit.DoClick();
    QCOMPARE(opened.directory, m_dir->path());
    QCOMPARE(opened.selected, QStringLiteral("base.fdb"));
}

void tst_QNFileEdit::cancelledDialogLeavesTheText()
{
    Opened opened;
    QNFileEdit::ScopedDialogRunner runner(answer(opened, QString()));
    TQNFilenameEdit edit;
    const QString commandLine = u'"' + m_file + QStringLiteral("\" --big");
    edit.setStoredText(commandLine);
    // Stays 0 after a cancel: OnAfterDialog runs for an accepted dialog.
    int afterDialog = 0;
    edit.setOnAfterDialog([&](QObject *, QString &, bool &) { ++afterDialog; });
    edit.DoClick();
    QCOMPARE(edit.text(), commandLine);
    QVERIFY(!edit.isModified());
    QCOMPARE(afterDialog, 0);
}

void tst_QNFileEdit::afterDialogMayCancel()
{
    Opened opened;
    QNFileEdit::ScopedDialogRunner runner(answer(opened, m_file));
    TQNFilenameEdit edit;
    edit.setStoredText(QStringLiteral("before"));
    // The name given here goes into the dialog; the runner then chooses m_file, and that is what
    // OnAfterDialog must see instead of /tmp/x.ico.
    edit.setOnBeforeDialog([](QObject *, QString &name, bool &) { name = QStringLiteral("/tmp/x.ico"); });
    edit.setOnAfterDialog([&](QObject *sender, QString &name, bool &action) {
        QCOMPARE(sender, &edit);
        QCOMPARE(name, m_file);
        action = false;
    });
    edit.DoClick();
    QCOMPARE(edit.text(), QStringLiteral("before"));

    int dialogs = 0;
    // Takes over from `runner`, and is destroyed before it. The expression counts the call and
    // accepts the dialog at once, so a dialog that did run would show in the count.
    QNFileEdit::ScopedDialogRunner counting([&](QFileDialog &) { return ++dialogs > 0; });
    edit.setOnBeforeDialog([](QObject *, QString &, bool &action) { action = false; });
    edit.DoClick();
    QCOMPARE(dialogs, 0);
}

void tst_QNFileEdit::droppedFiles()
{
    // These files are never created: a drop takes the names without asking whether they exist.
    const QStringList files{ m_dir->filePath(QStringLiteral("a.txt")), m_dir->filePath(QStringLiteral("b.txt")),
                             m_dir->filePath(QStringLiteral("c.txt")) };
    TQNFilenameEdit edit;
    edit.setAcceptFiles(true);
    int drops = 0;
    edit.setOnDropFiles([&](QObject *sender) {
        QCOMPARE(sender, &edit);
        ++drops;
    });
    drop(edit, files);
    QCOMPARE(edit.FileName(), files.first());
    // Without ofAllowMultiSelect the first of the three files is taken and DialogFiles() stays
    // empty.
    QVERIFY(edit.DialogFiles().isEmpty());

    edit.setDialogOptions(ofHideReadOnly | ofAllowMultiSelect);
    // Dropped as c, b, a, so that a sorted list would not pass for one kept in the order of the
    // drop.
    drop(edit, { files.at(2), files.at(1), files.at(0) });
    QCOMPARE(edit.FileName(), files.at(2));
    QCOMPARE(edit.DialogFiles(), QStringList({ files.at(2), files.at(1), files.at(0) }));
    // One event for a whole drop: two drops of three files count 2, not 6.
    QCOMPARE(drops, 2);
    QCOMPARE(edit.Dialog().fileMode(), QFileDialog::ExistingFiles);
}

void tst_QNFileEdit::filters()
{
    // The filter text is made of pairs, description|masks, and the semicolons between masks become
    // blanks: "*.bmp;*.jpg" gives "(*.bmp *.jpg)".
    QCOMPARE(QNFileEdit::NameFilters(QStringLiteral("Icones|*.ico")), QStringList{ QStringLiteral("Icones (*.ico)") });
    QCOMPARE(QNFileEdit::NameFilters(QStringLiteral("Imagens|*.bmp;*.jpg|Todos|*.*")),
             QStringList({ QStringLiteral("Imagens (*.bmp *.jpg)"), QStringLiteral("Todos (*.*)") }));
    TQNFilenameEdit edit;
    edit.setFilter(QStringLiteral("Imagens|*.bmp;*.jpg|Todos|*.*"));
    edit.setFilterIndex(2);
    QCOMPARE(edit.Dialog().selectedNameFilter(), QStringLiteral("Todos (*.*)"));
    // Changed after Dialog() has already been used: the next call must show the new kind and still
    // have two filters, not four.
    edit.setDialogKind(dkSave);
    QCOMPARE(edit.Dialog().acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(edit.Dialog().nameFilters().size(), 2);
}

QTEST_MAIN(tst_QNFileEdit)
#include "tst_qnfileedit.moc"
