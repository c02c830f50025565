#!/usr/bin/env bash
# Builds the two programs and the bundled sample data, installs them as users
# get them and runs the whole benchmark:
#   build/run/Corlaunch           the launcher
#   build/run/data/Corvane        the benchmark program
#   build/run/data/config.ini     the settings (from the sample data; the
#                                 launcher rewrites them)
#   build/run/data/...            the sample data set and its manifest.txt
#
# Corlaunch shows its dialogs on the screen; START runs Corvane from data/,
# and Corvane starts Corlaunch again ("return") when it ends. The script
# returns once the first launcher has ended.
#
# Without a display (no DISPLAY) or in CI (CI=true) nothing may wait for a
# person: the launcher's dialogs are answered by a script (language OK,
# agreement accepted, START), the benchmark runs, and the launcher it starts
# at its end quits; the script waits for that round and prints the reports.
#
# Start Corvane directly instead, as before there was a launcher:
#   bash scripts/run-corvane.sh --direct     (or CORVANE_RUN_DIRECT=1)
#
# When the program has ended the script prints the score, the loading time
# and each map's frame count from the program's state report.
# CORVANE_SCREENSHOT=<file.png> saves the result screen once it is drawn.
# The benchmarks are built by scripts/run-benchmarks.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}

direct=${CORVANE_RUN_DIRECT:-0}
if [ "${1:-}" = "--direct" ]; then
  direct=1
  shift
fi

CORVANE_TARGETS="Corvane Corlaunch make_sample_data sample_data" bash "$root/scripts/build.sh"

install="$build/run"
mkdir -p "$install/data"
cp "$build/launcher/Corlaunch" "$install/"
cp "$build/Application/Corvane" "$install/data/"
report="$build/run/state.txt"
dialogs="$build/run/dialogs.txt"
rm -f "$report" "$dialogs"
export CORVANE_STATE_REPORT="$report"

# Every file of the data set must be there and read back; a missing or
# damaged file is named here instead of the run waiting on it.
if ! "$build/tools/SampleData/make_sample_data" --check "$install/data"; then
  echo "The sample data in $install/data is incomplete (see above); remove $install/data/.sample-data.stamp"
  echo "and run this script again to write it anew."
  exit 1
fi

# The run's figures from the state report.
print_results() {
  if ! grep -q '^benchmark_score=' "$report" 2>/dev/null; then
    echo "Corvane reported no benchmark figures."
    return
  fi
  local score load maps frames loads
  score=$(grep '^benchmark_score=' "$report" | tail -1 | cut -d= -f2)
  load=$(grep '^benchmark_load_ms=' "$report" | tail -1 | cut -d= -f2)
  maps=$(grep '^benchmark_maps=' "$report" | tail -1 | cut -d= -f2)
  frames=$(grep '^benchmark_map_frames=' "$report" | tail -1 | cut -d= -f2)
  loads=$(grep '^benchmark_map_load_ms=' "$report" | tail -1 | cut -d= -f2)
  echo "Score: $score"
  echo "Loading time: $load ms"
  echo "Maps played: $maps"
  local i=0
  for name in man0l000 man0l010 man0l020 man0l030; do
    i=$((i + 1))
    echo "  $name: $(echo "$frames" | cut -d, -f$i) frames, loaded in $(echo "$loads" | cut -d, -f$i) ms"
  done
}

if [ "$direct" = 1 ]; then
  cd "$install/data"
  status=0
  ./Corvane "$@" || status=$?
  echo "Corvane exited with code $status."
  print_results
  echo "Corvane started the launcher again at its end (see the launcher's own output above)."
  exit "$status"
fi

cd "$install"
if [ -n "${DISPLAY:-}" ] && [ "${CI:-}" != true ]; then
  status=0
  ./Corlaunch "$@" || status=$?
  echo "Corlaunch exited with code $status (0: Corvane was started)."
  exit "$status"
fi

# Headless: one scripted round, launcher -> Corvane -> launcher.
export CORLAUNCH_DIALOG_REPORT="$dialogs"
export CORLAUNCH_DIALOG_SCRIPT="145:click=1022;103:click=1002;105:click=1013"
export CORLAUNCH_RETURN_DIALOG_SCRIPT="105:click=1014"
status=0
./Corlaunch "$@" || status=$?
echo "Corlaunch exited with code $status (0: Corvane was started)."
if [ "$status" = 0 ]; then
  # Corvane runs on its own; its relaunched launcher shows the settings a
  # second time and quits.
  for _ in $(seq 1 6000); do
    if [ "$(grep -c '^dialog 105$' "$dialogs" 2>/dev/null || true)" -ge 2 ]; then break; fi
    sleep 0.1
  done
  sleep 0.2
fi
print_results
echo
echo "Dialogs the launcher showed (scripted):"
grep '^dialog ' "$dialogs" 2>/dev/null || echo "(none)"
exit "$status"
