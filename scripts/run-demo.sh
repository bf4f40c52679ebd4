#!/usr/bin/env bash
# Starts Vorlix against the bundled demo panel (demo/panel), served on
# 127.0.0.1:18430 by demo/server.py, the URL compiled into vorlix-demo.
#
# With a display: runs until you close the window.
# Without one: runs under Xvfb with a private session bus, waits for the page's
# first painted frame (at most PAINT_TIMEOUT seconds, default 60), saves a
# screenshot to <build>/../demo-screenshot.png (build/demo-screenshot.png
# for the default build folder), closes the window and exits.
set -euo pipefail

build="${1:-build/release}"
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="$build/vorlix-demo"
port="$(sed -n 's/^VORLIX_DEMO_PORT:STRING=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
port="${port:-18430}"
[ -x "$bin" ] || { echo "run-demo: $bin is not built" >&2; exit 1; }

tmp="$(mktemp -d -t vorlix-demo.XXXXXX)"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[$i]}" 2>/dev/null || true
    wait "${pids[$i]}" 2>/dev/null || true
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

python3 "$root/demo/server.py" --port "$port" --ready-file "$tmp/ready" --painted-file "$tmp/painted" &
pids+=($!)
for _ in $(seq 100); do
  if python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null; then
    break
  fi
  sleep 0.1
done

if [ -n "${DISPLAY:-}" ]; then
  echo "run-demo: demo panel on http://127.0.0.1:$port/panel; close the window to end."
  status=0
  "$bin" || status=$?
  exit "$status"
fi

# No display: our own X server and session bus, and a home of our own so the
# demo leaves nothing in the user's.
exec 3<> <(:)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 display <&3 || { echo "run-demo: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

dbus-daemon --session --nofork --print-address=4 --address="unix:dir=$tmp" 4>"$tmp/bus" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/bus" ] && break; sleep 0.05; done
bus="$(head -n1 "$tmp/bus")"

mkdir -p "$tmp/home"
env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp" \
  ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
  DBUS_SESSION_BUS_ADDRESS="$bus" GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
  "$bin" &
app=$!
pids+=($app)

# The page reports once its first frame is drawn; a cold start (empty font
# cache, first run of the engine) can take long, so the bound is generous.
paint_timeout="${PAINT_TIMEOUT:-60}"
deadline=$((SECONDS + paint_timeout))
while [ ! -e "$tmp/painted" ] && [ "$SECONDS" -lt "$deadline" ] && kill -0 "$app" 2>/dev/null; do
  sleep 0.1
done
if [ ! -e "$tmp/painted" ]; then
  if ! kill -0 "$app" 2>/dev/null; then
    echo "run-demo: Vorlix ended before the panel was painted" >&2
  elif [ -e "$tmp/ready" ]; then
    echo "run-demo: the panel loaded but reported no painted frame within ${paint_timeout} s;" \
      "the screenshot may show an unfinished page" >&2
  else
    echo "run-demo: the panel did not load within ${paint_timeout} s (is port $port free?);" \
      "the screenshot will show an empty window" >&2
  fi
fi

wid="$(xdotool search --onlyvisible --name '^Vorlix$' | head -n1 || true)"
shot="$(cd "$build/.." && pwd)/demo-screenshot.png"
import -window "${wid:-root}" "$shot"
echo "run-demo: no display here, so Vorlix ran under Xvfb; screenshot saved to $shot"

if [ -n "$wid" ]; then
  python3 "$root/demo/close_window.py" "$wid"
  for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
fi
status=0
if kill -0 "$app" 2>/dev/null; then
  kill "$app"
else
  wait "$app" || status=$?
fi
echo "run-demo: Vorlix exited with status $status"
