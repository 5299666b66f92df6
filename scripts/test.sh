#!/usr/bin/env bash
# Installs what is missing, then configures, builds and runs every test.
#   scripts/test.sh [preset]     (default: "default"; also ci, debug, asan,
#                                 tsan, and tsan-threaded for the threaded
#                                 suites alone under the thread sanitizer)
# Without a display the tests run inside a virtual X server (xvfb-run), so
# the desktop backend's window tests run too. Builds and tests use every
# core unless CMAKE_BUILD_PARALLEL_LEVEL / CTEST_PARALLEL_LEVEL say otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
PRESET="${1:-default}"
scripts/install-deps.sh
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" cmake --workflow --preset "$PRESET"
fi
exec cmake --workflow --preset "$PRESET"
