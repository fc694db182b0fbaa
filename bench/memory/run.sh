#!/usr/bin/env bash
# Builds placard optimised and prints the peak memory and time of show, export and check at
# 100 k, 1 M and 10 M lines, side by side with generate on the same bulletin.
# Usage: bench/memory/run.sh [LINES ...]   (default: 100000 1000000 10000000)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target placard >/dev/null
exec python3 bench/memory/run.py build/release/placard/cli/placard "$@"
