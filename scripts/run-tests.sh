#!/usr/bin/env bash
# Builds the tree once with AddressSanitizer + UndefinedBehaviorSanitizer
# (the benchmarks' sources included, compiled and linked together in one
# program, never run) and runs every test
# in that build (any undefined-behaviour finding fails its test); then
# builds only the test programs of the modules with their own threads,
# locks, task pools and queues (corvane_test(... CONCURRENT)) with
# ThreadSanitizer and runs clang-tidy's small check set on the sources changed
# in the last hours' work (scripts/run-tidy.sh), both beside those tests; last
# runs the ThreadSanitizer tests. The plain
# optimised build (build/) is for the program and the benchmarks:
# scripts/run-corvane.sh, scripts/run-benchmarks.sh.
#
# Build folders: $CORVANE_BUILD_DIR-asan and -tsan (default build-asan,
# build-tsan); parallel jobs: CORVANE_JOBS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
jobs=${CORVANE_JOBS:-$(nproc)}
source "$root/scripts/ccache-env.sh"

bash "$root/scripts/install-deps.sh"

# What the cold run costs is compiling, so the sanitizer builds are made for
# compile speed (measured on samples of library and test sources, the same
# files with each set-up, see docs/build-times.md):
#   - clang without optimisation: at -O0 the instrumented code compiles in
#     about half the time g++ takes at -Og (two fifths for the test sources,
#     whose test bodies are large functions); the tests still run in a few
#     minutes, and the sanitizers find the same faults;
#   - line tables only (-g1): reports keep file and line;
#   - lld links the test programs in a quarter of the time of GNU ld;
#   - unity builds (CORVANE_UNITY: a batch of up to 16 files shares one parse
#     of their common headers; the batch size is given here, so that a build
#     folder configured before with another size follows it);
#   - test sources without UBSan's pointer checks and benchmark sources
#     without instrumentation (the top CMakeLists.txt says why); the
#     libraries the tests call keep every check.
# The AddressSanitizer build makes the modules shared libraries
# (CORVANE_SHARED_LIBS): linked statically, each of its 300 programs carried
# its own copy of every module below it and the folder took 31 GB, enough to
# fill a build machine's disk; shared, it takes 4 GB. The ThreadSanitizer
# build, a sixth of the programs, stays static.
# CORVANE_CC / CORVANE_CXX choose other compilers (g++ builds the same tree).
cc=${CORVANE_CC:-clang}
cxx=${CORVANE_CXX:-clang++}
# The AddressSanitizer build also compiles every benchmark (bench/) and links
# all their objects in one program (corvane_bench_link_check), without
# running it, so that none falls behind the code it measures; the programs
# and their timings belong to the plain optimised build
# (scripts/run-benchmarks.sh).
configure() {  # <folder> <sanitizers> <benchmarks ON/OFF> <shared modules ON/OFF>
  CC=$cc CXX=$cxx cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE="$2" \
    -DCORVANE_SHARED_LIBS="$4" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG" \
    -DCORVANE_LINKER=lld -DCORVANE_BUILD_BENCH="$3" -DCORVANE_UNITY=ON -DCORVANE_UNITY_BATCH=16 >/dev/null
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

# Runs a build's tests. LeakSanitizer's stop-the-world tracer now and then
# crashes at a program's exit after every test in it passed ("Tracer caught
# signal 11", then "LeakSanitizer has encountered a fatal error"): a fault of
# the sanitizer's own step, seen in about one run of the command in three on
# a loaded machine and not again in many runs of the same program. When every
# failed test failed that way and no other, each runs once more on its own;
# any other failure stands as it is.
run_tests() {  # <build folder> <more ctest arguments...>
  local dir=$1 out status name
  shift
  out=$(mktemp)
  set +e
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600 "$@" 2>&1 | tee "$out"
  status=${PIPESTATUS[0]}
  set -e
  if ((status == 0)); then
    rm -f "$out"
    return 0
  fi
  local crashed failedNames
  mapfile -t crashed < <(awk '
    /Test +#[0-9]+: / { name = $0; sub(/.*Test +#[0-9]+: /, "", name); sub(/ .*/, "", name);
                        failed = ($0 ~ /\*\*\*Failed/); next }
    failed && /LeakSanitizer has encountered a fatal error/ { print name }' "$out" | sort -u)
  mapfile -t failedNames < <(cut -d: -f2 "$dir/Testing/Temporary/LastTestsFailed.log" 2>/dev/null | sort -u)
  rm -f "$out"
  if ((${#crashed[@]} == 0)) || [ "${crashed[*]}" != "${failedNames[*]}" ]; then
    return "$status"
  fi
  for name in "${crashed[@]}"; do
    echo "== $name: LeakSanitizer's tracer crashed after its tests passed; running it once more"
    ctest --test-dir "$dir" --output-on-failure --timeout 600 -R "^${name}\$" "$@" || return 1
  done
}

# Every stage runs even when an earlier one fails, so one run reports every
# failure; a build failure stops its own stage only.
#
# The AddressSanitizer tests leave part of the processor idle (their programs
# wait for frame times, peers and time-outs: about a fifth of two cores,
# docs/build-times.md), while the ThreadSanitizer build and clang-tidy need
# nothing from them. So those two run beside the tests, at
# a lower priority so that the tests' timings keep the processor first, and
# their output is shown once the tests are done; the ThreadSanitizer tests run
# last, alone.
start=$SECONDS
failed=()
echo "== AddressSanitizer + UndefinedBehaviorSanitizer: build"
asanBuilt=0
if configure "$build-asan" "address,undefined" ON ON && cmake --build "$build-asan" -j "$jobs"; then
  asanBuilt=1
else
  failed+=("asan+ubsan build")
fi

besideLog=$(mktemp)
besideFailed=$(mktemp)
(
  set +e
  echo "== ThreadSanitizer: build (beside the AddressSanitizer tests)"
  if ! { configure "$build-tsan" "thread" OFF OFF &&
         nice -n 10 cmake --build "$build-tsan" -j "$jobs" --target corvane_concurrency_tests; }; then
    echo "tsan build" >>"$besideFailed"
  fi
  echo "== clang-tidy: the C++ sources changed in the last hours' work (beside the AddressSanitizer tests)"
  nice -n 10 bash "$root/scripts/run-tidy.sh" || echo "clang-tidy" >>"$besideFailed"
) >"$besideLog" 2>&1 &
besidePid=$!

if ((asanBuilt)); then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer: every test"
  run_tests "$build-asan" || failed+=("asan+ubsan tests")
fi
wait "$besidePid" || true
cat "$besideLog"
mapfile -t besideFailures <"$besideFailed"
rm -f "$besideLog" "$besideFailed"
failed+=("${besideFailures[@]}")

if ! printf '%s\n' "${besideFailures[@]}" | grep -qx "tsan build"; then
  echo "== ThreadSanitizer: the concurrent modules' tests"
  run_tests "$build-tsan" -L concurrency || failed+=("tsan tests")
fi

if ((${#failed[@]})); then
  echo "== FAILED: ${failed[*]} ($((SECONDS - start)) s)"
  exit 1
fi
echo "== every test passed ($((SECONDS - start)) s)"
