#!/usr/bin/env bash
# Times the game client from its start to the login scene's first dialog, with
# a fresh data folder each run (so the embedded servers start and create
# their storage and keys as on a first start), headless and in a window
# (under one Xvfb started here when no display is set).
#   scripts/time-startup.sh [RUNS]      (needs hyperfine; build/default built)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
client=build/default/app/thaichess
script=tests/app/scripts/startup_to_login.script
data=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$data"
}
trap cleanup EXIT
prepare="rm -rf $data/run && mkdir -p $data/run"
hyperfine --runs "$runs" --warmup 1 --prepare "$prepare" \
    -n headless "$client --headless --silent --script $script --data-dir $data/run"
if [ -z "${DISPLAY:-}" ]; then
    display=:$((90 + RANDOM % 400))
    Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    export DISPLAY=$display
fi
hyperfine --runs "$runs" --warmup 1 --prepare "$prepare" \
    -n window "$client --silent --script $script --data-dir $data/run"
