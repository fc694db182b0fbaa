#!/bin/sh
# Builds the terminal benchmarks and runs them: the backend's bytes for a 256-colour and an
# 8-colour terminal, then placard itself on a pty against dialog and whiptail (Debian packages).
set -e
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench_terminal"
cmake --preset release -B "$build" -S "$root" >/dev/null
cmake --build "$build" --target bench_terminal bench_programs placard >/dev/null
status=0
for term in xterm-256color screen; do
    "$build/bench/terminal/bench_terminal" "$term" || status=1
    echo
done
if command -v dialog >/dev/null 2>&1; then
    "$build/bench/terminal/bench_programs" "$build/placard/cli/placard" xterm-256color || status=1
else
    echo "dialog is not installed (scripts/install-deps.sh installs it): no comparison"
    status=1
fi
exit $status
