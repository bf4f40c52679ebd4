#!/bin/sh
# Builds the core benchmarks optimised (no sanitizers) and runs them.
# Usage: scripts/run-bench.sh [build-dir] [extra benchmark arguments...]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$src/build/bench"}
[ $# -gt 0 ] && shift
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON \
  -DVORLIX_SANITIZE=OFF -DVORLIX_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_bridge -j2
exec "$build/bench/bench_bridge" --benchmark_counters_tabular=true "$@"
