#!/usr/bin/env bash
# Times the game client from its start to the login scene's first dialog (the
# terms, shown once the client is connected to the master), with a fresh data
# folder each run, so that the embedded servers start from nothing (storage,
# keys) as on a first start. Each run's AppConfig.json names a free loopback
# web port, so that servers another program runs on the default ports are not
# used instead. Headless, then in a window (under one Xvfb started here when
# no display is set).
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
cat > "$data/prepare.sh" <<PREPARE
#!/usr/bin/env bash
rm -rf "$data/run" && mkdir -p "$data/run"
port=\$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
echo "{\"wserver\":\"http://127.0.0.1:\$port\",\"mserverIp\":\"127.0.0.1\",\"mserverIpv6\":\"::1\"}" > "$data/run/AppConfig.json"
PREPARE
chmod +x "$data/prepare.sh"
hyperfine --runs "$runs" --warmup 1 --prepare "$data/prepare.sh" \
    -n headless "$client --headless --silent --script $script --data-dir $data/run"
if [ -z "${DISPLAY:-}" ]; then
    display=:$((90 + RANDOM % 400))
    Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    sleep 1
    export DISPLAY=$display
fi
hyperfine --runs "$runs" --warmup 1 --prepare "$data/prepare.sh" \
    -n window "$client --silent --script $script --data-dir $data/run"
