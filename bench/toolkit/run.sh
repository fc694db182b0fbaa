#!/bin/sh
# Builds the toolkit benchmark in its own folder and runs it.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench_toolkit"
cmake --preset release -B "$build" -S "$root" >/dev/null
cmake --build "$build" --target bench_toolkit >/dev/null
"$build/bench/toolkit/bench_toolkit"
