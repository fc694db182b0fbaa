#!/usr/bin/env bash
# Fails when a C++ source does not follow the root .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
echo "clang-format: sources follow .clang-format"
