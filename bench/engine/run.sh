#!/usr/bin/env bash
# Builds placard optimised and runs the engine benchmark against boxes and a durable cp + sync
# at 100 k and 1 M lines, and the 2-line generation against boxes on tmpfs and on the disk.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target placard >/dev/null
exec python3 bench/engine/run.py build/release/placard/cli/placard
