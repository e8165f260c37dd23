// What the stand-in company server holds while it takes a send at its body
// cap: one table of call attachments (pictures, which deflate does not
// shrink) just under the cap, then "Finalizar TRANSACAO" writing it. The
// counters are the process's peak resident memory over each, above what it
// held before the send, against the body's size.
#include "BenchSupport.h"

#include "platform/middleware/Wire.h"
#include "server/StandInServer.h"
#include "support/RawHttpReply.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 Equipment = 31;
constexpr qint64 Call = 501;

qsizetype cap()
{
    return BenchSupport::size<qsizetype>(TStandInServer::DefaultMaxBodySize, qsizetype(4) << 20);
}

// One POST written a megabyte at a time, as the network takes it, so that
// the sender holds nothing but the bytes made before; its reply's status and
// inflated body.
std::pair<int, QByteArray> post(quint16 port, const QByteArray &path, const QByteArray &token, const QByteArray &body)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return { 0, {} };
    const QByteArray head = "POST " + path
        + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/cbor\r\nContent-Encoding: deflate\r\n"
        + (token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n")
        + "X-Pedido: " + QByteArray::number(QRandomGenerator::global()->generate64())
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    socket.write(head);
    qsizetype written = 0;
    const auto more = [&] {
        while (written < body.size() && socket.bytesToWrite() < (qsizetype(1) << 20)) {
            const qsizetype piece = std::min<qsizetype>(qsizetype(1) << 20, body.size() - written);
            socket.write(body.constData() + written, piece);
            written += piece;
        }
    };
    QObject::connect(&socket, &QIODevice::bytesWritten, &socket, more);
    more();
    QByteArray inflated;
    const int status = readRawHttpReply(socket, &inflated, 600000);
    return { status, inflated };
}

QString answer(const std::pair<int, QByteArray> &reply)
{
    if (reply.first != 200)
        return u"HTTP %1: %2"_s.arg(reply.first).arg(Wire::decodeMap(reply.second).value(u"erro"_s).toString());
    return Wire::decodeParams(reply.second).value(u"RESPOSTA").toString();
}

QByteArray coded(int code, const QString &action, qint64 transaction)
{
    return Wire::deflate(Wire::encodeRequest(code,
                                             { { u"ACTION_NAME"_s, action },
                                               { u"${PID_EQUIPAMENTO}"_s, Equipment },
                                               { u"${PID_SINCRONISMO}"_s, transaction } }));
}

// The send of attachments of a megabyte of random bytes each, as many as fit
// the cap with room for the rest of the request; its inflated size in `size`.
QByteArray attachments(qsizetype &size)
{
    const QStringList columns{ u"ID_ANEXO"_s, u"DS_ANEXO"_s, u"NOME_ARQUIVO"_s, u"CONTEUDO"_s, u"ID_ATENDIMENTO"_s };
    QByteArray dataset;
    Wire::DataSetWriter writer(&dataset);
    writer.begin({ { columns[0], u"integer"_s },
                   { columns[1], u"text"_s },
                   { columns[2], u"text"_s },
                   { columns[3], u"bytes"_s },
                   { columns[4], u"integer"_s } });
    const qsizetype picture = qsizetype(1) << 20;
    QByteArray bytes(picture, Qt::Uninitialized);
    for (qsizetype made = 0; made + picture + (qsizetype(64) << 10) < cap(); made += picture + 64) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        const qint64 id = -1000 - made / picture;
        writer.addRow({ id, u"Foto da visita"_s, u"foto%1.jpg"_s.arg(-id), bytes, Call });
    }
    writer.end();
    Wire::Params params{ { u"ACTION_NAME"_s, u"Executar INSERIR ANEXO"_s },
                         { u"DATASET"_s, dataset },
                         { u"${PID_EQUIPAMENTO}"_s, Equipment },
                         { u"PARAM_0"_s, u"${PID_EQUIPAMENTO}"_s } };
    for (int i = 0; i < columns.size(); ++i)
        params.add(u"PARAM_"_s + QString::number(i + 1), columns[i]);
    const QByteArray body = Wire::encodeRequest(9001, params);
    size = body.size();
    return Wire::deflate(body);
}

void BM_EnvioNoLimite(benchmark::State &state)
{
    QTemporaryDir folder;
    TStandInServer server(folder.filePath(u"servidor.fdb"_s));
    server.setMaxBodySize(cap());
    server.run(u"INSERT INTO REGIAO (ID_REGIAO, DS_REGIAO) VALUES (10, 'NORTE')"_s);
    server.run(u"INSERT INTO USUARIO (ID_USUARIO, LOGIN, NOME, SENHA) VALUES (1, 'DEMO', 'Demo', 'DEMO')"_s);
    server.setUserRegion(1, 10);
    server.run(u"INSERT INTO CLIENTE (ID_PESSOA, RAZAO_SOCIAL, ID_REGIAO) VALUES (401, 'CLIENTE', 10)"_s);
    server.run(u"INSERT INTO ATENDIMENTO (ID_ATENDIMENTO, ID_PESSOA, ID_REGIAO) VALUES (?, 401, 10)"_s, { Call });
    const quint16 port = server.listen();
    const auto login
        = post(port, "/login", {},
               Wire::deflate(Wire::encodeMap(
                   { { u"usuario"_s, u"DEMO"_s }, { u"senha"_s, u"DEMO"_s }, { u"aplicacao"_s, u"x"_s } })));
    const QByteArray token = Wire::decodeMap(login.second).value(u"token"_s).toString().toLatin1();
    if (token.isEmpty()) {
        state.SkipWithError("login recusado");
        return;
    }
    qsizetype size = 0;
    const QByteArray send = attachments(size);
    double sendPeak = 0, finishPeak = 0;
    qint64 transaction = 0;
    for (auto _ : state) {
        ++transaction;
        QString reply = answer(post(port, "/pedido", token, coded(9001, u"Iniciar TRANSACAO 2.21"_s, transaction)));
        const QByteArray finish = coded(9004, u"Finalizar TRANSACAO"_s, transaction);
        const double before = BenchSupport::residentMegabytes();
        BenchSupport::resetPeak();
        if (reply == u"OK")
            reply = answer(post(port, "/pedido", token, send));
        sendPeak = std::max(sendPeak, BenchSupport::peakResidentMegabytes() - before);
        // The send's connection ends and Qt lets its body go.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        BenchSupport::resetPeak();
        if (reply == u"OK")
            reply = answer(post(port, "/pedido", token, finish));
        finishPeak = std::max(finishPeak, BenchSupport::peakResidentMegabytes() - before);
        if (reply != u"OK") {
            state.SkipWithError(qPrintable(reply));
            return;
        }
    }
    state.counters["pico_envio_MB"] = sendPeak;
    state.counters["pico_finalizar_MB"] = finishPeak;
    state.counters["corpo_MB"] = double(size) / (1 << 20);
    state.counters["compactado_MB"] = double(send.size()) / (1 << 20);
}
BENCHMARK(BM_EnvioNoLimite)->Iterations(BenchSupport::iterations(3))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The C library's heap as the server program has it, not the client's.
    TStandInServer::applyHeapSettings();
    return BenchSupport::runBenchmarks<QCoreApplication>(argc, argv, { .prepare = false });
}
