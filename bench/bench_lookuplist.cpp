// The lookup list over a city table as large as Brazil's municipalities
// (5,570 rows): the time from opening the query to the first painted list,
// and the time per typed key of the incremental search, for a prefix found
// near the end of the rows (each key locates from the first row) and for a
// prefix no row has (every row read).

#include "BenchSupport.h"

#include "platform/data/DataSource.h"
#include "platform/data/FbAttachment.h"
#include "platform/data/FbTransaction.h"
#include "platform/data/QueryDataSet.h"
#include "qn/controls/edits/QNDBLookupList.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <chrono>

namespace {

using BenchSupport::settle;

const int cityCount = BenchSupport::size(5570, 200);

// Names start with every letter in turn: "Aurora 0000", "Burora 0001"...
struct CityDatabase
{
    CityDatabase()
    {
        BenchSupport::createDatabase(
            attachment, folder.filePath(QStringLiteral("cidade.fdb")),
            {
                QStringLiteral("CREATE TABLE CIDADE (CODCID VARCHAR(250) NOT NULL PRIMARY KEY, "
                               "DS_CIDADE VARCHAR(250), SIGLA VARCHAR(250))"),
                QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                               "INSERT INTO CIDADE VALUES (LPAD(:I, 7, '0'), "
                               "ASCII_CHAR(65 + MOD(:I, 26)) || 'urora ' || LPAD(:I, 4, '0'), 'SP'); "
                               "I = I + 1; END END")
                    .arg(cityCount),
            });
    }

    QTemporaryDir folder;
    FbAttachment attachment;
};

CityDatabase &database()
{
    static CityDatabase db;
    return db;
}

// A shown list over the cities, opened.
struct CityList
{
    CityList()
    {
        query.setTransaction(&transaction);
        query.setSql(QStringLiteral("SELECT CODCID, DS_CIDADE, SIGLA FROM CIDADE ORDER BY DS_CIDADE"));
        list.setLookupSource(&source);
        list.setLookupField(QStringLiteral("CODCID"));
        list.setLookupDisplay(QStringLiteral("DS_CIDADE;SIGLA"));
        list.resize(300, list.height());
        list.show();
        query.open();
        settle();
    }
    ~CityList()
    {
        query.close();
        transaction.commit();
    }

    void type(QChar ch)
    {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(&list, &press);
    }
    void home()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        QCoreApplication::sendEvent(&list, &press);
    }

    FbTransaction transaction{ database().attachment };
    QueryDataSet query;
    DataSource source{ &query };
    TQNDBLookupList list;
};

void BM_LookupListOpen(benchmark::State &state)
{
    database();
    for (auto _ : state) {
        CityList list;
        benchmark::DoNotOptimize(list.list.displayField());
        state.counters["rows_read"] = list.query.fetchedRowCount();
    }
}

// Time per key of typing `keys` from the first record, repainting after each.
void searchKeys(benchmark::State &state, const QString &keys, bool found)
{
    database();
    CityList list;
    double total = 0;
    int typed = 0;
    for (auto _ : state) {
        list.home();
        settle();
        const auto start = std::chrono::steady_clock::now();
        for (const QChar ch : keys) {
            list.type(ch);
            list.list.viewport()->repaint();
        }
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        typed += int(keys.size());
        if (found != list.list.displayValue().startsWith(keys, Qt::CaseInsensitive))
            state.SkipWithError("unexpected search result");
    }
    state.counters["ms_per_key"] = total / typed;
    state.counters["rows_read"] = list.query.fetchedRowCount();
}

// "zur" is found in the last 215 rows: each key scans from the first row.
void BM_LookupListKeystrokeFound(benchmark::State &state)
{
    searchKeys(state, QStringLiteral("zur"), true);
}

// "zx": the second key matches no row, so every row is compared.
void BM_LookupListKeystrokeMiss(benchmark::State &state)
{
    searchKeys(state, QStringLiteral("zx"), false);
}

} // namespace

BENCHMARK(BM_LookupListOpen)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::iterations(5));
BENCHMARK(BM_LookupListKeystrokeFound)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::iterations(20));
BENCHMARK(BM_LookupListKeystrokeMiss)->Unit(benchmark::kMillisecond)->Iterations(BenchSupport::iterations(20));

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks<QApplication>(argc, argv);
}
