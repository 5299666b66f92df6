#!/usr/bin/env bash
# Installs what is missing, then configures, builds and runs every test.
#   scripts/test.sh [preset]     (default: "default"; also debug, asan, tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${1:-default}"
scripts/install-deps.sh
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" -j "$(nproc)"
ctest --preset "$PRESET" -j "$(nproc)"
