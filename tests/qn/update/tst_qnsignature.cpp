/*
 * Checks what QNSignature::Verify accepts and refuses, and which key QNSignature::PublicKey hands
 * out. Signed files come from two places: TestSigningKey builds them in memory, and the release
 * tool writes them to disk when run as a separate process. Either way Verify reads an open device
 * and yields a version with an offset and size, which programOf uses to cut the program out of the
 * same bytes. The refusal rows mostly start from one good file and spoil a single thing.
 */
#include "qn/update/QNSignature.h"

#include "support/TestSigning.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes the file by value because QBuffer needs a non-const QByteArray to work on. The copy dies
// on return, which is harmless here: the tests use the release's offset and size on their own
// array.
std::optional<QNSignature::Release> verify(QByteArray signedFile, const QByteArray &publicKey)
{
    QBuffer buffer(&signedFile);
    buffer.open(QIODevice::ReadOnly);
    return QNSignature::Verify(buffer, publicKey);
}

// The program a verified release points at.
QByteArray programOf(const QByteArray &signedFile, const QNSignature::Release &release)
{
    return signedFile.mid(release.programOffset, release.programSize);
}

} // namespace

class tst_QNSignature : public QObject
{
    Q_OBJECT

private slots:
    void verifiesASignedRelease()
    {
        const TestSigningKey key;
        // The literal is split because a hex escape takes every hex digit that follows: in
        // "\x7fELF" the E would join the escape. QByteArrayLiteral takes its size from the array,
        // so the bytes after the NUL are kept and compared too.
        const QByteArray program = QByteArrayLiteral("\x7f"
                                                     "ELF program bytes\n\0with a NUL");
        const QByteArray signedFile = key.sign(program, "1.0.3.13");

        const std::optional<QNSignature::Release> release = verify(signedFile, key.publicKey());
        // QVERIFY leaves the test function on failure, so the dereferences below run only when
        // there is a release.
        QVERIFY(release);
        QCOMPARE(release->version.toString(), QStringLiteral("1.0.3.13"));
        QCOMPARE(programOf(signedFile, *release), program);
    }

    void refusesWhatDoesNotVerify_data()
    {
        QTest::addColumn<QByteArray>("signedFile");
        QTest::addColumn<QByteArray>("publicKey");

        const TestSigningKey key;
        const TestSigningKey otherKey;
        const QByteArray program = QByteArrayLiteral("the new client program");
        const QByteArray good = key.sign(program, "1.0.3.13");
        const QByteArray header = "TavimorRelease 1.0.3.13\n";

        QByteArray programByteChanged = good;
        // Skips the 24 header bytes and flips one bit of the program's fourth byte: the blank
        // after "the", 0x20, becomes 0x21. The length stays the same, so nothing but the content
        // can give the change away.
        programByteChanged[header.size() + 3] = char(programByteChanged[header.size() + 3] ^ 0x01);
        QByteArray signatureByteChanged = good;
        // The signature ends the file, so the last byte belongs to it.
        signatureByteChanged[good.size() - 1] = char(signatureByteChanged[good.size() - 1] ^ 0x80);
        QByteArray versionChanged = good;
        // The new header is as long as the old one, so program and signature keep their places and
        // only the version text differs.
        versionChanged.replace(0, header.size(), "TavimorRelease 1.0.3.14\n");
        // The layout before versions were signed: the program and the
        // signature of the program alone.
        const QByteArray unversioned = program + key.signMessage(program);

        QTest::newRow("program byte changed") << programByteChanged << key.publicKey();
        QTest::newRow("signature byte changed") << signatureByteChanged << key.publicKey();
        QTest::newRow("signed version changed") << versionChanged << key.publicKey();
        QTest::newRow("signature without a version") << unversioned << key.publicKey();
        QTest::newRow("unsigned program") << program << key.publicKey();
        QTest::newRow("other key") << good << otherKey.publicKey();
        // In this row and in "not a version" the signature is genuine, so the refusal has to come
        // from the content: an empty program, or a version of three numbers.
        QTest::newRow("no program") << key.sign("", "1.0.3.13") << key.publicKey();
        QTest::newRow("header only") << header << key.publicKey();
        QTest::newRow("not a version") << key.sign(program, "1.0.3") << key.publicKey();
        QTest::newRow("header without line break")
            << key.sign(program, "1.0.3.13" + QByteArray(80, ' ')) << key.publicKey();
        QTest::newRow("empty") << QByteArray() << key.publicKey();
        // One byte short of the 32 that a public key has.
        QTest::newRow("short key") << good << key.publicKey().left(31);
        QTest::newRow("no key") << good << QByteArray();
        QTest::newRow("extra byte after signature") << good + 'x' << key.publicKey();
    }
    void refusesWhatDoesNotVerify()
    {
        QFETCH(QByteArray, signedFile);
        QFETCH(QByteArray, publicKey);
        QVERIFY(!verify(signedFile, publicKey));
    }

    void publicKeySetting()
    {
        qunsetenv(QNSignature::PublicKeyVariable);
        QCOMPARE(QNSignature::PublicKey().size(), 32);

        const TestSigningKey key;
        // The added line break shows that the setting may end in one, as text read from a file or
        // command often does.
        qputenv(QNSignature::PublicKeyVariable, key.publicKeyBase64() + '\n');
        QCOMPARE(QNSignature::PublicKey(), key.publicKey());
        qunsetenv(QNSignature::PublicKeyVariable);
    }

    // The release tool's files verify with the key it prints and carry the
    // version it was given.
    void releaseToolRoundTrip()
    {
        QTemporaryDir folder;
        const QString privateKey = folder.filePath(QStringLiteral("release.pem"));
        const QString program = folder.filePath(QStringLiteral("program"));
        const QString signedFile = folder.filePath(QStringLiteral("program.signed"));
        const QByteArray bytes = QByteArrayLiteral("#!/bin/sh\necho new release\n");
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes out the buffered bytes; the tool, being another process, would otherwise
        // find an incomplete program.
        file.close();

        QVERIFY(runTool({ QStringLiteral("keygen"), privateKey }).has_value());
        const std::optional<QByteArray> publicKey = runTool({ QStringLiteral("pubkey"), privateKey });
        QVERIFY(publicKey);
        // A version of three numbers must make the tool fail. Running this before the valid call
        // means the file verified below comes from the second run.
        QVERIFY(!runTool({ QStringLiteral("sign"), privateKey, QStringLiteral("1.0.3"), program, signedFile }));
        QVERIFY(runTool({ QStringLiteral("sign"), privateKey, QStringLiteral("1.0.3.13"), program, signedFile }));

        QFile signedProgram(signedFile);
        QVERIFY(signedProgram.open(QIODevice::ReadOnly));
        // The key is printed as Base64 text, so it is trimmed and decoded to raw bytes before
        // Verify gets it.
        const std::optional<QNSignature::Release> release
            = QNSignature::Verify(signedProgram, QByteArray::fromBase64(publicKey->trimmed()));
        QVERIFY(release);
        QCOMPARE(release->version.toString(), QStringLiteral("1.0.3.13"));
        QCOMPARE(programOf(ProgramFile(signedFile), *release), bytes);
    }

private:
    // Gives an empty array when the file can't be opened, which then shows up as a failed
    // comparison in the caller.
    static QByteArray ProgramFile(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Runs the tool to its end and returns its standard output, or nullopt when it didn't start,
    // ran out of time, crashed or returned a non-zero code. An expected refusal therefore also
    // logs the tool's error text as a warning.
    static std::optional<QByteArray> runTool(const QStringList &arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral(SIGN_RELEASE), arguments);
        // The exit code means something only after a normal exit, so it is tested last.
        if (!tool.waitForFinished() || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            qWarning() << tool.readAllStandardError();
            return std::nullopt;
        }
        return tool.readAllStandardOutput();
    }
};

QTEST_GUILESS_MAIN(tst_QNSignature)
#include "tst_qnsignature.moc"
