#!/usr/bin/env bash
# Installs what is missing, then configures, builds and runs every test.
#   scripts/test.sh [preset]     (default: "default"; also debug, asan, tsan)
# Without a display the tests run inside a virtual X server (xvfb-run), so
# the desktop backend's window tests run too.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${1:-default}"
scripts/install-deps.sh
cmake --preset "$PRESET" >/dev/null
cmake --build --preset "$PRESET" -j "$(nproc)"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset "$PRESET" -j "$(nproc)"
fi
exec ctest --preset "$PRESET" -j "$(nproc)"
