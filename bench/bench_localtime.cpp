// Local-time conversion as the data layer does it for every timestamp read:
// a QDateTime in local time from a date and a time. Once with TZ unset (the
// C library checks /etc/localtime each time), once after FbEngine::initialize
// has named the zone.

#include "platform/data/FbEngine.h"

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <cstdlib>
#include <ctime>

namespace {

void converter(benchmark::State &state)
{
    const QDate dia(2024, 3, 15);
    int segundos = 0;
    for (auto _ : state) {
        const QDateTime local(dia, QTime(0, 0).addSecs(segundos++ % 86400));
        benchmark::DoNotOptimize(local.toMSecsSinceEpoch());
    }
}

void semTZ(benchmark::State &state)
{
    unsetenv("TZ");
    tzset();
    converter(state);
}

void comZonaNomeada(benchmark::State &state)
{
    // What initialize sets, kept for repeated runs after semTZ unset it.
    static const QByteArray zona = (unsetenv("TZ"), FbEngine::initialize(), qgetenv("TZ"));
    if (zona.isEmpty())
        state.SkipWithError("no zone named by /etc/localtime");
    setenv("TZ", zona.constData(), 1);
    tzset();
    converter(state);
}

} // namespace

BENCHMARK(semTZ);
BENCHMARK(comZonaNomeada);
BENCHMARK_MAIN();
