#!/usr/bin/env bash
# Builds placard and starts it, ready to use, in the demo folder demo/run (where the default
# display path \WC30\BULL\BULL#.BBS lands in demo/run/WC30/BULL). Installs missing Debian
# packages first. Arguments are passed to placard, run in that folder; without any, on a
# terminal the full-screen program starts there, and without a terminal (a pipe, CI) a demo
# bulletin is generated from the sample text. `start.sh framesmith` starts the style designer
# there instead, so the styles it saves are where placard looks for them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
placard="$root/build/release/placard/cli/placard"

run="$root/demo/run"
mkdir -p "$run/WC30/BULL"
cp -n "$root/demo/BULLETIN.TXT" "$run/BULLETIN.TXT" 2>/dev/null || true
cd "$run"
if [ "${1:-}" = framesmith ]; then
  exec "$root/build/release/framesmith/framesmith"
fi
if [ $# -gt 0 ]; then
  exec "$placard" "$@"
fi
if [ -t 0 ] && [ -t 1 ]; then
  exec "$placard"
fi
"$placard" generate --text BULLETIN.TXT --style double
echo "Demo bulletin written to $run/WC30/BULL/BULL#.BBS (settings files in $run)."
echo "Look at it as callers will: $0 show WC30/BULL/BULL#.BBS   (commands: $0 --help)"
echo "On a terminal, $0 without arguments starts the full-screen program in $run."
