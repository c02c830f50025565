#!/usr/bin/env bash
# Configures and builds the tree into build/ (or $CORVANE_BUILD_DIR), plain
# optimised. Arguments go to the configure step (-DCORVANE_SANITIZE=thread,
# ...); CORVANE_TARGETS names the targets to build (default: everything).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
jobs=${CORVANE_JOBS:-$(nproc)}
source "$root/scripts/ccache-env.sh"

bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${CORVANE_BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
read -r -a targets <<<"${CORVANE_TARGETS:-all}"
cmake --build "$build" -j "$jobs" --target "${targets[@]}"
