#!/bin/sh
# Builds the core benchmarks optimised (no sanitizers) and runs them.
# Usage: scripts/run-bench.sh [build-dir] [extra benchmark arguments...]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$src/build/bench"}
[ $# -gt 0 ] && shift
# GCC 12 reports false -Wrestrict positives for std::string operator+ at -O3
# (GCC bug 105329); they are not errors in this build.
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON \
  -DVORLIX_SANITIZE=OFF -DVORLIX_TESTS=OFF -DCMAKE_CXX_FLAGS=-Wno-restrict >/dev/null
cmake --build "$build" --target bench_bridge -j2
exec "$build/bench/bench_bridge" --benchmark_counters_tabular=true "$@"
