// The receive of a 100,000-row PEDIDO_ITEM from the stand-in server (wire,
// inflating, reading and inserting included) against inserting the same rows
// with one prepared statement in one transaction; the send of 10,000 pending
// rows (stamping, reading, wire and the server's apply) against the same raw
// insert. The stand-in runs in a thread of its own, as a server would on its
// own machine; the heap counter samples the growth of the whole process while
// rows are received (the server's reply included).

#include "BenchSupport.h"

#include "client/shell/SincronismoIni.h"
#include "client/sync/AtualizacaoDadosDM.h"
#include "client/sync/Sincronizacao.h"
#include "platform/data/FbEngine.h"
#include "platform/data/FbStatement.h"
#include "platform/data/Numeric.h"
#include "platform/middleware/Wire.h"
#include "server/StandInServer.h"
#include "support/SchemaDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <future>

namespace {

constexpr int RecebidasLinhas = 100000;
constexpr int EnviadasLinhas = 10000;

const QString InsertItem = QStringLiteral(
    "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_PRODUTO, QT_PRODUTO, VL_UNITARIO, VL_TOTAL_BRUTO, "
    "VL_TOTAL_LIQUIDO, DT_FABRICACAO, NR_ITEMORDEMCOMPRA, ID_SINCRONISMO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

void encherItens(FbTransaction &transacao, int linhas, qint64 marcador)
{
    FbStatement inserir(transacao, InsertItem);
    const QDateTime data(QDate(2024, 3, 15), QTime(8, 0));
    for (int i = 0; i < linhas; ++i) {
        inserir.setInt64(0, -2612141300123LL - i);
        inserir.setInt64(1, -2612141000000LL - i / 10);
        inserir.setString(2, QStringLiteral("CAD%1").arg(i % 977, 4, 10, QLatin1Char('0')));
        inserir.setNumeric(3, Numeric(100 + i % 7 * 100, 2));
        inserir.setNumeric(4, Numeric(1000 + i % 50000, 2));
        inserir.setNumeric(5, Numeric(3000 + i % 50000, 2));
        inserir.setNumeric(6, Numeric(2900 + i % 50000, 2));
        inserir.setDateTime(7, data.addSecs(i));
        inserir.setString(8, QStringLiteral("OC-%1").arg(i));
        inserir.setInt64(9, marcador);
        inserir.execute();
    }
}

struct Bancada
{
    Bancada()
    {
        std::promise<TStandInServer *> pronto;
        auto aguardando = pronto.get_future();
        const QString arquivo = pasta.filePath(QStringLiteral("servidor.fdb"));
        linha.reset(QThread::create([&pronto, arquivo] {
            TStandInServer servidor(arquivo);
            servidor.listen();
            pronto.set_value(&servidor);
            QEventLoop().exec();
        }));
        linha->start();
        servidor = aguardando.get();
        const QString usuario = QStringLiteral(
            "INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA, BO_USUARIO_PRINCIPAL) VALUES (1, 'REP', 'S', 'S')");
        servidor->run(usuario);
        cliente->run(usuario);
        dm.ClienteSocket().setTimeout(600000);
        if (!dm.Conectar(QStringLiteral("127.0.0.1"), servidor->port(), cliente->attachment.defaultTransaction()))
            qFatal("login refused");
    }

    ~Bancada()
    {
        dm.Desconectar();
        linha->quit();
        linha->wait();
    }

    QTemporaryDir pasta;
    std::unique_ptr<QThread> linha;
    TStandInServer *servidor = nullptr; // lives in `linha`; used here only between requests
    std::unique_ptr<FbTestDatabase> cliente = schemaDatabase();
    TSincronismoIni ini{ pasta.filePath(QStringLiteral("SINCRONISMO.INI")) };
    TdmAtualizacaoDadosDM dm;
    TSincronizacao sincronizacao{ cliente->attachment, dm, ini, 77, QStringLiteral("1.0.0.0") };
};

void BM_ReceberPedidoItem(benchmark::State &state)
{
    Bancada b;
    encherItens(b.servidor->database().defaultTransaction(), RecebidasLinhas, 0);
    b.servidor->database().defaultTransaction().commit();
    b.servidor->run(QStringLiteral("UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = NULL"));
    b.servidor->setTableDate(QStringLiteral("PEDIDO_ITEM"), QDateTime::currentDateTime());
    // The heap, sampled at each count of rows written.
    struct Amostras : TProgressoSincronizacao
    {
        void Passo(const TPassoSincronizacao &passo) override
        {
            if (passo.etapa != TPassoSincronizacao::Etapa::Gravando)
                return;
            const std::size_t agora = BenchSupport::heapInUse();
            if (primeiro == 0)
                primeiro = agora;
            maior = std::max(maior, agora);
        }
        void AtualizarResumoEnvio() override { }
        void Pausa(int) override { }
        void ProcessarMensagens() override { }
        std::size_t primeiro = 0, maior = 0;
    } progresso;
    b.sincronizacao.setProgresso(&progresso);
    for (auto _ : state) {
        state.PauseTiming();
        b.cliente->run(QStringLiteral("UPDATE TABELA_SINCRONISMO SET DT_SINCRONISMO = NULL"));
        if (state.range(0) == 0) { // a first receive: nothing local to replace
            b.cliente->run(QStringLiteral("DELETE FROM PEDIDO_ITEM"));
            FbTransaction varredura(b.cliente->attachment); // the deleted versions collected
            queryValue(varredura, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_ITEM"));
        }
        state.ResumeTiming();
        b.sincronizacao.ReceberDados();
    }
    FbTransaction leitura(b.cliente->attachment);
    if (queryValue(leitura, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_ITEM")).toLongLong() != RecebidasLinhas)
        state.SkipWithError("rows missing");
    state.counters["linhas"] = RecebidasLinhas;
    state.counters["heap_crescimento_MB"] = double(progresso.maior - progresso.primeiro) / (1024.0 * 1024.0);
}

// The wire alone: 100,000 rows as the stand-in writes them, read back as
// the client reads them, in the transfer's 256 KiB pieces (no database).
void BM_LerLinhasDoFio(benchmark::State &state)
{
    QByteArray conjunto;
    {
        Wire::DataSetWriter writer(&conjunto);
        writer.begin({ { QStringLiteral("ID_PEDIDO_ITEM"), QStringLiteral("integer") },
                       { QStringLiteral("ID_PEDIDO"), QStringLiteral("integer") },
                       { QStringLiteral("CD_PRODUTO"), QStringLiteral("text") },
                       { QStringLiteral("QT_PRODUTO"), QStringLiteral("numeric") },
                       { QStringLiteral("VL_UNITARIO"), QStringLiteral("numeric") },
                       { QStringLiteral("VL_TOTAL_BRUTO"), QStringLiteral("numeric") },
                       { QStringLiteral("VL_TOTAL_LIQUIDO"), QStringLiteral("numeric") },
                       { QStringLiteral("DT_FABRICACAO"), QStringLiteral("timestamp") },
                       { QStringLiteral("NR_ITEMORDEMCOMPRA"), QStringLiteral("text") },
                       { QStringLiteral("ID_SINCRONISMO"), QStringLiteral("integer") } });
        const QDateTime data(QDate(2024, 3, 15), QTime(8, 0));
        for (int i = 0; i < RecebidasLinhas; ++i)
            writer.addRow({ qint64(-2612141300123LL - i), qint64(-2612141000000LL - i / 10),
                            QStringLiteral("CAD%1").arg(i % 977, 4, 10, QLatin1Char('0')),
                            QVariant::fromValue(Numeric(100 + i % 7 * 100, 2)),
                            QVariant::fromValue(Numeric(1000 + i % 50000, 2)),
                            QVariant::fromValue(Numeric(3000 + i % 50000, 2)),
                            QVariant::fromValue(Numeric(2900 + i % 50000, 2)), data.addSecs(i),
                            QStringLiteral("OC-%1").arg(i), qint64(0) });
        writer.end();
    }
    constexpr qsizetype Pedaco = 256 * 1024;
    for (auto _ : state) {
        qint64 linhas = 0;
        Wire::DataSetStream stream([](const QList<Wire::Column> &) {}, [&linhas](const QVariantList &) { ++linhas; });
        for (qsizetype inicio = 0; inicio < conjunto.size(); inicio += Pedaco)
            stream.feed(conjunto.mid(inicio, Pedaco));
        if (linhas != RecebidasLinhas || !stream.finished())
            state.SkipWithError("rows missing");
    }
}

void BM_InserirPedidoItemDireto(benchmark::State &state)
{
    auto banco = schemaDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        banco->run(QStringLiteral("DELETE FROM PEDIDO_ITEM"));
        state.ResumeTiming();
        FbTransaction transacao(banco->attachment);
        encherItens(transacao, int(state.range(0)), 0);
        transacao.commit();
    }
}

void BM_EnviarDezMil(benchmark::State &state)
{
    Bancada b;
    for (auto _ : state) {
        state.PauseTiming();
        b.cliente->run(QStringLiteral("DELETE FROM PEDIDO_ITEM"));
        b.servidor->run(QStringLiteral("DELETE FROM PEDIDO_ITEM"));
        {
            FbTransaction transacao(b.cliente->attachment);
            encherItens(transacao, EnviadasLinhas, -1);
            transacao.commit();
        }
        state.ResumeTiming();
        b.sincronizacao.EnviarDados();
    }
    FbTransaction leitura(b.servidor->database());
    if (queryValue(leitura, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_ITEM")).toLongLong() != EnviadasLinhas)
        state.SkipWithError("rows missing on the server");
}

} // namespace

// Arg 1: the local table holds the previous copy, which the receive
// replaces; Arg 0: the local table is empty, as at a first receive.
BENCHMARK(BM_ReceberPedidoItem)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LerLinhasDoFio)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InserirPedidoItemDireto)->Arg(RecebidasLinhas)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EnviarDezMil)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InserirPedidoItemDireto)->Arg(EnviadasLinhas)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    BenchSupport::prepareProcess();
    QApplication app(argc, argv);
    FbEngine::initialize(); // the time zone named, as in the client once its database is open
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
