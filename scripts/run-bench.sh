#!/bin/sh
# The whole bench: builds the release programs and the core benchmarks (no
# sanitizers), then measures Vorlix against the bare engine over both
# transports (bench/roundtrip/run.py) and writes build/bench/bench.md
# and bench.json. Needs Xvfb, as the end-to-end tests do.
# Usage: scripts/run-bench.sh [build-dir] [run.py arguments, e.g. --runs 7]
set -eu
began=$(date +%s)
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$src/build/bench"}
[ $# -gt 0 ] && shift
# GCC 12 reports false -Wrestrict positives for std::string operator+ at -O3
# (GCC bug 105329); they are not errors in this build.
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLIX_BENCH=ON \
  -DVORLIX_SANITIZE=OFF -DVORLIX_TESTS=ON -DCMAKE_CXX_FLAGS=-Wno-restrict >/dev/null
cmake --build "$build" --target bench_bridge vorlix-e2e-http -j2
python3 "$src/bench/roundtrip/run.py" --build "$build" "$@"
echo "bench took $(($(date +%s) - began)) s"
