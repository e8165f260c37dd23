// A million rows read once through a forward-only query dataset: the peak
// resident memory of the process before and after, reported as
// counters. The rows a forward-only dataset has passed are released, so the
// peak stays near that of the empty process whatever the row count.

#include "BenchSupport.h"

#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

const int rowCount = BenchSupport::size(1000000, 2000);

struct BenchDatabase
{
    BenchDatabase()
    {
        BenchSupport::createDatabase(
            attachment, folder.filePath(QStringLiteral("forward.fdb")),
            { QStringLiteral("CREATE TABLE PEDIDO_ITEM (ID_PEDIDO_ITEM NUMERIC(18) NOT NULL PRIMARY KEY, ID_PEDIDO "
                             "NUMERIC(18), QUANTIDADE NUMERIC(15,4), VALOR_TOTAL NUMERIC(13,2), DESCRICAO VARCHAR(60), "
                             "DATA_INCLUSAO TIMESTAMP)"),
              QStringLiteral(
                  "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                  "INSERT INTO PEDIDO_ITEM VALUES (-2612141300123 - :I, -2612141000000 - :I / 10, MOD(:I, 7) + 1, "
                  "(1000 + MOD(:I, 50000)) / 100.00, 'Cadeira girat\u00f3ria modelo ' || MOD(:I, 977), "
                  "DATEADD(:I SECOND TO TIMESTAMP '2024-03-15 08:00:00')); I = I + 1; END END")
                  .arg(rowCount) });
    }

    QTemporaryDir folder;
    FbAttachment attachment;
};

void BM_ForwardOnlyMillionRows(benchmark::State &state)
{
    BenchDatabase db;
    const double before = BenchSupport::peakResidentMegabytes();
    qint64 rows = 0;
    for (auto _ : state) {
        QueryDataSet query;
        query.setTransaction(&db.attachment.defaultTransaction());
        query.setSql(QStringLiteral("SELECT * FROM PEDIDO_ITEM"));
        query.setUniDirectional(true);
        query.open();
        Field &total = query.fieldByName(u"VALOR_TOTAL");
        Field &text = query.fieldByName(u"DESCRICAO");
        for (; !query.eof(); query.next()) {
            benchmark::DoNotOptimize(total.asCurrency());
            benchmark::DoNotOptimize(text.asString());
            ++rows;
        }
        query.close();
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_MB_before"] = before;
    state.counters["peak_MB_after"] = BenchSupport::peakResidentMegabytes();
}
BENCHMARK(BM_ForwardOnlyMillionRows)->Iterations(BenchSupport::iterations(1))->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    // The peaks are those of the C library's default heap settings.
    return BenchSupport::runBenchmarks<QCoreApplication>(argc, argv, { .prepare = false });
}
