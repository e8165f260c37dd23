// Reading component text with many properties: the time grows with the
// number of properties, not with its square.

#include "platform/data/ComponentText.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ReadManyProperties(benchmark::State &state)
{
    QString text = QStringLiteral("object Filtro: TQNFilter\r\n");
    for (int i = 0; i < state.range(0); ++i)
        text += QStringLiteral("  Campo%1 = 'Valor %1'\r\n").arg(i);
    text += QStringLiteral("end\r\n");
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadComponentText(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadManyProperties)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
