#!/usr/bin/env bash
# Installs what is missing, builds the project and starts the game client on
# its login scene; when no servers answer on loopback it starts the reference
# servers inside the game. Extra arguments go to the program, e.g.
# scripts/run.sh --scene Test, scripts/run.sh --screenshot out.png
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec build/default/app/thaichess "$@"
