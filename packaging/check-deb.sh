#!/usr/bin/env bash
# What a packager checks on a built .deb: lintian finds no error (its
# warnings and notes are printed, for the record), and the control fields.
# Usage: check-deb.sh <package.deb>
set -euo pipefail
deb="$1"
[ -f "$deb" ] || { echo "check-deb: $deb does not exist" >&2; exit 1; }
dpkg-deb --field "$deb" Package Version Architecture Installed-Size Depends
echo "size: $(stat -c %s "$deb") bytes"
# Lintian refuses nothing for running as root, but says so on every run.
lintian --fail-on error --display-info --tag-display-limit 0 "$deb" 2>&1 |
  grep -v 'running with root privileges' || true
lintian --fail-on error --tag-display-limit 0 "$deb" >/dev/null 2>&1 || {
  echo "check-deb: lintian found errors in $deb" >&2
  exit 1
}
