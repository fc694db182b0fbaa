#!/usr/bin/env bash
# clang-tidy on the project's own sources (not tests' third-party code), from a build's
# compile_commands.json.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci}"
mapfile -t files < <(git ls-files 'platform/*.cpp' 'toolkit/*.cpp' 'placard/*.cpp' 'framesmith/*.cpp' \
  'common/*.cpp' 'tools/*.cpp' | while read -r f; do
    grep -q "\"file\": \".*/$f\"" "$build/compile_commands.json" && echo "$f"; done)
if [ ${#files[@]} -eq 0 ]; then
  echo "no sources to check"; exit 0
fi
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${files[@]/#/$PWD/}" >"$build/tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/tidy.log" | sort -u | head -50
  echo "clang-tidy found problems (full log: $build/tidy.log)"
  exit 1
}
echo "clang-tidy: ${#files[@]} files clean"
