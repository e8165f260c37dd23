/*
 * Tests that a signed release is verified and then installed over a program file, either
 * completely or not at all. Releases are signed with a test key and read through a QIODevice, a
 * real file for the large one and a buffer for the rest. Verify yields the Release that
 * InstallProgram needs, so verification comes before each install. The checks then look at the
 * target's contents and mode, the files left in its folder, and the process's peak memory.
 */
#include "qn/update/QNInstall.h"

#include "platform/Exception.h"
#include "support/ProgramStub.h"
#include "support/TestSigning.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

using namespace ProgramStub;

class tst_QNInstall : public QObject
{
    Q_OBJECT

private slots:
    // First, while the process's peak memory is still low: a large release is
    // verified and installed from its file in pieces, never held whole.
    void largeReleaseInBoundedMemory()
    {
        constexpr qint64 MB = 1024 * 1024;
        QTemporaryDir folder;
        QFile signedFile(folder.filePath(QStringLiteral("release")));
        QVERIFY(signedFile.open(QIODevice::ReadWrite));
        const QByteArray header = "TavimorRelease 1.0.3.13\n";
        QCryptographicHash digest(QCryptographicHash::Sha512);
        signedFile.write(header);
        const QByteArray piece(MB, 'p');
        for (int i = 0; i < 300; ++i) {
            QVERIFY(signedFile.write(piece) == piece.size());
            digest.addData(piece);
        }
        // A release is the header line, the program and then a signature over the header plus the
        // program's SHA-512 digest. Hashing piece by piece lets the test sign 300 MB without
        // holding it.
        signedFile.write(m_key.signMessage(header + digest.result()));
        QVERIFY(signedFile.flush());
        const QString target = folder.filePath(QStringLiteral("TavimorZorirOdedoza"));
        // Taken after the release is written, so that building it does not count as growth.
        const qint64 before = peakMemory();

        const std::optional<QNSignature::Release> release = QNSignature::Verify(signedFile, m_key.publicKey());
        QVERIFY(release);
        QNInstall::InstallProgram(target, signedFile, *release);

        const qint64 growth = peakMemory() - before;
        QCOMPARE(QFileInfo(target).size(), 300 * MB);
        // The limit is a third of the program's size, so loading it whole would exceed it.
        QVERIFY2(growth < 100 * MB, qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(growth / MB)));
    }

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
        // Hidden files are listed too, so a leftover temporary file with a dot name would show up.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{ QStringLiteral("TavimorZorirOdedoza") });
    }

    // Whatever fails, the target keeps the old program and nothing else is
    // left in the folder.
    void failureLeavesTheTargetAlone_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");

        QTest::newRow("target is a folder") << "folder"
                                            << "Não foi possível instalar";
        QTest::newRow("file changed after its check") << "changed"
                                                      << "alterado depois de verificado";
        QTest::newRow("disk full") << "full"
                                   << "disco cheio";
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
        // Verified before anything is spoiled, so the failure has to come from the install step
        // itself.
        const QNSignature::Release release = verified(buffer);

        // Declared after the temporary folder and so destroyed before it: the disk is unmounted
        // before the folder is removed, also when the test returns early.
        std::optional<SmallDisk> disk;
        if (how == QLatin1String("folder")) {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("TavimorZorirOdedoza")));
        } else if (how == QLatin1String("changed")) {
            QVERIFY(WriteFile(target, "old program"));
            // Changes one byte inside the program. The buffer reads from this same array, so the
            // install sees the change.
            signedFile[int(release.programOffset + 1000)] = 'q';
        } else {
            // The program has 256 KB and the disk 64 KB, so writing it must run out of space.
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
            // Nothing but the folder standing in the target's place may exist, so no file is
            // expected at all.
            QCOMPARE(QDir(targetFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
        } else {
            QCOMPARE(Contents(target), QByteArray("old program"));
            QCOMPARE(QDir(targetFolder).entryList(QDir::Files | QDir::Hidden),
                     QStringList{ QStringLiteral("TavimorZorirOdedoza") });
        }
    }

private:
    // ru_maxrss is a high-water mark that never falls, so an earlier test with a high peak would
    // hide later growth. Linux gives it in kilobytes, hence the factor.
    static qint64 peakMemory()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return qint64(usage.ru_maxrss) * 1024;
    }

    // A 64 KB tmpfs mounted for one test (root only).
    struct SmallDisk
    {
        explicit SmallDisk(QString folder)
            : path(std::move(folder))
        {
            // The conditions stop at the first failure: without root neither the folder nor the
            // mount is attempted, and mounted stays false.
            mounted = geteuid() == 0 && QDir().mkpath(path)
                && QProcess::execute(QStringLiteral("mount"),
                                     { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=64k"), QStringLiteral("tmpfs"), path })
                    == 0;
        }
        ~SmallDisk()
        {
            // Unmounts only what this object mounted itself.
            if (mounted)
                QProcess::execute(QStringLiteral("umount"), { path });
        }
        QString path;
        bool mounted = false;
    };

    // Aborts the run when verification fails, since the release was signed with the matching key
    // and the tests depend on it.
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
