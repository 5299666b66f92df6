#!/usr/bin/env bash
# Fails when a tracked C++ source differs from what clang-format makes of it
# (style in .clang-format). Run `scripts/check-format.sh --fix` to reformat
# them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t sources < <(git ls-files '*.cpp' '*.h' '*.hpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
clang-format --dry-run -Werror "${sources[@]}"
echo "check-format: ${#sources[@]} files follow .clang-format"
