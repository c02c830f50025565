#!/usr/bin/env bash
# Builds the benchmark programs (bench/, Google Benchmark) in the plain
# optimised build folder (build/ or $CORVANE_BUILD_DIR). Nothing runs them:
# run build/bench/<Folder>/<program> by hand, pinned to one core, e.g.
#   taskset -c 5 build/bench/<Folder>/<program> --benchmark_repetitions=5 \
#     --benchmark_report_aggregates_only=true
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
CORVANE_TARGETS="corvane_benchmarks" bash "$root/scripts/build.sh" -DCORVANE_BUILD_BENCH=ON "$@"
echo "Benchmarks built under ${CORVANE_BUILD_DIR:-$root/build}/bench/."
