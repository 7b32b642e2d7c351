#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test. Arguments
# go to CMake: -DBREVANDER_SANITIZE=ON builds with the sanitizers (give that
# build its own BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh "$@"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"
