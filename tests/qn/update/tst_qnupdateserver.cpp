#include "qn/update/QNUpdateServer.h"

#include "platform/Exception.h"
#include "support/HttpStub.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using Reply = HttpStub::Reply;

class tst_QNUpdateServer : public QObject
{
    Q_OBJECT

private slots:
    void versionQueryPostsTheForm()
    {
        HttpStub stub;
        stub.setReply(QNUpdateServer::VersionPath, Reply{200, "1.0.3.13\r\n", "text/html"});
        QNUpdateServer server(stub.url());

        QCOMPARE(server.QueryVersion().toString(), QStringLiteral("1.0.3.13"));

        QCOMPARE(stub.requests().size(), 1);
        const HttpStub::Request &request = stub.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray(QNUpdateServer::VersionPath));
        QCOMPARE(request.body, QByteArray("id=1"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(request.headers.value("accept"), QByteArray("text/html, */*"));
    }

    void versionQueryFailures_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QString>("message");

        QTest::newRow("error page") << Reply{200, "<html><body>Erro</body></html>", "text/html"}
                                    << "não informou uma versão válida";
        QTest::newRow("empty body") << Reply{200, "", "text/html"} << "não informou uma versão válida";
        QTest::newRow("not found") << Reply{404, "1.0.3.13", "text/html"} << "Falha na comunicação";
        QTest::newRow("server error") << Reply{500, "1.0.3.13", "text/html"} << "Falha na comunicação";
        QTest::newRow("no content") << Reply{204, "", "text/html"} << "HTTP 204";
    }
    void versionQueryFailures()
    {
        QFETCH(Reply, reply);
        QFETCH(QString, message);
        HttpStub stub;
        stub.setReply(QNUpdateServer::VersionPath, reply);
        QNUpdateServer server(stub.url());
        try {
            server.QueryVersion();
            QFAIL("no exception");
        } catch (const Exception &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void unreachableServerRaises()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QNUpdateServer server(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        QVERIFY_THROWS_EXCEPTION(Exception, server.QueryVersion());
    }

    void downloadReportsProgress()
    {
        const QByteArray program(200000, 'p');
        HttpStub stub;
        stub.setReply(QNUpdateServer::ClientProgramPath, Reply{200, program});
        QNUpdateServer server(stub.url());
        QSignalSpy progress(&server, &QNUpdateServer::downloadProgress);

        QCOMPARE(server.Download(QString::fromLatin1(QNUpdateServer::ClientProgramPath)), program);

        QCOMPARE(stub.requests().first().method, QByteArray("GET"));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toLongLong(), program.size());
        QCOMPARE(progress.last().at(1).toLongLong(), program.size());
    }

    void downloadFailures_data()
    {
        QTest::addColumn<Reply>("reply");

        QTest::newRow("not found") << Reply{404, "<html>Not Found</html>", "text/html"};
        QTest::newRow("cut short") << Reply{200, QByteArray(1000, 'p'), "application/octet-stream", 5000};
    }
    void downloadFailures()
    {
        QFETCH(Reply, reply);
        HttpStub stub;
        stub.setReply(QNUpdateServer::ClientProgramPath, reply);
        QNUpdateServer server(stub.url());
        QVERIFY_THROWS_EXCEPTION(Exception, server.Download(QString::fromLatin1(QNUpdateServer::ClientProgramPath)));
    }

    void serverSetting()
    {
        qputenv(QNUpdateServer::ServerVariable, "127.0.0.1:8123");
        QCOMPARE(QNUpdateServer::ConfiguredUrl(), QUrl(QStringLiteral("http://127.0.0.1:8123")));
        qunsetenv(QNUpdateServer::ServerVariable);
        QCOMPARE(QNUpdateServer::ConfiguredUrl().scheme(), QStringLiteral("http"));
    }
};


QTEST_GUILESS_MAIN(tst_QNUpdateServer)
#include "tst_qnupdateserver.moc"
