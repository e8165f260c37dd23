#include "platform/data/FbTransaction.h"
#include "platform/middleware/MiddlewareClient.h"
#include "platform/middleware/Wire.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"
#include "support/RawHttpReply.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One request's bytes: its head and its body.
QByteArray pedido(const QByteArray &caminho, const QByteArray &corpo, const QByteArray &token = {})
{
    return "POST " + caminho + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: deflate\r\n"
        + (token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n")
        + "Content-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo;
}

QByteArray pedidoDeLogin(const QString &usuario, const QString &senha)
{
    return pedido("/login",
                  Wire::deflate(Wire::encodeMap(
                      { { u"usuario"_s, usuario }, { u"senha"_s, senha }, { u"aplicacao"_s, u"teste"_s } })));
}

QByteArray entrar(quint16 porta, const QString &usuario, const QString &senha)
{
    QTcpSocket conexao;
    conexao.connectToHost(QHostAddress::LocalHost, porta);
    conexao.write(pedidoDeLogin(usuario, senha));
    QByteArray corpo;
    readRawHttpReply(conexao, &corpo, 10000);
    return Wire::decodeMap(corpo).value(u"token"_s).toByteArray();
}

// A connection that reads nothing: a 4 KB window.
std::unique_ptr<QTcpSocket> conexaoQueNaoLe(quint16 porta)
{
    auto conexao = std::make_unique<QTcpSocket>();
    conexao->setReadBufferSize(4096);
    conexao->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    conexao->connectToHost(QHostAddress::LocalHost, porta);
    return conexao;
}

} // namespace

// The stand-in's connections under a user or an outsider who pipelines
// requests and reads nothing: what waits is charged to whoever asked, and
// a connection's requests are read once and bounded. One demo company with
// a second region (20) and its user OUTRO, who is the honest one.
class tst_StandInConexoes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_pasta;
    std::unique_ptr<TStandInServer> m_servidor;
    qint64 m_atendimento = 0;

    // OUTRO's downloads of its customers and its logins: how many were served.
    int outroServido(int vezes)
    {
        int servidos = 0;
        for (int i = 0; i < vezes; ++i) {
            TMiddlewareClient cliente;
            cliente.setServer(u"127.0.0.1"_s, m_servidor->port());
            cliente.setTimeout(10000);
            if (cliente.login(u"OUTRO"_s, u"OUTRA"_s, u"teste"_s) != TMiddlewareClient::LoginResult::Accepted) {
                qWarning("login %d: %s", i, qPrintable(cliente.lastError()));
                continue;
            }
            const auto sql = cliente.request(9000, { { u"ACTION_NAME"_s, u"Buscar CLIENTES 3.0"_s } });
            int linhas = 0;
            try {
                if (sql && sql->value(u"RESPOSTA").toString() == u"OK")
                    cliente.openDataSet(
                        sql->value(u"SQL").toString(), {}, [](const QList<Wire::Column> &) {},
                        [&linhas](const QVariantList &) { ++linhas; });
            } catch (const std::exception &erro) {
                qWarning("download %d: %s", i, erro.what());
            }
            servidos += linhas == 1;
        }
        return servidos;
    }

private slots:
    void init()
    {
        // A socket, timer or other object let go on a thread not its own.
        QTest::failOnWarning(QRegularExpression(u"from another thread|in a different thread"_s));
    }

    void initTestCase()
    {
        m_servidor = std::make_unique<TStandInServer>(m_pasta.filePath(u"servidor.fdb"_s));
        SemearDuasRegioes(*m_servidor);
        {
            FbTransaction leitura(m_servidor->database());
            m_atendimento
                = queryValue(leitura, u"SELECT FIRST 1 ID_ATENDIMENTO FROM ATENDIMENTO WHERE ID_REGIAO = 10"_s)
                      .toLongLong();
        }
        // An attachment of DEMO's region within 64 KB, of bytes that do not compress.
        QByteArray anexo(60 * 1024, Qt::Uninitialized);
        QRandomGenerator(101).fillRange(reinterpret_cast<quint32 *>(anexo.data()), anexo.size() / 4);
        m_servidor->run(u"INSERT INTO ANEXO (ID_ANEXO, NOME_ARQUIVO, ID_ATENDIMENTO, CONTEUDO) VALUES "
                        u"(7801, 'foto.jpg', ?, ?)"_s,
                        { m_atendimento, anexo });
        TStandInServer::ConnectionLimits limites;
        limites.graceMs = 60000;
        limites.replyBytes = qint64(4) << 20;
        limites.replyBytesPerUser = qint64(1) << 20;
        m_servidor->setConnectionLimits(limites);
        m_servidor->setRecording(false);
        QVERIFY(m_servidor->listen() != 0);
    }

    // DEMO asks for a 60 KB attachment 30 times on each of 8 connections
    // and reads nothing, each closed by a request that would leave its bytes
    // to no one: they stay DEMO's, DEMO holds its share (1 MB) and a reply
    // at the most, and OUTRO is served 5 of 5.
    void waitingBytesStayTheirUsers_data()
    {
        QTest::addColumn<QByteArray>("caminho");
        QTest::addColumn<bool>("comToken");
        QTest::newRow("/logout sem token") << QByteArray("/logout") << false;
        QTest::newRow("/logout da sessão") << QByteArray("/logout") << true;
        QTest::newRow("/consulta sem token") << QByteArray("/consulta") << false;
    }
    void waitingBytesStayTheirUsers()
    {
        QFETCH(QByteArray, caminho);
        QFETCH(bool, comToken);
        const QByteArray blob
            = Wire::deflate(Wire::encodeBlobRequest({ u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s, 7801 }));
        std::vector<std::unique_ptr<QTcpSocket>> lentos;
        for (int i = 0; i < 8; ++i) {
            const QByteArray token = entrar(m_servidor->port(), u"DEMO"_s, u"DEMO"_s);
            QVERIFY(!token.isEmpty());
            QByteArray bytes;
            for (int j = 0; j < 30; ++j)
                bytes += pedido("/blob", blob, token);
            bytes += pedido(caminho, Wire::deflate(Wire::encodeMap({})), comToken ? token : QByteArray());
            lentos.push_back(conexaoQueNaoLe(m_servidor->port()));
            lentos.back()->write(bytes);
        }
        qint64 maiorDoUsuario = 0;
        qint64 maiorTotal = 0;
        QTimer medida;
        connect(&medida, &QTimer::timeout, this, [&] {
            maiorDoUsuario = std::max(maiorDoUsuario, m_servidor->pendingReplyBytes(u"DEMO"_s));
            maiorTotal = std::max(maiorTotal, m_servidor->pendingReplyBytes());
        });
        medida.start(10);
        // DEMO's replies wait to be written, up to its share.
        QTRY_VERIFY(m_servidor->pendingReplyBytes(u"DEMO"_s) >= 512 * 1024);

        QCOMPARE(outroServido(5), 5);
        medida.stop();
        // What waited was DEMO's but the answers to the closing requests, and within its share.
        QVERIFY2(maiorDoUsuario > 0 && maiorDoUsuario >= maiorTotal - 8 * 1024,
                 qPrintable(u"%1 de %2"_s.arg(maiorDoUsuario).arg(maiorTotal)));
        QVERIFY2(maiorDoUsuario <= (qint64(1) << 20) + 64 * 1024, qPrintable(QString::number(maiorDoUsuario)));
        QVERIFY2(maiorTotal <= (qint64(4) << 20), qPrintable(QString::number(maiorTotal)));
        lentos.clear();
        QTRY_COMPARE(m_servidor->pendingReplyBytes(), 0);
    }

    // An outsider writes 20,000 copies of a 55-byte request in one piece and
    // reads nothing: its connection is closed past the requests one may
    // have waiting, each byte read once, and OUTRO is served meanwhile.
    void pipelinedRequestsBounded()
    {
        const QByteArray uma = "POST /consulta HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n";
        QCOMPARE(uma.size(), 55);
        auto conexao = conexaoQueNaoLe(m_servidor->port());
        conexao->write(uma.repeated(20000));
        QCOMPARE(outroServido(3), 3);
        // Its answers (401), at most the requests one may have waiting, then 429 and the end.
        conexao->setReadBufferSize(0);
        QByteArray lido;
        QTRY_VERIFY((lido += conexao->readAll(), conexao->state() == QAbstractSocket::UnconnectedState));
        lido += conexao->readAll();
        const qsizetype ultima = lido.lastIndexOf("HTTP/1.1 ");
        QCOMPARE(lido.mid(ultima, lido.indexOf("\r\n", ultima) - ultima), "HTTP/1.1 429 Too Many Requests");
        QVERIFY(lido.count("HTTP/1.1 401") <= 32);
    }

    // Connections that send no request (blank lines, or a line that is no
    // request) hold no place: at the address's limit they end once idle and
    // the address's next connection is served; at the total, a newcomer
    // from elsewhere takes the place of one past the grace.
    void headsWithoutRequestHoldNoPlace_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("noTotal");
        for (const bool total : { false, true }) {
            const char *onde = total ? "total" : "endereço";
            QTest::addRow("linha em branco, %s", onde) << QByteArray("\r\n\r\n") << total;
            QTest::addRow("muitas linhas em branco, %s", onde) << QByteArray("\r\n").repeated(40000) << total;
            QTest::addRow("linha que não é pedido, %s", onde) << QByteArray("XYZ\r\n\r\n") << total;
            QTest::addRow("pedido sem versão, %s", onde) << QByteArray("POST /login\r\n\r\n") << total;
        }
    }
    void headsWithoutRequestHoldNoPlace()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, noTotal);
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        TStandInServer::ConnectionLimits limites;
        limites.perAddress = 4;
        limites.total = noTotal ? 4 : 1024;
        limites.idleMs = noTotal ? 600000 : 300;
        limites.graceMs = 200;
        servidor.setConnectionLimits(limites);
        QVERIFY(servidor.listen() != 0);
        std::vector<std::unique_ptr<QTcpSocket>> vazias;
        for (int i = 0; i < 4; ++i) {
            auto &conexao = vazias.emplace_back(std::make_unique<QTcpSocket>());
            conexao->bind(QHostAddress(u"127.0.0.7"_s));
            conexao->connectToHost(QHostAddress::LocalHost, servidor.port());
            conexao->write(bytes);
        }
        QTRY_VERIFY(std::all_of(vazias.begin(), vazias.end(), [](const auto &conexao) {
            return conexao->state() != QAbstractSocket::ConnectingState && conexao->bytesToWrite() == 0;
        }));
        const auto login = [&servidor](const QString &endereco) {
            QTcpSocket conexao;
            conexao.bind(QHostAddress(endereco));
            conexao.connectToHost(QHostAddress::LocalHost, servidor.port());
            conexao.write(pedidoDeLogin(u"DEMO"_s, u"DEMO"_s));
            return readRawHttpReply(conexao, nullptr, 10000);
        };
        if (!noTotal)
            QTRY_VERIFY(std::all_of(vazias.begin(), vazias.end(), [](const auto &conexao) {
                return conexao->state() == QAbstractSocket::UnconnectedState;
            }));
        QTRY_COMPARE(login(noTotal ? u"127.0.0.8"_s : u"127.0.0.7"_s), 200);
    }

    // Logins waiting for their verification past the idle limit are the
    // server's wait: each is answered.
    void loginsVerifiedPastTheIdleLimit()
    {
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        TStandInServer::ConnectionLimits limites;
        limites.idleMs = 100;
        servidor.setConnectionLimits(limites);
        TStandInServer::LoginLimits logins;
        logins.verifiers = 1;
        servidor.setLoginLimits(logins);
        QVERIFY(servidor.listen() != 0);
        std::vector<std::unique_ptr<QTcpSocket>> conexoes;
        for (int i = 0; i < 12; ++i) {
            auto &conexao = conexoes.emplace_back(std::make_unique<QTcpSocket>());
            conexao->connectToHost(QHostAddress::LocalHost, servidor.port());
            conexao->write(pedidoDeLogin(u"DEMO"_s, u"DEMO"_s));
        }
        for (const auto &conexao : conexoes)
            QCOMPARE(readRawHttpReply(*conexao, nullptr, 60000), 200);
    }

    // The server's thread busy past a connection's time while its request
    // arrives (a timer due meanwhile fires before the socket is read): the
    // first request of a new connection and the next one of a connection
    // answered are read and answered, not ended as late.
    void busyServerEndsNoConnection_data()
    {
        QTest::addColumn<int>("anteriores");
        QTest::newRow("primeiro pedido") << 0;
        QTest::newRow("pedido seguinte") << 1;
    }
    void busyServerEndsNoConnection()
    {
        QFETCH(int, anteriores);
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        TStandInServer::ConnectionLimits limites;
        limites.headerMs = 200;
        limites.idleMs = 200;
        servidor.setConnectionLimits(limites);
        QVERIFY(servidor.listen() != 0);
        const QByteArray sair = pedido("/logout", Wire::deflate(Wire::encodeMap({})));
        QTcpSocket conexao;
        conexao.connectToHost(QHostAddress::LocalHost, servidor.port());
        QVERIFY(conexao.waitForConnected(5000));
        QTest::qWait(50); // accepted
        for (int i = 0; i < anteriores; ++i) {
            conexao.write(sair);
            QCOMPARE(readRawHttpReply(conexao, nullptr, 10000), 401);
        }
        // Busy in a posted call with a timer due: the timers fire right after it, before any socket is read.
        QTimer due;
        due.setSingleShot(true);
        due.start(1);
        QMetaObject::invokeMethod(
            this,
            [&conexao, &sair] {
                conexao.write(sair);
                conexao.flush();
                QThread::msleep(400);
            },
            Qt::QueuedConnection);
        QThread::msleep(5);
        QCOMPARE(readRawHttpReply(conexao, nullptr, 10000), 401);
    }

    // A login the company's column cannot hold (past its 250 characters) is
    // refused as an unknown one.
    void longLoginRefusedAsUnknown()
    {
        QTcpSocket conexao;
        conexao.connectToHost(QHostAddress::LocalHost, m_servidor->port());
        conexao.write(pedidoDeLogin(QString(3900, u'D'), u"X"_s));
        QByteArray corpo;
        QCOMPARE(readRawHttpReply(conexao, &corpo, 10000), 403);
        QCOMPARE(Wire::decodeMap(corpo).value(u"erro"_s).toString(), u"Usuário ou senha incorretos."_s);
    }
};

QTEST_MAIN(tst_StandInConexoes)
#include "tst_standinconexoes.moc"
