/*
 * Runs QNUpdateServer against a local HttpStub that answers with prepared replies and records the
 * requests it gets. A test sets the reply for a path, points a server object at the stub's
 * address, calls QueryVersion or Download, and then checks the result, the recorded requests or
 * the failure text. Failures arrive as Exception and are turned into strings by failureOf, so an
 * empty string means success. Environment variables and the default TLS configuration belong to
 * the whole process, so tests that change them put them back. The memory test has to stay first,
 * because peak memory never goes down.
 */
#include "qn/update/QNUpdateServer.h"

#include "platform/Exception.h"
#include "support/HttpStub.h"

#include <QBuffer>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <sys/resource.h>

using Reply = HttpStub::Reply;

namespace {

constexpr qint64 MB = 1024 * 1024;

// The highest resident memory the process has had so far, in bytes. Linux reports ru_maxrss in
// kilobytes, hence the factor 1024. It is a high-water mark: freeing memory doesn't lower it, so
// only growth between two readings tells anything.
qint64 peakMemory()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

// Runs the call and returns the message of the Exception it raised, or an empty string when it
// returned normally. Other exception types pass through.
QString failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.message();
    }
    return QString();
}

// For tests that need no access to the server object, such as its signals. The destination must
// already be open for writing.
QString download(const QUrl &url, QFileDevice &destination)
{
    QNUpdateServer server(url);
    return failureOf([&] { server.Download(QString::fromLatin1(QNUpdateServer::ClientProgramPath), destination); });
}

} // namespace

class tst_QNUpdateServer : public QObject
{
    Q_OBJECT

private slots:
    // First, while the process's peak memory is still low: huge replies are
    // read in pieces, refused past their limits and never held whole.
    void memoryStaysBounded_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("message"); // empty: the download succeeds

        Reply huge{ 200, "1.0.3.13", "text/html" };
        huge.generatedSize = 512 * MB;
        // The variants without a length exercise the other way to pass a limit: with no size
        // announced, the excess shows only while the body is being read. The expected messages
        // differ accordingly, "acima do limite" against "passa do limite".
        Reply hugeWithoutLength = huge;
        hugeWithoutLength.withoutLength = true;
        Reply overCap{ 200, "program" };
        overCap.generatedSize = 300 * MB;
        Reply overCapWithoutLength = overCap;
        overCapWithoutLength.withoutLength = true;
        Reply underCap{ 200, "program" };
        underCap.generatedSize = 200 * MB;

        const QByteArray version(QNUpdateServer::VersionPath);
        const QByteArray program(QNUpdateServer::ClientProgramPath);
        QTest::newRow("512 MB version reply") << version << huge << "acima do limite de 4096 bytes";
        QTest::newRow("512 MB version reply, no length")
            << version << hugeWithoutLength << "passa do limite de 4096 bytes";
        QTest::newRow("download over the cap") << program << overCap << "acima do limite de 262144000 bytes";
        QTest::newRow("download over the cap, no length") << program << overCapWithoutLength << "passa do limite";
        QTest::newRow("200 MB download") << program << underCap << QString();
    }
    void memoryStaysBounded()
    {
        QFETCH(QByteArray, path);
        QFETCH(Reply, reply);
        QFETCH(QString, message);
        // Sets the cap to 250 MB, that is 250 * 1048576 = 262144000 bytes, the number in the
        // expected message. The 300 MB replies lie above it and the 200 MB one below.
        qputenv(QNUpdateServer::MaxDownloadVariable, "250");
        HttpStub stub;
        stub.setReply(path, reply);
        QTemporaryFile destination;
        QVERIFY(destination.open());
        // Read after the stub and the destination exist, so that setting them up doesn't count as
        // growth.
        const qint64 before = peakMemory();

        QNUpdateServer server(stub.url());
        const QString failure = failureOf([&] {
            if (path == QNUpdateServer::VersionPath)
                server.QueryVersion();
            else
                server.Download(QString::fromLatin1(path), destination);
        });

        // Removed before the checks, since a failed check leaves the function at once and the
        // setting would reach the tests that follow.
        qunsetenv(QNUpdateServer::MaxDownloadVariable);
        // Any text contains the empty string, so contains() alone would let a success row pass
        // with an error. Comparing the two isEmpty() results closes that gap.
        QVERIFY2(failure.contains(message) && failure.isEmpty() == message.isEmpty(), qPrintable(failure));
        if (message.isEmpty())
            QCOMPARE(destination.size(), reply.generatedSize);
        // Even the smallest body, 200 MB, is twice the allowed growth, so holding a reply whole
        // would break the bound.
        const qint64 growth = peakMemory() - before;
        QVERIFY2(growth < 100 * MB, qPrintable(QStringLiteral("peak memory grew by %1 MB").arg(growth / MB)));
    }

    void versionQueryPostsTheForm()
    {
        HttpStub stub;
        // The reply ends in a line break, which must not end up in the parsed version.
        stub.setReply(QNUpdateServer::VersionPath, Reply{ 200, "1.0.3.13\r\n", "text/html" });
        QNUpdateServer server(stub.url());

        QCOMPARE(server.QueryVersion().toString(), QStringLiteral("1.0.3.13"));

        // One query must make exactly one request; the checks below then pin its method, path,
        // form body and headers.
        QCOMPARE(stub.requests().size(), 1);
        const HttpStub::Request &request = stub.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray(QNUpdateServer::VersionPath));
        QCOMPARE(request.body, QByteArray("id=1"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.headers.value("accept"), QByteArray("text/html, */*"));
    }

    // Failures are told in Portuguese, with the HTTP status the server sent.
    void versionQueryFailures_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("message");

        QTest::newRow("error page") << Reply{ 200, "<html><body>Erro</body></html>", "text/html" }
                                    << "não informou uma versão válida";
        QTest::newRow("empty body") << Reply{ 200, "", "text/html" } << "não informou uma versão válida";
        // The text is 8 + 5000 = 5008 bytes. Trimmed, it would be a valid version, so this shows
        // that the limit of 4096 applies to the raw reply.
        QTest::newRow("version past the reply limit")
            << Reply{ 200, "1.0.3.13" + QByteArray(5000, ' '), "text/html" } << "acima do limite de 4096 bytes";
        // The body of this reply and of the 500 one is a valid version on purpose: the status has
        // to decide, whatever the body says.
        QTest::newRow("not found") << Reply{ 404, "1.0.3.13", "text/html" }
                                   << "Falha na comunicação com o servidor de atualização <servidor>: o servidor "
                                      "respondeu com o código HTTP 404 (arquivo não encontrado).";
        QTest::newRow("server error") << Reply{ 500, "1.0.3.13", "text/html" }
                                      << "código HTTP 500 (erro interno do servidor)";
        // A status without a Portuguese explanation gives the bare number, with the full stop
        // right after it and no brackets.
        QTest::newRow("unusual status") << Reply{ 418, "", "text/html" }
                                        << "o servidor respondeu com o código HTTP 418.";
        // 204 is a success status in HTTP, yet it brings no version and must be reported as a
        // failure.
        QTest::newRow("no content") << Reply{ 204, "", "text/html" } << "código HTTP 204";
    }
    void versionQueryFailures()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, message);
        HttpStub stub;
        stub.setReply(QNUpdateServer::VersionPath, reply);
        // The stub's address is known only once it exists, so the data rows carry a placeholder
        // that is filled in here.
        message.replace(QStringLiteral("<servidor>"), stub.url().toString()); // the server named by its address
        QNUpdateServer server(stub.url());
        const QString failure = failureOf([&] { server.QueryVersion(); });
        QVERIFY2(failure.contains(message), qPrintable(failure));
        // "server replied" is part of Qt's own English error text, which must not leak into the
        // Portuguese message.
        QVERIFY2(!failure.contains(QLatin1String("server replied")), qPrintable(failure));
    }

    void unreachableServerRaises()
    {
        // Listening without a port number lets the system pick a free one. After close() nobody
        // listens there, so connecting to it is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QNUpdateServer server(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        const QString failure = failureOf([&] { server.QueryVersion(); });
        QCOMPARE(failure,
                 QStringLiteral("Falha na comunicação com o servidor de atualização http://127.0.0.1:%1: conexão "
                                "recusada pelo servidor.")
                     .arg(port));
    }

    void downloadReportsProgress()
    {
        const QByteArray program(200000, 'p');
        HttpStub stub;
        stub.setReply(QNUpdateServer::ClientProgramPath, Reply{ 200, program });
        QNUpdateServer server(stub.url());
        // The spy has to be attached before Download, as it records only signals sent after its
        // creation.
        QSignalSpy progress(&server, &QNUpdateServer::downloadProgress);
        QTemporaryFile destination;
        QVERIFY(destination.open());

        server.Download(QString::fromLatin1(QNUpdateServer::ClientProgramPath), destination);

        // Writing left the position at the end of the file; without going back, readAll() would
        // return nothing.
        QVERIFY(destination.seek(0));
        QCOMPARE(destination.readAll(), program);
        QCOMPARE(stub.requests().first().method, QByteArray("GET"));
        QVERIFY(!progress.isEmpty());
        // The last signal must report the download as complete: received and total both equal
        // 200000.
        QCOMPARE(progress.last().at(0).toLongLong(), program.size());
        QCOMPARE(progress.last().at(1).toLongLong(), program.size());
    }

    // A redirect is followed: only the final reply is written.
    void downloadFollowsARedirect()
    {
        HttpStub stub;
        Reply moved{ 302, "moved", "text/html" };
        // The target is a bare path, so the client has to resolve it against the address it asked
        // first.
        moved.location = QNUpdateServer::SupportProgramPath;
        stub.setReply(QNUpdateServer::ClientProgramPath, moved);
        stub.setReply(QNUpdateServer::SupportProgramPath, Reply{ 200, "the program" });
        QTemporaryFile destination;
        QVERIFY(destination.open());

        QCOMPARE(download(stub.url(), destination), QString());

        QVERIFY(destination.seek(0));
        QCOMPARE(destination.readAll(), QByteArray("the program"));
        // One request for the moved path and one for its target.
        QCOMPARE(stub.requests().size(), 2);
    }

    void downloadFailures_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("destination"); // empty: a temporary file
        QTest::addColumn<QString>("message");

        QTest::newRow("not found") << Reply{ 404, "<html>Not Found</html>", "text/html" } << QString()
                                   << "código HTTP 404 (arquivo não encontrado)";
        QTest::newRow("cut short") << Reply{ 200, QByteArray(1000, 'p'), "application/octet-stream", 5000 } << QString()
                                   << "Falha na comunicação com o servidor de atualização";
        // /dev/full is a Linux device on which every write fails for lack of space, so a full disk
        // is tested without filling one. The message names the folder of the destination, here
        // "/dev".
        QTest::newRow("disk full") << Reply{ 200, QByteArray(100000, 'p') } << "/dev/full"
                                   << "Disco cheio: não há espaço livre na pasta \"/dev\" para receber o download.";
    }
    void downloadFailures()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, destination);
        QFETCH(QString, message);
        HttpStub stub;
        stub.setReply(QNUpdateServer::ClientProgramPath, reply);
        QTemporaryFile temporary;
        QFile device(destination);
        // Both objects exist in every row, but only the one chosen here is opened and written.
        QFileDevice &file = destination.isEmpty() ? static_cast<QFileDevice &>(temporary) : device;
        QVERIFY(destination.isEmpty() ? temporary.open() : device.open(QIODevice::WriteOnly));

        const QString failure = download(stub.url(), file);
        QVERIFY2(failure.contains(message), qPrintable(failure));
    }

    // An https address is reached over TLS, and only a server whose
    // certificate is trusted and names the host is accepted.
    void https_data()
    {
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("message");

        QTest::newRow("certificate not trusted") << false << "falha na conexão segura";
        QTest::newRow("certificate trusted") << true << QString();
    }
    // Makes a throwaway certificate, serves the version over TLS with it, and queries once with
    // the certificate unknown and once with it added to the trusted authorities.
    void https()
    {
        QFETCH(bool, trusted);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString key = folder.filePath(QStringLiteral("key.pem"));
        const QString certificate = folder.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.setStandardErrorFile(QProcess::nullDevice());
        // The certificate is self-signed, so it can serve as its own authority. The address stands
        // in subjectAltName because the client compares the host with it, and -nodes leaves the
        // key unencrypted so that QSslKey can read it without a passphrase.
        openssl.start(QStringLiteral("openssl"),
                      { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                        QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                        QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
                        QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                        QStringLiteral("subjectAltName=IP:127.0.0.1") });
        QVERIFY(openssl.waitForFinished());
        QCOMPARE(openssl.exitCode(), 0);
        const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificate);
        QCOMPARE(certificates.size(), 1);
        QFile keyFile(key);
        QVERIFY(keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificates.first());
        // The algorithm has to match the "ec" key requested from openssl, or the key would load as
        // null.
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
        HttpStub stub(tls);
        stub.setReply(QNUpdateServer::VersionPath, Reply{ 200, "1.0.3.13", "text/html" });
        QCOMPARE(stub.url().scheme(), QStringLiteral("https"));

        // Kept so that the trust added below can be undone. The default configuration applies to
        // the whole process, and later connections would go on accepting the test certificate.
        const QSslConfiguration defaults = QSslConfiguration::defaultConfiguration();
        if (trusted) {
            QSslConfiguration withTestAuthority = defaults;
            withTestAuthority.addCaCertificate(certificates.first());
            QSslConfiguration::setDefaultConfiguration(withTestAuthority);
        }
        QNUpdateServer server(stub.url());
        QString version;
        const QString failure = failureOf([&] { version = server.QueryVersion().toString(); });
        // Restored before the first check, because a failing one returns from the function.
        QSslConfiguration::setDefaultConfiguration(defaults);

        QVERIFY2(failure.contains(message) && failure.isEmpty() == message.isEmpty(), qPrintable(failure));
        // Without trust the handshake fails before any HTTP is sent, so the stub must have
        // recorded nothing.
        QCOMPARE(stub.requests().size(), trusted ? 1 : 0);
        if (trusted)
            QCOMPARE(version, QStringLiteral("1.0.3.13"));
    }

    void settings()
    {
        // An address without a scheme is taken as http, while one that names https keeps it.
        qputenv(QNUpdateServer::ServerVariable, "127.0.0.1:8123");
        QCOMPARE(QNUpdateServer::ConfiguredUrl(), QUrl(QStringLiteral("http://127.0.0.1:8123")));
        qputenv(QNUpdateServer::ServerVariable, "https://updates.example.com");
        QCOMPARE(QNUpdateServer::ConfiguredUrl(), QUrl(QStringLiteral("https://updates.example.com")));
        qunsetenv(QNUpdateServer::ServerVariable);
        QCOMPARE(QNUpdateServer::ConfiguredUrl().scheme(), QStringLiteral("http"));

        QCOMPARE(QNUpdateServer::MaxDownloadSize(), 512 * MB);
        qputenv(QNUpdateServer::MaxDownloadVariable, "64");
        QCOMPARE(QNUpdateServer::MaxDownloadSize(), 64 * MB);
        // A blank value counts as no value and gives the default of 512 MB.
        qputenv(QNUpdateServer::MaxDownloadVariable, " ");
        QCOMPARE(QNUpdateServer::MaxDownloadSize(), 512 * MB);
        // Refused as a limit is, never taken silently for the default.
        for (const char *unusable : { "0", "-5", "abc", "1048577" }) {
            qputenv(QNUpdateServer::MaxDownloadVariable, unusable);
            QCOMPARE(failureOf([] { QNUpdateServer::MaxDownloadSize(); }),
                     QStringLiteral("TAVIMOR_UPDATE_MAX_DOWNLOAD_MB=\"%1\" não é um número de megabytes entre 1 e "
                                    "1048576: corrija ou remova a variável (sem ela o limite é de 512 MB).")
                         .arg(QLatin1String(unusable)));
        }
        // A download under such a setting asks nothing of the server.
        HttpStub stub;
        // The variable still holds "1048577" from the last pass of the loop, which is the unusable
        // setting this download meets. It is removed only after these checks.
        stub.setReply(QNUpdateServer::ClientProgramPath, Reply{ 200, "program" });
        QTemporaryFile destination;
        QVERIFY(destination.open());
        QVERIFY(download(stub.url(), destination).startsWith(QStringLiteral("TAVIMOR_UPDATE_MAX_DOWNLOAD_MB=")));
        QVERIFY(stub.requests().isEmpty());
        qunsetenv(QNUpdateServer::MaxDownloadVariable);
    }
};

QTEST_GUILESS_MAIN(tst_QNUpdateServer)
#include "tst_qnupdateserver.moc"
