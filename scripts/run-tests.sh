#!/usr/bin/env bash
# Builds the tree once with AddressSanitizer + UndefinedBehaviorSanitizer and
# runs every test in that build (any undefined-behaviour finding fails its
# test); then builds only the test programs of the modules with their own
# threads, locks, task pools and queues (corvane_test(... CONCURRENT)) with
# ThreadSanitizer and runs them. The plain optimised build (build/) is for
# the program and the benchmarks: scripts/run-corvane.sh.
#
# Build folders: $CORVANE_BUILD_DIR-asan and -tsan (default build-asan,
# build-tsan); parallel jobs: CORVANE_JOBS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
jobs=${CORVANE_JOBS:-$(nproc)}
source "$root/scripts/ccache-env.sh"

bash "$root/scripts/install-deps.sh"

# -Og with line tables only: compiling is what the command spends its time on,
# and the instrumented code compiles in about two thirds of the time it takes
# at -O1 (a third on template-heavy files; measured on a sample of library and
# test sources), while the tests still run at a useful speed and the
# sanitizers' reports still name file and line. The modules and test programs
# compile as unity builds (CORVANE_UNITY: a batch of files shares one parse of
# their common headers); the plain build stays one file at a time.
configure() {  # <folder> <sanitizers>
  cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE="$2" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-Og -g1 -DNDEBUG" \
    -DCORVANE_BUILD_BENCH=OFF -DCORVANE_UNITY=ON >/dev/null
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

# Both stages run even when the first one fails, so one run reports every
# failure; a build failure stops its own stage only.
start=$SECONDS
failed=()
echo "== AddressSanitizer + UndefinedBehaviorSanitizer: every test"
if configure "$build-asan" "address,undefined" && cmake --build "$build-asan" -j "$jobs"; then
  ctest --test-dir "$build-asan" --output-on-failure -j "$jobs" --timeout 600 || failed+=("asan+ubsan tests")
else
  failed+=("asan+ubsan build")
fi

echo "== ThreadSanitizer: the concurrent modules' tests"
if configure "$build-tsan" "thread" && cmake --build "$build-tsan" -j "$jobs" --target corvane_concurrency_tests; then
  ctest --test-dir "$build-tsan" --output-on-failure -j "$jobs" --timeout 600 -L concurrency || failed+=("tsan tests")
else
  failed+=("tsan build")
fi

if ((${#failed[@]})); then
  echo "== FAILED: ${failed[*]} ($((SECONDS - start)) s)"
  exit 1
fi
echo "== every test passed ($((SECONDS - start)) s)"
