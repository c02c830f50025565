#!/usr/bin/env bash
# Builds everything and runs every test. The tests of the concurrent and
# memory-handling modules also run under ThreadSanitizer and AddressSanitizer
# (set CORVANE_SANITIZERS=0 to skip that stage); the full CTest run comes last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}
jobs=${CORVANE_JOBS:-$(nproc)}

bash "$root/scripts/build.sh"

if [ "${CORVANE_SANITIZERS:-1}" != "0" ]; then
  declare -A suites=(
    [thread]="test_platform_kernel test_yorb_thread test_engine_memory test_engine_common test_engine_fw"
    [address]="test_engine_memory test_yorb_misc test_yorb_crypt test_yorb_file test_yorb_data test_platform_d3d9 test_engine_dw test_engine_dw_resourceloader test_engine_dw_scenegraph"
  )
  for sanitizer in thread address; do
    dir="$build-$sanitizer"
    read -r -a targets <<<"${suites[$sanitizer]}"
    echo "== $sanitizer sanitizer: ${targets[*]}"
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_SANITIZE="$sanitizer" \
      -DCORVANE_BUILD_BENCH=OFF >/dev/null
    cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
    for t in "${targets[@]}"; do
      exe=$(find "$dir/tests" -type f -name "$t" -perm -u+x | head -n 1)
      if [ -z "$exe" ]; then echo "missing test program $t" >&2; exit 1; fi
      echo "-- $t under $sanitizer sanitizer"
      (cd "$(dirname "$exe")" && "$exe" --gtest_brief=1 >"$dir/$t.log" 2>&1) || {
        cat "$dir/$t.log"; exit 1; }
      grep -E "^\[  PASSED  \]" "$dir/$t.log" | tail -n 1
    done
  done
fi

cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 600
