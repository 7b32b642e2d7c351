#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
app="${BUILD_DIR:-build}/src/app/brevander"
if [ -x "$app" ]; then
    exec "$app" "$@"
fi
echo "Built the libraries and tests. The application shell is not written yet, so there is no program to start."
