#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format makes of it under the
# tree's .clang-format, naming each such file.
#
#   check-format.sh              every C++ source git tracks
#   check-format.sh FILE...      the files given (the fixtures' test)
#
# The tree is formatted with Debian 12's clang-format 14; another major
# version formats some constructs differently, so the check says which one
# it ran. scripts/format-fixtures/ holds files that must fail and is left out
# of the tree's check.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.cc' '*.hpp' ':!:scripts/format-fixtures/*')
fi
if ((${#files[@]} == 0)); then
  echo "check-format: no files to check" >&2
  exit 2
fi
# clang-format prints "<file>:<line>:<col>: error: code should be clang-formatted"
# for every drifting place; one name per file is enough.
drift=$(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -n 40 clang-format --dry-run 2>&1 |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p; s/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' |
  sort -u || true)
version=$(clang-format --version | sed -n 's/.*version \([0-9.]*\).*/\1/p')
if [ -n "$drift" ]; then
  count=$(printf '%s\n' "$drift" | wc -l)
  echo "check-format: $count of ${#files[@]} files differ from clang-format $version (clang-format -i FILE mends them):"
  printf '  %s\n' $drift
  exit 1
fi
echo "check-format: ${#files[@]} files as clang-format $version writes them"
