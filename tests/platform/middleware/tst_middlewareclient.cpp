#include "platform/Exception.h"
#include "platform/middleware/MiddlewareClient.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A server on 127.0.0.1 that answers every request with one canned HTTP
// reply once the request's body has arrived; without a reply it keeps the
// connection open and never answers.
class CannedServer : public QObject
{
public:
    explicit CannedServer(QByteArray reply = {})
        : m_reply(std::move(reply))
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    bool received() const { return !m_received.isEmpty(); }
    // The reply begins `beforeMs` after the request has arrived; with
    // `stallAt`, its first so many bytes go, then the rest `stallMs` later.
    void setPauses(int beforeMs, qsizetype stallAt = -1, int stallMs = 0)
    {
        m_before = beforeMs;
        m_stallAt = stallAt;
        m_stall = stallMs;
    }

    // A reply of this status and body, deflated as the wire sends bodies.
    static QByteArray reply(int status, const QByteArray &body)
    {
        const QByteArray packed = Wire::deflate(body);
        return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/cbor\r\n"
            + "Content-Encoding: deflate\r\nContent-Length: " + QByteArray::number(packed.size()) + "\r\n\r\n" + packed;
    }

private:
    void answer(QTcpSocket *socket)
    {
        QByteArray &request = m_received[socket];
        request += socket->readAll();
        const qsizetype headersEnd = request.indexOf("\r\n\r\n");
        if (headersEnd < 0 || m_reply.isEmpty())
            return;
        const qsizetype at = request.toLower().indexOf("content-length:");
        const qsizetype length
            = at < 0 ? 0 : request.mid(at + 15, request.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
        if (request.size() < headersEnd + 4 + length)
            return;
        const auto rest = [this, socket](qsizetype from) {
            socket->write(m_reply.mid(from));
            socket->disconnectFromHost();
        };
        QTimer::singleShot(m_before, socket, [this, socket, rest] {
            if (m_stallAt < 0)
                return rest(0);
            socket->write(m_reply.left(m_stallAt));
            QTimer::singleShot(m_stall, socket, [this, rest] { rest(m_stallAt); });
        });
    }

    QTcpServer m_server;
    QByteArray m_reply;
    QHash<QTcpSocket *, QByteArray> m_received;
    int m_before = 0;
    qsizetype m_stallAt = -1;
    int m_stall = 0;
};

} // namespace

class tst_MiddlewareClient : public QObject
{
    Q_OBJECT

private slots:
    // Said in Portuguese, with the server it concerns; never Qt's English.
    void refusedConnectionNamesTheServer()
    {
        QTcpServer livre; // a port nobody listens on once it is closed
        QVERIFY(livre.listen(QHostAddress::LocalHost));
        const quint16 porta = livre.serverPort();
        livre.close();

        TMiddlewareClient cliente;
        cliente.setServer(QStringLiteral("127.0.0.1"), porta);
        QVERIFY(!cliente.request(9003, {}));
        QCOMPARE(
            cliente.lastError(),
            QStringLiteral("A conexão foi recusada em 127.0.0.1:%1: nenhum servidor atende nesse endereço e porta.")
                .arg(porta));
    }

    void addressAndScheme_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url");
        QTest::newRow("the local machine stays plain") << u"127.0.0.1"_s << u"http://127.0.0.1:9000"_s;
        QTest::newRow("localhost stays plain") << u"localhost"_s << u"http://localhost:9000"_s;
        QTest::newRow("a bare host goes over TLS") << u"empresa.example.com"_s << u"https://empresa.example.com:9000"_s;
        QTest::newRow("a bare address goes over TLS") << u" 10.0.0.5 "_s << u"https://10.0.0.5:9000"_s;
        QTest::newRow("an https address as it is")
            << u"https://empresa.example.com:8443"_s << u"https://empresa.example.com:8443"_s;
    }

    // A bare host that is not the local machine is reached over HTTPS.
    void addressAndScheme()
    {
        QFETCH(QString, address);
        QFETCH(QString, url);
        TMiddlewareClient cliente;
        cliente.setServer(address, 9000);
        QCOMPARE(cliente.baseUrl(), QUrl(url));
    }

    // Plain HTTP to another machine is refused before anything is sent: the
    // login, password included, never leaves.
    void plainHttpToAnotherMachineRefused()
    {
        TMiddlewareClient cliente;
        cliente.setServer(u"http://10.255.255.1:9000"_s, 0);
        QCOMPARE(cliente.login(u"DEMO"_s, u"DEMO"_s, u"App"_s), TMiddlewareClient::LoginResult::Failed);
        QCOMPARE(cliente.lastError(),
                 u"Conexão sem criptografia recusada: o servidor 10.255.255.1 deve ser acessado por https://."_s);
        QVERIFY(!cliente.request(9003, {}));
        QVERIFY(cliente.lastError().startsWith(u"Conexão sem criptografia recusada"));
    }

    void hostileReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("error");
        const QString malformed = u"Resposta malformada do servidor"_s;
        QTest::newRow("10-byte map") << CannedServer::reply(200, QByteArray::fromHex("a863ffc1ff7ac1ffe8ff"))
                                     << malformed;
        QTest::newRow("a 2^62-byte text")
            << CannedServer::reply(200, QByteArray::fromHex("a1617b4000000000000000")) << malformed;
        QTest::newRow("map without its end") << CannedServer::reply(200, QByteArray::fromHex("bf616101")) << malformed;
        QTest::newRow("past the reply cap") << CannedServer::reply(200, QByteArray(2 << 20, 'x'))
                                            << u"Resposta do servidor maior que o permitido (mais de 1 MB)."_s;
        QTest::newRow("past the cap, not compressed")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/cbor\r\nContent-Length: 2097152\r\n\r\n")
                + QByteArray(2 << 20, 'x')
            << u"Resposta do servidor maior que o permitido (mais de 1 MB)."_s;
        QTest::newRow("a login reply without its token") << CannedServer::reply(200, Wire::encodeMap({})) << malformed;
        QTest::newRow("damaged compression")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: 7\r\n\r\ngarbage")
            << u"Mensagem compactada danificada."_s;
    }

    // A hostile login reply is one clear failure; the client is usable after.
    void hostileReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, error);
        CannedServer servidor(reply);
        TMiddlewareClient cliente;
        cliente.setMaxReplySize(1 << 20);
        cliente.setServer(u"127.0.0.1"_s, servidor.port());
        QCOMPARE(cliente.login(u"DEMO"_s, u"DEMO"_s, u"App"_s), TMiddlewareClient::LoginResult::Malformed);
        QVERIFY2(cliente.lastError().startsWith(error), qPrintable(cliente.lastError()));
        QVERIFY(!cliente.isWaiting());
        QVERIFY(!cliente.request(9003, {}));
        QVERIFY2(cliente.lastError().startsWith(error), qPrintable(cliente.lastError()));
    }

    void loginReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("wait");
        using R = TMiddlewareClient::LoginResult;
        const QByteArray texto = Wire::deflate(Wire::encodeMap({ { u"erro"_s, u"Espere."_s } }));
        const auto throttled = [&](const QByteArray &header) {
            return "HTTP/1.1 429 X\r\nContent-Type: application/cbor\r\nContent-Encoding: deflate\r\n" + header
                + "Content-Length: " + QByteArray::number(texto.size()) + "\r\n\r\n" + texto;
        };
        QTest::newRow("accepted") << CannedServer::reply(200, Wire::encodeMap({ { u"token"_s, u"t1"_s } }))
                                  << int(R::Accepted) << 0;
        QTest::newRow("refused") << CannedServer::reply(403, Wire::encodeMap({ { u"erro"_s, u"Não."_s } }))
                                 << int(R::Refused) << 0;
        QTest::newRow("throttled, told the wait") << throttled("Retry-After: 8\r\n") << int(R::Throttled) << 8;
        QTest::newRow("throttled, no wait told") << throttled({}) << int(R::Throttled) << 0;
        QTest::newRow("throttled, a date for a wait")
            << throttled("Retry-After: Wed, 21 Oct 2026 07:28:00 GMT\r\n") << int(R::Throttled) << 0;
        QTest::newRow("a server failure")
            << CannedServer::reply(500, Wire::encodeMap({ { u"erro"_s, u"Falhou."_s } })) << int(R::Failed) << 0;
    }

    // What each login reply comes to; a throttled one carries the wait the server told.
    void loginReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, result);
        QFETCH(int, wait);
        CannedServer servidor(reply);
        TMiddlewareClient cliente;
        cliente.setServer(u"127.0.0.1"_s, servidor.port());
        QCOMPARE(int(cliente.login(u"DEMO"_s, u"DEMO"_s, u"App"_s)), result);
        QCOMPARE(cliente.loginWait(), wait);
        QCOMPARE(cliente.isConnected(), result == int(TMiddlewareClient::LoginResult::Accepted));
    }

    // The rows of a reply past the cap: the call fails saying so.
    void rowsPastTheCapRefused()
    {
        QByteArray rows;
        {
            Wire::DataSetWriter writer(&rows);
            writer.begin({ { u"TX"_s, u"text"_s } });
            for (int i = 0; i < 3000; ++i)
                writer.addRow({ QString(1000, u'x') });
            writer.end();
        }
        CannedServer servidor(CannedServer::reply(200, rows));
        TMiddlewareClient cliente;
        cliente.setMaxReplySize(1 << 20);
        cliente.setServer(u"127.0.0.1"_s, servidor.port());
        int recebidas = 0;
        try {
            cliente.openDataSet(
                u"SELECT"_s, {}, [](const QList<Wire::Column> &) {}, [&](const QVariantList &) { ++recebidas; });
            QFAIL("the rows went through");
        } catch (const Exception &error) {
            QCOMPARE(error.message(),
                     u"Não foi possível obter os dados do servidor. Resposta do servidor maior que o "
                     u"permitido (mais de 1 MB)."_s);
        }
        QVERIFY(recebidas < 3000);
    }

    // A redirect is refused, never followed: the login stays where it was sent.
    void redirectRefused()
    {
        CannedServer elsewhere(CannedServer::reply(200, Wire::encodeMap({ { u"token"_s, u"T"_s } })));
        CannedServer redirecting("HTTP/1.1 307 Temporary Redirect\r\nLocation: http://127.0.0.1:"
                                 + QByteArray::number(elsewhere.port()) + "/login\r\nContent-Length: 0\r\n\r\n");
        TMiddlewareClient client;
        client.setServer(u"127.0.0.1"_s, redirecting.port());
        QCOMPARE(client.login(u"DEMO"_s, u"SENHA"_s, u"teste"_s), TMiddlewareClient::LoginResult::Malformed);
        QVERIFY2(client.lastError().startsWith(u"Redirecionamento recusado"_s), qPrintable(client.lastError()));
        QVERIFY(!elsewhere.received());
        QVERIFY(!client.request(9003, {}));
        QVERIFY(client.lastError().startsWith(u"Redirecionamento recusado"_s));
    }

    void slowAndSilentServers_data()
    {
        QTest::addColumn<int>("before"); // ms until the answer begins; -1: never
        QTest::addColumn<int>("stall"); // ms of silence halfway through the answer; 0: none
        QTest::addColumn<QString>("error"); // empty: answered
        QTest::addColumn<bool>("seguro"); // over https: the server never answers the TLS handshake
        QTest::newRow("working past the timeout before answering") << 1500 << 0 << QString() << false;
        QTest::newRow("never answering") << -1 << 0 << u"O servidor 127.0.0.1:%1 não respondeu em 3 s."_s << false;
        QTest::newRow("silent past the timeout halfway")
            << 0 << 1500 << u"O servidor 127.0.0.1:%1 não respondeu em 1 s."_s << false;
        // Given up while connecting: the timeout, not the answer's limit Qt's
        // last progress report would start.
        QTest::newRow("a secure connection never made")
            << -1 << 0 << u"O servidor 127.0.0.1:%1 não respondeu em 1 s."_s << true;
    }

    // A server still working on a request may take longer than the timeout
    // to begin its answer (a large table counted and read first); one that
    // never answers is given up at the answer's limit, and an answer gone
    // silent halfway at the timeout.
    void slowAndSilentServers()
    {
        QFETCH(int, before);
        QFETCH(int, stall);
        QFETCH(QString, error);
        QFETCH(bool, seguro);
        const QByteArray reply = CannedServer::reply(200, Wire::encodeParams({ { u"RESPOSTA"_s, u"OK"_s } }));
        CannedServer servidor(before < 0 ? QByteArray() : reply);
        servidor.setPauses(std::max(before, 0), stall > 0 ? reply.size() - 4 : -1, stall);
        TMiddlewareClient cliente;
        cliente.setServer(seguro ? u"https://127.0.0.1:%1"_s.arg(servidor.port()) : u"127.0.0.1"_s, servidor.port());
        cliente.setTimeout(500);
        cliente.setAnswerTimeout(2500);
        QElapsedTimer relogio;
        relogio.start();
        const auto resposta = cliente.request(9003, {});
        QCOMPARE(cliente.lastError(), error.isEmpty() ? error : error.arg(servidor.port()));
        QCOMPARE(resposta.has_value(), error.isEmpty());
        if (resposta)
            QCOMPARE(resposta->value(u"RESPOSTA"_s).toString(), u"OK"_s);
        // Given up at the answer's limit (the message names it), not before.
        if (before < 0 && !seguro)
            QVERIFY2(relogio.elapsed() >= 2000, qPrintable(QString::number(relogio.elapsed())));
    }

    // abort() releases a login waiting on a server that never answers.
    void abortReleasesAWaitingLogin()
    {
        CannedServer mudo;
        TMiddlewareClient cliente;
        cliente.setServer(u"127.0.0.1"_s, mudo.port());
        QTimer::singleShot(100, &cliente, [&] {
            QVERIFY(cliente.isWaiting());
            cliente.abort();
        });
        QCOMPARE(cliente.login(u"DEMO"_s, u"DEMO"_s, u"App"_s), TMiddlewareClient::LoginResult::Failed);
        QCOMPARE(cliente.lastError(), u"A espera pela resposta do servidor foi interrompida."_s);
        QVERIFY(!cliente.isWaiting());
    }
};

QTEST_GUILESS_MAIN(tst_MiddlewareClient)
#include "tst_middlewareclient.moc"
