#!/usr/bin/env bash
# Builds everything, installs the two programs as users get them and starts
# the launcher:
#   build/run/Corlaunch           the launcher
#   build/run/data/Corvane        the benchmark program
#   build/run/data/config.ini     the settings the launcher stores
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
# Today Corvane reaches the end of its shell start-up (system probe, memory,
# window, settings, string tables, 30-tick pacing); the benchmark scenes and
# their sample data are not built yet, so it ends by itself after
# CORVANE_EXIT_AFTER_TICKS ticks (default 90, three seconds).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_BUILD_DIR:-$root/build}

direct=${CORVANE_RUN_DIRECT:-0}
if [ "${1:-}" = "--direct" ]; then
  direct=1
  shift
fi

CORVANE_TARGETS="Corvane Corlaunch corvane_benchmarks" bash "$root/scripts/build.sh"

install="$build/run"
mkdir -p "$install/data"
cp "$build/launcher/Corlaunch" "$install/"
cp "$build/Application/Corvane" "$install/data/"
report="$build/run/state.txt"
dialogs="$build/run/dialogs.txt"
rm -f "$report" "$dialogs"
export CORVANE_EXIT_AFTER_TICKS=${CORVANE_EXIT_AFTER_TICKS:-90}
export CORVANE_STATE_REPORT="$report"

if [ "$direct" = 1 ]; then
  if [ ! -f "$install/data/config.ini" ]; then
    printf '[GORVA_BENCHMARK]\r\nLANGUAGE=1\r\nCHARACTER=0\r\nRESOLUTION=1\r\nLOOP=0\r\n' >"$install/data/config.ini"
  fi
  cd "$install/data"
  status=0
  ./Corvane "$@" || status=$?
  echo "Corvane exited with code $status. What it reported:"
  cat "$report" 2>/dev/null || true
  echo
  echo "The scene world that loads the maps is not built yet: the run's cut scenes are refused."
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
  for _ in $(seq 1 600); do
    if [ "$(grep -c '^dialog 105$' "$dialogs" 2>/dev/null || true)" -ge 2 ]; then break; fi
    sleep 0.1
  done
  sleep 0.2
fi
echo "What Corvane reported:"
cat "$report" 2>/dev/null || echo "(nothing)"
echo
echo "Dialogs the launcher showed (scripted):"
grep '^dialog ' "$dialogs" 2>/dev/null || echo "(none)"
echo
echo "The benchmark scenes are not built yet: start-up ends after the shell's own steps."
exit "$status"
