// The check-box grid over a 100,000-row query: the rows read and the heap
// taken when the grid shows its first page (against every row read), and
// the time to select all by key (one pass over the dataset's rows, reading
// the key) against iterating the dataset once with First/Next.

#include "BenchSupport.h"

#include "platform/data/DataSource.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/grids/QNcxGridDBTableView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

namespace {

using BenchSupport::heapInUse;
using BenchSupport::median;
using BenchSupport::settle;

// The fill loop takes its bound from this number and both timed passes check their counts against
// it, so table and checks change together.
const int rowCount = BenchSupport::size(100000, 1000);

struct GridDatabase
{
    GridDatabase()
    {
        BenchSupport::createDatabase(
            attachment, folder.filePath(QStringLiteral("grid.fdb")),
            {
                QStringLiteral(
                    "CREATE TABLE ENDERECO (ID_ENDERECO NUMERIC(18) NOT NULL PRIMARY KEY, DS_LOGRADOURO VARCHAR(250), "
                    "BAIRRO VARCHAR(250), CEP VARCHAR(250), ID_PESSOA NUMERIC(18))"),
                QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                               "INSERT INTO ENDERECO VALUES (-2612141300123 - :I, 'Rua das Palmeiras, ' || :I, 'Centro "
                               "' || MOD(:I, 97), "
                               "LPAD(MOD(:I * 7919, 99999999), 8, '0'), -2612141000000 - :I / 3); I = I + 1; END END")
                    .arg(rowCount),
            });
    }

    // Declared before the attachment so that it is destroyed after it: the directory must outlive
    // the connection to the database file inside it.
    QTemporaryDir folder;
    FbAttachment attachment;
};

GridDatabase &database()
{
    // Built on the first call and kept until the program ends, so both benchmarks read the same
    // filled table.
    static GridDatabase db;
    return db;
}

const QString readSql
    = QStringLiteral("SELECT ID_ENDERECO, DS_LOGRADOURO, BAIRRO, CEP, ID_PESSOA FROM ENDERECO ORDER BY ID_ENDERECO");

// A shown grid with the selection column over the query.
struct Grid
{
    Grid()
    {
        query.setTransaction(&transaction);
        query.setSql(readSql);
        // Prepared but left closed: the callers open the query themselves, after taking their
        // baseline or before starting their clock.
        query.prepare();
        view.setDataSource(&source);
        view.setColumnSelectedRecord(view.CreateColumn());
        for (const char *name : { "ID_ENDERECO", "DS_LOGRADOURO", "BAIRRO", "CEP" })
            view.CreateColumn()->setFieldName(QString::fromLatin1(name));
        // The selection is kept by this field, the table's primary key, so no two rows can count
        // as one.
        view.setKeyFieldNames(QStringLiteral("ID_ENDERECO"));
        view.resize(1024, 768);
        view.show();
        settle();
    }
    ~Grid()
    {
        query.close();
        transaction.commit();
    }

    // Members are destroyed in reverse order: the view goes before the source it shows, the source
    // before its query, and the transaction last.
    FbTransaction transaction{ database().attachment };
    QueryDataSet query;
    DataSource source{ &query };
    TQNcxGridDBTableView view;
};

void BM_GridFirstPage(benchmark::State &state)
{
    database();
    for (auto _ : state) {
        Grid grid;
        // Taken with the grid already built and shown, so the widgets' own memory stays out of
        // both figures.
        const std::size_t before = heapInUse();
        grid.query.open();
        settle();
        const std::size_t firstPage = heapInUse() - before;
        // Must be read before last(), which moves to the end and so brings in the remaining rows.
        const int rowsShown = grid.query.fetchedRowCount();
        grid.query.last();
        settle();
        // Measured from the same baseline as the first page, so it includes that page and the
        // percentage is a part of the whole.
        const std::size_t allRows = heapInUse() - before;
        state.counters["first_page_rows"] = rowsShown;
        state.counters["first_page_KiB"] = double(firstPage) / 1024;
        state.counters["all_rows"] = grid.query.fetchedRowCount();
        state.counters["all_rows_KiB"] = double(allRows) / 1024;
        state.counters["rows_pct"] = 100.0 * rowsShown / grid.query.fetchedRowCount();
        state.counters["heap_pct"] = 100.0 * double(firstPage) / double(allRows);
    }
}

// Select all by key from a freshly opened query (the rows read as it goes).
double selectAllMs(benchmark::State &state)
{
    Grid grid;
    grid.query.open();
    settle();
    // The clock starts after the opening and the first display, leaving only the selection and the
    // fetching it causes.
    const auto start = std::chrono::steady_clock::now();
    grid.view.SelectAllRecords();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (grid.view.GetSelectedCount() != rowCount)
        state.SkipWithError("wrong selection count");
    return ms;
}

// One First/Next pass over a freshly opened query, reading the key.
double iterateMs(benchmark::State &state)
{
    FbTransaction transaction(database().attachment);
    QueryDataSet query;
    query.setTransaction(&transaction);
    query.setSql(readSql);
    query.open();
    const auto start = std::chrono::steady_clock::now();
    // Looked up once, outside the loop: the same field object gives the value of whichever row is
    // current.
    const Field &key = query.fieldByName(u"ID_ENDERECO");
    int rows = 0;
    for (query.first(); !query.eof(); query.next()) {
        benchmark::DoNotOptimize(key.value());
        ++rows;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (rows != rowCount)
        state.SkipWithError("wrong row count");
    query.close();
    transaction.commit();
    return ms;
}

// Both in turns, so that they meet the same load on a shared machine.
void BM_SelectAllAgainstIteration(benchmark::State &state)
{
    database();
    // A first pass whose time is dropped, so that reading the table for the first time does not
    // weigh on the first measured turn.
    iterateMs(state);
    std::vector<double> selectAll, iterate;
    for (auto _ : state) {
        iterate.push_back(iterateMs(state));
        selectAll.push_back(selectAllMs(state));
    }
    state.counters["iterate_ms"] = median(iterate);
    state.counters["select_all_ms"] = median(selectAll);
    // Above 1 means selecting all is the slower: medians of 30 ms and 20 ms give 1.5.
    state.counters["ratio"] = median(selectAll) / median(iterate);
}

} // namespace

BENCHMARK(BM_GridFirstPage)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::iterations(1));
// The reported time covers whole turns, with building the grid and opening the queries; the
// counters hold the narrower timings.
BENCHMARK(BM_SelectAllAgainstIteration)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSupport::iterations(5))
    ->UseRealTime();

int main(int argc, char **argv)
{
    // A full QApplication is needed because the grid is a widget that is really shown.
    return BenchSupport::runBenchmarks<QApplication>(argc, argv);
}
