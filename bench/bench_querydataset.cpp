// The query dataset over 100,000 order items: iterated with First/Next and
// its fields against the same rows fetched with the engine's interface
// straight (both produce the same Qt values), opened (the first row only),
// and the heap a grid takes when it shows the first page of the query
// against when it has read every row. The run ends with the ratio of the
// dataset's iteration to the raw fetch, both timed in turns (the forward-only
// dataset beside them).

#include "BenchSupport.h"

#include "platform/data/DataSetModel.h"
#include "platform/data/DataSource.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbEngine.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"

#include <firebird/Interface.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <limits>
#include <vector>

namespace {

using BenchSupport::heapInUse;
using BenchSupport::median;
using BenchSupport::settle;

// Used both to build the insert loop and to check what each timed read returns, so the table's
// size and the expected count cannot drift apart.
const int rowCount = BenchSupport::size(100000, 1000);

// One database for the run, with the items to read.
struct BenchDatabase
{
    // The rows derive from the loop counter, so each run reads the same data. For I = 8 the item
    // has SEQUENCIA 9, quantity 2, unit price 10.08 and total 20.16. Ten items share an order,
    // because :I / 10 is an integer division, and every third OBSERVACAO is NULL, so the readers'
    // null paths run too.
    BenchDatabase()
    {
        BenchSupport::createDatabase(
            attachment, folder.filePath(QStringLiteral("bench.fdb")),
            {
                QStringLiteral("CREATE TABLE PEDIDO_ITEM (ID_PEDIDO_ITEM NUMERIC(18) NOT NULL PRIMARY KEY, ID_PEDIDO "
                               "NUMERIC(18) NOT NULL, "
                               "SEQUENCIA INTEGER, QUANTIDADE NUMERIC(15,4), VALOR_UNITARIO NUMERIC(13,2), VALOR_TOTAL "
                               "NUMERIC(13,2), "
                               "DESCRICAO VARCHAR(60), OBSERVACAO VARCHAR(100), DATA_INCLUSAO TIMESTAMP)"),
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                    "INSERT INTO PEDIDO_ITEM VALUES (-2612141300123 - :I, -2612141000000 - :I / 10, MOD(:I, 10) + 1, "
                    "MOD(:I, 7) + 1, (1000 + MOD(:I, 50000)) / 100.00, (1000 + MOD(:I, 50000)) * (MOD(:I, 7) + 1) / "
                    "100.00, "
                    "'Cadeira giratória modelo ' || MOD(:I, 977), "
                    "IIF(MOD(:I, 3) = 0, NULL, 'Observação do item ' || :I || ' do pedido'), "
                    "DATEADD(:I SECOND TO TIMESTAMP '2024-03-15 08:00:00')); I = I + 1; END END")
                    .arg(rowCount),
            });
    }

    // Declared before the attachment so that it is destroyed after it: the directory must not be
    // removed while the database file inside is still attached.
    QTemporaryDir folder;
    FbAttachment attachment;
};

// Built on the first call, which creates and fills the whole table. The benchmarks therefore reach
// it before their timed loop starts.
BenchDatabase &database()
{
    static BenchDatabase db;
    return db;
}

// The column order is a contract: both readers pick columns by position, 0 to 8, and the raw one
// also hard-codes each column's type and scale. A change here must be repeated in fetchRaw and
// readQueryDataSet.
const QString readSql = QStringLiteral(
    "SELECT ID_PEDIDO_ITEM, ID_PEDIDO, SEQUENCIA, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, DESCRICAO, OBSERVACAO, "
    "DATA_INCLUSAO FROM PEDIDO_ITEM");

// What a screen takes from a row.
struct ReadRow
{
    qint64 id, pedido;
    int sequencia;
    Numeric quantidade, unitario, total;
    QString descricao, observacao;
    QDateTime inclusao;
};

// --- The engine's interface, straight

constexpr qint64 julianDayOfFirebirdEpoch = 2400001;

// Reads the table through Firebird's own interface, in its own transaction, and builds the same
// ReadRow as the dataset does, so that the ratio compares access paths and not different
// conversions. Answers the number of rows fetched.
qint64 fetchRaw()
{
    Firebird::IStatus *status = FbEngine::master()->getStatus();
    // The throwing wrapper turns an engine error into an exception, which is why no call below
    // checks a status.
    Firebird::ThrowStatusWrapper wrapper(status);
    Firebird::ThrowStatusWrapper *s = &wrapper;
    Firebird::IAttachment *attachment = database().attachment.handle();
    const unsigned char tpb[]
        = { isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait };
    Firebird::ITransaction *transaction = attachment->startTransaction(s, sizeof tpb, tpb);
    const QByteArray sql = readSql.toLatin1();
    Firebird::IStatement *statement = attachment->prepare(s, transaction, sql.size(), sql.constData(), SQL_DIALECT_V6,
                                                          Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata *metadata = statement->getOutputMetadata(s);
    std::vector<unsigned> offsets, nullOffsets;
    // The offsets are looked up once, before the loop, so that reading a column costs only pointer
    // arithmetic per row.
    for (unsigned i = 0; i < metadata->getCount(s); ++i) {
        offsets.push_back(metadata->getOffset(s, i));
        nullOffsets.push_back(metadata->getNullOffset(s, i));
    }
    // One message buffer serves all rows: each fetch overwrites it. It must not be resized later,
    // since the lambdas below read through the pointer taken from it.
    std::vector<unsigned char> buffer(metadata->getMessageLength(s));
    const unsigned char *message = buffer.data();
    // The engine marks NULL in a separate short beside the value, nonzero meaning NULL; the
    // value's own bytes mean nothing then, so each reader below asks this first.
    const auto isNull = [&](int i) { return *reinterpret_cast<const short *>(message + nullOffsets[i]) != 0; };
    const auto int64
        = [&](int i) { return isNull(i) ? 0 : *reinterpret_cast<const ISC_INT64 *>(message + offsets[i]); };
    // These NUMERIC columns arrive as scaled 64-bit integers: a price of 10.08 is 1008 with scale
    // 2, a quantity of 2 is 20000 with scale 4. The scale given must be the column's declared one.
    const auto numeric = [&](int i, int scale) { return isNull(i) ? Numeric() : Numeric(int64(i), scale); };
    const auto text = [&](int i) {
        if (isNull(i))
            return QString();
        // A VARCHAR comes as a length followed by its bytes, with no terminator to rely on, so the
        // length has to be passed on.
        const auto *vary = reinterpret_cast<const paramvary *>(message + offsets[i]);
        return QString::fromLatin1(reinterpret_cast<const char *>(vary->vary_string), vary->vary_length);
    };
    // The statement has no parameters, hence the two nulls. Passing the same metadata the offsets
    // came from keeps the row layout in step with them.
    Firebird::IResultSet *cursor = statement->openCursor(s, transaction, nullptr, nullptr, metadata, 0);
    qint64 rows = 0;
    while (cursor->fetchNext(s, buffer.data()) == Firebird::IStatus::RESULT_OK) {
        ReadRow row;
        row.id = int64(0);
        row.pedido = int64(1);
        // SEQUENCIA is a 32-bit INTEGER, so it cannot go through the int64 lambda, which would
        // read eight bytes.
        row.sequencia = isNull(2) ? 0 : *reinterpret_cast<const ISC_LONG *>(message + offsets[2]);
        row.quantidade = numeric(3, 4);
        row.unitario = numeric(4, 2);
        row.total = numeric(5, 2);
        row.descricao = text(6);
        row.observacao = text(7);
        if (!isNull(8)) {
            // The date counts days from 17 November 1858, hence the shift to a Julian day. The
            // time counts ten-thousandths of a second: 08:00:00 is 288,000,000, and divided by 10
            // gives 28,800,000 ms. A NULL leaves the QDateTime invalid.
            const auto &stamp = *reinterpret_cast<const ISC_TIMESTAMP *>(message + offsets[8]);
            row.inclusao = QDateTime(QDate::fromJulianDay(stamp.timestamp_date + julianDayOfFirebirdEpoch),
                                     QTime::fromMSecsSinceStartOfDay(int(stamp.timestamp_time / 10)));
        }
        benchmark::DoNotOptimize(row);
        ++rows;
    }
    // The cursor goes before its transaction and statement. A successful close, commit and free
    // also release their interfaces, so only the metadata needs a release of its own; the status
    // is disposed of last because the calls before it report through it.
    cursor->close(s);
    transaction->commit(s);
    metadata->release();
    statement->free(s);
    status->dispose();
    return rows;
}

// --- The query dataset

template<bool forwardOnly>
qint64 readQueryDataSet()
{
    // Declared before the query, so the query is destroyed while its transaction still exists.
    FbTransaction transaction(database().attachment);
    QueryDataSet query;
    query.setUniDirectional(forwardOnly);
    query.setTransaction(&transaction);
    query.setSql(readSql);
    query.open();
    // The field pointers are taken once, after the open, and reused for every row; looking them up
    // inside the loop would add that cost to the measured iteration.
    const QList<Field *> fields = query.fields();
    qint64 rows = 0;
    for (query.first(); !query.eof(); query.next()) {
        ReadRow row;
        row.id = fields[0]->asLargeInt();
        row.pedido = fields[1]->asLargeInt();
        row.sequencia = fields[2]->asInteger();
        row.quantidade = fields[3]->asNumeric();
        row.unitario = fields[4]->asNumeric();
        row.total = fields[5]->asNumeric();
        row.descricao = fields[6]->asString();
        row.observacao = fields[7]->asString();
        row.inclusao = fields[8]->asDateTime();
        benchmark::DoNotOptimize(row);
        ++rows;
    }
    query.close();
    transaction.commit();
    return rows;
}

qint64 iterateQueryDataSet()
{
    return readQueryDataSet<false>();
}

qint64 iterateForwardOnly()
{
    return readQueryDataSet<true>();
}

// One read before the timed ones, so that they find the heap mapped and
// the engine's pages cached.
template<typename Read>
void runRead(benchmark::State &state, Read read)
{
    database();
    read();
    for (auto _ : state) {
        // Marks the run as failed, so that a read that stops early cannot pass for a fast one.
        if (read() != rowCount)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

void BM_FetchRaw(benchmark::State &state)
{
    runRead(state, fetchRaw);
}

void BM_IterateQueryDataSet(benchmark::State &state)
{
    runRead(state, iterateQueryDataSet);
}

template<typename Read>
double millisecondsOf(benchmark::State &state, Read read)
{
    // A steady clock, so an adjustment of the system time during a read cannot distort the
    // interval.
    const auto start = std::chrono::steady_clock::now();
    if (read() != rowCount)
        state.SkipWithError("wrong row count");
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The iteration and the raw fetch in turns, so that both meet the same load
// on a shared machine, each first in every other turn; the ratio is the
// median of the turns' ratios. The forward-only iteration runs in the same
// turns.
void BM_IterationAgainstRawFetch(benchmark::State &state)
{
    database();
    // Each reader runs once unmeasured, so that the first turn does not pay for cold caches.
    fetchRaw();
    iterateQueryDataSet();
    iterateForwardOnly();
    std::vector<double> raw, dataSet, forwardOnly, ratios, forwardRatios;
    bool rawFirst = true;
    for (auto _ : state) {
        double rawMs = 0;
        if (rawFirst)
            rawMs = millisecondsOf(state, fetchRaw);
        const double dataSetMs = millisecondsOf(state, iterateQueryDataSet);
        const double forwardMs = millisecondsOf(state, iterateForwardOnly);
        if (!rawFirst)
            rawMs = millisecondsOf(state, fetchRaw);
        rawFirst = !rawFirst;
        raw.push_back(rawMs);
        dataSet.push_back(dataSetMs);
        forwardOnly.push_back(forwardMs);
        // Each ratio is taken within its own turn: if a loaded machine doubles both times, 100 and
        // 110 ms or 200 and 220 ms still give 1.10.
        ratios.push_back(dataSetMs / rawMs);
        forwardRatios.push_back(forwardMs / rawMs);
    }
    state.counters["raw_ms"] = median(raw);
    state.counters["dataset_ms"] = median(dataSet);
    state.counters["forward_ms"] = median(forwardOnly);
    state.counters["ratio"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["forward_ratio"] = median(forwardRatios);
}

// Opening the query over all the rows reads its first row only.
void BM_OpenQueryFirstRow(benchmark::State &state)
{
    FbTransaction transaction(database().attachment);
    QueryDataSet query;
    query.setTransaction(&transaction);
    query.setSql(readSql);
    // Prepared outside the loop, so the timed part is the open, one field of the first row and the
    // close.
    query.prepare();
    for (auto _ : state) {
        query.open();
        benchmark::DoNotOptimize(query.fields().first()->asLargeInt());
        query.close();
    }
}

// --- The heap a grid takes

// The view is shown over the closed query first, so that the heap measured
// from there is the rows' and the model's, not the window's.
void BM_GridFirstPageMemory(benchmark::State &state)
{
    database();
    for (auto _ : state) {
        FbTransaction transaction(database().attachment);
        QueryDataSet query;
        query.setTransaction(&transaction);
        query.setSql(readSql);
        query.prepare();
        // Query, source, model and view are declared in the order they depend on each other, so
        // they are destroyed in reverse and none outlives what it reads from.
        DataSource source(&query);
        DataSetModel model(&source);
        QTableView view;
        view.setModel(&model);
        view.resize(1024, 768);
        view.show();
        settle();

        const std::size_t before = heapInUse();
        query.open();
        settle();
        const std::size_t firstPage = heapInUse() - before;
        // Taken before last(), which reads on to the end and would replace the first page's count
        // with the total.
        const int rowsShown = query.fetchedRowCount();
        query.last();
        settle();
        // Measured from the same baseline as the first page, so it includes that page, and
        // share_pct is a part of this whole: 512 KiB of 51,200 would be 1 %.
        const std::size_t allRows = heapInUse() - before;

        state.counters["first_page_rows"] = rowsShown;
        state.counters["first_page_KiB"] = double(firstPage) / 1024;
        state.counters["all_rows"] = query.fetchedRowCount();
        state.counters["all_rows_KiB"] = double(allRows) / 1024;
        state.counters["share_pct"] = 100.0 * double(firstPage) / double(allRows);
        query.close();
        transaction.commit();
    }
}

} // namespace

// Real time, because waiting for the engine counts as part of a read and the calling thread's CPU
// time would leave it out.
BENCHMARK(BM_FetchRaw)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::iterations(10))->UseRealTime();
BENCHMARK(BM_IterateQueryDataSet)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::iterations(10))
    ->UseRealTime();
// An even number of turns lets the raw fetch go first as often as it goes last: with 16, eight
// each.
BENCHMARK(BM_IterationAgainstRawFetch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::iterations(16))
    ->UseRealTime();
// No fixed iteration count: an open is short, so the library chooses how many it needs.
BENCHMARK(BM_OpenQueryFirstRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridFirstPageMemory)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::iterations(1));

int main(int argc, char **argv)
{
    // The names "ratio" and "forward_ratio" are those of the counters set in
    // BM_IterationAgainstRawFetch, so renaming one there means renaming it here. A QApplication is
    // needed because the memory benchmark shows a real table view.
    return BenchSupport::runBenchmarks<QApplication>(
        argc, argv,
        { .ratios = BenchSupport::joined(
              { BenchSupport::pairLines("ratio", "QueryDataSet iteration / raw fetch", " (target at most 1.15)"),
                { { "forward_ratio", "Forward-only QueryDataSet iteration / raw fetch" } } }) });
}
