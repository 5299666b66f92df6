#!/bin/sh
# Chat and viewers through the reference host: the game client (Alice)
# plays `thaichess-cli online --bot computer` (Bob, who also chats by
# command), a second game client watches as a viewer (Valentina, shown as
# "Valentin" in chat lines); all three chat, a refused word stays on
# Alice's side, Alice opens the viewer list and kicks Valentina, whose
# client shows the kicked popup.
#   play_online_chat.sh THAICHESS THAICHESS_CLI THAICHESS_SERVER WORK [SHOTS]
# With SHOTS both clients run in windows (under xvfb-run when there is no
# display) and save pictures there; without, they run headless.
set -eu
client="$1"
cli="$2"
server="$3"
work="$4"
shots="${5:-}"
rm -rf "$work"
mkdir -p "$work/alice" "$work/viewer"
server_pid=""
bot_pid=""
viewer_pid=""
helper_pid=""
trap 'kill $helper_pid $viewer_pid $bot_pid $server_pid 2>/dev/null || true' EXIT
cat > "$work/rooms.json" <<'ROOMS'
[{"roomId":7,"name":"chat","channel":1,"thinkTimeMinute":3,"isNoRate":0,
  "seats":[{"id":11,"name":"Alice","token":"token-a","side":1},{"id":12,"name":"Bob","token":"token-b"}],
  "viewers":[{"id":21,"name":"Valentina","token":"token-v"}]}]
ROOMS
. "$(dirname "$0")/reference_servers.sh"
start_reference_servers
for who in alice viewer; do
    write_client_config "$work/$who"
done

shot() { [ -n "$shots" ] && echo "screenshot $shots/$1.png" || true; }
input=Canvas/PlayUI/ChatPanel/Content/InputLine/Input
send=Canvas/PlayUI/ChatPanel/Content/InputLine/SendBt
{
    echo "wait 2"
    echo "square e3"; echo "wait 0.3"; echo "square e4"; echo "wait 2"
    echo "type $input Good luck, have fun!"
    echo "click $send"
    echo "wait-text \"Bob:Thanks, you too\" 30"
    echo "type $input you s h i t"
    echo "click $send"
    echo "wait-text \"not allowed\" 10"
    echo "wait 1"
    shot chat_1_both_sides
    echo "wait-text \"Valentina has joined the room.\" 60"
    echo "type $input Welcome, Valentina"
    echo "click $send"
    echo "wait-text \"Valentin:Nice opening!\" 30"
    echo "wait 3"
    echo "click Canvas/PlayUI/RoomPanel"
    echo "wait-shown Canvas/PlayRoomUi/Dialog/ContentPanel/RoomChaListView/Viewport/Content/21/KickBt 10"
    echo "wait 0.5"
    shot chat_2_viewer_list
    echo "click Canvas/PlayRoomUi/Dialog/ContentPanel/RoomChaListView/Viewport/Content/21/KickBt"
    echo "wait-text \"Valentina has left the room.\" 20"
    echo "click Canvas/PlayRoomUi/Dialog/CloseBt"
    echo "wait 1"
    shot chat_3_after_kick
    echo "quit"
} > "$work/alice.script"
{
    echo "wait-text \"Alice:Welcome, Valen\" 60"
    echo "type $input Nice opening!"
    echo "click $send"
    echo "wait-text \"Valentin:Nice opening!\" 10"
    echo "wait 1"
    shot viewer_1_watching
    echo "wait-text \"You have been removed from the room.\" 60"
    echo "wait 1"
    shot viewer_2_kicked
    echo "quit"
} > "$work/viewer.script"

# Bob reads his commands from a pipe held open here.
mkfifo "$work/bob.in"
"$cli" online --host-addr 127.0.0.1 --host-port "$host" --room 7 --player-id 12 --token token-b \
    --bot computer --seed 4 < "$work/bob.in" > "$work/bot.txt" 2>&1 &
bot_pid=$!
exec 3> "$work/bob.in"

run_client() {
    name="$1"
    shift
    set -- "$client" --scene Play --online --host-port "$host" --room 7 --data-dir "$work/$name" \
        --no-embedded-servers --silent --script "$work/$name.script" "$@"
    if [ -n "$shots" ]; then
        if [ -z "${DISPLAY:-}" ]; then set -- xvfb-run -a -s "-screen 0 1280x720x24" "$@"; fi
        "$@"
    else
        "$@" --headless
    fi
}

# Bob answers Alice's greeting; the viewer comes once both have moved.
(
    for _ in $(seq 600); do grep -q 'SV_CHAT_MSG.*Alice' "$work/bot.txt" 2>/dev/null && break; sleep 0.1; done
    echo "chat Thanks, you too" >&3
) &
helper_pid=$!
[ -n "$shots" ] && mkdir -p "$shots"
(
    for _ in $(seq 600); do
        [ "$(grep -c '^SV_MOVE_CHESS' "$work/bot.txt" 2>/dev/null || true)" -ge 2 ] && break
        sleep 0.1
    done
    run_client viewer --player-id 21 --name Valentina --token token-v --viewer > "$work/viewer.txt" 2>&1
    echo $? > "$work/viewer.rc"
) &
viewer_pid=$!

run_client alice --player-id 11 --name Alice --token token-a
for _ in $(seq 300); do [ -s "$work/viewer.rc" ] && break; sleep 0.1; done
[ "$(cat "$work/viewer.rc" 2>/dev/null)" = 0 ] || { echo "the viewer's client failed"; cat "$work/viewer.txt"; exit 1; }
if grep -q 'SV_CHAT_MSG.*s h i t' "$work/bot.txt"; then echo "a refused line reached Bob"; exit 1; fi
echo "chat, the viewer and the kick passed"
