#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz/
# and runs each for SECONDS (default 5) from its seed corpus; non-zero when a
# target finds a fault (its crash file is left in build-fuzz/findings/).
# By hand, for longer: tools/fuzz.sh 600
# The seed is fixed (FUZZ_SEED, default 1) so that a run is repeatable; FUZZ_SEED=0
# lets libFuzzer pick one, for runs by hand that should explore anew.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-5}"
seed="${FUZZ_SEED:-1}"

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ not found, skipped"
  exit 0
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTAVIMOR_BUILD_FUZZERS=ON -DTAVIMOR_BUILD_TESTS=OFF -DTAVIMOR_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz --target fuzzers --parallel "$(nproc)"

mkdir -p build-fuzz/findings
status=0
for corpus in tests/fuzz/corpus/*/; do
  name="$(basename "$corpus")"
  # New inputs go to a scratch copy; the seed corpus in the tree stays as it is.
  work="build-fuzz/corpus/$name"
  mkdir -p "$work"
  echo "fuzz: $name for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=0 "build-fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -seed="$seed" \
      -rss_limit_mb=1024 -timeout=10 -max_len=65536 -artifact_prefix="build-fuzz/findings/$name-" -print_final_stats=0 \
      "$work" "$corpus" 2>"build-fuzz/findings/$name.log"; then
    echo "fuzz: $name FAILED (see build-fuzz/findings/$name.log)"
    tail -n 40 "build-fuzz/findings/$name.log"
    status=1
  fi
done
exit "$status"
