// The stand-in company server's connections under requests that are
// pipelined and never read: an outsider's copies of one small request in one
// write, and a user's attachments asked for on connections closed by a
// request without a token. The counters are the process's CPU time over the
// attack and what an honest user (OUTRO, region 20) got meanwhile.
#include "BenchSupport.h"

#include "platform/middleware/MiddlewareClient.h"
#include "platform/middleware/Wire.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/RawHttpReply.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QByteArray request(const QByteArray &path, const QByteArray &body, const QByteArray &token = {})
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: deflate\r\n"
        + (token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n")
        + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

struct Company
{
    QTemporaryDir folder;
    std::unique_ptr<TStandInServer> server;

    explicit Company(const TStandInServer::ConnectionLimits &limits = {})
    {
        server = std::make_unique<TStandInServer>(folder.filePath(u"servidor.fdb"_s));
        SemearDuasRegioes(*server);
        server->setRecording(false);
        server->setConnectionLimits(limits);
        server->listen();
    }

    QByteArray token(const QString &user, const QString &password) const
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server->port());
        socket.write(request("/login",
                             Wire::deflate(Wire::encodeMap(
                                 { { u"usuario"_s, user }, { u"senha"_s, password }, { u"aplicacao"_s, u"x"_s } }))));
        QByteArray reply;
        readRawHttpReply(socket, &reply, 60000);
        return Wire::decodeMap(reply).value(u"token"_s).toString().toLatin1();
    }

    // OUTRO logs in and downloads its customers `times` times: how many were served, and the mean wait.
    std::pair<int, double> honest(int times) const
    {
        int served = 0;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < times; ++i) {
            TMiddlewareClient client;
            client.setServer(u"127.0.0.1"_s, server->port());
            client.setTimeout(60000);
            if (client.login(u"OUTRO"_s, u"OUTRA"_s, u"bench"_s) != TMiddlewareClient::LoginResult::Accepted)
                continue;
            const auto sql = client.request(9000, { { u"ACTION_NAME"_s, u"Buscar CLIENTES 3.0"_s } });
            try {
                if (sql && sql->value(u"RESPOSTA").toString() == u"OK") {
                    client.openDataSet(
                        sql->value(u"SQL").toString(), {}, [](const QList<Wire::Column> &) {},
                        [](const QVariantList &) {});
                    ++served;
                }
            } catch (const std::exception &) {
            }
        }
        return { served, double(clock.elapsed()) / std::max(times, 1) };
    }
};

// One connection, no password: K copies of a 55-byte POST /consulta in one
// write, nothing read; OUTRO downloads meanwhile.
void BM_PedidosEmFila(benchmark::State &state)
{
    Company company;
    const int copies = BenchSupport::size(16000, 2000);
    const QByteArray one = "POST /consulta HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n\r\n";
    double cpu = 0, waited = 0;
    int served = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        QTcpSocket attacker;
        attacker.setReadBufferSize(4096);
        attacker.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
        attacker.connectToHost(QHostAddress::LocalHost, company.server->port());
        attacker.write(one.repeated(copies));
        QTest::qWait(200);
        std::tie(served, waited) = company.honest(5);
        cpu = cpuSeconds() - before;
    }
    state.counters["pedidos"] = copies;
    state.counters["cpu_s"] = cpu;
    state.counters["outro_servidos_de_5"] = served;
    state.counters["outro_espera_ms"] = waited;
}
BENCHMARK(BM_PedidosEmFila)->Iterations(1)->Unit(benchmark::kMillisecond);

// DEMO asks for a 60 KB attachment 30 times on each of 24 connections that
// read nothing, each closed by a /logout without a token; OUTRO downloads
// meanwhile. Replies waiting: 16 MB in all, 4 MB a user.
void BM_RespostasDeQuemPediu(benchmark::State &state)
{
    TStandInServer::ConnectionLimits limits;
    limits.replyBytes = qint64(16) << 20;
    limits.replyBytesPerUser = qint64(4) << 20;
    Company company(limits);
    QByteArray attachment(60 * 1024, Qt::Uninitialized);
    QRandomGenerator(101).fillRange(reinterpret_cast<quint32 *>(attachment.data()), attachment.size() / 4);
    company.server->run(u"INSERT INTO ANEXO (ID_ANEXO, NOME_ARQUIVO, ID_ATENDIMENTO, CONTEUDO) SELECT FIRST 1 7801, "
                        u"'foto.jpg', ID_ATENDIMENTO, ? FROM ATENDIMENTO WHERE ID_REGIAO = 10"_s,
                        { attachment });
    const QByteArray token = company.token(u"DEMO"_s, u"DEMO"_s);
    const QByteArray blob = request(
        "/blob", Wire::deflate(Wire::encodeBlobRequest({ u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s, 7801 })), token);
    const QByteArray pipelined = blob.repeated(30) + request("/logout", Wire::deflate(Wire::encodeMap({})));
    const int connections = BenchSupport::size(24, 8);
    double demo = 0, all = 0, waited = 0;
    int served = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        for (int i = 0; i < connections; ++i) {
            auto &socket = slow.emplace_back(std::make_unique<QTcpSocket>());
            socket->setReadBufferSize(4096);
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
            socket->connectToHost(QHostAddress::LocalHost, company.server->port());
            socket->write(pipelined);
        }
        QTimer measure;
        QObject::connect(&measure, &QTimer::timeout, [&] {
            demo = std::max(demo, double(company.server->pendingReplyBytes(u"DEMO"_s)) / (1 << 20));
            all = std::max(all, double(company.server->pendingReplyBytes()) / (1 << 20));
        });
        measure.start(10);
        QTest::qWait(500);
        std::tie(served, waited) = company.honest(10);
    }
    state.counters["demo_pendente_MB"] = demo;
    state.counters["pendente_MB"] = all;
    state.counters["outro_servidos_de_10"] = served;
    state.counters["outro_espera_ms"] = waited;
}
BENCHMARK(BM_RespostasDeQuemPediu)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    TStandInServer::applyHeapSettings();
    return BenchSupport::runBenchmarks<QCoreApplication>(argc, argv, { .prepare = false });
}
