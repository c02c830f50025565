#!/usr/bin/env bash
# Builds the program and the benchmarks (plain optimised) and runs Corvane from a staging folder beside the build
# (build/run/game, with the launcher's settings file config.ini).
#
# Today the program reaches the end of its shell start-up (system probe,
# memory, window, settings, string tables, 30-tick pacing); the benchmark
# scenes and their sample data are not built yet, so the run ends by itself
# after CORVANE_EXIT_AFTER_TICKS ticks (default 90, three seconds) and prints
# what the program reported about itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}

CORVANE_TARGETS="Corvane corvane_benchmarks" bash "$root/scripts/build.sh"

stage="$build/run/game"
mkdir -p "$stage"
cp "$build/Application/Corvane" "$stage/"
if [ ! -f "$stage/config.ini" ]; then
  printf '[GORVA_BENCHMARK]\r\nLANGUAGE=1\r\nCHARACTER=0\r\nRESOLUTION=1\r\nLOOP=0\r\n' >"$stage/config.ini"
fi
report="$build/run/state.txt"
rm -f "$report"
cd "$stage"
status=0
CORVANE_EXIT_AFTER_TICKS=${CORVANE_EXIT_AFTER_TICKS:-90} CORVANE_STATE_REPORT="$report" ./Corvane "$@" || status=$?
echo "Corvane exited with code $status. What it reported:"
cat "$report" 2>/dev/null || true
echo
echo "The benchmark scenes are not built yet: start-up ends after the shell's own steps."
echo "Corlaunch is not built yet either, so the relaunch at exit reports its failure (\"Data corrupted.\")."
exit "$status"
