#!/usr/bin/env bash
# Runs every fuzz target in turn (one at a time: the machine is shared) for
# SECONDS seconds each, starting from its seed corpus in tests/fuzz/corpus and
# its dictionary, and prints executions and executions per second per target.
# New inputs go to build/fuzz/corpus/<target> (not the repository: only inputs
# that found something are added to the seeds); crashes to
# build/fuzz/artifacts/.
# RUNS=N (environment) also stops each target after N executions, for the
# long run that asks for a number of executions per target rather than a time.
# TIMEOUT=S (default 10) is the seconds one input may take before it counts
# as a hang; raise it when the machine is busy with other work, where a
# process can wait that long for a processor.
# Usage: scripts/run-fuzz.sh <build dir> <seconds> [target...]
set -euo pipefail

build=${1:?build dir}
seconds=${2:?seconds per target}
shift 2
src=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$build/corpus" "$build/artifacts" "$build/logs"

status=0
printf '%-16s %12s %10s %8s %s\n' target executions exec/s seconds result
while IFS='|' read -r name dict max_len; do
  [ -n "$name" ] || continue
  if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qx "$name"; then continue; fi
  mkdir -p "$build/corpus/$name"
  args=(-max_total_time="$seconds" -print_final_stats=1 -timeout="${TIMEOUT:-10}" -rss_limit_mb=2048
        -artifact_prefix="$build/artifacts/$name-")
  [ -n "${RUNS:-}" ] && args+=(-runs="$RUNS")
  [ -n "$dict" ] && args+=(-dict="$dict")
  [ -n "$max_len" ] && args+=(-max_len="$max_len")
  log="$build/logs/$name.log"
  start=$(date +%s)
  if "$build/tests/fuzz/fuzz_$name" "${args[@]}" "$build/corpus/$name" "$src/tests/fuzz/corpus/$name" >"$log" 2>&1; then
    result=ok
  else
    result="FAILED (see $log)"
    status=1
  fi
  elapsed=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  runs=${runs:-0}
  printf '%-16s %12s %10s %8s %s\n' "$name" "$runs" "$(( runs / (elapsed > 0 ? elapsed : 1) ))" "$elapsed" "$result"
done <"$build/fuzzers.txt"
exit $status
