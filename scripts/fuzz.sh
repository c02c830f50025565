#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/targets/*.cpp) with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in their own build folder,
# writes the seed corpus with the project's writers and runs each target for
# a given number of seconds.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
#
# Without target names every target runs. Environment:
#   CORVANE_FUZZ_BUILD_DIR  build folder (default build-fuzz)
#   CORVANE_FUZZ_JOBS       targets run at once, and build jobs (default 3)
#   CORVANE_FUZZ_ARGS       extra libFuzzer options (e.g. -dict=... -max_len=...)
# Every target keeps its growing corpus in <build>/fuzz/corpus/<target>;
# an input that fails a target is written to <build>/fuzz/artifacts/<target>/.
# Copy such an input to fuzz/regressions/<target>/ once its fault is fixed:
# the test command then replays it on every run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
build=${CORVANE_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${CORVANE_FUZZ_JOBS:-3}
source "$root/scripts/ccache-env.sh"

for tool in clang clang++; do
  command -v "$tool" >/dev/null || { echo "fuzz.sh: $tool is not installed (apt-get install clang)" >&2; exit 1; }
done

# The libraries get libFuzzer's coverage instrumentation without its main;
# the targets link libFuzzer itself (fuzz/CMakeLists.txt). Warnings stay
# warnings: the tree is kept warning-free for g++, clang warns differently.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_FUZZ=ON -DCORVANE_SANITIZE=address,undefined -DCORVANE_WERROR=OFF -DCORVANE_PCH=OFF \
  -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link -Wno-unknown-warning-option" \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" >/dev/null

mapfile -t all < <(sed -n 's/^corvane_fuzz_target(\([a-z_0-9]*\).*/\1/p' "$root/fuzz/CMakeLists.txt")
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")

cmake --build "$build" -j "$jobs" --target fuzz_seed_writer $(printf 'fuzz_%s ' "${targets[@]}")
seeds=$build/fuzz/seeds
ASAN_OPTIONS=detect_leaks=0 "$build/fuzz/fuzz_seed_writer" "$seeds" >/dev/null

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:allocator_may_return_null=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run() {  # <target>
  local t=$1 corpus=$build/fuzz/corpus/$1 artifacts=$build/fuzz/artifacts/$1
  mkdir -p "$corpus" "$artifacts"
  local started=$SECONDS status=0 dirs=("$corpus")
  # libFuzzer refuses folders that do not exist: committed seeds and
  # regressions only where a target has them.
  for d in "$seeds/$t" "$root/fuzz/seeds/$t" "$root/fuzz/regressions/$t"; do [ -d "$d" ] && dirs+=("$d"); done
  # -close_fd_mask=1 drops the readers' own stdout chatter; stderr keeps
  # the sanitizer reports.
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -close_fd_mask=1 \
    -artifact_prefix="$artifacts/" ${CORVANE_FUZZ_ARGS:-} "${dirs[@]}" >"$build/fuzz/$t.log" 2>&1 || status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz/$t.log" | grep -o '[0-9]*$' || true)
  # libFuzzer closes with "Done N runs"; the dictionary lines before it hold
  # "# Uses: N", so the progress lines' "#N" is only a fallback.
  [ -z "$runs" ] && runs=$(sed -n 's/^Done \([0-9]*\) runs.*/\1/p' "$build/fuzz/$t.log" | tail -1)
  [ -z "$runs" ] && runs=$(grep -o '^#[0-9][0-9]*' "$build/fuzz/$t.log" | tail -1 | tr -d '#' || true)
  if [ "$status" -eq 0 ]; then
    echo "$t: ran $((SECONDS - started)) s, ${runs:-?} inputs, nothing found"
  else
    echo "$t: FAILED after $((SECONDS - started)) s (log $build/fuzz/$t.log, inputs in $artifacts/)"
  fi
  return "$status"
}

failed=0
running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
