#!/usr/bin/env bash
# Builds placard optimised and prints the time and peak memory of `placard gallery` (14 built-in
# styles and 10 style files on a 20-line text) beside generating and exporting each style in
# turn, and its peak memory as the number of style files grows.
# Usage: bench/gallery/run.sh
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target placard >/dev/null
exec python3 bench/gallery/run.py build/release/placard/cli/placard "$@"
