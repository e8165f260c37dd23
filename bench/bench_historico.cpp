// The customer history's live fetch of 2,000 orders with 20,000 items from
// the stand-in server into the local tables (wire, reading, the checks for
// pending rows and the replacing included) against inserting the same rows
// with one prepared statement per table in one transaction, in turns. The client's
// database is made as the client makes its own; the stand-in runs in a
// thread of its own, as a server would on its own machine.

#include "BenchSupport.h"

#include "client/sales/HistoricoRemoto.h"
#include "client/sync/AtualizacaoDadosDM.h"
#include "platform/data/FbStatement.h"
#include "platform/data/Numeric.h"
#include "server/StandInServer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <future>

namespace {

const int Pedidos = BenchSupport::size(2000, 50);
constexpr int ItensPorPedido = 10;
constexpr qint64 Cliente = 10;
const QDateTime Desde(QDate(2024, 1, 1), QTime(0, 0));

const QString InsertPedido = QStringLiteral(
    "INSERT INTO PEDIDO (ID_PEDIDO, NR_PEDIDO, ID_PESSOA, CD_EMPRESA, DT_PEDIDO, SITUACAO, VL_TOTAL_LIQUIDO, "
    "VL_TOTAL_BRUTO, ID_REGIAO, ID_SINCRONISMO) VALUES (?, ?, ?, 1, ?, 'FATURADO', ?, ?, 10, 0)");
const QString InsertItem = QStringLiteral(
    "INSERT INTO PEDIDO_ITEM (ID_PEDIDO_ITEM, ID_PEDIDO, CD_EMPRESA, CD_PRODUTO, QT_PRODUTO, VL_UNITARIO, "
    "VL_TOTAL_BRUTO, VL_TOTAL_LIQUIDO, ID_SINCRONISMO) VALUES (?, ?, 1, ?, ?, ?, ?, ?, 0)");

// The orders and their items, as the server holds them and as the raw insert writes them.
void encher(FbTransaction &transacao)
{
    FbStatement pedido(transacao, InsertPedido);
    FbStatement item(transacao, InsertItem);
    for (int p = 0; p < Pedidos; ++p) {
        pedido.setInt64(0, 1000000 + p);
        pedido.setInt64(1, 500000 + p);
        pedido.setInt64(2, Cliente);
        pedido.setDateTime(3, Desde.addSecs(3600 * (p + 1)));
        pedido.setNumeric(4, Numeric(123456 + p, 2));
        pedido.setNumeric(5, Numeric(130000 + p, 2));
        pedido.execute();
        for (int i = 0; i < ItensPorPedido; ++i) {
            item.setInt64(0, (1000000 + p) * 100LL + i);
            item.setInt64(1, 1000000 + p);
            item.setString(2, QStringLiteral("CAD%1").arg(i, 4, 10, QLatin1Char('0')));
            item.setNumeric(3, Numeric(100 + i * 100, 2));
            item.setNumeric(4, Numeric(10000 + i, 2));
            item.setNumeric(5, Numeric(20000 + i, 2));
            item.setNumeric(6, Numeric(19000 + i, 2));
            item.execute();
        }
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
        BenchSupport::createClientDatabase(cliente, pasta.filePath(QStringLiteral("TAVIMOR.GDB")));
        const QString usuario = QStringLiteral(
            "INSERT INTO USUARIO (ID_USUARIO, LOGIN, SENHA, BO_USUARIO_PRINCIPAL) VALUES (1, 'REP', 'S', 'S')");
        servidor->run(usuario);
        cliente.defaultTransaction().executeImmediate(usuario);
        cliente.defaultTransaction().commit();
        encher(servidor->database().defaultTransaction());
        servidor->database().defaultTransaction().commit();
        dm.ClienteSocket().setTimeout(600000);
        if (!dm.Conectar(QStringLiteral("127.0.0.1"), servidor->port(), cliente.defaultTransaction()))
            qFatal("login refused");
    }
    ~Bancada()
    {
        dm.Desconectar();
        linha->quit();
        linha->wait();
    }

    void esvaziar()
    {
        for (const char *tabela : { "PEDIDO_ITEM_DERIVACAO", "PEDIDO_ITEM", "PEDIDO", "PRODUTO" })
            cliente.defaultTransaction().executeImmediate(QStringLiteral("DELETE FROM ") + QLatin1String(tabela));
        cliente.defaultTransaction().commit();
    }

    QTemporaryDir pasta;
    std::unique_ptr<QThread> linha;
    TStandInServer *servidor = nullptr; // lives in `linha`; used here only before the runs
    FbAttachment cliente;
    TdmAtualizacaoDadosDM dm{ servicos() };

private:
    // The logged user's password, as the client keeps it for the session.
    static TServicosAtualizacaoDados servicos()
    {
        TServicosAtualizacaoDados s;
        s.SenhaLogin = [] { return QStringLiteral("S"); };
        return s;
    }
};

Bancada &bancada()
{
    static Bancada b;
    return b;
}

// The fetch and the raw insert in turns, each first in every other turn,
// each into emptied tables.
void BM_BuscarContraInsercao(benchmark::State &state)
{
    Bancada &b = bancada();
    const auto buscar = [&] {
        b.esvaziar();
        const double took = BenchSupport::timed([&] {
            if (THistoricoRemoto(b.cliente, b.dm.ClienteSocket()).BuscarPedidos(Cliente, Desde) != Pedidos)
                state.SkipWithError("not every order came");
        });
        return took;
    };
    const auto inserir = [&] {
        b.esvaziar();
        return BenchSupport::timed([&] {
            FbTransaction transacao(b.cliente);
            encher(transacao);
            transacao.commit();
        });
    };
    BenchSupport::runInTurns(state, buscar, inserir, "fetch", "insert");
    state.SetItemsProcessed(state.iterations() * Pedidos * (ItensPorPedido + 1));
}

BENCHMARK(BM_BuscarContraInsercao)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(BenchSupport::iterations(8));

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(
        argc, argv,
        { .ratios = BenchSupport::pairLines("ratio", "History fetch / raw insert", " (target at most 1.5)") });
}
