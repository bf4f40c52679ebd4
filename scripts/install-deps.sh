#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Vorlix needs.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  libgtk-3-dev libwebkit2gtk-4.1-dev libglib2.0-dev
  libgtk-4-dev libwebkitgtk-6.0-dev libx11-dev libgl1-mesa-dri
  libicu-dev libsimdjson-dev nlohmann-json3-dev libasio-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils xdg-utils dbus dbus-x11 at-spi2-core
  python3 python3-gi file openssl ca-certificates imagemagick icnsutils
  fonts-dejavu-core ccache
  clang clang-tidy libfuzzer-14-dev libclang-rt-14-dev linux-perf
  openbox weston desktop-file-utils appstream lintian dpkg-dev fakeroot
  python3-pyatspi gir1.2-atspi-2.0 xsettingsd
  bubblewrap xdg-dbus-proxy
)

# npm (for the TypeScript check of docs/vorlix.d.ts) may come with a Node.js
# that was not installed from Debian; only ask apt for it when it is absent.
if ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
