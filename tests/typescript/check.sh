#!/bin/sh
# Type-checks docs/vorlix.d.ts against the example panel script. Installs the
# pinned TypeScript from npm into this folder on first use; nothing here is
# needed to build or run Vorlix.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
if ! command -v npm >/dev/null 2>&1; then
  echo "check.sh: npm is needed to install the pinned TypeScript (apt-get install npm)" >&2
  exit 1
fi
if [ ! -x node_modules/.bin/tsc ]; then
  npm install --no-audit --no-fund --no-package-lock --silent >/dev/null
fi
node_modules/.bin/tsc --version
node_modules/.bin/tsc -p tsconfig.json
echo "vorlix.d.ts: ok"
