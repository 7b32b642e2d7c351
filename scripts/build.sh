#!/usr/bin/env bash
# Configures and builds into ./build (set BUILD_DIR to build elsewhere,
# BUILD_JOBS to limit parallel compiles). Uses ccache when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
jobs=${BUILD_JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
cmake --build "$build_dir" --parallel "$jobs"
