#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) on the C++ sources that the
# recent commits and the working tree change, and fails on any finding.
#
#   run-tidy.sh [FILE...]     the files given, or the changed ones
#
# "Changed" is everything since CORVANE_TIDY_BASE (a commit; default: the
# newest commit more than four hours older than HEAD, which spans a working
# session), so a clean clone checks that session's work as the developer's
# tree does. The compile commands come from a configure-only build folder
# without unity batches or precompiled headers ($CORVANE_BUILD_DIR-tidy), so
# each file is checked with its own target's flags and must include what it
# uses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${CORVANE_BUILD_DIR:-$root/build}-tidy
jobs=${CORVANE_JOBS:-$(nproc)}

if (($#)); then
  files=("$@")
else
  base=${CORVANE_TIDY_BASE:-}
  if [ -z "$base" ]; then
    head_time=$(git log -1 --format=%ct HEAD)
    base=$(git rev-list -1 --before="$((head_time - 4 * 3600))" HEAD || true)
  fi
  [ -n "$base" ] || base=$(git rev-list --max-parents=0 HEAD | tail -n 1)
  mapfile -t files < <({ git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.cc';
                         git ls-files --others --exclude-standard -- '*.cpp' '*.cc'; } |
                       grep -v '^scripts/format-fixtures/' | sort -u)
fi
if ((${#files[@]} == 0)); then
  echo "run-tidy: no changed C++ sources"
  exit 0
fi

CC=${CORVANE_CC:-clang} CXX=${CORVANE_CXX:-clang++} cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCORVANE_UNITY=OFF -DCORVANE_PCH=OFF \
  -DCORVANE_BUILD_BENCH=OFF >/dev/null

# Only files with a compile command can be checked: the library, tool, test
# and program sources. The benchmarks are left out (the test command does not
# build them) and fuzz targets need their own build; each file without one is
# named, not passed over quietly.
declare -A have=()
while IFS= read -r f; do have[$f]=1; done < <(sed -n 's/^ *"file": "\(.*\)",\?$/\1/p' "$build/compile_commands.json")
known=()
for f in "${files[@]}"; do
  if [ -n "${have[$root/$f]:-}" ]; then
    known+=("$f")
  else
    echo "run-tidy: no compile command for $f" >&2
  fi
done
if ((${#known[@]} == 0)); then
  echo "run-tidy: none of the ${#files[@]} changed sources has a compile command"
  exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
printf '%s\0' "${known[@]}" |
  xargs -0 -P "$jobs" -n 4 clang-tidy -p "$build" --quiet >"$log" 2>&1 || status=$?
if ((status)); then
  grep -E 'error:|warning:' "$log" | sort -u || cat "$log"
  echo "run-tidy: findings in the ${#known[@]} changed sources (see above)"
  exit 1
fi
echo "run-tidy: ${#known[@]} changed sources, no findings"
