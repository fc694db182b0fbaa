#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the tests with warnings as errors, the
# install and the Debian package of that build, the tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the format and clang-tidy checks, and the fuzzers for a bounded
# time. Installs the missing Debian packages of every purpose first.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

bash scripts/install-deps.sh

echo "== build and test (warnings as errors)"
cmake --preset ci >/dev/null
cmake --build --preset ci -j "$jobs"
ctest --preset ci -j "$jobs"

echo "== install: both programs land in PREFIX/bin and run from there"
prefix="$(mktemp -d)"
cmake --install build/ci --prefix "$prefix" >/dev/null
"$prefix/bin/placard" --help >/dev/null
test -x "$prefix/bin/framesmith"
test -f "$prefix/share/man/man1/placard.1.gz"
rm -rf "$prefix"

echo "== the Debian package of that build: lintian, run unpacked, manual pages, completion"
bash scripts/check-package.sh build/ci

echo "== build and test under ASan + UBSan"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j "$jobs"

echo "== clang-format"
bash scripts/format-check.sh

echo "== clang-tidy"
bash scripts/tidy.sh build/ci

echo "== fuzzers"
bash scripts/fuzz.sh
echo "== all checks passed"
