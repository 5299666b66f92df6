#!/usr/bin/env bash
# Installs what is missing, builds the project and starts the game client
# (for now its developer test scene). Extra arguments go to the program,
# e.g. scripts/run.sh --screenshot out.png
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec build/default/app/thaichess --scene Test "$@"
