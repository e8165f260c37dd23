// The stand-in company server applying big sends: how long another user's
// 3-row send waits for its answer, and how many of the big senders' applies
// were answered before it. Two users (OUTRO, region 20, and DEMO2, region
// 10) looping sends of 50,000 new customers each; then DEMO2's edit of
// 50,000 customers (their names) while OUTRO sends 3 rows.
#include "BenchSupport.h"
#include "EmpresaNoAr.h"

#include "platform/middleware/MiddlewareClient.h"
#include "platform/middleware/Wire.h"
#include "server/EmpresaDemo.h"
#include "server/StandInServer.h"
#include "support/RawHttpReply.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

Wire::Params transaction(const QString &action, qint64 equipment, qint64 sync)
{
    return { { u"ACTION_NAME"_s, action }, { u"${PID_EQUIPAMENTO}"_s, equipment }, { u"${PID_SINCRONISMO}"_s, sync } };
}

// Customers of a region, keys from `first` down, named `name` (flagged changed).
Wire::Params customers(qint64 equipment, qint64 region, qint64 first, int rows, const QString &name)
{
    QByteArray data;
    Wire::DataSetWriter writer(&data);
    writer.begin({ { u"ID_PESSOA"_s, u"integer"_s },
                   { u"ID_REGIAO"_s, u"integer"_s },
                   { u"RAZAO_SOCIAL"_s, u"text"_s },
                   { u"CAMPOS_ALTERADOS"_s, u"text"_s } });
    for (int i = 0; i < rows; ++i)
        writer.addRow({ first - i, region, name + QString::number(i), u"SNNNNNNNNNN"_s });
    writer.end();
    return { { u"ACTION_NAME"_s, u"Executar INSERIR CLIENTE 2.26"_s },
             { u"DATASET"_s, data },
             { u"${PID_EQUIPAMENTO}"_s, equipment },
             { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s },
             { u"PARAM_1"_s, u"ID_PESSOA"_s },
             { u"PARAM_2"_s, u"ID_REGIAO"_s },
             { u"PARAM_3"_s, u"RAZAO_SOCIAL"_s },
             { u"PARAM_4"_s, u"CAMPOS_ALTERADOS"_s } };
}

// One user's sends from one equipment, one after another: start, the rows,
// "Finalizar", each request on a connection of its own, waited for without
// blocking. `answered` counts the "Finalizar" answered.
class SendLoop : public QObject
{
public:
    SendLoop(quint16 port, const QByteArray &token, qint64 equipment, qint64 region, qint64 firstKey, int rows,
             int rounds)
        : m_port(port)
        , m_token(token)
        , m_equipment(equipment)
        , m_region(region)
        , m_firstKey(firstKey)
        , m_rows(rows)
        , m_rounds(rounds)
    {
        next();
    }

    int answered = 0;
    int failures = 0;
    bool finishing = false; // its "Finalizar" sent and not answered
    bool done() const { return answered + failures >= m_rounds; }

private:
    void next()
    {
        if (done())
            return;
        const qint64 sync = m_equipment * 100 + answered + failures + 1;
        const Wire::Params params = m_step == 0 ? transaction(u"Iniciar TRANSACAO 2.21"_s, m_equipment, sync)
            : m_step == 1
            ? customers(m_equipment, m_region, m_firstKey - qint64(answered + failures) * m_rows, m_rows, u"LOTE "_s)
            : transaction(u"Finalizar TRANSACAO"_s, m_equipment, sync);
        finishing = m_step == 2;
        m_socket = std::make_unique<QTcpSocket>();
        m_socket->connectToHost(QHostAddress::LocalHost, m_port);
        m_socket->write(PedidoBruto("/pedido", Wire::encodeRequest(m_step == 2 ? 9004 : 9001, params), m_token, false));
        m_received.clear();
        connect(m_socket.get(), &QIODevice::readyRead, this, [this] {
            m_received += m_socket->readAll();
            const qsizetype end = m_received.indexOf("\r\n\r\n");
            const qsizetype at = m_received.toLower().indexOf("content-length:");
            if (end < 0 || at < 0)
                return;
            const qsizetype size
                = m_received.mid(at + 15, m_received.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
            if (m_received.size() < end + 4 + size)
                return;
            const bool ok = m_received.startsWith("HTTP/1.1 200")
                && Wire::decodeParams(Wire::inflate(m_received.mid(end + 4, size), 1 << 20))
                        .value(u"RESPOSTA")
                        .toString()
                    == u"OK";
            if (!ok) {
                ++failures;
                m_step = 0;
            } else {
                answered += m_step == 2;
                m_step = (m_step + 1) % 3;
            }
            finishing = false;
            QMetaObject::invokeMethod(
                this, [this] { next(); }, Qt::QueuedConnection);
        });
    }

    quint16 m_port;
    QByteArray m_token;
    qint64 m_equipment, m_region, m_firstKey;
    int m_rows, m_rounds;
    int m_step = 0;
    std::unique_ptr<QTcpSocket> m_socket;
    QByteArray m_received;
};

struct Company : EmpresaNoAr
{
    Company()
        : EmpresaNoAr(SemearDuasRegioes)
    {
    }

    // A whole send of `user`, request after request; the seconds from its
    // "Finalizar" to the answer, or -1 when any step failed.
    double send(TMiddlewareClient &user, qint64 equipment, qint64 sync, const Wire::Params &rows) const
    {
        const auto ok = [](const std::optional<Wire::Params> &reply) {
            return reply && reply->value(u"RESPOSTA").toString() == u"OK";
        };
        if (!ok(user.request(9001, transaction(u"Iniciar TRANSACAO 2.21"_s, equipment, sync)))
            || !ok(user.request(9001, rows)))
            return -1;
        QElapsedTimer clock;
        clock.start();
        if (!ok(user.request(9004, transaction(u"Finalizar TRANSACAO"_s, equipment, sync))))
            return -1;
        return double(clock.elapsed()) / 1000;
    }

    std::unique_ptr<TMiddlewareClient> client(const QString &user, const QString &password) const
    {
        auto client = std::make_unique<TMiddlewareClient>();
        client->setServer(u"127.0.0.1"_s, server->port());
        client->setTimeout(600000);
        client->login(user, password, u"bench"_s);
        return client;
    }
};

// OUTRO and DEMO2 each loop 8 sends of 50,000 new customers; DEMO sends 3
// rows three times meanwhile, each once both have a "Finalizar" waiting:
// DEMO's longest wait, and the most of their sends answered before one of
// DEMO's (counted from the send before it).
void BM_PequenoEntreGrandes(benchmark::State &state)
{
    const int rows = BenchSupport::size(50000, 2000);
    const int rounds = BenchSupport::size(8, 2);
    double longest = 0;
    int before = 0, demoSends = 0, bigFailures = 0;
    for (auto _ : state) {
        Company company;
        const quint16 port = company.server->port();
        SendLoop outro(port, company.token(u"OUTRO"_s, u"OUTRA"_s), 41, 20, -10000001, rows, rounds);
        SendLoop demo2(port, company.token(SegundoLoginDemo, SegundaSenhaDemo), 42, 10, -20000001, rows, rounds);
        const auto demo = company.client(u"DEMO"_s, u"DEMO"_s);
        for (int i = 0; i < 3 && !(outro.done() && demo2.done()); ++i) {
            (void)QTest::qWaitFor(
                [&] { return (outro.finishing || outro.done()) && (demo2.finishing || demo2.done()); }, 600000);
            const int answeredBefore = outro.answered + demo2.answered;
            const double waited
                = company.send(*demo, 43, 4300 + i, customers(43, 10, -30000001 - i * 10, 3, u"PEQUENO "_s));
            if (waited < 0)
                break;
            ++demoSends;
            longest = std::max(longest, waited);
            before = std::max(before, outro.answered + demo2.answered - answeredBefore);
        }
        (void)QTest::qWaitFor([&] { return outro.done() && demo2.done(); }, 3600000);
        bigFailures = outro.failures + demo2.failures;
    }
    state.counters["linhas"] = rows;
    state.counters["envios_demo"] = demoSends;
    state.counters["demo_espera_max_s"] = longest;
    state.counters["grandes_antes_max"] = before;
    state.counters["grandes_falhos"] = bigFailures;
}
BENCHMARK(BM_PequenoEntreGrandes)->Iterations(1)->Unit(benchmark::kSecond);

// DEMO2 edits the names of 50,000 customers it sent before; while the edit
// is applied, OUTRO sends 3 rows: OUTRO's wait, and the edit's.
void BM_PequenoDuranteEdicao(benchmark::State &state)
{
    const int rows = BenchSupport::size(50000, 2000);
    double outroWaited = 0, editWaited = 0;
    int editAfter = 0;
    for (auto _ : state) {
        Company company;
        const auto demo2 = company.client(SegundoLoginDemo, SegundaSenhaDemo);
        const auto outro = company.client(u"OUTRO"_s, u"OUTRA"_s);
        company.send(*demo2, 52, 5200, customers(52, 10, -40000001, rows, u"NOVO "_s));
        const QByteArray token = company.token(SegundoLoginDemo, SegundaSenhaDemo);
        SendLoop edit(company.server->port(), token, 52, 10, -40000001, rows, 1);
        QElapsedTimer clock;
        (void)QTest::qWaitFor([&] { return edit.finishing; }, 600000);
        clock.start();
        outroWaited = company.send(*outro, 53, 5301, customers(53, 20, -50000001, 3, u"PEQUENO "_s));
        editAfter = edit.answered == 0;
        (void)QTest::qWaitFor([&] { return edit.done(); }, 3600000);
        editWaited = double(clock.elapsed()) / 1000;
    }
    state.counters["linhas"] = rows;
    state.counters["outro_espera_s"] = outroWaited;
    state.counters["edicao_s"] = editWaited;
    state.counters["edicao_depois_de_outro"] = editAfter;
}
BENCHMARK(BM_PequenoDuranteEdicao)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    TStandInServer::applyHeapSettings();
    return BenchSupport::runBenchmarks<QCoreApplication>(argc, argv, { .prepare = false });
}
