// The stand-in company server's connections under requests that are
// pipelined and never read (an outsider's copies of one small request in one
// write, a user's attachments asked for on connections closed by a request
// without a token), connections that send blank lines only, wrong logins
// behind a team's address and for the company's own login names, a user's
// large tables checked, and an honest crowd's sync beside all of these. The
// counters are the process's CPU time over the attack and what an honest
// user got meanwhile: served of how many, and its waits.
#include "BenchSupport.h"
#include "EmpresaNoAr.h"

#include "platform/data/FbStatement.h"
#include "platform/data/FbTransaction.h"
#include "platform/middleware/MiddlewareClient.h"
#include "platform/middleware/Wire.h"
#include "schema/TabelasSincronismo.h"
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

#include <algorithm>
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

struct Company : EmpresaNoAr
{
    explicit Company(const TStandInServer::ConnectionLimits &limits = {})
        : EmpresaNoAr(SemearDuasRegioes, limits)
    {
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
    const QByteArray blob = PedidoBruto(
        "/blob", Wire::deflate(Wire::encodeBlobRequest({ u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s, 7801 })), token);
    const QByteArray pipelined = blob.repeated(30) + PedidoBruto("/logout", Wire::deflate(Wire::encodeMap({})));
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

// A raw connection from one of the loopback addresses with a login written on it.
std::unique_ptr<QTcpSocket> loginFrom(const QString &address, quint16 port, const QString &user,
                                      const QString &password)
{
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(address));
    socket->connectToHost(QHostAddress::LocalHost, port);
    socket->write(
        PedidoBruto("/login",
                    Wire::deflate(Wire::encodeMap(
                        { { u"usuario"_s, user }, { u"senha"_s, password }, { u"aplicacao"_s, u"bench"_s } }))));
    return socket;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// `count` connections, each writing the request `make(slot, turn)` makes
// (from `address(slot, turn)`, else the loopback's first) and, once answered,
// the next turn's on a new connection, for as long as it lives.
class Repeat
{
public:
    using Make = std::function<QByteArray(int slot, int turn)>;
    using Address = std::function<QString(int slot, int turn)>;

    Repeat(quint16 port, int count, Make make, Address address = {})
        : m_port(port)
        , m_make(std::move(make))
        , m_address(std::move(address))
        , m_sockets(std::size_t(count))
        , m_turns(std::size_t(count), 0)
    {
        for (int slot = 0; slot < count; ++slot)
            next(slot);
    }

    int answered = 0;

private:
    void next(int slot)
    {
        const int turn = m_turns[std::size_t(slot)]++;
        auto socket = std::make_unique<QTcpSocket>();
        if (m_address)
            socket->bind(QHostAddress(m_address(slot, turn)));
        socket->connectToHost(QHostAddress::LocalHost, m_port);
        socket->write(m_make(slot, turn));
        auto reply = std::make_shared<QByteArray>();
        QObject::connect(socket.get(), &QIODevice::readyRead, &m_context, [this, slot, reply, s = socket.get()] {
            *reply += s->readAll();
            const qsizetype end = reply->indexOf("\r\n\r\n");
            const qsizetype at = reply->toLower().indexOf("content-length:");
            if (end < 0 || at < 0
                || reply->size()
                    < end + 4 + reply->mid(at + 15, reply->indexOf("\r\n", at) - at - 15).trimmed().toLongLong())
                return;
            ++answered;
            QMetaObject::invokeMethod(
                &m_context, [this, slot] { next(slot); }, Qt::QueuedConnection);
        });
        m_sockets[std::size_t(slot)] = std::move(socket);
    }

    quint16 m_port;
    Make m_make;
    Address m_address;
    QObject m_context; // receiver of every call: none runs once it goes
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
    std::vector<int> m_turns;
};

// DEMO's small downloads (its customers), one after another, `times` times:
// how many were served, and each one's wait in ms.
std::pair<int, std::vector<double>> demoDownloads(const Company &company, int times)
{
    TMiddlewareClient client;
    client.setServer(u"127.0.0.1"_s, company.server->port());
    client.setTimeout(300000);
    std::vector<double> waits;
    int served = 0;
    if (client.login(u"DEMO"_s, u"DEMO"_s, u"bench"_s) != TMiddlewareClient::LoginResult::Accepted)
        return { 0, waits };
    for (int i = 0; i < times; ++i) {
        QElapsedTimer clock;
        clock.start();
        try {
            const auto sql = client.request(9000, { { u"ACTION_NAME"_s, u"Buscar CLIENTES 3.0"_s } });
            if (sql && sql->value(u"RESPOSTA").toString() == u"OK") {
                client.openDataSet(
                    sql->value(u"SQL").toString(), {}, [](const QList<Wire::Column> &) {}, [](const QVariantList &) {});
                ++served;
            }
        } catch (const std::exception &) {
        }
        waits.push_back(double(clock.elapsed()));
    }
    return { served, waits };
}

// Four addresses each open `perAddress` connections that write only a blank
// line, at the server's total; DEMO logs in from a fifth, one login after
// another.
void BM_LinhasEmBranco(benchmark::State &state)
{
    const int perAddress = BenchSupport::size(256, 16);
    TStandInServer::ConnectionLimits limits;
    limits.total = 4 * perAddress;
    Company company(limits);
    const int logins = BenchSupport::size(70, 5);
    int served = 0;
    double waited = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<QTcpSocket>> blank;
        for (int address = 0; address < 4; ++address)
            for (int i = 0; i < perAddress; ++i) {
                auto &socket = blank.emplace_back(std::make_unique<QTcpSocket>());
                socket->bind(QHostAddress(u"127.0.0.%1"_s.arg(address + 2)));
                socket->connectToHost(QHostAddress::LocalHost, company.server->port());
                socket->write("\r\n\r\n");
            }
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < logins; ++i)
            served += !company.token(u"DEMO"_s, u"DEMO"_s).isEmpty();
        waited = double(clock.elapsed()) / logins;
    }
    state.counters["conexoes_vazias"] = 4 * perAddress;
    state.counters["demo_logins"] = served;
    state.counters["demo_logins_de"] = logins;
    state.counters["demo_espera_ms"] = waited;
}
BENCHMARK(BM_LinhasEmBranco)->Iterations(1)->Unit(benchmark::kMillisecond);

// An outsider behind the team's address tries 43 random names at once; DEMO
// and DEMO2 log in 20 times from that address meanwhile, and 10 times from
// another.
void BM_IntrusoNoEnderecoDaEquipe(benchmark::State &state)
{
    Company company;
    const int tries = BenchSupport::size(43, 12);
    int shared = 0, elsewhere = 0;
    std::vector<double> waits;
    for (auto _ : state) {
        std::vector<std::unique_ptr<QTcpSocket>> outsider;
        for (int i = 0; i < tries; ++i)
            outsider.push_back(loginFrom(u"127.0.0.5"_s, company.server->port(),
                                         u"NOME%1"_s.arg(QRandomGenerator::global()->generate()), u"X"_s));
        for (int i = 0; i < 30; ++i) {
            QElapsedTimer clock;
            clock.start();
            const bool there = i < 20;
            const auto socket = loginFrom(there ? u"127.0.0.5"_s : u"127.0.0.6"_s, company.server->port(),
                                          i % 2 ? u"DEMO"_s : SegundoLoginDemo, i % 2 ? u"DEMO"_s : SegundaSenhaDemo);
            const bool accepted = readRawHttpReply(*socket, nullptr, 300000) == 200;
            (there ? shared : elsewhere) += accepted;
            waits.push_back(double(clock.elapsed()));
        }
    }
    state.counters["equipe_aceitos_de_20"] = shared;
    state.counters["outro_endereco_aceitos_de_10"] = elsewhere;
    state.counters["login_mediana_ms"] = median(waits);
    state.counters["login_max_ms"] = *std::max_element(waits.begin(), waits.end());
}
BENCHMARK(BM_IntrusoNoEnderecoDaEquipe)->Iterations(1)->Unit(benchmark::kMillisecond);

// Wrong passwords for the company's own login name, `load` at a time, from
// a new address every 10 tries; DEMO downloads its customers meanwhile.
void BM_SenhasErradas(benchmark::State &state)
{
    Company company;
    const int load = int(state.range(0));
    int served = 0;
    std::vector<double> waits;
    double cpu = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        int made = 0;
        Repeat tries(
            company.server->port(), load,
            [&](int, int) {
                ++made;
                return PedidoBruto("/login",
                                   Wire::deflate(Wire::encodeMap({ { u"usuario"_s, SegundoLoginDemo },
                                                                   { u"senha"_s, u"X%1"_s.arg(made) },
                                                                   { u"aplicacao"_s, u"bench"_s } })));
            },
            [&](int, int) { return u"127.0.%1.%2"_s.arg(3 + made / 2500).arg(1 + made / 10 % 250); });
        std::tie(served, waits) = demoDownloads(company, BenchSupport::size(20, 3));
        cpu = cpuSeconds() - before;
    }
    state.counters["carga"] = load;
    state.counters["cpu_s"] = cpu;
    state.counters["demo_servidos"] = served;
    state.counters["demo_mediana_ms"] = median(waits);
    state.counters["demo_max_ms"] = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
}
BENCHMARK(BM_SenhasErradas)->Arg(16)->Arg(42)->Iterations(1)->Unit(benchmark::kMillisecond);

// One table's rows as a user sends them: `rows` customers of region 20
// whose five texts repeat (0.45 MB deflated, 63 MB inflated at 50,000).
QByteArray bigStage(const QByteArray &token, qint64 equipment, int rows)
{
    QByteArray data;
    Wire::DataSetWriter writer(&data);
    QList<Wire::Column> columns{ Wire::Column{ u"ID_PESSOA"_s, u"integer"_s },
                                 Wire::Column{ u"ID_REGIAO"_s, u"integer"_s } };
    const QStringList texts{ u"RAZAO_SOCIAL"_s, u"FANTASIA"_s, u"CNPJ"_s, u"CPF"_s, u"RG"_s };
    for (const QString &text : texts)
        columns += Wire::Column{ text, u"text"_s };
    writer.begin(columns);
    const QString filler = QString(248, u'X');
    for (int i = 0; i < rows; ++i)
        writer.addRow({ -9000001 - i, 20, filler, filler, filler, filler, filler });
    writer.end();
    Wire::Params params{ { u"ACTION_NAME"_s, u"Executar INSERIR CLIENTE 2.26"_s },
                         { u"DATASET"_s, data },
                         { u"${PID_EQUIPAMENTO}"_s, equipment },
                         { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s },
                         { u"PARAM_1"_s, u"ID_PESSOA"_s },
                         { u"PARAM_2"_s, u"ID_REGIAO"_s } };
    return PedidoBruto("/pedido", Wire::deflate(Wire::encodeRequest(9001, params)), token);
}

QByteArray coded(const QByteArray &token, int code, const Wire::Params &params)
{
    return PedidoBruto("/pedido", Wire::deflate(Wire::encodeRequest(code, params)), token);
}

// OUTRO sends its big table again and again on 4 connections (4 equipments);
// DEMO downloads its customers meanwhile.
void BM_ChecagemDeEstagio(benchmark::State &state)
{
    Company company;
    const QByteArray token = company.token(u"OUTRO"_s, u"OUTRA"_s);
    const int rows = BenchSupport::size(50000, 2000);
    std::vector<QByteArray> stages;
    for (int equipment = 0; equipment < 4; ++equipment) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, company.server->port());
        socket.write(coded(token, 9001,
                           { { u"ACTION_NAME"_s, u"Iniciar TRANSACAO 2.21"_s },
                             { u"${PID_EQUIPAMENTO}"_s, 601 + equipment },
                             { u"${PID_SINCRONISMO}"_s, 1 } }));
        readRawHttpReply(socket, nullptr, 60000);
        stages.push_back(bigStage(token, 601 + equipment, rows));
    }
    int served = 0, checked = 0;
    std::vector<double> waits;
    double cpu = 0;
    for (auto _ : state) {
        const double before = cpuSeconds();
        Repeat senders(company.server->port(), int(stages.size()),
                       [&](int slot, int) { return stages[std::size_t(slot)]; });
        // DEMO's downloads while several of the tables are checked.
        const int wanted = BenchSupport::size(8, 2);
        for (int round = 0; round < 50 && (round == 0 || senders.answered < wanted); ++round) {
            auto [more, times] = demoDownloads(company, BenchSupport::size(20, 3));
            served += more;
            waits.insert(waits.end(), times.begin(), times.end());
        }
        checked = senders.answered;
        cpu = cpuSeconds() - before;
    }
    state.counters["deflacionado_MB"] = double(stages.front().size()) / (1 << 20);
    state.counters["estagios_checados"] = checked;
    state.counters["cpu_s"] = cpu;
    state.counters["demo_servidos"] = served;
    state.counters["demo_pedidos"] = double(waits.size());
    state.counters["demo_mediana_ms"] = median(waits);
    state.counters["demo_max_ms"] = waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
}
BENCHMARK(BM_ChecagemDeEstagio)->Iterations(1)->Unit(benchmark::kMillisecond);

// One honest notebook's sync: login (DEMO or DEMO2), the first `tables` of
// the catalogue's downloads, and a send of `edits` customers of region 10
// under its own equipment number; false when anything failed.
bool notebook(const Company &company, int number, int tables, int edits)
{
    TMiddlewareClient client;
    client.setServer(u"127.0.0.1"_s, company.server->port());
    client.setTimeout(300000);
    const bool second = number % 2;
    if (client.login(second ? SegundoLoginDemo : u"DEMO"_s, second ? SegundaSenhaDemo : u"DEMO"_s, u"bench"_s)
        != TMiddlewareClient::LoginResult::Accepted)
        return false;
    try {
        int downloaded = 0;
        for (const TSyncronismTable &table : MontarTabelasSincronismo()) {
            if (table.ImportActionName.isEmpty() || downloaded++ >= tables)
                continue;
            const auto sql = client.request(9000, { { u"ACTION_NAME"_s, table.ImportActionName } });
            if (!sql || sql->value(u"RESPOSTA").toString() != u"OK")
                return false;
            client.openDataSet(
                sql->value(u"SQL").toString(), {}, [](const QList<Wire::Column> &) {}, [](const QVariantList &) {});
        }
        const qint64 equipment = 700 + number;
        const auto step = [&](int code, Wire::Params params) {
            params.add(u"${PID_EQUIPAMENTO}"_s, equipment);
            params.add(u"${PID_SINCRONISMO}"_s, 1);
            const auto answer = client.request(code, params);
            return answer && answer->value(u"RESPOSTA").toString() == u"OK";
        };
        QByteArray rows;
        Wire::DataSetWriter writer(&rows);
        writer.begin({ Wire::Column{ u"ID_PESSOA"_s, u"integer"_s }, Wire::Column{ u"ID_REGIAO"_s, u"integer"_s } });
        for (int i = 0; i < edits; ++i)
            writer.addRow({ -8000001 - number * 1000 - i, 10 });
        writer.end();
        return step(9001, { { u"ACTION_NAME"_s, u"Iniciar TRANSACAO 2.21"_s } })
            && step(9001,
                    { { u"ACTION_NAME"_s, u"Executar INSERIR CLIENTE 2.26"_s },
                      { u"DATASET"_s, rows },
                      { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s },
                      { u"PARAM_1"_s, u"ID_PESSOA"_s },
                      { u"PARAM_2"_s, u"ID_REGIAO"_s } })
            && step(9004, { { u"ACTION_NAME"_s, u"Finalizar TRANSACAO"_s } });
    } catch (const std::exception &) {
        return false;
    }
}

// The honest crowd's sync, one notebook after another, alone and then
// beside one hostile user of region 20 (OUTRO) and an outsider: blank-line
// connections, wrong passwords for a company login, OUTRO's big table sent
// again and again, and OUTRO's sends from 4 equipments in a loop; two
// turns of each, alone then beside. Every edit is written once; the ratio
// is the crowd's time beside them over its time alone.
void BM_MultidaoAoLadoDoHostil(benchmark::State &state)
{
    Company company;
    const int crowd = BenchSupport::size(20, 2);
    const int tables = BenchSupport::size(12, 3);
    const int edits = 10;
    const QByteArray token = company.token(u"OUTRO"_s, u"OUTRA"_s);
    const int rows = BenchSupport::size(50000, 2000);
    const QByteArray big = bigStage(token, 650, rows);
    double alone = 0, beside = 0;
    int synced = 0, written = 0, turn = 0;
    for (auto _ : state) {
        const int first = 2 * crowd * turn++;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < crowd; ++i)
            synced += notebook(company, first + i, tables, edits);
        alone += double(clock.elapsed()) / 1000;

        std::vector<std::unique_ptr<QTcpSocket>> blank;
        for (int i = 0; i < BenchSupport::size(256, 16); ++i) {
            auto &socket = blank.emplace_back(std::make_unique<QTcpSocket>());
            socket->bind(QHostAddress(u"127.0.0.2"_s));
            socket->connectToHost(QHostAddress::LocalHost, company.server->port());
            socket->write("\r\n\r\n");
        }
        int guesses = 0;
        Repeat wrong(
            company.server->port(), 8,
            [&](int, int) {
                return PedidoBruto("/login",
                                   Wire::deflate(Wire::encodeMap({ { u"usuario"_s, SegundoLoginDemo },
                                                                   { u"senha"_s, u"X%1"_s.arg(++guesses) },
                                                                   { u"aplicacao"_s, u"bench"_s } })));
            },
            [&](int, int) { return u"127.0.4.%1"_s.arg(1 + guesses / 10 % 250); });
        Repeat staging(company.server->port(), 2, [&](int, int) { return big; });
        Repeat sends(company.server->port(), 4, [&](int slot, int turn) {
            const qint64 equipment = 660 + slot;
            const qint64 transaction = 1 + turn / 3;
            if (turn % 3 == 0)
                return coded(token, 9001,
                             { { u"ACTION_NAME"_s, u"Iniciar TRANSACAO 2.21"_s },
                               { u"${PID_EQUIPAMENTO}"_s, equipment },
                               { u"${PID_SINCRONISMO}"_s, transaction } });
            if (turn % 3 == 2)
                return coded(token, 9004,
                             { { u"ACTION_NAME"_s, u"Finalizar TRANSACAO"_s },
                               { u"${PID_EQUIPAMENTO}"_s, equipment },
                               { u"${PID_SINCRONISMO}"_s, transaction } });
            QByteArray data;
            Wire::DataSetWriter writer(&data);
            writer.begin(
                { Wire::Column{ u"ID_PESSOA"_s, u"integer"_s }, Wire::Column{ u"ID_REGIAO"_s, u"integer"_s } });
            for (int i = 0; i < 5000; ++i)
                writer.addRow({ -7000001 - equipment * 1000000 - transaction * 5000 - i, 20 });
            writer.end();
            return coded(token, 9001,
                         { { u"ACTION_NAME"_s, u"Executar INSERIR CLIENTE 2.26"_s },
                           { u"DATASET"_s, data },
                           { u"${PID_EQUIPAMENTO}"_s, equipment },
                           { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s },
                           { u"PARAM_1"_s, u"ID_PESSOA"_s },
                           { u"PARAM_2"_s, u"ID_REGIAO"_s } });
        });
        clock.restart();
        for (int i = 0; i < crowd; ++i)
            synced += notebook(company, first + crowd + i, tables, edits);
        beside += double(clock.elapsed()) / 1000;
    }
    FbTransaction read(company.server->database());
    FbStatement count(read, u"SELECT COUNT(*) FROM CLIENTE WHERE ID_PESSOA BETWEEN ? AND -8000001"_s);
    count.setValue(0, qint64(-8000001 - 2 * crowd * turn * 1000));
    count.open();
    count.fetch();
    written = int(count.getInt64(0));
    state.counters["cadernos"] = 2 * crowd * turn;
    state.counters["sincronizados"] = synced;
    state.counters["edicoes_escritas"] = written;
    state.counters["edicoes_enviadas"] = 2 * crowd * turn * edits;
    state.counters["so_s"] = alone;
    state.counters["ao_lado_s"] = beside;
    state.counters["razao"] = beside / std::max(alone, 0.001);
}
BENCHMARK(BM_MultidaoAoLadoDoHostil)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    TStandInServer::applyHeapSettings();
    return BenchSupport::runBenchmarks<QCoreApplication>(argc, argv, { .prepare = false });
}
