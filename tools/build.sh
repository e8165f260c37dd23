#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds into build/.
#
# Usage: tools/build.sh            everything (the programs, tests, benchmarks and demos), a
#                                  compiler warning failing the build: ./test and CI
#        tools/build.sh --programa only the client and the updater it starts, warnings left
#                                  as warnings (a newer compiler's new one stops no user): ./run
# Both share build/: each configures it with its own setting, so a folder one of them made
# serves the other (the files whose compile line changed are compiled again, mostly from the
# compiler cache).
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
  "") warnings_as_errors=ON targets=() ;;
  --programa) warnings_as_errors=OFF targets=(--target TavimorZorirOdedoza TavimorRiruzoziviz) ;;
  *)
    echo "usage: tools/build.sh [--programa]" >&2
    exit 2
    ;;
esac

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-charts-dev qt6-httpserver-dev qt6-websockets-dev libqt6opengl6-dev qt6-image-formats-plugins libgl-dev
  firebird3.0-server-core firebird-dev libfbclient2 firebird3.0-utils
  zlib1g-dev libzip-dev unzip libssl-dev libsane-dev sane-utils
  poppler-utils xvfb libbenchmark-dev libargon2-dev libxcb1-dev libicu-dev clang-format
  clang libclang-rt-14-dev
  openbox x11-utils xauth xdotool
  fonts-liberation2
  qtkeychain-qt6-dev
  qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Release without debug information, with clang: the quickest full build on small CI machines
# (clang compiles the tests in about a third of gcc's time). A build folder keeps the compiler
# it was first configured with. The libraries share precompiled Qt headers (half their compile
# time from a cold compiler cache; cmake/TavimorPrecompiled.cmake says why a plain configure leaves
# them off).
export CC="${CC:-clang}" CXX="${CXX:-clang++}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVIMOR_WARNINGS_AS_ERRORS="$warnings_as_errors" \
  -DTAVIMOR_PRECOMPILE_LIBRARIES=ON
cmake --build build --parallel "$(nproc)" "${targets[@]}"
