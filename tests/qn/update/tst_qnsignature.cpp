#include "qn/update/QNSignature.h"

#include "support/TestSigning.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class tst_QNSignature : public QObject
{
    Q_OBJECT

private slots:
    void verifiesASignedProgram()
    {
        const TestSigningKey key;
        const QByteArray program = QByteArrayLiteral("\x7f" "ELF program bytes");
        QCOMPARE(QNSignature::Verify(key.sign(program), key.publicKey()), program);
    }

    void refusesWhatDoesNotVerify_data()
    {
        QTest::addColumn<QByteArray>("signedFile");
        QTest::addColumn<QByteArray>("publicKey");

        const TestSigningKey key;
        const TestSigningKey otherKey;
        const QByteArray program = QByteArrayLiteral("the new client program");
        const QByteArray good = key.sign(program);

        QByteArray programByteChanged = good;
        programByteChanged[3] = char(programByteChanged[3] ^ 0x01);
        QByteArray signatureByteChanged = good;
        signatureByteChanged[good.size() - 1] = char(signatureByteChanged[good.size() - 1] ^ 0x80);

        QTest::newRow("program byte changed") << programByteChanged << key.publicKey();
        QTest::newRow("signature byte changed") << signatureByteChanged << key.publicKey();
        QTest::newRow("unsigned program") << program << key.publicKey();
        QTest::newRow("other key") << good << otherKey.publicKey();
        QTest::newRow("signature only") << good.right(QNSignature::SignatureSize) << key.publicKey();
        QTest::newRow("empty") << QByteArray() << key.publicKey();
        QTest::newRow("short key") << good << key.publicKey().left(31);
        QTest::newRow("no key") << good << QByteArray();
        QTest::newRow("extra byte after signature") << good + 'x' << key.publicKey();
    }
    void refusesWhatDoesNotVerify()
    {
        QFETCH(QByteArray, signedFile);
        QFETCH(QByteArray, publicKey);
        QVERIFY(!QNSignature::Verify(signedFile, publicKey));
    }

    void publicKeySetting()
    {
        qunsetenv(QNSignature::PublicKeyVariable);
        QCOMPARE(QNSignature::PublicKey().size(), 32);

        const TestSigningKey key;
        qputenv(QNSignature::PublicKeyVariable, key.publicKeyBase64() + '\n');
        QCOMPARE(QNSignature::PublicKey(), key.publicKey());
        qunsetenv(QNSignature::PublicKeyVariable);
    }

    // The release tool's files verify with the key it prints.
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
        file.close();

        QVERIFY(runTool({QStringLiteral("keygen"), privateKey}).has_value());
        const std::optional<QByteArray> publicKey = runTool({QStringLiteral("pubkey"), privateKey});
        QVERIFY(publicKey);
        QVERIFY(runTool({QStringLiteral("sign"), privateKey, program, signedFile}).has_value());

        QFile signedProgram(signedFile);
        QVERIFY(signedProgram.open(QIODevice::ReadOnly));
        QCOMPARE(QNSignature::Verify(signedProgram.readAll(), QByteArray::fromBase64(publicKey->trimmed())), bytes);
    }

private:
    static std::optional<QByteArray> runTool(const QStringList &arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral(SIGN_RELEASE), arguments);
        if (!tool.waitForFinished() || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            qWarning() << tool.readAllStandardError();
            return std::nullopt;
        }
        return tool.readAllStandardOutput();
    }
};

QTEST_GUILESS_MAIN(tst_QNSignature)
#include "tst_qnsignature.moc"
