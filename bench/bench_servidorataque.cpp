// The stand-in company server under one logged-in user who tries to take its
// memory or shut the others out: slow readers of a large attachment at the
// connection cap, sends started under eight equipment numbers and never
// finished, logins that ask for the SQL texts and never log out, slow
// readers of the user's own large download, bodies held in flight, one
// very large send and a flood of correct logins. The
// counters are the process's resident memory above what it held before, and
// what a normal client got meanwhile.
#include "BenchSupport.h"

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

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Company
{
    // Declared before the server, so it is destroyed after it: the database file's directory is
    // removed once the server that uses it is gone.
    QTemporaryDir folder;
    std::unique_ptr<TStandInServer> server;

    // The demo data and the connection limits are in place before listen(), so the first
    // connection already meets them.
    explicit Company(const TStandInServer::ConnectionLimits &limits = {})
    {
        server = std::make_unique<TStandInServer>(folder.filePath(u"servidor.fdb"_s));
        SemearEmpresaDemo(*server, u"DEMO"_s, u"DEMO"_s);
        server->setRecording(false);
        server->setConnectionLimits(limits);
        server->listen();
    }
    // Logs in as DEMO and returns the client whatever the login answered; callers learn of a
    // refusal from the requests that follow. Each call makes a login of its own, which the
    // benchmarks use to get separate sessions of one user.
    std::unique_ptr<TMiddlewareClient> client() const
    {
        auto client = std::make_unique<TMiddlewareClient>();
        client->setServer(u"127.0.0.1"_s, server->port());
        client->setTimeout(60000);
        client->login(u"DEMO"_s, u"DEMO"_s, u"bench"_s);
        return client;
    }
};

// Brings the process to rest before a memory reading. processEvents() does not deliver deferred
// deletes, so objects passed to deleteLater() would still count as held without the explicit
// sendPostedEvents(). Five rounds, because handling one event can post another, such as a
// disconnect that leads to a deletion.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Hands the free pages of the heap back to the system; otherwise memory already freed would
    // still show as resident and pass for memory the server holds.
    malloc_trim(0);
}

// 150 connections from two addresses each ask for an 8 MB attachment with a
// 4 KB window and read nothing, at a cap of 136; a normal client logs in 20
// times meanwhile.
void BM_LeitoresLentos(benchmark::State &state)
{
    TStandInServer::ConnectionLimits limits;
    // 150 readers want 14 places more than there are, so the normal client has to compete for its
    // place.
    limits.total = 136;
    Company company(limits);
    const qsizetype size = BenchSupport::size<qsizetype>(qsizetype(8) << 20, qsizetype(1) << 20);
    const int readers = BenchSupport::size(150, 10);
    const int logins = BenchSupport::size(20, 3);
    QByteArray attachment(size, Qt::Uninitialized);
    // Random bytes do not compress, so the reply stays near 8 MB even if it is deflated. The fixed
    // seed gives the same bytes in each run, and the division by 4 turns the byte count into
    // 32-bit words, which both sizes fill exactly.
    QRandomGenerator(79).fillRange(reinterpret_cast<quint32 *>(attachment.data()), attachment.size() / 4);
    // The id 7791 is the one the blob request below asks for. The row hangs on the first service
    // record found in region 10; with none there, the SELECT yields no row and nothing is
    // inserted.
    company.server->run(u"INSERT INTO ANEXO (ID_ANEXO, NOME_ARQUIVO, ID_ATENDIMENTO, CONTEUDO) SELECT FIRST 1 7791, "
                        u"'grande.pdf', ID_ATENDIMENTO, ? FROM ATENDIMENTO WHERE ID_REGIAO = 10"_s,
                        { attachment });
    // Drops this function's hold on the 8 MB before the memory baseline is read, since the
    // database has its own copy by now.
    attachment = QByteArray();
    QByteArray token;
    {
        // Logs in by hand because the slow readers speak raw HTTP and need the token itself for
        // their Authorization header.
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
    // Built once and sent unchanged by all the slow readers, which share the one token.
    const QByteArray body = Wire::deflate(Wire::encodeBlobRequest({ u"ANEXO"_s, u"CONTEUDO"_s, u"ID_ANEXO"_s, 7791 }));
    const QByteArray request = "POST /blob HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: deflate\r\n"
                               "Authorization: Bearer "
        + token + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    // Both are peaks, kept as the highest sample seen and not the value at the end.
    double growth = 0, pending = 0;
    int accepted = 0;
    for (auto _ : state) {
        settle();
        const double before = BenchSupport::residentMegabytes();
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        int opened = 0;
        // Tops the readers up: drops those the server closed, opens new ones until the wanted
        // number is there, then samples memory and pending replies. With 150 readers it stops
        // after 1500 connections in all, so a server that keeps closing them does not make this
        // loop open sockets without end.
        const auto open = [&] {
            std::erase_if(slow, [](const auto &c) { return c->state() == QAbstractSocket::UnconnectedState; });
            while (int(slow.size()) < readers && opened < 10 * readers) {
                auto &socket = slow.emplace_back(std::make_unique<QTcpSocket>());
                // Keeps Qt from reading ahead past 4 KB. Without it the socket would drain the
                // whole reply into its own buffer, which would free the server of it and still
                // count in this same process's memory.
                socket->setReadBufferSize(4096);
                socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
                socket->bind(QHostAddress(opened % 2 ? u"127.0.0.2"_s : u"127.0.0.3"_s));
                socket->connectToHost(QHostAddress::LocalHost, company.server->port());
                // Written without waiting for the connection: the socket buffers the request and
                // sends it from the event loop once connected.
                socket->write(request);
                ++opened;
            }
            growth = std::max(growth, BenchSupport::residentMegabytes() - before);
            pending = std::max(pending, double(company.server->pendingReplyBytes()) / (1 << 20));
        };
        // Declared after the list of sockets and the lambda, so it is destroyed before them and
        // cannot fire into a list that is gone.
        QTimer pressure;
        QObject::connect(&pressure, &QTimer::timeout, open);
        open();
        pressure.start(100);
        // The readers get 10 s to take their places before the first normal login is tried.
        QTest::qWait(BenchSupport::size(10000, 1000));
        // Each login uses a new client and so has to win a new connection, with 10 s to do it. The
        // pauses alone keep the pressure on for 20 x 2 s = 40 s.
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
    // The number tried, to set against logins_aceitos: 20 x 1 iteration = 20.
    state.counters["logins"] = logins * double(state.iterations());
}
BENCHMARK(BM_LeitoresLentos)->Iterations(1)->Unit(benchmark::kMillisecond);

// One user starts a send under 8 equipment numbers and sends a 32 MB table
// in each, never "Finalizar"; then logs out, and the sends' idle limit passes.
void BM_EnviosNaoFinalizados(benchmark::State &state)
{
    Company company;
    // The server's session time is this number, in milliseconds, and stands still until the
    // benchmark moves it. That lets half an hour of idleness pass at once. The lambda shares
    // ownership, so the number lives as long as either side uses it.
    auto clock = std::make_shared<qint64>(0);
    company.server->setSessionClock([clock] { return *clock; });
    company.server->setSessionSweepMs(50);
    // Evaluated from left to right in whole numbers: 32768 / 250 = 131, times 1024 = 134,144 rows.
    // At 250 characters each that is 33,536,000 bytes, just under 32 MB.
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
            // The writer fills this array through a pointer. The block ends the data set and drops
            // the writer before the array is sent.
            QByteArray data;
            {
                Wire::DataSetWriter writer(&data);
                writer.begin({ { u"ID_PESSOA"_s, u"integer"_s },
                               { u"ID_REGIAO"_s, u"integer"_s },
                               { u"RAZAO_SOCIAL"_s, u"text"_s } });
                // Each text is one letter repeated 250 times, A to Z by row, so the table is large
                // in memory yet compresses to very little.
                for (int i = 0; i < rows; ++i)
                    writer.addRow({ qint64(900000 + i), qint64(10), QString(250, QChar(u'A' + i % 26)) });
                writer.end();
            }
            // The PARAM_n entries say where each SQL parameter comes from: PARAM_0 names the
            // equipment value of the request, the others name columns of the data set.
            const auto sent = client->request(9001,
                                              { { u"ACTION_NAME"_s, u"Executar INSERIR CLIENTE 2.26"_s },
                                                { u"DATASET"_s, data },
                                                { u"${PID_EQUIPAMENTO}"_s, qint64(equipment) },
                                                { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s },
                                                { u"PARAM_1"_s, u"ID_PESSOA"_s },
                                                { u"PARAM_2"_s, u"ID_REGIAO"_s },
                                                { u"PARAM_3"_s, u"RAZAO_SOCIAL"_s } });
            // Adds at most 1 for each equipment, whichever of the two requests failed. The tests
            // for a missing reply come first, so the short circuit keeps an empty one from being
            // read.
            refused += !start || !sent || start->value(u"RESPOSTA").toString() != u"OK"
                || sent->value(u"RESPOSTA").toString() != u"OK";
        }
        settle();
        // The tables built here went out of scope with their loop turn and settle() has trimmed
        // the heap, so this is what remains held after the eight sends.
        held = BenchSupport::residentMegabytes() - before;
        client->logout();
        // The client goes too before the next reading, so that its own buffers do not count as
        // memory the server kept.
        client.reset();
        settle();
        afterLogout = BenchSupport::residentMegabytes() - before;
        *clock += 31 * 60 * 1000;
        // The clock has just jumped 31 minutes, 1,860,000 ms. With a sweep each 50 ms, 200 ms
        // leave room for several to run and see it.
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
    // Raised far above the 400 logins made here, so that the login limit does not end the run
    // before the sessions pile up.
    company.server->setLoginLimits({ 1000000, 60 });
    const int logins = BenchSupport::size(400, 5);
    QStringList actions;
    // Tables without an import action have no text to ask for and are left out.
    for (const TSyncronismTable &table : MontarTabelasSincronismo())
        if (!table.ImportActionName.isEmpty())
            actions += table.ImportActionName;
    double growth = 0;
    for (auto _ : state) {
        settle();
        const double before = BenchSupport::residentMegabytes();
        // The client is dropped at the end of each turn without a call to logout(). With 70 texts,
        // 400 logins make 28,000 requests.
        for (int i = 0; i < logins; ++i) {
            auto client = company.client();
            for (const QString &action : std::as_const(actions))
                client->request(9000, { { u"ACTION_NAME"_s, action } });
        }
        settle();
        growth = BenchSupport::residentMegabytes() - before;
    }
    state.counters["memoria_MB"] = growth;
    // Read after the clients are gone: the sessions the server still keeps, to set against the
    // memory they take.
    state.counters["sessoes"] = double(company.server->sessionCount());
    state.counters["textos"] = double(actions.size());
}
BENCHMARK(BM_LoginsSemLogout)->Iterations(1)->Unit(benchmark::kMillisecond);

// A second user, OUTRO of region 20, with `customers` customers of texts
// that do not compress (about 0.5 KB deflated each).
void addOtherUser(TStandInServer &server, int customers)
{
    SemearOutraRegiao(server);
    FbTransaction write(server.database());
    FbStatement insert(write,
                       u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, FANTASIA, CNPJ, CPF, RG, ID_REGIAO) "
                       u"VALUES (?, ?, ?, ?, ?, ?, 20)"_s);
    QRandomGenerator random(92);
    QByteArray bytes(100, Qt::Uninitialized);
    for (int i = 0; i < customers; ++i) {
        insert.setValue(0, qint64(800000 + i));
        // Columns 1 to 5 are the texts from RAZAO_SOCIAL to RG. 100 random bytes become 136 base64
        // characters, so a row has 680 characters that carry 500 random bytes, and deflate cannot
        // go much below those 500. 16,000 rows make about 8 MB.
        for (int column = 1; column <= 5; ++column) {
            random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            insert.setValue(column, QString::fromLatin1(bytes.toBase64()));
        }
        insert.execute();
    }
    // The rows are visible to the server's other transactions only once committed.
    write.commit();
}

// Logs in on a connection of its own, closed on return, and gives back the session's token. A
// reply without a token yields an empty array, which is how BM_LoginsEmRajada tells a refused
// login.
QByteArray rawLogin(quint16 port, const QString &user, const QString &password)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.waitForConnected(5000);
    const QByteArray login = Wire::deflate(
        Wire::encodeMap({ { u"usuario"_s, user }, { u"senha"_s, password }, { u"aplicacao"_s, u"x"_s } }));
    socket.write("POST /login HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: deflate\r\nContent-Length: "
                 + QByteArray::number(login.size()) + "\r\n\r\n" + login);
    QByteArray reply;
    readRawHttpReply(socket, &reply, 60000);
    return Wire::decodeMap(reply).value(u"token"_s).toString().toLatin1();
}

// What the other user got: downloads served of those asked for, and the mean wait of one.
struct OtherUser
{
    // A download counts in asked from its start and in served only if it completes, so served
    // never exceeds asked.
    int asked = 0;
    int served = 0;
    qint64 waitedMs = 0;

    // Does a whole download in two steps, as the texts are held by the server: asks for the SQL
    // text of the action, then runs that text and discards the columns and rows. A missing reply,
    // an answer other than OK or an exception makes it unserved. Its time is added all the same,
    // so failures weigh in the mean wait.
    void download(TMiddlewareClient &client, const QString &action)
    {
        QElapsedTimer clock;
        clock.start();
        ++asked;
        const auto sql = client.request(9000, { { u"ACTION_NAME"_s, action } });
        bool done = sql && sql->value(u"RESPOSTA").toString() == u"OK";
        try {
            if (done)
                client.openDataSet(
                    sql->value(u"SQL").toString(), {}, [](const QList<Wire::Column> &) {}, [](const QVariantList &) {});
        } catch (const std::exception &) {
            done = false;
        }
        served += done;
        waitedMs += clock.elapsed();
    }
    void report(benchmark::State &state) const
    {
        // Zero when nothing was asked, which avoids a division by zero. 19 served of 20 asked give
        // 95.
        state.counters["outro_sucesso_pct"] = asked ? 100.0 * served / asked : 0;
        state.counters["outro_espera_ms"] = asked ? double(waitedMs) / asked : 0;
    }
};

// The budget as a weapon: OUTRO asks for its 16,000 customers (about 8 MB)
// on 6 connections that read nothing, opened anew every 2 s; DEMO downloads
// its customers meanwhile.
void BM_CotaDeRespostas(benchmark::State &state)
{
    Company company;
    addOtherUser(*company.server, BenchSupport::size(16000, 4000));
    const quint16 port = company.server->port();
    const QByteArray token = rawLogin(port, u"OUTRO"_s, u"OUTRA"_s);
    QByteArray sql;
    {
        // A second login of OUTRO, used just to learn the SQL text that the raw query below has to
        // carry.
        TMiddlewareClient probe;
        probe.setServer(u"127.0.0.1"_s, port);
        probe.login(u"OUTRO"_s, u"OUTRA"_s, u"bench"_s);
        sql = probe.request(9000, { { u"ACTION_NAME"_s, u"Buscar CLIENTES 3.0"_s } })
                  ->value(u"SQL")
                  .toString()
                  .toUtf8();
    }
    // The text is handed to the token's login too.
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        const QByteArray body
            = Wire::deflate(Wire::encodeRequest(9000, { { u"ACTION_NAME"_s, u"Buscar CLIENTES 3.0"_s } }));
        socket.write("POST /pedido HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: deflate\r\nAuthorization: Bearer "
                     + token + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // The reply's content is not needed, but it is read to the end so that the server has
        // handed the text to this token before the slow readers use it.
        readRawHttpReply(socket, nullptr, 60000);
    }
    const QByteArray body = Wire::deflate(Wire::encodeQuery(QString::fromUtf8(sql), {}));
    const QByteArray request = "POST /consulta HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Encoding: deflate\r\n"
                               "Authorization: Bearer "
        + token + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    OtherUser demo;
    double growth = 0, pending = 0;
    for (auto _ : state) {
        settle();
        const double before = BenchSupport::residentMegabytes();
        std::vector<std::unique_ptr<QTcpSocket>> slow;
        // Unlike the readers at the connection cap, these are all dropped and opened anew on each
        // call, whatever their state. Each round asks for 6 x 8 MB = 48 MB of replies that nobody
        // reads.
        const auto open = [&] {
            slow.clear();
            for (int i = 0; i < 6; ++i) {
                auto &socket = slow.emplace_back(std::make_unique<QTcpSocket>());
                socket->setReadBufferSize(4096);
                socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
                socket->connectToHost(QHostAddress::LocalHost, port);
                socket->write(request);
            }
        };
        // Two timers, since the peak may fall anywhere between two rounds: memory is sampled every
        // 20 ms, about 100 times for each 2 s round.
        QTimer pressure, measure;
        QObject::connect(&pressure, &QTimer::timeout, open);
        QObject::connect(&measure, &QTimer::timeout, [&] {
            growth = std::max(growth, BenchSupport::residentMegabytes() - before);
            pending = std::max(pending, double(company.server->pendingReplyBytes()) / (1 << 20));
        });
        open();
        pressure.start(2000);
        measure.start(20);
        // The six queries get half a second to reach the server before DEMO starts to download.
        QTest::qWait(500);
        auto client = company.client();
        for (int i = 0; i < BenchSupport::size(20, 3); ++i) {
            demo.download(*client, u"Buscar CLIENTES 3.0"_s);
            QTest::qWait(100);
        }
    }
    demo.report(state);
    state.counters["memoria_MB"] = growth;
    state.counters["pendente_MB"] = pending;
}
BENCHMARK(BM_CotaDeRespostas)->Iterations(1)->Unit(benchmark::kMillisecond);

// Bodies in flight: 8 connections of DEMO each declare 60 MB, send part of
// it and then a byte every 2 s; OUTRO downloads meanwhile.
void BM_CorposEmVoo(benchmark::State &state)
{
    TStandInServer::ConnectionLimits limits;
    // Kept in a local because the wait at the end is computed from the same value.
    limits.floorMs = BenchSupport::size(10000, 1000);
    Company company(limits);
    addOtherUser(*company.server, 10);
    const quint16 port = company.server->port();
    const QByteArray token = rawLogin(port, u"DEMO"_s, u"DEMO"_s);
    // 62,914,560 bytes declared by each connection, 480 MB for the eight, of which 8 x 16 MB = 128
    // MB are written at once.
    const qint64 declared = qint64(60) << 20;
    const qsizetype sent = BenchSupport::size<qsizetype>(qsizetype(16) << 20, qsizetype(1) << 20);
    OtherUser outro;
    double growth = 0;
    int admitted = 0;
    for (auto _ : state) {
        settle();
        const double before = BenchSupport::residentMegabytes();
        std::vector<std::unique_ptr<QTcpSocket>> bodies;
        for (int i = 0; i < 8; ++i) {
            auto &socket = bodies.emplace_back(std::make_unique<QTcpSocket>());
            socket->connectToHost(QHostAddress::LocalHost, port);
            // The body stays 44 MB short of what it declares, so the request never completes. What
            // a socket here has not yet passed on sits in this process and counts in the measured
            // growth too.
            socket->write("POST /pedido HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token
                          + "\r\nContent-Length: " + QByteArray::number(declared) + "\r\n\r\n" + QByteArray(sent, 'x'));
        }
        QTimer trickle;
        // Keeps the bodies barely alive and takes the memory sample, so the peak is read once for
        // each 2 s tick. Closed sockets are passed over.
        QObject::connect(&trickle, &QTimer::timeout, [&] {
            for (const auto &socket : bodies)
                if (socket->state() == QAbstractSocket::ConnectedState)
                    socket->write("x");
            growth = std::max(growth, BenchSupport::residentMegabytes() - before);
        });
        trickle.start(2000);
        QTest::qWait(BenchSupport::size(3000, 500));
        // A body counts as admitted while its connection is open and nothing has come back: the
        // request is incomplete, so an early reply means the server turned it away.
        for (const auto &socket : bodies)
            admitted += socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0;
        TMiddlewareClient client;
        client.setServer(u"127.0.0.1"_s, port);
        client.setTimeout(10000);
        client.login(u"OUTRO"_s, u"OUTRA"_s, u"bench"_s);
        for (int i = 0; i < BenchSupport::size(10, 2); ++i)
            outro.download(client, u"Buscar CLIENTES 3.0"_s);
        // Twice the floor period and half a second more, 20.5 s in the full run, with the sockets
        // still sending one byte each 2 s. The connections open after that are the ones the floor
        // did not close.
        QTest::qWait(limits.floorMs * 2 + 500);
        int open = 0;
        for (const auto &socket : bodies)
            open += socket->state() == QAbstractSocket::ConnectedState;
        state.counters["abertos_apos_piso"] = open;
    }
    outro.report(state);
    state.counters["memoria_MB"] = growth;
    state.counters["corpos_aceitos_de_8"] = admitted;
}
BENCHMARK(BM_CorposEmVoo)->Iterations(1)->Unit(benchmark::kMillisecond);

// One send of 1.5 M small rows (refused past the rows of one send, as they
// are counted), and one at the limit: how long it takes to be written, and
// the longest another login's request waited meanwhile.
void BM_EnvioGrande(benchmark::State &state)
{
    Company company;
    const int big = BenchSupport::size(1500000, 2000);
    const int limit = BenchSupport::size(50000, 1000);
    // The last value is the row limit under test, the same number the second send uses: 50,000
    // rows lie exactly on it and 1,500,000 are thirty times as many.
    company.server->setStagingLimits({ 8, qint64(1) << 30, qint64(30) * 60 * 1000, limit });
    // Ids count down from first. The large send covers -90,000,000 to -91,499,999 and the one at
    // the limit -80,000,000 to -80,049,999, so the two never share an id.
    const auto rows = [](int count, qint64 first) {
        QByteArray data;
        Wire::DataSetWriter writer(&data);
        writer.begin({ { u"ID_PESSOA"_s, u"integer"_s }, { u"ID_REGIAO"_s, u"integer"_s } });
        for (int i = 0; i < count; ++i)
            writer.addRow({ first - i, qint64(10) });
        writer.end();
        return data;
    };
    double refusedMs = 0, finishMs = 0, otherMs = 0;
    int refused = 0;
    for (auto _ : state) {
        auto client = company.client();
        // Starts a send and puts the table in it, without finishing it. Returns the server's
        // answer or, with no reply, the client's error text, so a comparison with OK catches both
        // kinds of failure.
        const auto send = [&](qint64 equipment, const QByteArray &data) {
            client->request(9001,
                            { { u"ACTION_NAME"_s, u"Iniciar TRANSACAO 2.21"_s },
                              { u"${PID_EQUIPAMENTO}"_s, equipment },
                              { u"${PID_SINCRONISMO}"_s, equipment } });
            const auto sent = client->request(9001,
                                              { { u"ACTION_NAME"_s, u"Executar INSERIR CLIENTE 2.26"_s },
                                                { u"DATASET"_s, data },
                                                { u"${PID_EQUIPAMENTO}"_s, equipment },
                                                { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s },
                                                { u"PARAM_1"_s, u"ID_PESSOA"_s },
                                                { u"PARAM_2"_s, u"ID_REGIAO"_s } });
            return sent ? sent->value(u"RESPOSTA").toString() : client->lastError();
        };
        QElapsedTimer clock;
        clock.start();
        // The clock is already running while the rows are built, so recusa_ms covers building and
        // encoding the 1.5 M rows as well as the refusal.
        refused += send(1, rows(big, -90000000)) != u"OK";
        refusedMs = double(clock.elapsed());
        // Equipment 2 keeps this send apart from the refused one of equipment 1. It must be
        // accepted, because the finish timed below works on it.
        if (send(2, rows(limit, -80000000)) != u"OK")
            state.SkipWithError("send at the limit refused");
        // Finished on a connection of its own; another login's requests meanwhile.
        const QByteArray token = rawLogin(company.server->port(), u"DEMO"_s, u"DEMO"_s);
        auto other = company.client();
        clock.restart();
        // A raw socket, because the client's request() returns only with the reply, and the other
        // login has to make its requests while this one is pending.
        QTcpSocket finish;
        finish.connectToHost(QHostAddress::LocalHost, company.server->port());
        // Sent as it is, not deflated, so the header below has no Content-Encoding.
        const QByteArray body = Wire::encodeRequest(9004,
                                                    { { u"ACTION_NAME"_s, u"Finalizar TRANSACAO"_s },
                                                      { u"${PID_EQUIPAMENTO}"_s, qint64(2) },
                                                      { u"${PID_SINCRONISMO}"_s, qint64(2) } });
        finish.write("POST /pedido HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token
                     + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        finish.waitForBytesWritten(5000);
        QElapsedTimer each;
        // Ends at the first byte of the reply, when the connection closes, or after 300,000 ms.
        // The other login's requests run one after another, so each is timed alone and the longest
        // is kept.
        while (finish.bytesAvailable() == 0 && finish.state() == QAbstractSocket::ConnectedState
               && clock.elapsed() < 300000) {
            each.restart();
            other->request(9004, { { u"ACTION_NAME"_s, u"Verificar ROTA"_s } });
            otherMs = std::max(otherMs, double(each.elapsed()));
        }
        readRawHttpReply(finish, nullptr, 300000);
        // Includes the rest of the other login's request that was under way when the reply came,
        // so it can exceed the finish itself by up to one such request.
        finishMs = double(clock.elapsed());
    }
    state.counters["grande_recusado"] = refused;
    state.counters["recusa_ms"] = refusedMs;
    state.counters["linhas_no_limite"] = limit;
    state.counters["finalizar_no_limite_ms"] = finishMs;
    state.counters["outro_pedido_max_ms"] = otherMs; // the longest wait of one request meanwhile
}
BENCHMARK(BM_EnvioGrande)->Iterations(1)->Unit(benchmark::kMillisecond);

// 913 correct logins of DEMO as fast as they go; OUTRO downloads after each 50.
void BM_LoginsEmRajada(benchmark::State &state)
{
    Company company;
    addOtherUser(*company.server, 10);
    const int logins = BenchSupport::size(913, 65);
    OtherUser outro;
    int accepted = 0;
    for (auto _ : state) {
        // Logs in before the flood starts, so its downloads measure service to an open session and
        // not its own luck at logging in.
        TMiddlewareClient other;
        other.setServer(u"127.0.0.1"_s, company.server->port());
        other.setTimeout(10000);
        other.login(u"OUTRO"_s, u"OUTRA"_s, u"bench"_s);
        for (int i = 0; i < logins; ++i) {
            accepted += !rawLogin(company.server->port(), u"DEMO"_s, u"DEMO"_s).isEmpty();
            // True for i = 0 as well, so 913 logins bring 19 downloads, at 0, 50 and so on to 900.
            if (i % 50 == 0)
                outro.download(other, u"Buscar CLIENTES 3.0"_s);
        }
    }
    outro.report(state);
    state.counters["logins_aceitos"] = accepted;
    state.counters["logins"] = logins;
}
BENCHMARK(BM_LoginsEmRajada)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set before the first benchmark, so that all memory readings are taken under the server's own
    // heap settings.
    TStandInServer::applyHeapSettings();
    return BenchSupport::runBenchmarks<QCoreApplication>(argc, argv, { .prepare = false });
}
