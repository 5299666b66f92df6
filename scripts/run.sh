#!/usr/bin/env bash
# Installs what is missing, builds the project and starts the program.
# Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [ -x build/default/app/thaichess ]; then
  exec build/default/app/thaichess "$@"
fi
if [ $# -eq 0 ]; then
  set -- play
fi
exec build/default/tools/cli/thaichess-cli "$@"
