#!/bin/sh
# Builds the alias benchmark in its own folder and runs it (the name-by-name peer takes about
# half a minute at 20,000 names).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench_aliases"
cmake --preset release -B "$build" -S "$root" >/dev/null
cmake --build "$build" --target bench_aliases >/dev/null
"$build/bench/aliases/bench_aliases" "$@"
