#include "qn/dialogs/QNDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestQNDialogs : public QObject
{
    Q_OBJECT

private slots:
    void aboutIsFixed()
    {
        TQNBrowseFolderDialog dialog;
        dialog.setAbout(QStringLiteral("outro"));
        QCOMPARE(dialog.About(), QStringLiteral("QNDialogs 2.0"));
        QVERIFY(dialog.Caption.isEmpty());
        QVERIFY(dialog.FolderName().isEmpty());
    }

    void cancelKeepsThePreviousFolder()
    {
        TQNBrowseFolderDialog dialog;
        dialog.Caption = QStringLiteral("Selecione a pasta");
        QStringList captions;
        std::optional<QString> answer = QStringLiteral("/tmp/anexos");
        QNDialogs::ScopedFolderRunner runner([&](const QString &caption) {
            captions << caption;
            return answer;
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(dialog.FolderName(), QStringLiteral("/tmp/anexos"));
        answer.reset();
        QVERIFY(!dialog.Execute());
        QCOMPARE(dialog.FolderName(), QStringLiteral("/tmp/anexos"));
        QCOMPARE(captions, QStringList({ dialog.Caption, dialog.Caption }));
    }

    // The real dialog, answered by choosing a folder.
    void realDialogGivesTheChosenFolder()
    {
        QTemporaryDir dir;
        TQNBrowseFolderDialog dialog;
        dialog.Caption = QStringLiteral("Pasta");
        QTimer::singleShot(0, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *fd = qobject_cast<QFileDialog *>(w)) {
                    QCOMPARE(fd->windowTitle(), QStringLiteral("Pasta"));
                    fd->setDirectory(dir.path());
                    fd->selectFile(dir.path());
                    QMetaObject::invokeMethod(fd, "accept");
                }
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(QFileInfo(dialog.FolderName()).canonicalFilePath(), QFileInfo(dir.path()).canonicalFilePath());
    }
};

QTEST_MAIN(TestQNDialogs)
#include "tst_qndialogs.moc"
