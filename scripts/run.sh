#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and starts it. Documents named
# on the command line are opened; relative names are taken from where the
# command was run.
set -euo pipefail
args=()
for a in "$@"; do
    if [ -e "$a" ]; then
        args+=("$(realpath -- "$a")")
    else
        args+=("$a")
    fi
done
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
app="${BUILD_DIR:-build}/src/app/brevander"
if [ ! -x "$app" ]; then
    echo "The build did not produce $app; see the build output above." >&2
    exit 1
fi
exec "$app" "${args[@]}"
