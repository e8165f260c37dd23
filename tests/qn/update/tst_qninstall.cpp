#include "qn/update/QNInstall.h"

#include "platform/Exception.h"
#include "support/ProgramStub.h"
#include "support/TestSigning.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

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
        QByteArray signedFile = m_key.sign("new program", "1.0.3.13");
        QBuffer buffer(&signedFile);
        QVERIFY(buffer.open(QIODevice::ReadOnly));

        QNInstall::InstallProgram(target, buffer, verified(buffer));

        QCOMPARE(Contents(target), QByteArray("new program"));
        QCOMPARE(Mode(target), Executable);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("TavimorZorirOdedoza")});
    }

    // Whatever fails, the target keeps the old program and nothing else is
    // left in the folder.
    void failureLeavesTheTargetAlone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");

        QTest::newRow("target is a folder") << "folder" << "Não foi possível instalar";
        QTest::newRow("file changed after its check") << "changed" << "alterado depois de verificado";
        QTest::newRow("disk full") << "full" << "disco cheio";
    }
    void failureLeavesTheTargetAlone()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QString target = folder.filePath(QStringLiteral("TavimorZorirOdedoza"));
        QByteArray signedFile = m_key.sign(QByteArray(256 * 1024, 'p'), "1.0.3.13");
        QBuffer buffer(&signedFile);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const QNSignature::Release release = verified(buffer);

        std::optional<SmallDisk> disk;
        if (how == QLatin1String("folder")) {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("TavimorZorirOdedoza")));
        } else if (how == QLatin1String("changed")) {
            QVERIFY(WriteFile(target, "old program"));
            signedFile[int(release.programOffset + 1000)] = 'q';
        } else {
            disk.emplace(folder.filePath(QStringLiteral("disk")));
            if (!disk->mounted)
                QSKIP("needs root to mount a small tmpfs");
            target = disk->path + QStringLiteral("/TavimorZorirOdedoza");
            QVERIFY(WriteFile(target, "old program"));
        }

        try {
            QNInstall::InstallProgram(target, buffer, release);
            QFAIL("installed");
        } catch (const Exception &error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }

        const QString targetFolder = QFileInfo(target).absolutePath();
        if (how == QLatin1String("folder")) {
            QVERIFY(QFileInfo(target).isDir());
            QCOMPARE(QDir(targetFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            QCOMPARE(Contents(target), QByteArray("old program"));
            QCOMPARE(QDir(targetFolder).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("TavimorZorirOdedoza")});
        }
    }

private:
    // A 64 KB tmpfs mounted for one test (root only).
    struct SmallDisk
    {
        explicit SmallDisk(QString folder)
            : path(std::move(folder))
        {
            mounted = geteuid() == 0 && QDir().mkpath(path)
                && QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                               QStringLiteral("-o"), QStringLiteral("size=64k"),
                                                               QStringLiteral("tmpfs"), path})
                    == 0;
        }
        ~SmallDisk()
        {
            if (mounted)
                QProcess::execute(QStringLiteral("umount"), {path});
        }
        QString path;
        bool mounted = false;
    };

    QNSignature::Release verified(QIODevice &signedFile) const
    {
        const std::optional<QNSignature::Release> release = QNSignature::Verify(signedFile, m_key.publicKey());
        if (!release)
            qFatal("test release does not verify");
        return *release;
    }

    const TestSigningKey m_key;
};

QTEST_GUILESS_MAIN(tst_QNInstall)
#include "tst_qninstall.moc"
