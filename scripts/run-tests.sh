#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
jobs=${CORVANE_JOBS:-$(nproc)}

bash "$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
