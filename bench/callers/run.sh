#!/usr/bin/env bash
# Builds placard optimised and runs the callers' view benchmark: show, export and check on a
# 1,000,000-line display file in one style and a 600,000-line one like a SysOp's, against cat,
# iconv and ansilove, side by side. Arguments go on to run.py (--reference PLACARD: check every
# output against that binary's too).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target placard >/dev/null
exec python3 bench/callers/run.py build/release/placard/cli/placard "$@"
