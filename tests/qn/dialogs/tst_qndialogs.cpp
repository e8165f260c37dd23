#include "qn/dialogs/QNDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class tst_QNDialogs : public QObject
{
    Q_OBJECT

private slots:
    void aboutIsFixed()
    {
        TQNBrowseFolderDialog dialog;
        // The setter accepts the text but leaves the property at its fixed value.
        dialog.setAbout(QStringLiteral("outro"));
        QCOMPARE(dialog.about(), QStringLiteral("QNDialogs 2.0"));
        QVERIFY(dialog.caption().isEmpty());
        QVERIFY(dialog.folderName().isEmpty());
    }

    void cancelKeepsThePreviousFolder()
    {
        TQNBrowseFolderDialog dialog;
        dialog.setCaption(QStringLiteral("Selecione a pasta"));
        QStringList captions;
        std::optional<QString> answer = QStringLiteral("/tmp/anexos");
        // The lambda holds the answer by reference, so resetting it below turns the same runner
        // into a cancelled dialog.
        QNDialogs::ScopedFolderRunner runner([&](const QString &caption) {
            captions << caption;
            return answer;
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(dialog.folderName(), QStringLiteral("/tmp/anexos"));
        answer.reset();
        QVERIFY(!dialog.Execute());
        QCOMPARE(dialog.folderName(), QStringLiteral("/tmp/anexos"));
        QCOMPARE(captions, QStringList({ dialog.caption(), dialog.caption() }));
    }

    // The real dialog, answered by choosing a folder.
    void realDialogGivesTheChosenFolder()
    {
        QTemporaryDir dir;
        TQNBrowseFolderDialog dialog;
        dialog.setCaption(QStringLiteral("Pasta"));
        // Execute() blocks until the dialog is answered, so the timer is set first and fires
        // inside the dialog's event loop.
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *fd = qobject_cast<QFileDialog *>(w)) {
                    QCOMPARE(fd->windowTitle(), QStringLiteral("Pasta"));
                    fd->setDirectory(dir.path());
                    fd->selectFile(dir.path());
                    // accept() is protected in QFileDialog; as a slot it can still be invoked by
                    // name.
                    QMetaObject::invokeMethod(fd, "accept");
                }
        });
        QVERIFY(dialog.Execute());
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        QCOMPARE(QFileInfo(dialog.folderName()).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    }
};

QTEST_MAIN(tst_QNDialogs)
#include "tst_qndialogs.moc"
