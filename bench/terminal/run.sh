#!/bin/sh
# Builds the terminal benchmark and runs it for a 256-colour and an 8-colour terminal.
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench_terminal"
cmake --preset release -B "$build" -S "$root" >/dev/null
cmake --build "$build" --target bench_terminal >/dev/null
status=0
for term in xterm-256color screen; do
    "$build/bench/terminal/bench_terminal" "$term" || status=1
    echo
done
exit $status
