#!/bin/sh
# Type-checks docs/vorlix.d.ts against the example panel script. Installs the
# pinned TypeScript from npm into this folder on first use; nothing here is
# needed to build or run Vorlix.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"
if [ ! -x node_modules/.bin/tsc ]; then
  npm install --no-audit --no-fund --no-package-lock --silent >/dev/null
fi
node_modules/.bin/tsc --version
node_modules/.bin/tsc -p tsconfig.json
echo "vorlix.d.ts: ok"
