#include "platform/core/Clock.h"
#include "platform/data/FbTransaction.h"
#include "platform/middleware/MiddlewareClient.h"
#include "platform/middleware/Wire.h"
#include "schema/TabelasSincronismo.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/FbTestDatabase.h"
#include "support/RawHttpReply.h"

#include <QHostAddress>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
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

// `comNomes`: with their names too (about 250 bytes a row).
Wire::Params clientes(qint64 equipamento, qint64 regiao, qint64 primeira, qint64 linhas, bool comNomes = false)
{
    QByteArray dados;
    Wire::DataSetWriter escritor(&dados);
    QList<Wire::Column> colunas{ Wire::Column{ u"ID_PESSOA"_s, u"integer"_s },
                                 Wire::Column{ u"ID_REGIAO"_s, u"integer"_s } };
    if (comNomes)
        colunas += { Wire::Column{ u"RAZAO_SOCIAL"_s, u"text"_s }, Wire::Column{ u"FANTASIA"_s, u"text"_s } };
    escritor.begin(colunas);
    for (qint64 i = 0; i < linhas; ++i)
        escritor.addRow(comNomes
                            ? QVariantList{ primeira - i, regiao, u"RAZÃO SOCIAL %1 "_s.arg(i).repeated(8).left(240),
                                            u"FANTASIA %1 "_s.arg(i).repeated(4).left(120) }
                            : QVariantList{ primeira - i, regiao });
    escritor.end();
    Wire::Params params{ { u"ACTION_NAME"_s, u"Executar INSERIR CLIENTE 2.26"_s },
                         { u"DATASET"_s, dados },
                         { u"${PID_EQUIPAMENTO}"_s, equipamento },
                         { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s },
                         { u"PARAM_1"_s, u"ID_PESSOA"_s },
                         { u"PARAM_2"_s, u"ID_REGIAO"_s } };
    if (comNomes) {
        params.add(u"PARAM_3"_s, u"RAZAO_SOCIAL"_s);
        params.add(u"PARAM_4"_s, u"FANTASIA"_s);
    }
    return params;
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
// connection of its own, waited for without blocking, on a thread of their
// own: the server's silence limits meet what they send, never a wait of the
// test's thread (where the server and the other user run). What any
// answered but "OK", or a connection ended unanswered, is kept.
class EnviosEmLaco
{
public:
    EnviosEmLaco(quint16 porta, const QList<QByteArray> &tokens, qint64 linhas)
        : m_porta(porta)
        , m_linhas(linhas)
    {
        for (qsizetype i = 0; i < tokens.size(); ++i)
            m_equipamentos.push_back(Equipamento{ tokens[i], 501 + i, 0, 0, {} });
        m_contexto.moveToThread(&m_linha);
        m_linha.start();
        QMetaObject::invokeMethod(&m_contexto, [this] {
            for (Equipamento &equipamento : m_equipamentos)
                proximo(equipamento);
        });
    }
    ~EnviosEmLaco()
    {
        QThread *principal = QThread::currentThread();
        QMetaObject::invokeMethod(
            &m_contexto,
            [this, principal] {
                m_equipamentos.clear();
                m_contexto.moveToThread(principal);
            },
            Qt::BlockingQueuedConnection);
        m_linha.quit();
        m_linha.wait();
    }

    int finalizados() const { return m_finalizados; }
    QStringList falhas() const
    {
        const QMutexLocker trava(&m_trava);
        return m_falhas;
    }

private:
    struct Equipamento
    {
        QByteArray token;
        qint64 numero = 0;
        int passo = 0;
        qint64 rodada = 0;
        std::unique_ptr<QTcpSocket> conexao;
    };

    void falhou(const QString &texto)
    {
        const QMutexLocker trava(&m_trava);
        m_falhas += texto;
    }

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
        QObject::connect(
            conexao, &QIODevice::readyRead, &m_contexto, [this, &equipamento, conexao, recebido, respondido] {
                *recebido += conexao->readAll();
                const qsizetype fim = recebido->indexOf("\r\n\r\n");
                const qsizetype tamanho = recebido->toLower().indexOf("content-length:");
                if (fim < 0 || tamanho < 0)
                    return;
                const qsizetype corpo = recebido->mid(tamanho + 15, recebido->indexOf("\r\n", tamanho) - tamanho - 15)
                                            .trimmed()
                                            .toLongLong();
                if (recebido->size() < fim + 4 + corpo)
                    return;
                const QString texto = recebido->startsWith("HTTP/1.1 200")
                    ? Wire::decodeParams(Wire::inflate(recebido->mid(fim + 4, corpo), 1 << 20))
                          .value(u"RESPOSTA")
                          .toString()
                    : QString::fromLatin1(recebido->left(12));
                *respondido = true;
                if (texto != u"OK")
                    falhou(texto);
                m_finalizados += equipamento.passo == 2;
                equipamento.passo = (equipamento.passo + 1) % 3;
                equipamento.rodada += equipamento.passo == 0;
                QMetaObject::invokeMethod(
                    &m_contexto, [this, &equipamento] { proximo(equipamento); }, Qt::QueuedConnection);
            });
        // What of the request the server had not taken when the connection ended.
        auto porEnviar = std::make_shared<qint64>(conexao->bytesToWrite());
        QObject::connect(conexao, &QIODevice::bytesWritten, &m_contexto,
                         [porEnviar](qint64 bytes) { *porEnviar -= bytes; });
        QObject::connect(
            conexao, &QAbstractSocket::disconnected, &m_contexto,
            [this, respondido, porEnviar, numero = equipamento.numero, passo = equipamento.passo] {
                if (!*respondido)
                    falhou(
                        u"equipamento %1, passo %2: conexão encerrada sem resposta (%3 bytes por enviar)"_s.arg(numero)
                            .arg(passo)
                            .arg(*porEnviar));
            });
    }

    quint16 m_porta;
    qint64 m_linhas;
    std::deque<Equipamento> m_equipamentos; // used on m_linha alone
    QThread m_linha;
    QObject m_contexto; // on m_linha while it runs
    std::atomic<int> m_finalizados = 0;
    mutable QMutex m_trava;
    QStringList m_falhas;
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

    void init()
    {
        m_servidor->clearLoginFailures();
        // A socket, timer or other object let go on a thread not its own.
        QTest::failOnWarning(QRegularExpression(u"from another thread|in a different thread"_s));
    }

    // An outsider behind the team's address (an office's, a carrier's)
    // tries 40 names at once: none is refused, the tries past the address's
    // free ones wait in line, and the team's correct passwords from that
    // address are answered meanwhile.
    void teamLogsInBesideOutsider()
    {
        const quint16 porta = m_servidor->port();
        std::vector<std::unique_ptr<QTcpSocket>> intruso;
        for (int i = 0; i < 40; ++i)
            intruso.push_back(logarDe(u"127.0.0.5"_s, porta, u"NOME%1"_s.arg(i), u"X"_s));
        QList<int> respostas;
        const auto respondidas = [&] {
            for (const auto &conexao : intruso)
                if (conexao->bytesAvailable() > 0) {
                    respostas += conexao->readAll().mid(9, 3).toInt();
                    conexao->close();
                }
            return respostas.size();
        };
        QTRY_VERIFY(respondidas() >= 10); // the address's free ones
        QCOMPARE(statusDe(u"127.0.0.5"_s, porta, u"DEMO"_s, u"DEMO"_s), 200);
        QCOMPARE(statusDe(u"127.0.0.5"_s, porta, u"OUTRO"_s, u"OUTRA"_s), 200);
        QCOMPARE(statusDe(u"127.0.0.6"_s, porta, u"DEMO"_s, u"DEMO"_s), 200);
        respondidas();
        QVERIFY2(respostas.size() < 40, "the outsider's tries went first");
        QCOMPARE(respostas.count(403), respostas.size());
    }

    // A table's rows of one user (50,000 customers, 12 MB) checked off the
    // event loop: OUTRO's request is answered while the check runs (tried
    // again when, on a busy machine, the check ended first); the rows are
    // staged all the same.
    void stageCheckedWhileOthersServed()
    {
        const quint16 porta = m_servidor->port();
        const QByteArray demo = token(porta, u"DEMO"_s, u"DEMO"_s);
        const QByteArray outro = token(porta, u"OUTRO"_s, u"OUTRA"_s);
        // Let go however the test ends: the tests after it count the sends staged.
        const auto largar = qScopeGuard([&] { resposta(porta, demo, 9003, {}); });
        bool durante = false;
        for (int tentativa = 1; tentativa <= 5 && !durante; ++tentativa) {
            QCOMPARE(resposta(porta, demo, 9001, iniciar(79, tentativa)), u"OK"_s);
            const auto estagio = pedir(porta, demo, 9001, clientes(79, 10, -5000001, 50000, true));
            QTRY_VERIFY(m_servidor->stagesBeingChecked() > 0 || estagio->bytesAvailable() > 0);
            QCOMPARE(resposta(porta, outro, 9004, { { u"ACTION_NAME"_s, u"Verificar ROTA"_s } }).left(3), u"OK;"_s);
            durante = estagio->bytesAvailable() == 0 && m_servidor->stagesBeingChecked() > 0;
            QByteArray corpo;
            QCOMPARE(readRawHttpReply(*estagio, &corpo, 120000), 200);
            QCOMPARE(Wire::decodeParams(corpo).value(u"RESPOSTA").toString(), u"OK"_s);
        }
        QVERIFY2(durante, "OUTRO was answered only after the check, five times");
    }

    // A flood of wrong logins, each from an address of its own: of unknown
    // names (they cost no verification), or of a company's login (login
    // names are no secret), whose passwords are verified off the event
    // loop. DEMO's request meanwhile is answered before most of them, and
    // each is answered 403 in the end. Every wrong try waits long here, so
    // what DEMO's answer is held by is the server's work, not a busy
    // machine's clock.
    void loginFloodLeavesOthersServed_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<int>("quantos");
        QTest::newRow("unknown names") << u"NINGUEM%1"_s << 150;
        QTest::newRow("a company's login") << u"DEMO"_s << 40;
    }
    void loginFloodLeavesOthersServed()
    {
        QFETCH(QString, usuario);
        QFETCH(int, quantos);
        const quint16 porta = m_servidor->port();
        const QByteArray demo = token(porta, u"DEMO"_s, u"DEMO"_s);
        TStandInServer::LoginLimits limites;
        limites.freePerAddress = 0;
        limites.freePerName = 0;
        limites.wrongWaitMs = 10000;
        m_servidor->setLoginLimits(limites);
        const auto restaurar = qScopeGuard([this] { m_servidor->setLoginLimits({}); });
        std::vector<std::unique_ptr<QTcpSocket>> inundacao;
        for (int i = 0; i < quantos; ++i)
            inundacao.push_back(logarDe(u"127.0.%1.%2"_s.arg(1 + i / 200).arg(1 + i % 200), porta,
                                        usuario.contains(u'%') ? usuario.arg(i) : usuario, u"X%1"_s.arg(i)));
        if (!usuario.contains(u'%'))
            QTRY_VERIFY(m_servidor->loginsBeingVerified() >= quantos / 2);
        QCOMPARE(resposta(porta, demo, 9004, { { u"ACTION_NAME"_s, u"Verificar ROTA"_s } }).left(3), u"OK;"_s);
        const auto antes = std::count_if(inundacao.begin(), inundacao.end(),
                                         [](const auto &conexao) { return conexao->bytesAvailable() > 0; });
        QVERIFY2(antes < quantos / 2, qPrintable(u"%1 of the %2 answered first"_s.arg(antes).arg(quantos)));
        for (const auto &conexao : inundacao)
            QCOMPARE(readRawHttpReply(*conexao, nullptr, 60000), 403);
    }

    // A send at the row bound is applied off the event loop: while it is,
    // another user's requests are answered before it; it is written whole.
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

        QTRY_COMPARE(m_servidor->stagedSends(), 0); // taken for its apply
        for (int i = 0; i < 5; ++i)
            QCOMPARE(resposta(porta, outro, 9004, rota), rotas);
        QVERIFY2(envio->bytesAvailable() == 0, "the send answered before OUTRO");
        QByteArray corpo;
        QCOMPARE(readRawHttpReply(*envio, &corpo, 120000), 200);
        QCOMPARE(Wire::decodeParams(corpo).value(u"RESPOSTA").toString(), u"OK"_s);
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
    // every download of DEMO's is served, none behind more than one turn of
    // OUTRO's sends.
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
        QTRY_VERIFY_WITH_TIMEOUT(envios.finalizados() > 0, 60000);

        TMiddlewareClient demo;
        demo.setServer(u"127.0.0.1"_s, porta);
        QCOMPARE(demo.login(u"DEMO"_s, u"DEMO"_s, u"teste"_s), TMiddlewareClient::LoginResult::Accepted);
        QStringList falhas;
        int maisFinalizados = 0; // OUTRO's sends answered during one of DEMO's downloads, at the most
        int baixadas = 0;
        int tabelas = 0;
        for (const TSyncronismTable &tabela : MontarTabelasSincronismo()) {
            if (tabela.ImportActionName.isEmpty())
                continue;
            ++tabelas;
            const int finalizados = envios.finalizados();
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
            maisFinalizados = std::max(maisFinalizados, envios.finalizados() - finalizados);
        }
        QCOMPARE(falhas.join(u'\n'), QString());
        QCOMPARE(baixadas, tabelas);
        // No download waited for more than one turn of the eight equipments' sends.
        QVERIFY2(maisFinalizados <= 8, qPrintable(QString::number(maisFinalizados)));
        // Each equipment's "Finalizar" waited its turn, past the silence allowed, and was answered.
        QTRY_VERIFY_WITH_TIMEOUT(envios.finalizados() >= 8 || !envios.falhas().isEmpty(), 120000);
        QCOMPARE(envios.falhas().join(u'\n'), QString());
    }
};

QTEST_MAIN(tst_StandInAbusos)
#include "tst_standinabusos.moc"
