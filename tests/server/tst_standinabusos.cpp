#include "platform/core/Clock.h"
#include "platform/data/FbTransaction.h"
#include "platform/middleware/MiddlewareClient.h"
#include "platform/middleware/Wire.h"
#include "schema/TabelasSincronismo.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"
#include "support/RawHttpReply.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray login(const QString &usuario, const QString &senha)
{
    return Wire::encodeMap({ { u"usuario"_s, usuario }, { u"senha"_s, senha }, { u"aplicacao"_s, u"teste"_s } });
}

// A connection to the stand-in from one of the loopback addresses (all of
// 127.0.0.0/8 reach a listener on 127.0.0.1), a login written on it.
std::unique_ptr<QTcpSocket> logarDe(const QString &endereco, quint16 porta, const QString &usuario,
                                    const QString &senha)
{
    auto conexao = std::make_unique<QTcpSocket>();
    conexao->bind(QHostAddress(endereco));
    conexao->connectToHost(QHostAddress::LocalHost, porta);
    const QByteArray corpo = login(usuario, senha);
    conexao->write("POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/cbor\r\nContent-Length: "
                   + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo);
    return conexao;
}

// The status of a login from that address.
int statusDe(const QString &endereco, quint16 porta, const QString &usuario, const QString &senha)
{
    const auto conexao = logarDe(endereco, porta, usuario, senha);
    return readRawHttpReply(*conexao, nullptr, 10000);
}

// A coded request with the token (and a request number, when given)
// written on a connection of its own.
std::unique_ptr<QTcpSocket> pedir(quint16 porta, const QByteArray &token, int codigo, const Wire::Params &params,
                                  const QByteArray &numero = {})
{
    auto conexao = std::make_unique<QTcpSocket>();
    conexao->connectToHost(QHostAddress::LocalHost, porta);
    const QByteArray corpo = Wire::encodeRequest(codigo, params);
    conexao->write(
        "POST /pedido HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/cbor\r\nAuthorization: Bearer " + token
        + (numero.isEmpty() ? QByteArray() : "\r\nX-Pedido: " + numero)
        + "\r\nContent-Length: " + QByteArray::number(corpo.size()) + "\r\n\r\n" + corpo);
    return conexao;
}

// The steps of a send: started, `linhas` new customers of a region staged
// (keys from `primeira` down), finished.
Wire::Params iniciar(qint64 equipamento, qint64 sincronismo)
{
    return { { u"ACTION_NAME"_s, u"Iniciar TRANSACAO 2.21"_s },
             { u"${PID_EQUIPAMENTO}"_s, equipamento },
             { u"${PID_SINCRONISMO}"_s, sincronismo } };
}

Wire::Params clientes(qint64 equipamento, qint64 regiao, qint64 primeira, qint64 linhas)
{
    QByteArray dados;
    Wire::DataSetWriter escritor(&dados);
    escritor.begin({ Wire::Column{ u"ID_PESSOA"_s, u"integer"_s }, Wire::Column{ u"ID_REGIAO"_s, u"integer"_s } });
    for (qint64 i = 0; i < linhas; ++i)
        escritor.addRow({ primeira - i, regiao });
    escritor.end();
    return { { u"ACTION_NAME"_s, u"Executar INSERIR CLIENTE 2.26"_s },
             { u"DATASET"_s, dados },
             { u"${PID_EQUIPAMENTO}"_s, equipamento },
             { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s },
             { u"PARAM_1"_s, u"ID_PESSOA"_s },
             { u"PARAM_2"_s, u"ID_REGIAO"_s } };
}

Wire::Params finalizar(qint64 equipamento, qint64 sincronismo)
{
    return { { u"ACTION_NAME"_s, u"Finalizar TRANSACAO"_s },
             { u"${PID_EQUIPAMENTO}"_s, equipamento },
             { u"${PID_SINCRONISMO}"_s, sincronismo } };
}

// The token of a login from the loopback address; empty when refused.
QByteArray token(quint16 porta, const QString &usuario, const QString &senha)
{
    const auto conexao = logarDe(u"127.0.0.1"_s, porta, usuario, senha);
    QByteArray corpo;
    readRawHttpReply(*conexao, &corpo, 10000);
    return Wire::decodeMap(corpo).value(u"token"_s).toString().toLatin1();
}

// The answer's RESPOSTA of a coded request, waited for.
QString resposta(quint16 porta, const QByteArray &token, int codigo, const Wire::Params &params)
{
    const auto conexao = pedir(porta, token, codigo, params);
    QByteArray corpo;
    const int status = readRawHttpReply(*conexao, &corpo, 60000);
    return status == 200 ? Wire::decodeParams(corpo).value(u"RESPOSTA").toString() : QString::number(status);
}

// One user's sends from several equipments, one after another on each for
// as long as it lives: start, the rows, "Finalizar", each request on a
// connection of its own, waited for without blocking. What any answered
// but "OK", or a connection ended unanswered, is kept.
class EnviosEmLaco : public QObject
{
public:
    EnviosEmLaco(quint16 porta, const QList<QByteArray> &tokens, qint64 linhas)
        : m_porta(porta)
        , m_linhas(linhas)
    {
        for (qsizetype i = 0; i < tokens.size(); ++i)
            m_equipamentos.push_back(Equipamento{ tokens[i], 501 + i, 0, 0, {} });
        for (Equipamento &equipamento : m_equipamentos)
            proximo(equipamento);
    }

    int finalizados = 0;
    QStringList falhas;

private:
    struct Equipamento
    {
        QByteArray token;
        qint64 numero = 0;
        int passo = 0;
        qint64 rodada = 0;
        std::unique_ptr<QTcpSocket> conexao;
    };

    void proximo(Equipamento &equipamento)
    {
        const qint64 sincronismo = equipamento.numero * 1000 + equipamento.rodada;
        const Wire::Params params = equipamento.passo == 0 ? iniciar(equipamento.numero, sincronismo)
            : equipamento.passo == 1 ? clientes(equipamento.numero, 20, -sincronismo * m_linhas - 1, m_linhas)
                                     : finalizar(equipamento.numero, sincronismo);
        equipamento.conexao = pedir(m_porta, equipamento.token, equipamento.passo == 2 ? 9004 : 9001, params);
        QTcpSocket *conexao = equipamento.conexao.get();
        auto recebido = std::make_shared<QByteArray>();
        auto respondido = std::make_shared<bool>(false);
        connect(conexao, &QIODevice::readyRead, this, [this, &equipamento, conexao, recebido, respondido] {
            *recebido += conexao->readAll();
            const qsizetype fim = recebido->indexOf("\r\n\r\n");
            const qsizetype tamanho = recebido->toLower().indexOf("content-length:");
            if (fim < 0 || tamanho < 0)
                return;
            const qsizetype corpo
                = recebido->mid(tamanho + 15, recebido->indexOf("\r\n", tamanho) - tamanho - 15).trimmed().toLongLong();
            if (recebido->size() < fim + 4 + corpo)
                return;
            const QString texto = recebido->startsWith("HTTP/1.1 200")
                ? Wire::decodeParams(Wire::inflate(recebido->mid(fim + 4, corpo), 1 << 20))
                      .value(u"RESPOSTA")
                      .toString()
                : QString::fromLatin1(recebido->left(12));
            *respondido = true;
            if (texto != u"OK")
                falhas += texto;
            finalizados += equipamento.passo == 2;
            equipamento.passo = (equipamento.passo + 1) % 3;
            equipamento.rodada += equipamento.passo == 0;
            QMetaObject::invokeMethod(
                this, [this, &equipamento] { proximo(equipamento); }, Qt::QueuedConnection);
        });
        connect(conexao, &QAbstractSocket::disconnected, this, [this, respondido, numero = equipamento.numero] {
            if (!*respondido)
                falhas += u"equipamento %1: conexão encerrada sem resposta"_s.arg(numero);
        });
    }

    quint16 m_porta;
    qint64 m_linhas;
    std::deque<Equipamento> m_equipamentos;
};

} // namespace

// The stand-in under an outsider's and a heavy user's load: what an honest
// user of the same company still gets. The demo company with OUTRO, a
// second user.
class tst_StandInAbusos : public QObject
{
    Q_OBJECT

    QTemporaryDir m_pasta;
    std::unique_ptr<TStandInServer> m_servidor;

private slots:
    void initTestCase()
    {
        m_servidor = std::make_unique<TStandInServer>(m_pasta.filePath(u"servidor.fdb"_s));
        SemearDuasRegioes(*m_servidor);
        m_servidor->setRecording(false);
        QVERIFY(m_servidor->listen() != 0);
    }

    void init() { m_servidor->clearLoginFailures(); }

    // Wrong passwords for OUTRO from another address, however its name is
    // typed, throttle that address; OUTRO's correct password from its own
    // address, which has not failed, is never refused.
    void wrongLoginsElsewhereLockNoOneOut()
    {
        const QDateTime inicio(QDate(2026, 5, 4), QTime(10, 0));
        std::unique_ptr<Clock::Fixed> relogio;
        const quint16 porta = m_servidor->port();
        QList<int> intruso;
        for (int i = 0; i < 20; ++i) {
            relogio.reset();
            relogio = std::make_unique<Clock::Fixed>(inicio.addSecs(i * 15));
            intruso += statusDe(u"127.0.0.2"_s, porta, i % 2 ? u" outro"_s : u"Outro "_s, u"X%1"_s.arg(i));
        }
        QVERIFY2(intruso.contains(429), qPrintable(QString::number(intruso.count(403))));
        QCOMPARE(statusDe(u"127.0.0.2"_s, porta, u"OUTRO"_s, u"OUTRA"_s), 429);
        QCOMPARE(statusDe(u"127.0.0.3"_s, porta, u"OUTRO"_s, u"OUTRA"_s), 200);
        QCOMPARE(statusDe(u"127.0.0.1"_s, porta, u"outro "_s, u"OUTRA"_s), 200);
    }

    // Wrong logins of unknown names, one from each of many addresses, cost
    // no verification: a logged-in user's request meanwhile is served at once.
    void unknownLoginFloodLeavesOthersServed()
    {
        TMiddlewareClient demo;
        demo.setServer(u"127.0.0.1"_s, m_servidor->port());
        demo.setTimeout(30000);
        QCOMPARE(demo.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        std::vector<std::unique_ptr<QTcpSocket>> inundacao;
        for (int i = 0; i < 150; ++i)
            inundacao.push_back(logarDe(u"127.0.1.%1"_s.arg(i + 1), m_servidor->port(), u"NINGUEM%1"_s.arg(i), u"X"_s));
        QElapsedTimer tempo;
        tempo.start();
        const auto resposta = demo.request(9000, { { u"ACTION_NAME"_s, u"Buscar CLIENTES 3.0"_s } });
        const qint64 ms = tempo.elapsed();
        QVERIFY2(resposta, qPrintable(demo.lastError()));
        QCOMPARE(resposta->value(u"RESPOSTA").toString(), u"OK"_s);
        qInfo("DEMO served in %lld ms", static_cast<long long>(ms));
        QVERIFY2(ms < 1500, qPrintable(u"%1 ms"_s.arg(ms)));
        for (const auto &conexao : inundacao)
            QCOMPARE(readRawHttpReply(*conexao, nullptr, 30000), 403);
    }

    // A send at the row bound is applied off the event loop: while it is,
    // another user's requests are served at once; it is still written whole.
    void sendAppliedWhileOthersServed()
    {
        const quint16 porta = m_servidor->port();
        const QByteArray demo = token(porta, u"DEMO"_s, u"DEMO"_s);
        const QByteArray outro = token(porta, u"OUTRO"_s, u"OUTRA"_s);
        QVERIFY(!demo.isEmpty() && !outro.isEmpty());
        const Wire::Params rota{ { u"ACTION_NAME"_s, u"Verificar ROTA"_s } };
        const QString rotas = resposta(porta, outro, 9004, rota);
        QVERIFY2(rotas.startsWith(u"OK;"_s), qPrintable(rotas));
        QCOMPARE(resposta(porta, demo, 9001, iniciar(77, 1)), u"OK"_s);
        QCOMPARE(resposta(porta, demo, 9001, clientes(77, 10, -7000001, 50000)), u"OK"_s);
        const auto envio = pedir(porta, demo, 9004, finalizar(77, 1));
        QVERIFY(envio->waitForBytesWritten(5000)); // read before OUTRO's requests

        QElapsedTimer tempo;
        tempo.start();
        QList<qint64> esperas;
        for (int i = 0; i < 5; ++i) {
            tempo.restart();
            QCOMPARE(resposta(porta, outro, 9004, rota), rotas);
            esperas += tempo.elapsed();
        }
        QByteArray corpo;
        QCOMPARE(readRawHttpReply(*envio, &corpo, 120000), 200);
        QCOMPARE(Wire::decodeParams(corpo).value(u"RESPOSTA").toString(), u"OK"_s);
        qInfo("OUTRO served in %s ms", qPrintable(QString::number(*std::max_element(esperas.begin(), esperas.end()))));
        for (const qint64 espera : esperas)
            QVERIFY2(espera < 1000, qPrintable(QString::number(espera)));
        FbTransaction leitura(m_servidor->database());
        QCOMPARE(queryValue(leitura, u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA <= -7000001"_s).toInt(), 50000);
    }

    // "Finalizar" sent again while its send is applied: a copy of the
    // request (the same X-Pedido, as the client's network layer resends it)
    // gets the request's answer once the send is applied; another request
    // finds the transaction no longer open (409). The send is written once.
    void finishResentWhileApplied()
    {
        const quint16 porta = m_servidor->port();
        const QByteArray demo = token(porta, u"DEMO"_s, u"DEMO"_s);
        QCOMPARE(resposta(porta, demo, 9001, iniciar(78, 1)), u"OK"_s);
        QCOMPARE(resposta(porta, demo, 9001, clientes(78, 10, -6100001, 50000)), u"OK"_s);
        const auto envio = pedir(porta, demo, 9004, finalizar(78, 1), "fin-78");
        QTRY_COMPARE(m_servidor->stagedSends(), 0); // taken for its apply
        const auto copia = pedir(porta, demo, 9004, finalizar(78, 1), "fin-78");
        const auto outro = pedir(porta, demo, 9004, finalizar(78, 1), "fin-78b");
        QByteArray corpo;
        QCOMPARE(readRawHttpReply(*outro, &corpo, 60000), 409);
        QCOMPARE(Wire::decodeMap(corpo).value(u"erro"_s).toString(), u"Transação não iniciada."_s);
        QVERIFY2(envio->bytesAvailable() == 0, "applied before its copies came");
        for (QTcpSocket *conexao : { envio.get(), copia.get() }) {
            QCOMPARE(readRawHttpReply(*conexao, &corpo, 120000), 200);
            QCOMPARE(Wire::decodeParams(corpo).value(u"RESPOSTA").toString(), u"OK"_s);
        }
        FbTransaction leitura(m_servidor->database());
        QCOMPARE(queryValue(leitura, u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA BETWEEN -6150000 AND -6100001"_s)
                     .toInt(),
                 50000);
        QCOMPARE(
            queryValue(leitura,
                       u"SELECT COUNT(*) FROM SERVIDOR_TRANSACAO WHERE ID_EQUIPAMENTO = 78 AND ID_SINCRONISMO = 1"_s)
                .toInt(),
            1);
    }

    // OUTRO sends from eight equipments in a loop while DEMO synchronises
    // (its login and every table), on a server whose connections may wait
    // half a second for a header or in silence: every send is answered, and
    // every download of DEMO's is served, each within seconds.
    void sendLoopLeavesSyncServed()
    {
        TStandInServer servidor(m_pasta.filePath(u"servidor.fdb"_s));
        TStandInServer::ConnectionLimits limites;
        limites.headerMs = 500;
        limites.idleMs = 500;
        servidor.setConnectionLimits(limites);
        const quint16 porta = servidor.listen();
        QList<QByteArray> tokens;
        for (int i = 0; i < 8; ++i)
            tokens += token(porta, u"OUTRO"_s, u"OUTRA"_s);
        QVERIFY(!tokens.contains(QByteArray()));
        EnviosEmLaco envios(porta, tokens, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(envios.finalizados > 0, 60000);

        TMiddlewareClient demo;
        demo.setServer(u"127.0.0.1"_s, porta);
        QCOMPARE(demo.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        QStringList falhas;
        qint64 maisLonga = 0;
        int baixadas = 0;
        for (const TSyncronismTable &tabela : MontarTabelasSincronismo()) {
            if (tabela.ImportActionName.isEmpty())
                continue;
            QElapsedTimer tempo;
            tempo.start();
            const auto sql = demo.request(9000, { { u"ACTION_NAME"_s, tabela.ImportActionName } });
            try {
                if (!sql || sql->value(u"RESPOSTA").toString() != u"OK")
                    throw std::runtime_error(qPrintable(demo.lastError()));
                demo.openDataSet(
                    sql->value(u"SQL").toString(), {}, [](const QList<Wire::Column> &) {}, [](const QVariantList &) {});
                ++baixadas;
            } catch (const std::exception &erro) {
                falhas += tabela.ImportActionName + u": "_s + QString::fromUtf8(erro.what());
            }
            maisLonga = std::max(maisLonga, tempo.elapsed());
        }
        qInfo("DEMO's %d downloads: the longest %lld ms; OUTRO's sends finished meanwhile: %d", baixadas,
              static_cast<long long>(maisLonga), envios.finalizados);
        QCOMPARE(falhas, QStringList());
        QVERIFY2(maisLonga < 5000, qPrintable(QString::number(maisLonga)));
        // Each equipment's "Finalizar" waited its turn, past the silence allowed, and was answered.
        QTRY_VERIFY_WITH_TIMEOUT(envios.finalizados >= 8 || !envios.falhas.isEmpty(), 120000);
        QCOMPARE(envios.falhas, QStringList());
    }
};

QTEST_MAIN(tst_StandInAbusos)
#include "tst_standinabusos.moc"
