#!/usr/bin/env bash
# Regenerates the packaging icons in icons/ and the compiled-in default window
# icon (src/config/default_icon.cpp) from one source image, drawn here: a blue
# rounded square with a white "V".
#
# Needs ImageMagick (convert) and icnsutils (png2icns), both installed by
# scripts/install-deps.sh. The outputs are committed; run this only when the
# mark changes.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
convert="${CONVERT:-/usr/bin/convert}"
out="$root/icons"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The source image, 1024 x 1024 with a transparent margin.
"$convert" -size 1024x1024 xc:none \
  -fill '#2f4ad0' -draw 'roundrectangle 48,48 975,975 200,200' \
  -fill none -stroke white -strokewidth 136 \
  -draw 'stroke-linecap round stroke-linejoin round polyline 292,300 512,744 732,300' \
  -define png:color-type=6 "$work/source.png"

size() { "$convert" "$work/source.png" -filter Triangle -resize "$1x$1" -depth 8 -strip -define png:exclude-chunks=date,time -define png:color-type=6 "$2"; }

mkdir -p "$out"
size 32 "$out/32x32.png"
size 128 "$out/128x128.png"
size 256 "$out/128x128@2x.png"

for s in 16 32 48 128 256 512 1024; do size "$s" "$work/icns_$s.png"; done
png2icns "$out/icon.icns" "$work"/icns_{16,32,48,128,256,512,1024}.png >/dev/null

for s in 16 24 32 48 64 256; do size "$s" "$work/ico_$s.png"; done
"$convert" "$work"/ico_{16,24,32,48,64,256}.png "$out/icon.ico"

"$root/scripts/make-default-icon.sh" "$out/32x32.png" "$root/src/config/default_icon.cpp"
