#!/bin/sh
# The game client against a scripted second player (`thaichess-cli online`
# fed commands) through the reference host: the opponent offers a draw (the
# offer popup counts down and is declined), the client offers one (its
# waiting popup counts down until the opponent declines), concedes, the
# opponent asks for a rematch, the client accepts and the new game starts
# with the sides swapped (the opponent, now Player1, opens it).
#   play_online_flows.sh THAICHESS THAICHESS_CLI THAICHESS_SERVER WORK [SHOTS]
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
bob_pid=""
feed_pid=""
trap 'kill $feed_pid $bob_pid $server_pid 2>/dev/null || true' EXIT
cat > "$work/rooms.json" <<'ROOMS'
[{"roomId":7,"name":"flows","channel":1,"thinkTimeMinute":3,"isNoRate":0,
  "seats":[{"id":11,"name":"Alice","token":"token-a","side":1},{"id":12,"name":"Bob","token":"token-b"}]}]
ROOMS
. "$(dirname "$0")/reference_servers.sh"
start_reference_servers
write_client_config "$work/client"

shot() { [ -n "$shots" ] && echo "screenshot $shots/$1.png" || true; }
{
    echo "wait 2"
    echo "square e3"; echo "wait 0.3"; echo "square e4"
    echo "wait-text \"The draw offer expires in\" 60"
    echo "wait 2.2"
    shot flows_1_draw_offer
    echo "click Canvas/PopupYesNo/Dialog/ContentPanel/NoBt"
    echo "wait 1"
    # Alice's own offer: the waiting popup counts down until Bob declines.
    echo "click Canvas/ProposeBt"
    echo "wait 0.5"
    echo "click Canvas/ProposeDlg/Dialog/ContentPanel/DrawBt"
    echo "wait 3"
    shot flows_2_own_offer
    echo "wait-text \"declined\" 30"
    echo "wait 0.5"
    shot flows_3_declined
    echo "click Canvas/PopupOk/Dialog/ContentPanel/OkBt"
    echo "wait 1"
    echo "click Canvas/ProposeBt"
    echo "wait 0.5"
    echo "click Canvas/ProposeDlg/Dialog/ContentPanel/ConcedeBt"
    echo "wait-text Lose 20"
    echo "wait 1.5"
    shot flows_4_end
    echo "wait-text \"wants a rematch\" 60"
    echo "wait 0.5"
    shot flows_5_rematch_asked
    echo "click Canvas/PopupYesNo/Dialog/ContentPanel/YesBt"
    echo "wait 9"
    shot flows_6_rematch_swapped
    echo "quit"
} > "$work/play.script"

# Bob's commands, each when the host has told him what it answers.
seen() { [ "$(grep -c "$1" "$work/bob.txt" 2>/dev/null || true)" -ge "$2" ]; }
wait_for() { for _ in $(seq 900); do seen "$1" "$2" && return 0; sleep 0.1; done; echo "bob waited in vain for $1" >&2; return 1; }
mkfifo "$work/bob.in"
(
    wait_for '^SV_MOVE_CHESS' 1; sleep 1; echo "move d6d5"
    wait_for '^SV_MOVE_CHESS' 2; sleep 1.5; echo "draw"
    wait_for '^DRAW_REQ' 1; sleep 5; echo "decline"
    wait_for 'final end=' 1; sleep 3; echo "rematch"
    # The new game: Bob plays Player1 now and opens it.
    wait_for '^LOAD_MATCH' 2; wait_for '^START_TURN' 4; sleep 2; echo "move e3e4"
    sleep 60
) > "$work/bob.in" &
feed_pid=$!
"$cli" online --host-addr 127.0.0.1 --host-port "$host" --room 7 --player-id 12 --token token-b \
    < "$work/bob.in" > "$work/bob.txt" 2>&1 &
bob_pid=$!

set -- "$client" --scene Play --online --host-port "$host" --room 7 --player-id 11 --name Alice \
    --token token-a --data-dir "$work/client" --no-embedded-servers --silent --script "$work/play.script"
if [ -n "$shots" ]; then
    mkdir -p "$shots"
    if [ -z "${DISPLAY:-}" ]; then set -- xvfb-run -a -s "-screen 0 1280x720x24" "$@"; fi
    "$@"
else
    "$@" --headless
fi
# The rematch started with the sides swapped: Bob's opening move with
# Player1's pawn was relayed (the third move of the two games).
seen '^SV_MOVE_CHESS' 3 || { echo "no rematch with swapped sides"; cat "$work/bob.txt"; exit 1; }
echo "the rematch started with the sides swapped"
