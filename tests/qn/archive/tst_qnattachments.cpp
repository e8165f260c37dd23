#include "AttachmentTestTable.h"
#include "qn/archive/QNAttachments.h"
#include "qn/archive/QNFiledrag.h"

#include "platform/Exception.h"
#include "platform/core/Clock.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/ui/GridCardView.h"
#include "platform/ui/GridSelection.h"
#include "qn/dialogs/QNDialogs.h"
#include "qn/messagebox/QNMessageDlg.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace QNMessageDlg;

namespace {

// One plain colour over the whole picture, so that a single pixel is enough to recognise it later.
QImage solid(const QColor &color, int width = 32, int height = 32)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

class tst_QNAttachments : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again for each data row, so no rows, ticks
    // or recorded messages carry over.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        m_messages.clear();
        m_asked.clear();
        m_opened.clear();
        m_answer = mrYes;
        // An empty but present text: the prompt is confirmed with no password. Resetting the
        // optional instead means that the prompt was cancelled.
        m_typed = QString();
        m_table = attachmentTestTable();
        m_nextId = 1;
        // The table has no automatic key. Rows are numbered from 1 in the order they are added,
        // which keeps the cards distinct.
        m_table->addCallback(DataSetCallback::NewRecord,
                             [this](DataSet &set) { set.fieldByName(u"ID"_qs).setAsInteger(m_nextId++); });
        m_source = std::make_unique<DataSource>(m_table.get());
        m_frame = std::make_unique<TFQNAttachments>();
        m_frame->resize(560, 320);
        // The name is read when the frame asks for it, so a test may change m_login after init.
        m_frame->setOnGetLoggedUsername([this](QObject *sender, QString &name) {
            QCOMPARE(sender, m_frame.get());
            name = m_login;
        });
        // One table serves as both list and content here.
        m_frame->setDataSourceAttachment(m_source.get());
        m_frame->setDataSourceContent(m_source.get());
        m_frame->AttachmentsData->setAskPassword([this](const QString &caption) -> std::optional<QString> {
            m_asked << caption;
            return m_typed;
        });
        // Records the path instead of starting a program, so the tests can view attachments
        // without anything opening on the desktop.
        m_frame->AttachmentsData->setOpenFile([this](const QString &path) { m_opened << path; });
        // Stands in for the message boxes while it exists. A question with a Yes button gets
        // m_answer; a plain message is answered with OK.
        m_handler = std::make_unique<ScopedHandler>([this](const MessageRequest &r) {
            m_messages << r.text;
            return r.buttons & mbYes ? m_answer : int(mrOk);
        });
    }

    // Takes things down in the reverse order of init, so the frame goes before the source it
    // points to, and the source before its table. The folder stays until the next init replaces
    // it.
    void cleanup()
    {
        m_handler.reset();
        m_frame.reset();
        m_source.reset();
        m_table.reset();
    }

    // The file dialog opens among the user's documents, or at home when
    // there is no documents folder; never in the program's folder.
    void fileDialogOpensInTheUsersDocuments_data()
    {
        QTest::addColumn<bool>("documentsExist");
        QTest::newRow("documents folder") << true;
        QTest::newRow("no documents folder") << false;
    }

    // Points the home folder at the temporary one and compares where a new frame's dialog starts.
    void fileDialogOpensInTheUsersDocuments()
    {
        QFETCH(bool, documentsExist);
        const QByteArray home = qgetenv("HOME");
        const QByteArray config = qgetenv("XDG_CONFIG_HOME");
        // A failed check returns from the function at once; the guard puts the environment back
        // even then, so later tests do not run with the changed home.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", home);
            qputenv("XDG_CONFIG_HOME", config);
        });
        qputenv("HOME", QFile::encodeName(m_dir->path()));
        // A user-dirs.dirs file could name another documents folder. Without one, Qt falls back to
        // Documents under the home folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir->filePath(u"config"_qs))); // no user-dirs.dirs
        if (documentsExist)
            QVERIFY(QDir(m_dir->path()).mkdir(u"Documents"_qs));
        // A frame of its own, made after the environment is changed: the one from init was built
        // under the real home folder.
        TFQNAttachments frame;
        const QString expected = documentsExist ? m_dir->filePath(u"Documents"_qs) : m_dir->path();
        // Canonical paths, because the temporary folder may be reached through a symbolic link and
        // the two texts could then differ for the same place.
        QCOMPARE(QFileInfo(frame.OpenDialog1->directory().absolutePath()).canonicalFilePath(),
                 QFileInfo(expected).canonicalFilePath());
    }

    // Each row breaks one part of the setup and names the operation to try. The read-only rows
    // also lack a user source, which shows whether an operation returns before the configuration
    // check or after it.
    void configurationAndReadOnly_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("expected"); // the message raised; empty: nothing raised
        const QString noUser = QStringLiteral(
            "Informe o SecurityControlManager ou o evento (OnGetLoggedUsernameEvent) que retorna o usuário logado "
            "para que possa visualizar os anexos.");
        QTest::newRow("no user source") << "noUser"
                                        << "add" << noUser;
        QTest::newRow("no list source") << "noList"
                                        << "view"
                                        << "Informe o Datasource que contém os Anexos.";
        QTest::newRow("no content source") << "noContent"
                                           << "save"
                                           << "Informe o Datasource que contém o conteúdo do Anexo.";
        QTest::newRow("no tags field") << "noTags"
                                       << "remove"
                                       << "Informe o nome do campo que guarda as TAGS do Anexo.";
        // Adding, scanning and removing do nothing on a read-only frame. They return before the
        // check, so not even the missing user source is reported.
        QTest::newRow("read-only add") << "readOnly"
                                       << "add"
                                       << "";
        QTest::newRow("read-only scan") << "readOnly"
                                        << "scan"
                                        << "";
        QTest::newRow("read-only remove") << "readOnly"
                                          << "remove"
                                          << "";
        // Viewing and saving change nothing in the table, so they stay available in read-only mode
        // and go through the check as usual.
        QTest::newRow("read-only view still checks") << "readOnly"
                                                     << "view" << noUser;
        QTest::newRow("read-only save all still checks") << "readOnly"
                                                         << "saveAll" << noUser;
    }

    // Builds a complete frame first and then takes away the one thing the row names, so that the
    // message can only come from that.
    void configurationAndReadOnly()
    {
        QFETCH(QString, setup);
        QFETCH(QString, operation);
        QFETCH(QString, expected);
        TFQNAttachments frame;
        MemTable &table = *m_table;
        DataSource source(&table);
        frame.setDataSourceAttachment(&source);
        frame.setDataSourceContent(&source);
        frame.setOnGetLoggedUsername([](QObject *, QString &name) { name = QStringLiteral("ana"); });
        if (setup == u"noUser" || setup == u"readOnly")
            frame.setOnGetLoggedUsername({});
        if (setup == u"noList")
            frame.setDataSourceAttachment(nullptr);
        if (setup == u"noContent")
            frame.setDataSourceContent(nullptr);
        if (setup == u"noTags")
            frame.setFieldTAGS(QString());
        frame.setReadOnly(setup == u"readOnly");
        int dialogs = 0;
        // Counts the call and answers as if cancelled. The counter has to stay at zero: neither
        // the file dialog nor the folder dialog may open before the check has passed.
        frame.setFileDialogRunner([&](QFileDialog &) { return ++dialogs, false; });
        QNDialogs::ScopedFolderRunner folders([&](const QString &) { return ++dialogs, std::optional<QString>(); });
        QString raised;
        try {
            if (operation == u"add")
                frame.AddAttachment();
            else if (operation == u"scan")
                frame.ScanAttachment();
            else if (operation == u"remove")
                frame.RemoveAttachment();
            else if (operation == u"view")
                frame.ViewAttachment();
            else if (operation == u"save")
                frame.SaveAttachmentToFile();
            else
                frame.SaveAllAttachmentToFile();
        } catch (const Exception &e) {
            raised = e.message();
        }
        QCOMPARE(raised, expected);
        QCOMPARE(dialogs, 0);
        QVERIFY(m_messages.isEmpty());
        // Whatever the outcome, the table is still empty.
        QCOMPARE(table.recordCount(), 0);
    }

    // Three files are chosen in one go and one of them is of a refused kind. The other two must
    // still be attached, under a single password.
    void addingThroughTheDialogAsksOnePassword()
    {
        const QString text = write(u"notas.txt"_qs, "abc");
        const QString program = write(u"setup.exe"_qs, "MZ");
        const QString sheet = write(u"contas.ods"_qs, QByteArray(1000, 'x'));
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
        // Runs in place of the dialog and plays the user: it picks the files and returns true for
        // OK.
        m_frame->setFileDialogRunner([&](QFileDialog &dialog) {
            mode = dialog.fileMode();
            // Several names go into the dialog as one text, each in quotes, the way a user would
            // type them.
            dialog.selectFile(
                QStringLiteral("\"%1\" \"%2\" \"%3\"")
                    .arg(QFileInfo(text).fileName(), QFileInfo(program).fileName(), QFileInfo(sheet).fileName()));
            dialog.setDirectory(m_dir->path());
            return true;
        });
        m_frame->OpenDialog1->setDirectory(m_dir->path());
        m_typed = QStringLiteral("s3");
        m_login = QStringLiteral("ana");
        QSignalSpy posted(m_frame.get(), &TFQNAttachments::afterPostContent);
        m_frame->AddAttachment();
        QCOMPARE(mode, QFileDialog::ExistingFiles);
        // One prompt for the whole batch, with an empty caption, as no single attachment is meant.
        QCOMPARE(m_asked, QStringList{ QString() });
        // The program is reported by message and skipped; it neither stops the batch nor raises an
        // exception.
        QCOMPARE(m_messages, QStringList{ u"Não é possível anexar arquivos com a extensão .exe no sistema."_qs });
        // The signal comes once for each attached file, so the refused one does not count.
        QCOMPARE(posted.count(), 2);
        QCOMPARE(m_frame->GAttachmentsView->model()->rowCount(), 2);
        QCOMPARE(posted.first().first().value<QObject *>(), m_frame.get());
        QStringList names, passwords, owners;
        for (m_table->first(); !m_table->eof(); m_table->next()) {
            names << m_table->fieldByName(u"NOME_ARQUIVO"_qs).asString();
            passwords << m_table->fieldByName(u"SENHA"_qs).asString();
            owners << m_table->fieldByName(u"USUARIO_INCLUIU"_qs).asString();
        }
        QCOMPARE(names, (QStringList{ u"notas.txt"_qs, u"contas.ods"_qs }));
        // The one password typed is stored in both rows, along with the user who added them.
        QCOMPARE(passwords, (QStringList{ u"s3"_qs, u"s3"_qs }));
        QCOMPARE(owners, (QStringList{ u"ana"_qs, u"ana"_qs }));

        // Cancel in the password prompt attaches nothing.
        m_typed.reset();
        m_frame->AddAttachment(text);
        QCOMPARE(m_table->recordCount(), 2);
        // Without passwords nothing is asked.
        m_frame->setUsePassword(false);
        m_asked.clear();
        m_frame->AddAttachment(text);
        QVERIFY(m_asked.isEmpty());
        // The same file is attached a second time and gets its own row; an equal name is not
        // refused.
        QCOMPARE(m_table->recordCount(), 3);
        QCOMPARE(m_table->fieldByName(u"SENHA"_qs).asString(), QString());
    }

    // Draws the cards and looks at single pixels, since which picture a card shows cannot be read
    // from the table.
    void cardPictures()
    {
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        const QImage empty = m_frame->GAttachmentsView->viewport()->grab().toImage();
        // A picture of the same size filled with the colour of the corner. If the empty view
        // equals it, nothing was drawn and the notice for an empty list is missing.
        QImage blank(empty.size(), empty.format());
        blank.fill(empty.pixel(0, 0));
        QVERIFY(empty != blank); // "Sem anexo"
        m_frame->setUsePassword(false);
        m_frame->AddAttachment(QStringList{ picture(u"red.png"_qs, solid(Qt::red, 40, 20)), write(u"a.txt"_qs, "x") });
        m_frame->setUsePassword(true);
        m_typed = QStringLiteral("k");
        m_frame->AddAttachment(picture(u"blue.png"_qs, solid(Qt::blue)));
        int opened = 0;
        // Set after the files are added, so it counts only content opened from here on, when the
        // cards are drawn.
        m_frame->setOnOpenContentAttachment([&](QObject *, bool &) { ++opened; });
        QImage shot = m_frame->GAttachmentsView->viewport()->grab().toImage();
        // Takes the pixel in the middle of a card's picture cell: card margin, then the offset of
        // the cell, then 32 as half of its 64 pixels. The offsets follow the card layout and must
        // change with it.
        const auto pictureCentre = [&](int row) {
            const QRect item = m_frame->GAttachmentsView->visualRect(m_frame->GAttachmentsView->model()->index(row, 0));
            // The picture cell: 64 x 64 below the card's heading.
            return shot.pixelColor(item.left() + 4 + 7 + 32, item.top() + 4 + 26 + 32);
        };
        // The 40 x 20 picture is smaller than the cell and sits in its middle, so the centre pixel
        // is still red.
        QCOMPARE(pictureCentre(0), QColor(Qt::red)); // the picture itself
        QVERIFY(pictureCentre(1) != QColor(Qt::red)); // a text: the page
        QVERIFY(pictureCentre(2) != QColor(Qt::blue)); // protected: the padlock, never the picture
        // At least once, not an exact number, because a view may paint a card more than once.
        QVERIFY(opened >= 1);

        QCOMPARE(QNAttachments::ContentTypeIconIndex(u"PLANILHA"_qs), 2);
        QCOMPARE(QNAttachments::ContentTypeIconIndex(u"APRESENTACAO"_qs), 10);
        // A kind without an icon of its own gives -1, which a caller must handle before using it
        // as an index.
        QCOMPARE(QNAttachments::ContentTypeIconIndex(u"ZIP"_qs), -1);
        // 128 x 32 is halved to 64 x 16 and centred, so it fills rows 24 to 39 of the square. Row
        // 32 is green and row 10 is transparent.
        const QImage fitted = QNAttachments::FitPicture(solid(Qt::green, 128, 32), QSize(64, 64));
        QCOMPARE(fitted.pixelColor(32, 32), QColor(Qt::green));
        QCOMPARE(fitted.pixelColor(32, 10).alpha(), 0); // kept its proportions: 64 x 16, centred
        // 8 x 8 keeps its size and covers pixels 28 to 35 in both directions, so pixel 20, 20 lies
        // outside it and is transparent.
        const QImage small = QNAttachments::FitPicture(solid(Qt::green, 8, 8), QSize(64, 64));
        QCOMPARE(small.pixelColor(32, 32), QColor(Qt::green));
        QCOMPARE(small.pixelColor(20, 20).alpha(), 0); // never enlarged
    }

    // Removes ticked cards that do not lie side by side, first answering No and then Yes, and
    // afterwards removes with nothing ticked.
    void removingTheTickedCards()
    {
        m_frame->setUsePassword(false);
        m_frame->AddAttachment(
            QStringList{ write(u"1.txt"_qs, "1"), write(u"2.txt"_qs, "2"), write(u"3.txt"_qs, "3") });
        tick(0);
        tick(2);
        QSignalSpy removed(m_frame.get(), &TFQNAttachments::afterRemoveAttachment);
        m_answer = mrNo;
        // Answering No must leave both the rows and the ticks alone; the second call relies on the
        // ticks still being there.
        m_frame->RemoveAttachment();
        QCOMPARE(m_table->recordCount(), 3);
        m_answer = mrYes;
        m_frame->RemoveAttachment();
        QCOMPARE(m_messages.last(), u"Remover o(s) anexo(s) selecionado(s) ?"_qs);
        // One signal for the whole removal, not one for each card. The spy also covers the refused
        // call, which must send none.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(m_table->recordCount(), 1);
        m_table->first();
        QCOMPARE(m_table->fieldByName(u"NOME_ARQUIVO"_qs).asString(), u"2.txt"_qs);
        // Keys of deleted rows must leave the selection, or the next call would look for rows that
        // no longer exist instead of taking the focused card.
        QVERIFY(m_frame->GAttachmentsView->selection()->isEmpty());
        // Nothing ticked: the focused card goes.
        m_frame->RemoveAttachment();
        QCOMPARE(m_table->recordCount(), 0);
    }

    // Saves all attachments into a folder, then a single one, and then the same one again where
    // the file already exists.
    void savingAllIntoTheChosenFolder()
    {
        m_frame->setUsePassword(false);
        m_frame->AddAttachment(QStringList{ write(u"a.txt"_qs, "AAA"), write(u"b.csv"_qs, "1;2") });
        QTemporaryDir target;
        std::optional<QString> folder;
        // Captures the variable by reference, so each assignment to folder below changes the next
        // answer. While it is empty, the dialog counts as cancelled.
        QNDialogs::ScopedFolderRunner folders([&](const QString &) { return folder; });
        m_frame->SaveAllAttachmentToFile(); // the folder dialog cancelled
        QVERIFY(QDir(target.path()).isEmpty());
        folder = target.path();
        m_frame->SaveAllAttachmentToFile();
        QCOMPARE(read(target.filePath(u"a.txt"_qs)), QByteArray("AAA"));
        QCOMPARE(read(target.filePath(u"b.csv"_qs)), QByteArray("1;2"));
        // Saving all leaves both cards ticked. That is why the selection is cleared before the
        // single save, which would otherwise take the two of them.
        QCOMPARE(m_frame->GAttachmentsView->selection()->count(), 2);

        // Saving one: the focused card, with the question before replacing it.
        QTemporaryDir other;
        folder = other.path();
        m_frame->GAttachmentsView->selection()->clear();
        m_table->first();
        m_frame->SaveAttachmentToFile();
        // Only the focused card is written, although the table holds two.
        QCOMPARE(QDir(other.path()).entryList(QDir::Files), QStringList{ u"a.txt"_qs });
        m_answer = mrNo;
        // The file is there from the save before, so this time the frame has to ask before
        // replacing it.
        m_frame->SaveAttachmentToFile();
        QVERIFY(m_messages.last().startsWith(u"Já existe o arquivo a.txt na pasta "_qs));
    }

    // Clicks on the second card with the real mouse path and follows it to the opened file.
    void doubleClickViewsTheCard()
    {
        m_frame->setUsePassword(false);
        m_frame->AddAttachment(QStringList{ write(u"a.txt"_qs, "AAA"), write(u"b.txt"_qs, "BBB") });
        m_frame->show();
        // The cards need a visible, laid out window before their places can be asked for and
        // clicked.
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        GridCardView *view = m_frame->GAttachmentsView;
        const QRect second = view->visualRect(view->model()->index(1, 0));
        const QPoint at = second.center() + QPoint(0, 20);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(m_messages.last(), u"Visualizar o(s) Anexo(s) selecionado(s) ?"_qs);
        QCOMPARE(m_opened.size(), 1);
        // The opened file carries the attachment's own name and bytes, so the content was written
        // out from the table and the card under the pointer was the one used.
        QCOMPARE(QFileInfo(m_opened.first()).fileName(), u"b.txt"_qs);
        QCOMPARE(read(m_opened.first()), QByteArray("BBB"));
    }

    // A drag over the cards can be files or something else. Files belong to the file drop the host
    // connected to the frame; for the rest, the frame asks the host through an event.
    void droppedFilesReachTheHostsFileDrop()
    {
        m_frame->setUsePassword(false);
        TQNFileDrag fileDrag;
        fileDrag.setDropTarget(m_frame.get());
        // The frame does not attach dropped files by itself: the host receives the list and passes
        // it to AddAttachment.
        QObject::connect(&fileDrag, &TQNFileDrag::dropFiles,
                         [this](const QStringList &files, int, int) { m_frame->AddAttachment(files); });
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        QWidget *viewport = m_frame->GAttachmentsView->viewport();

        QMimeData files;
        files.setUrls(
            { QUrl::fromLocalFile(write(u"x.txt"_qs, "x")), QUrl::fromLocalFile(write(u"y.pdf"_qs, "%PDF")) });
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &files, Qt::LeftButton, {});
        // Sent to the viewport, the widget that lies under the pointer, while the drop target is
        // the frame around it. The cards must not swallow the drag.
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted()); // taken by the frame's file drop
        QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &files, Qt::LeftButton, {});
        QApplication::sendEvent(m_frame.get(), &drop);
        QCOMPARE(m_table->recordCount(), 2);

        // Anything else dragged over the cards asks the host.
        bool allow = false;
        int asked = 0;
        m_frame->setOnAllowEditByDragAndDrop([&](QObject *sender, bool &answer) {
            QCOMPARE(sender, m_frame.get());
            // The answer arrives as true, so a host that leaves it untouched permits the drag.
            QVERIFY(answer);
            ++asked;
            answer = allow;
        });
        // Text without file addresses, so the file drop does not claim it and the question goes to
        // the host.
        QMimeData card;
        card.setText(QStringLiteral("card"));
        QDragEnterEvent refused(QPoint(20, 20), Qt::MoveAction, &card, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &refused);
        QVERIFY(!refused.isAccepted());
        allow = true;
        QDragEnterEvent accepted(QPoint(20, 20), Qt::MoveAction, &card, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &accepted);
        QVERIFY(accepted.isAccepted());
        // One question for each of the two drags, refused and accepted.
        QCOMPARE(asked, 2);

        // Read-only: the drop is taken and nothing is attached.
        m_frame->setReadOnly(true);
        // The same drop event as before. The host still calls AddAttachment, which returns without
        // adding because the frame is read-only.
        QApplication::sendEvent(m_frame.get(), &drop);
        QCOMPARE(m_table->recordCount(), 2);
    }

    // Scans through SANE with the test's own configuration, so no real scanner is needed.
    void scanningAddsAPictureCard()
    {
        // Has to be set before the scan starts, because the SANE library looks for its
        // configuration when it is initialised.
        qputenv("SANE_CONFIG_DIR", QByteArray(TEST_SANE_CONFIG));
        // The file name is built from the current time. With the clock held at 14/12/2026 21:05:09
        // it must be DocDigitalizado14122026210509.png; the clock stays fixed for the life of this
        // object.
        const Clock::Fixed clock(QDateTime(QDate(2026, 12, 14), QTime(21, 5, 9)));
        m_login = QStringLiteral("bia");
        m_typed = QStringLiteral("p");
        m_frame->ScanAttachment();
        // A scan asks for its password just as added files do: once and with an empty caption.
        QCOMPARE(m_asked, QStringList{ QString() });
        QCOMPARE(m_table->recordCount(), 1);
        QCOMPARE(m_table->fieldByName(u"NOME_ARQUIVO"_qs).asString(), u"DocDigitalizado14122026210509.png"_qs);
        QCOMPARE(m_table->fieldByName(u"TP_CONTEUDO"_qs).asString(), u"IMAGEM"_qs);
        QCOMPARE(m_table->fieldByName(u"SENHA"_qs).asString(), u"p"_qs);
        // The name alone proves little, so the stored bytes are decoded to make sure they really
        // are a picture.
        QVERIFY(!QImage::fromData(m_table->fieldByName(u"CONTEUDO"_qs).asBytes()).isNull());
    }

    // Edits fields directly on the card: Return keeps the text and Escape drops it.
    void typingTheNameAndTagsInTheCard()
    {
        m_frame->setUsePassword(false);
        m_frame->AddAttachment(write(u"a.txt"_qs, "A"));
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        GridCardView *view = m_frame->GAttachmentsView;
        // The editor is found by its object name, so renaming it in the frame breaks this test.
        auto *editor = m_frame->findChild<QLineEdit *>(u"edCardField"_qs);
        QVERIFY(editor);
        view->setFocus();
        // F2 on the view opens the editor for the attachment's name, DS_ANEXO, as the value stored
        // below shows.
        QTest::keyClick(view, Qt::Key_F2);
        QVERIFY(editor->isVisible());
        QTest::keyClicks(editor, u"Contrato"_qs);
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->isVisible());
        QCOMPARE(m_table->fieldByName(u"DS_ANEXO"_qs).asString(), u"Contrato"_qs);

        QVERIFY(m_frame->EditCardField(u"TAGS"_qs));
        QTest::keyClicks(editor, u"fiscal"_qs);
        QTest::keyClick(editor, Qt::Key_Escape);
        // The typed text was never posted: Escape leaves the field as it was, here empty.
        QCOMPARE(m_table->fieldByName(u"TAGS"_qs).asString(), QString());
        // Returns false for a field that the card does not let the user edit, so the caller can
        // tell that no editor was opened.
        QVERIFY(!m_frame->EditCardField(u"NOME_ARQUIVO"_qs)); // not typed in the card
    }

private:
    // Creates a source file in the test's temporary folder and returns its full path, ready for
    // AddAttachment. An existing file of that name is overwritten.
    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir->filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    // Like write, but for pictures: always PNG, whatever the name says.
    QString picture(const QString &name, const QImage &image)
    {
        const QString path = m_dir->filePath(name);
        image.save(path, "PNG");
        return path;
    }

    // Reads a saved or opened file back whole, to compare its bytes with those that were attached.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Moves to the row counted from 0 and toggles its tick, so calling it twice for one row
    // unticks it. The row becomes the current record.
    void tick(int row)
    {
        m_table->first();
        m_table->moveBy(row);
        m_frame->GAttachmentsView->toggleCurrentRecord();
    }

    // Source files live here. Declared first, so it is destroyed last among these objects.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MemTable> m_table;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<TFQNAttachments> m_frame;
    std::unique_ptr<ScopedHandler> m_handler;
    // What the frame did, in order: message texts, captions of password prompts, and paths of
    // opened files.
    QStringList m_messages, m_asked, m_opened;
    // Answer to the password prompt; no value means cancelled.
    std::optional<QString> m_typed;
    // The logged user given to the frame. init does not reset it, so a test that checks the stored
    // user sets it first.
    QString m_login;
    // Answer to questions that have a Yes button; init sets it back to Yes.
    int m_answer = mrYes;
    int m_nextId = 1;
};

// Widgets, painting and mouse events need a full application, unlike in the rules test.
QTEST_MAIN(tst_QNAttachments)
#include "tst_qnattachments.moc"
