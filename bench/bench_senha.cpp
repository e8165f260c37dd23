// One password check against a stored verifier (Argon2id, 19 MiB, 2 passes,
// 1 lane): slow on purpose, it should take between 50 and 500 ms.

#include "platform/core/PasswordVerifier.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void conferirSenha(benchmark::State &state)
{
    const QString verificador = PasswordVerifier::make(u"senha do usuário"_s);
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordVerifier::verify(u"senha do usuário"_s, verificador));
}

} // namespace

BENCHMARK(conferirSenha)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
