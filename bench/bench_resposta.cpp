// What the client holds while it refuses a reply past its cap: a deflate
// bomb (a small body that inflates to twice the cap) and a plain body of
// unknown length past the cap. The counter is the process's peak resident
// memory over the request, against the cap: a run past the cap and a
// sixteenth of it (at least 8 MB) fails.
#include "BenchSupport.h"

#include "platform/middleware/MiddlewareClient.h"
#include "platform/middleware/Wire.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Answers every request with `head` and then `body`, or, without a body,
// `plainSize` bytes written a megabyte at a time and the connection closed
// (a length the client learns only by reading).
class Server : public QObject
{
public:
    Server(QByteArray head, QByteArray body, qsizetype plainSize)
        : m_head(std::move(head))
        , m_body(std::move(body))
        , m_plainSize(plainSize)
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            std::abort();
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void answer(QTcpSocket *socket)
    {
        socket->readAll();
        if (socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        socket->write(m_head);
        if (!m_body.isEmpty()) {
            socket->write(m_body);
            socket->disconnectFromHost();
            return;
        }
        auto written = std::make_shared<qsizetype>(0);
        const QByteArray piece(1 << 20, 'x');
        const auto more = [this, socket, written, piece] {
            if (socket->bytesToWrite() > 4 * piece.size())
                return;
            if (*written >= m_plainSize) {
                socket->disconnectFromHost();
                return;
            }
            socket->write(piece);
            *written += piece.size();
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }

    QTcpServer m_server;
    QByteArray m_head;
    QByteArray m_body;
    qsizetype m_plainSize;
};

qsizetype cap()
{
    return BenchSupport::size<qsizetype>(qsizetype(256) << 20, qsizetype(16) << 20);
}

// Logs in against `server` and checks that the reply was refused as too large.
void refused(benchmark::State &state, Server &server)
{
    double peak = 0;
    for (auto _ : state) {
        TMiddlewareClient client;
        client.setMaxReplySize(cap());
        client.setServer(QStringLiteral("127.0.0.1"), server.port());
        const double before = BenchSupport::residentMegabytes();
        BenchSupport::resetPeak();
        const auto result = client.login(QStringLiteral("DEMO"), QStringLiteral("DEMO"), QStringLiteral("App"));
        peak = std::max(peak, BenchSupport::peakResidentMegabytes() - before);
        if (result != TMiddlewareClient::LoginResult::Malformed
            || !client.lastError().startsWith(QStringLiteral("Resposta do servidor maior que o permitido"))) {
            state.SkipWithError(qPrintable(client.lastError()));
            return;
        }
    }
    state.counters["pico_MB"] = peak;
    state.counters["limite_MB"] = double(cap() >> 20);
    // The cap and a little: the reply's one copy, nothing left of its growth.
    const double bound = double(cap() >> 20) + std::max(double(cap() >> 20) / 16, 8.0);
    if (peak > bound)
        state.SkipWithError(qPrintable(QStringLiteral("pico de %1 MB acima de %2 MB").arg(peak).arg(bound)));
}

void BM_BombaDeflate(benchmark::State &state)
{
    // Twice the cap of zeros, deflated a megabyte at a time.
    Wire::Deflater deflater;
    QByteArray bomb;
    const QByteArray zeros(1 << 20, '\0');
    for (qsizetype made = 0; made < 2 * cap(); made += zeros.size())
        bomb += deflater.feed(zeros, made + zeros.size() >= 2 * cap());
    Server server("HTTP/1.1 200 X\r\nContent-Type: application/cbor\r\nContent-Encoding: deflate\r\nContent-Length: "
                      + QByteArray::number(bomb.size()) + "\r\n\r\n",
                  bomb, 0);
    refused(state, server);
}
BENCHMARK(BM_BombaDeflate)->Iterations(BenchSupport::iterations(3))->Unit(benchmark::kMillisecond);

void BM_CorpoSemTamanho(benchmark::State &state)
{
    Server server("HTTP/1.1 200 X\r\nContent-Type: application/cbor\r\nConnection: close\r\n\r\n", {},
                  cap() + cap() / 4);
    refused(state, server);
}
BENCHMARK(BM_CorpoSemTamanho)->Iterations(BenchSupport::iterations(3))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QCoreApplication>(argc, argv);
}
