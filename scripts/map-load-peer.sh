#!/usr/bin/env bash
# Each map's loading time beside its peer: runs Corvane once on the staged
# sample data (headless, silent, the recording device unless
# CORVANE_D3D9_DEVICE says otherwise), then the peer benchmark
# bench_map_load_peer on the files each map's load read, as the state report
# lists them. Build first, in an optimised folder with the benchmarks on:
#   cmake --build <build> --target Corvane sample_data bench_map_load_peer
# CORVANE_PROGRAM runs another build of the program on the same data (to
# compare two builds side by side). Arguments go to the benchmark program. Pin it as the figures were taken:
#   taskset -c 2-7 bash scripts/map-load-peer.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build-bench}
data="$build/run/data"
report="$build/run/map-load-state.txt"
if [ ! -f "$data/.sample-data.stamp" ]; then
  echo "No sample data in $data: build the sample_data target of $build first."
  exit 1
fi
cp "${CORVANE_PROGRAM:-$build/Application/Corvane}" "$data/Corvane"
rm -f "$report"
mkdir -p "$build/run/map-load-home"
(
  cd "$data"
  env CORVANE_STATE_REPORT="$report" CORVANE_RESULT_FILE="$build/run/map-load-result.txt" \
    CORVANE_D3D9_DEVICE="${CORVANE_D3D9_DEVICE:-recording}" CORVANE_AUDIO_OUTPUT=off DISPLAY= \
    XDG_RUNTIME_DIR="$build/run/map-load-home" XDG_DOCUMENTS_DIR="$build/run/map-load-home" ./Corvane
)
grep '^benchmark_map_load_ms=\|^benchmark_map_load_wall_ms=\|^benchmark_map_read_files=\|^benchmark_map_read_bytes=' \
  "$report" || true
CORVANE_MAP_LOAD_REPORT="$report" CORVANE_MAP_LOAD_DATA="$data" \
  "$build/bench/Map/bench_map_load_peer" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@"
