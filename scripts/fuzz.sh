#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset: clang, ASan, UBSan) and runs each one for a
# bounded time on its seed corpus in fuzz/corpus/<target>/. Exits non-zero on any crash, hang,
# leak or sanitizer report; the input that caused it is kept in the run folder.
#
#   bash scripts/fuzz.sh [SECONDS]    seconds per target (default $FUZZ_SECONDS, else 30)
#   FUZZ_BUILD_DIR=build/mine bash scripts/fuzz.sh    another build folder (default build/fuzz)
#   FUZZ_TARGETS="style_file" bash scripts/fuzz.sh    only some targets
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-${FUZZ_SECONDS:-30}}"
build="${FUZZ_BUILD_DIR:-build/fuzz}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "fuzz.sh: seconds per target must be a positive whole number, not '$seconds'" >&2
  exit 2
fi

cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<<"$FUZZ_TARGETS"
else
  targets=()
  for src in fuzz/*_fuzzer.cpp; do
    name="$(basename "$src" _fuzzer.cpp)"
    targets+=("$name")
  done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

failed=()
for name in "${targets[@]}"; do
  bin="$build/fuzz/fuzz_$name"
  seeds="fuzz/corpus/$name"
  run="$build/fuzz-run/$name"
  if [ ! -x "$bin" ] || [ ! -d "$seeds" ]; then
    echo "fuzz.sh: no fuzzer or no seed corpus for '$name'" >&2
    failed+=("$name")
    continue
  fi
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/artifacts"
  echo "== fuzz_$name for ${seconds}s"
  # New inputs go to the run folder; the seeds in the repository stay as they are.
  if "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$run/artifacts/" \
      "$run/corpus" "$seeds" >"$run/log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$run/log" | sed 's/^/   /' || true
  else
    echo "   FAILED: see $run/log; the input is in $run/artifacts/"
    grep -E 'ERROR|SUMMARY|runtime error|timeout|Test unit written' "$run/log" | head -10 | sed 's/^/   /'
    failed+=("$name")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failures in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz.sh: ${#targets[@]} targets ran ${seconds}s each without a finding"
