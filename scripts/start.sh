#!/usr/bin/env bash
# Builds placard and framesmith and starts placard, ready to use, in the demo folder demo/run
# (where the default display path \WC30\BULL\BULL#.BBS lands in demo/run/WC30/BULL). Installs
# the missing Debian packages that building and running the programs need first (the tests'
# and benchmarks' are scripts/test.sh's). Progress shows on one line; the whole output goes to
# build/start.log. What happens in the demo folder is scripts/run-demo.sh's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
# shellcheck source=progress.sh
. scripts/progress.sh
mkdir -p build
log="$root/build/start.log"
: >"$log"
bash scripts/install-deps.sh --log "$log" build run
run_logged "$log" "Configuring the build" cmake --preset release -DSUITE_TESTS=OFF
run_logged "$log" "Building placard and framesmith" \
  cmake --build --preset release -j "$(nproc)" --target placard framesmith
START_COMMAND="$0" exec bash scripts/run-demo.sh "$root/build/release" "$@"
