#!/usr/bin/env bash
# Runs the programs of a build folder in the demo folder (demo/run, or DEMO_DIR), as
# scripts/start.sh does after its build:
#   run-demo.sh BUILD                   on a terminal: placard's full-screen program
#   run-demo.sh BUILD framesmith        the style designer, whose styles placard finds there
#   run-demo.sh BUILD ARGS...           placard with those arguments ("show WC30/BULL/BULL#.BBS")
# Without a terminal and without arguments it makes the demo bulletin from the sample text,
# unless a bulletin is there already: that one is kept, and it says where it is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
shift
start="${START_COMMAND:-scripts/start.sh}"
placard="$build/placard/cli/placard"
run="${DEMO_DIR:-$root/demo/run}"
mkdir -p "$run"
# The folder of the default display path, unless it is there in another letter case.
if [ -z "$(find "$run" -maxdepth 2 -ipath "$run/wc30/bull" -type d -print -quit)" ]; then
  mkdir -p "$run/WC30/BULL"
fi
cp -n "$root/demo/BULLETIN.TXT" "$run/BULLETIN.TXT" 2>/dev/null || true
cd "$run"
if [ "${1:-}" = framesmith ]; then
  exec "$build/framesmith/framesmith"
fi
if [ $# -gt 0 ]; then
  exec "$placard" "$@"
fi
if [ -t 0 ] && [ -t 1 ]; then
  exec "$placard"
fi
# The demo's display path, \WC30\BULL\BULL#.BBS on drive C: (this folder), whose names placard
# matches in any letter case; a SysOp's bulletin there is not replaced by the demo.
existing="$(find "$run" -maxdepth 3 -ipath "$run/wc30/bull/bull#.bbs" -print -quit)"
if [ -n "$existing" ]; then
  echo "A bulletin is already there, kept as it is: $existing"
else
  "$placard" generate --text BULLETIN.TXT --style double --output '\WC30\BULL\BULL#.BBS'
  existing="$run/WC30/BULL/BULL#.BBS"
  echo "Demo bulletin written to $existing (settings files in $run)."
fi
echo "Look at it as callers will: $start show '${existing#"$run"/}'   (commands: $start --help)"
echo "On a terminal, $start without arguments starts the full-screen program in $run."
