#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
app="${BUILD_DIR:-build}/src/app/brevander"
if [ ! -x "$app" ]; then
    echo "The build did not produce $app; see the build output above." >&2
    exit 1
fi
exec "$app" "$@"
