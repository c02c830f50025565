#!/usr/bin/env bash
# Builds everything, the bundled sample data included, and runs the benchmark
# on it. Today the tree holds the foundation only: the Corvane program itself
# does not exist yet, and this script says so after the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}

bash "$root/scripts/build.sh"
if [ -x "$build/Application/Corvane" ]; then
  cd "$build/Application"
  exec ./Corvane "$@"
fi
echo "Corvane is not built yet: the tree holds the foundation libraries and their tests only."
echo "Run scripts/run-tests.sh to exercise what exists."
