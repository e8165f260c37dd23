#include "qn/update/QNInstall.h"

#include "platform/Exception.h"
#include "support/ProgramStub.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace ProgramStub;

class tst_QNInstall : public QObject
{
    Q_OBJECT

private slots:
    void replacesTheProgramExecutable()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("TavimorZorirOdedoza"));
        QVERIFY(WriteFile(target, "old program"));

        QNInstall::InstallProgram(target, "new program");

        QCOMPARE(Contents(target), QByteArray("new program"));
        QCOMPARE(Mode(target), Executable);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TavimorZorirOdedoza")});
    }

    // A target that cannot be replaced (here a folder, which stops root too)
    // raises and leaves nothing behind.
    void failureLeavesTheTargetAlone()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("TavimorZorirOdedoza"));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("TavimorZorirOdedoza")));

        QVERIFY_THROWS_EXCEPTION(Exception, QNInstall::InstallProgram(target, "new program"));

        QVERIFY(QFileInfo(target).isDir());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_QNInstall)
#include "tst_qninstall.moc"
