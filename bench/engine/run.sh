#!/usr/bin/env bash
# Builds placard optimised and runs the engine benchmark against boxes and cp.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target placard >/dev/null
exec python3 bench/engine/run.py build/release/placard/cli/placard
