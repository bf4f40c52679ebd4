#!/bin/sh
# The naming rules of .clang-tidy (readability-identifier-naming) over every
# source file under src/, with the compile commands of a configured build.
# The machine's clang-tidy is clang 14, which has neither -std=c++23 nor a
# std::expected it can read in GCC 12's library: it is given -std=c++2b and
# the same small <expected> the clang 14 fuzz build uses
# (tests/fuzz/compat). Some of GCC 12's headers (<atomic>) still do not
# parse in clang 14; clang recovers and checks the rest of the file, so only
# the naming findings are read. Prints each once; fails if there is any.
# First, no two files under src/ in different folders may share a base name
# (a header and its source share one), so that a name finds one place.
# Usage: scripts/check-naming.sh [build-dir]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$src/build/asan"}
if [ ! -f "$build/compile_commands.json" ]; then
  cmake --preset asan >/dev/null
fi
tidy=$(command -v clang-tidy || command -v clang-tidy-14 || true)
if [ -z "$tidy" ]; then
  echo "check-naming: clang-tidy is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
cd "$src"
shared=$(git ls-files src | sed -E 's|^(.*)/([^/]*)\.[a-z]+$|\2 \1|' | sort -u |
  awk '{ n[$1]++; d[$1] = d[$1] " " $2 } END { for (b in n) if (n[b] > 1) print b ":" d[b] }')
if [ -n "$shared" ]; then
  echo "$shared"
  echo "check-naming: files in different folders share these base names" >&2
  exit 1
fi
git ls-files 'src/*.cpp' | xargs -P "$(nproc)" -n 8 "$tidy" -p "$build" --quiet \
  --checks='-*,readability-identifier-naming' \
  --extra-arg=-std=c++2b --extra-arg=-isystem"$src/tests/fuzz/compat" \
  --extra-arg=-Wno-unknown-warning-option 2>/dev/null |
  grep -E '^/.*: warning: .*\[readability-identifier-naming\]$' | sed "s|^$src/||" |
  sort -u >"$out" || true
if [ -s "$out" ]; then
  cat "$out"
  echo "check-naming: $(wc -l <"$out") names break the rules of .clang-tidy" >&2
  exit 1
fi
echo "check-naming: every name follows .clang-tidy"
