// The stand-in company server under one logged-in user who tries to take its
// memory or shut the others out: slow readers of a large attachment at the
// connection cap, sends started under eight equipment numbers and never
// finished, and logins that ask for the SQL texts and never log out. The
// counters are the process's resident memory above what it held before, and
// what a normal client got meanwhile.
#include "BenchSupport.h"

#include "platform/middleware/MiddlewareClient.h"
#include "platform/middleware/Wire.h"
#include "schema/TabelasSincronismo.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/RawHttpReply.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Company
{
    QTemporaryDir folder;
    std::unique_ptr<TStandInServer> server;

    explicit Company(const TStandInServer::ConnectionLimits &limits = {})
    {
        server = std::make_unique<TStandInServer>(folder.filePath(u"servidor.fdb"_s));
        SemearEmpresaDemo(*server, u"DEMO"_s, u"DEMO"_s);
        server->setRecording(false);
        server->setConnectionLimits(limits);
        server->listen();
    }
    std::unique_ptr<TMiddlewareClient> client() const
    {
        auto client = std::make_unique<TMiddlewareClient>();
        client->setServer(u"127.0.0.1"_s, server->port());
        client->setTimeout(60000);
        client->login(u"DEMO"_s, u"DEMO"_s, u"bench"_s);
        return client;
    }
};

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    malloc_trim(0);
}

// 150 connections from two addresses each ask for an 8 MB attachment with a
// 4 KB window and read nothing, at a cap of 136; a normal client logs in 20
// times meanwhile.
void BM_LeitoresLentos(benchmark::State &state)
{
    TStandInServer::ConnectionLimits limits;
    limits.total = 136;
    Company company(limits);
    const qsizetype size = BenchSupport::size<qsizetype>(qsizetype(8) << 20, qsizetype(1) << 20);
    const int readers = BenchSupport::size(150, 10);
    const int logins = BenchSupport::size(20, 3);
    QByteArray attachment(size, Qt::Uninitialized);
    QRandomGenerator(79).fillRange(reinterpret_cast<quint32 *>(attachment.data()), attachment.size() / 4);
    company.server->run(u"INSERT INTO ANEXO (ID_ANEXO, NOME_ARQUIVO, ID_ATENDIMENTO, CONTEUDO) SELECT FIRST 1 7791, "
                        u"'grande.pdf', ID_ATENDIMENTO, ? FROM ATENDIMENTO WHERE ID_REGIAO = 10"_s,
                        { attachment });
    attachment = QByteArray();
    QByteArray token;
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, company.server->port());
        socket.waitForConnected(5000);
        const QByteArray login = Wire::deflate(
            Wire::encodeMap({ { u"usuario"_s, u"DEMO"_s }, { u"senha"_s, u"DEMO"_s }, { u"aplicacao"_s, u"x"_s } }));
        socket.write("POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: deflate\r\nContent-Length: "
                     + QByteArray::number(login.size()) + "\r\n\r\n" + login);
        QByteArray reply;
        readRawHttpReply(socket, &reply, 60000);
        token = Wire::decodeMap(reply).value(u"token"_s).toString().toLatin1();
    }
    const QByteArray body = Wire::deflate(Wire::encodeBlobRequest({ u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s, 7791 }));
    const QByteArray request = "POST /blob HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: deflate\r\n"
                               "Authorization: Bearer "
        + token + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    double growth = 0, pending = 0;
    int accepted = 0;
    for (auto _ : state) {
        settle();
        const double before = BenchSupport::residentMegabytes();
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        int opened = 0;
        const auto open = [&] {
            std::erase_if(slow, [](const auto &c) { return c->state() == QAbstractSocket::UnconnectedState; });
            while (int(slow.size()) < readers && opened < 10 * readers) {
                auto &socket = slow.emplace_back(std::make_unique<QTcpSocket>());
                socket->setReadBufferSize(4096);
                socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
                socket->bind(QHostAddress(opened % 2 ? u"127.0.0.2"_s : u"127.0.0.3"_s));
                socket->connectToHost(QHostAddress::LocalHost, company.server->port());
                socket->write(request);
                ++opened;
            }
            growth = std::max(growth, BenchSupport::residentMegabytes() - before);
            pending = std::max(pending, double(company.server->pendingReplyBytes()) / (1 << 20));
        };
        QTimer pressure;
        QObject::connect(&pressure, &QTimer::timeout, open);
        open();
        pressure.start(100);
        QTest::qWait(BenchSupport::size(10000, 1000));
        for (int i = 0; i < logins; ++i) {
            TMiddlewareClient normal;
            normal.setServer(u"127.0.0.1"_s, company.server->port());
            normal.setTimeout(10000);
            accepted += normal.login(u"DEMO"_s, u"DEMO"_s, u"bench"_s) == TMiddlewareClient::LoginResult::Accepted;
            QTest::qWait(BenchSupport::size(2000, 100));
        }
        pressure.stop();
    }
    state.counters["memoria_MB"] = growth;
    state.counters["pendente_MB"] = pending;
    state.counters["logins_aceitos"] = accepted;
    state.counters["logins"] = logins * double(state.iterations());
}
BENCHMARK(BM_LeitoresLentos)->Iterations(1)->Unit(benchmark::kMillisecond);

// One user starts a send under 8 equipment numbers and sends a 32 MB table
// in each, never "Finalizar"; then logs out, and the sends' idle limit passes.
void BM_EnviosNaoFinalizados(benchmark::State &state)
{
    Company company;
    auto clock = std::make_shared<qint64>(0);
    company.server->setSessionClock([clock] { return *clock; });
    company.server->setSessionSweepMs(50);
    const int rows = BenchSupport::size(32 * 1024 / 250 * 1024, 2000);
    double held = 0, afterLogout = 0, afterSweep = 0;
    int refused = 0;
    for (auto _ : state) {
        settle();
        const double before = BenchSupport::residentMegabytes();
        auto client = company.client();
        for (int equipment = 1; equipment <= 8; ++equipment) {
            const auto start = client->request(9001,
                                               { { u"ACTION_NAME"_s, u"Iniciar TRANSACAO 2.21"_s },
                                                 { u"${PID_EQUIPAMENTO}"_s, qint64(equipment) },
                                                 { u"${PID_SINCRONISMO}"_s, qint64(100 + equipment) } });
            QByteArray data;
            {
                Wire::DataSetWriter writer(&data);
                writer.begin({ { u"ID_PESSOA"_s, u"integer"_s },
                               { u"ID_REGIAO"_s, u"integer"_s },
                               { u"RAZAO_SOCIAL"_s, u"text"_s } });
                for (int i = 0; i < rows; ++i)
                    writer.addRow({ qint64(900000 + i), qint64(10), QString(250, QChar(u'A' + i % 26)) });
                writer.end();
            }
            const auto sent = client->request(9001,
                                              { { u"ACTION_NAME"_s, u"Executar INSERIR CLIENTE 2.26"_s },
                                                { u"DATASET"_s, data },
                                                { u"${PID_EQUIPAMENTO}"_s, qint64(equipment) },
                                                { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s },
                                                { u"PARAM_1"_s, u"ID_PESSOA"_s },
                                                { u"PARAM_2"_s, u"ID_REGIAO"_s },
                                                { u"PARAM_3"_s, u"RAZAO_SOCIAL"_s } });
            refused += !start || !sent || start->value(u"RESPOSTA").toString() != u"OK"
                || sent->value(u"RESPOSTA").toString() != u"OK";
        }
        settle();
        held = BenchSupport::residentMegabytes() - before;
        client->logout();
        client.reset();
        settle();
        afterLogout = BenchSupport::residentMegabytes() - before;
        *clock += 31 * 60 * 1000;
        QTest::qWait(200);
        settle();
        afterSweep = BenchSupport::residentMegabytes() - before;
    }
    state.counters["retido_MB"] = held;
    state.counters["apos_logout_MB"] = afterLogout;
    state.counters["apos_varredura_MB"] = afterSweep;
    state.counters["recusados_de_8"] = refused;
}
BENCHMARK(BM_EnviosNaoFinalizados)->Iterations(1)->Unit(benchmark::kMillisecond);

// 400 logins of one user that each ask for the 70 SQL texts and never log out.
void BM_LoginsSemLogout(benchmark::State &state)
{
    Company company;
    const int logins = BenchSupport::size(400, 5);
    QStringList actions;
    for (const TSyncronismTable &table : MontarTabelasSincronismo())
        if (!table.ImportActionName.isEmpty())
            actions += table.ImportActionName;
    double growth = 0;
    for (auto _ : state) {
        settle();
        const double before = BenchSupport::residentMegabytes();
        for (int i = 0; i < logins; ++i) {
            auto client = company.client();
            for (const QString &action : std::as_const(actions))
                client->request(9000, { { u"ACTION_NAME"_s, action } });
        }
        settle();
        growth = BenchSupport::residentMegabytes() - before;
    }
    state.counters["memoria_MB"] = growth;
    state.counters["sessoes"] = double(company.server->sessionCount());
    state.counters["textos"] = double(actions.size());
}
BENCHMARK(BM_LoginsSemLogout)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    TStandInServer::applyHeapSettings();
    return BenchSupport::runBenchmarks<QCoreApplication>(argc, argv, { .prepare = false });
}
