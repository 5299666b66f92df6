#!/bin/sh
# The game client plays a match through the reference host against
# `thaichess-cli online --bot computer`: two moves each, then the bot is
# stopped, the client shows the wait for it, gives up waiting and wins.
#   play_online_bot.sh THAICHESS THAICHESS_CLI THAICHESS_SERVER WORK [SHOTS]
# With SHOTS the client runs in a window (under xvfb-run when there is no
# display) and saves a picture of each step there; without, it runs headless.
set -eu
client="$1"
cli="$2"
server="$3"
work="$4"
shots="${5:-}"
rm -rf "$work"
mkdir -p "$work/client"
server_pid=""
bot_pid=""
trap 'kill $bot_pid $server_pid 2>/dev/null || true' EXIT
cat > "$work/rooms.json" <<'ROOMS'
[{"roomId":7,"name":"bots","channel":1,"thinkTimeMinute":3,"isNoRate":0,
  "seats":[{"id":11,"name":"Alice","token":"token-a","side":1},{"id":12,"name":"Bob","token":"token-b"}]}]
ROOMS
. "$(dirname "$0")/reference_servers.sh"
start_reference_servers
# The client finds the web service (and through it the master) there.
write_client_config "$work/client"

shot() { [ -n "$shots" ] && echo "screenshot $shots/$1.png" || true; }
{
    echo "wait 2"
    echo "square e3"; echo "wait 0.3"; echo "square e4"; echo "wait 3"
    shot online_1_moved
    echo "square g3"; echo "wait 0.3"; echo "square g4"; echo "wait 3"
    shot online_2_clocks
    echo "wait-text \"Waiting for your opponent to reconnect\" 60"
    shot online_3_waiting
    echo "wait 31"
    echo "click Canvas/PopupWait/Dialog/ContentPanel/CancelBt"
    echo "wait-text Win 20"
    echo "wait 1.5"
    shot online_4_end
    echo "quit"
} > "$work/play.script"

"$cli" online --host-addr 127.0.0.1 --host-port "$host" --room 7 --player-id 12 --token token-b \
    --bot computer --seed 4 < /dev/null > "$work/bot.txt" 2>&1 &
bot_pid=$!
# The bot stops once both sides have made two moves.
(
    for _ in $(seq 600); do
        [ "$(grep -c '^SV_MOVE_CHESS' "$work/bot.txt" 2>/dev/null || true)" -ge 4 ] && break
        sleep 0.1
    done
    kill "$bot_pid" 2>/dev/null || true
) &

set -- "$client" --scene Play --online --host-port "$host" --room 7 --player-id 11 --name Alice \
    --token token-a --data-dir "$work/client" --no-embedded-servers --silent --script "$work/play.script"
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    if [ -z "${DISPLAY:-}" ]; then set -- xvfb-run -a -s "-screen 0 1280x720x24" "$@"; fi
    "$@"
else
    "$@" --headless
fi
echo "the client won after the bot left"
