#!/bin/bash
# The whole online chain on one machine: one thaichess-server (web, master
# and host in one process, OS-assigned loopback ports, its own folder) and
# headless game clients, each with its own data folder and device id, that
# sign in as guests from the login scene.
#   online_end_to_end.sh two|computer THAICHESS THAICHESS_SERVER WORK [SHOTS]
# two:      two clients quick-match each other (one asks to move first, the
#           other second), play two moves each, the first concedes; both see
#           the result, go home and find one more game played and the
#           finished-match quest one step further.
# computer: one client quick-matches alone; after the master's short wait
#           the computer takes the match; two moves each, the client
#           concedes; home shows the quest step but no game counted (games
#           against the computer do not count in the statistics).
# reconnect: as two, but the first player drops its master connection with
#           the developer key 4 after its first move, is asked to reconnect,
#           answers Yes and comes back (a forced re-login with the stored
#           token, the host, the running game) before its second move; the
#           second player waits for it meanwhile. Both then finish as in two.
# With SHOTS the clients run in windows (under xvfb-run) and save a picture
# of each stage there; without, they run headless.
set -u
case_name=$1 client=$2 server=$3 work=$4 shots=${5:-}
rm -rf "$work"
mkdir -p "$work"
server_pid=""
client_pids=()
cleanup() {
    for pid in "${client_pids[@]}" $server_pid; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT

case "$case_name" in
    two | reconnect) opponents=0 ;;
    computer) opponents=1 ;;
    *) echo "unknown case $case_name"; exit 2 ;;
esac
cat > "$work/settings.json" <<SETTINGS
{"host": {"computerLevel": 1},
 "master": {"computerOpponents": $opponents, "computerAfterSec": 2}}
SETTINGS
"$server" --web-port 0 --master-port 0 --admin-port 0 --host-port 0 --idp-port 0 \
    --ports-file "$work/ports.json" --settings "$work/settings.json" --test-captcha TEST5 \
    --data-dir "$work/server" > "$work/server.txt" 2>&1 &
server_pid=$!
for _ in $(seq 200); do [ -s "$work/ports.json" ] && break; sleep 0.1; done
web=$(sed -n 's/.*"web":\([0-9]*\).*/\1/p' "$work/ports.json" 2>/dev/null)
[ -n "$web" ] || { echo "the servers did not start"; cat "$work/server.txt"; exit 1; }

# write_script NAME SIDE_BUTTON CONCEDE RESULT PLAYS POINTS MOVE1 MOVE2 [DROP]:
# the client's whole run, from the terms to the home scene after the match;
# with DROP=yes the master connection is dropped and regained mid-game,
# DROP=away marks the opponent who waits for it meanwhile.
# Side1Bt moves first and plays plies 0 and 2; Side2Bt plies 1 and 3. Two
# new players of 1000 points: the rated result moves 20 points each way; a
# game against the computer changes no points and counts no game played,
# while every finished match of four plies or more is a quest step.
write_script() {
    local name=$1 side=$2 concede=$3 result=$4 plays=$5 points=$6 first=$7 second=$8 drop=${9:-no}
    local dlg=Canvas/Lobby/PlaySettingsDlg/Dialog/ContentPanel
    local quest=Canvas/QuestUI/Dialog/ContentPanel/List/Viewport/Content/3/CountTxt
    local turn=0
    [ "$side" = Side2Bt ] && turn=1
    shot() { [ -z "$shots" ] || echo "screenshot $shots/$name-$1.png"; }
    # The developer key 4 drops the master connection; the question, Yes,
    # then the scene comes back with the same MOVES on the board (the old
    # scene is gone 0.5 s after Yes).
    drop_and_return() {
        if [ "$drop" = away ]; then
            # The opponent's side: its wait popup, pictured (only with SHOTS,
            # when the dropping side waits 3 s before its Yes).
            [ -z "$shots" ] && return 0
            echo "wait-text \"opponent to reconnect\" 20"
            shot 3a-opponent-away
            return 0
        fi
        [ "$drop" = yes ] || return 0
        local question=Canvas/PopupYesNo/Dialog/ContentPanel
        echo "key 4"
        echo "wait-shown $question/YesBt 20"
        echo "wait-text \"Do you want to reconnect?\" 5"
        shot 3a-reconnect-question
        [ -z "$shots" ] || echo "wait 3"
        echo "click $question/YesBt"
        echo "wait 2"
        echo "wait-moves $1 60"
        shot 3b-back-after-reconnecting
    }
    cat <<SCRIPT
wait-shown Canvas/PolicyDlg/Dialog/Buttons/AcceptBt 60
click Canvas/PolicyDlg/Dialog/Buttons/AcceptBt
wait-shown Canvas/LoginPanel/GuestLoginBt 30
$(shot 0-login)
click Canvas/LoginPanel/GuestLoginBt
wait-shown Canvas/GuestConfirmDlg/Dialog/CaptchaPanel/Input 30
type Canvas/GuestConfirmDlg/Dialog/CaptchaPanel/Input TEST5
click Canvas/GuestConfirmDlg/Dialog/Buttons/OkBt
wait-shown Canvas/EnterNameDlg/Dialog/NameInput 30
type Canvas/EnterNameDlg/Dialog/NameInput $name
click Canvas/EnterNameDlg/Dialog/Buttons/OkBt
wait-text "Welcome, $name!" 30
wait-shown Canvas/HomeUI/PlayPanel/PlayOnlineBt 30
wait-text "Play: 0" 10
expect-text Canvas/HomeUI/PlayerPanel/PointTxt "Points: 1000"
# The home scene fades in before its buttons take a press.
wait 2
$(shot 1-home)
click Canvas/HomeUI/Menu/QuestBt
wait-shown Canvas/QuestUI/Dialog 10
wait-shown $quest 10
expect-text $quest 0/3
click Canvas/QuestUI/Dialog/CloseBt
click Canvas/HomeUI/PlayPanel/PlayOnlineBt
wait-shown Canvas/Lobby/PlayOnlineDlg/Dialog/ContentPanel/QuickMatchBt 10
click Canvas/Lobby/PlayOnlineDlg/Dialog/ContentPanel/QuickMatchBt
wait-shown $dlg/SideRow 10
click $dlg/SideRow/$side
$(shot 2-settings)
click $dlg/Buttons/PlayBt
wait-moves $turn 60
square ${first% *}
square ${first#* }
$([ "$drop" = away ] && drop_and_return)
wait-moves $((turn + 2)) 60
$([ "$drop" = yes ] && drop_and_return $((turn + 2)))
square ${second% *}
square ${second#* }
wait-moves 4 60
$(shot 3-four-plies)
SCRIPT
    if [ "$concede" = yes ]; then
        echo "click Canvas/ProposeBt"
        echo "wait-shown Canvas/ProposeDlg/Dialog/ContentPanel/ConcedeBt 10"
        echo "click Canvas/ProposeDlg/Dialog/ContentPanel/ConcedeBt"
    fi
    cat <<SCRIPT
wait-text $result 30
wait-shown Canvas/EndGame/BtPanel/HomeBt 30
wait 1
$(shot 4-end)
click Canvas/EndGame/BtPanel/HomeBt
wait-shown Canvas/HomeUI/PlayPanel/PlayOnlineBt 60
wait-text "Play: $plays" 20
expect-text Canvas/HomeUI/PlayerPanel/PointTxt "Points: $points"
wait 2
$(shot 5-home-after)
click Canvas/HomeUI/Menu/QuestBt
wait-shown $quest 10
expect-text $quest 1/3
$(shot 6-quests)
quit
SCRIPT
}

run_client() {  # NAME DEVICE SCRIPT
    local dir="$work/$1"
    mkdir -p "$dir/data"
    # The developer keys (test mode) only where a client presses one.
    local test_mode=0
    [ "$case_name" = reconnect ] && test_mode=1
    echo "{\"wserver\":\"http://127.0.0.1:$web\",\"mserverIp\":\"127.0.0.1\",\"mserverIpv6\":\"::1\",\"isTestMode\":$test_mode}" \
        > "$dir/data/AppConfig.json"
    local run=("$client" --script "$3" --silent --no-embedded-servers --data-dir "$dir/data"
        --device-id "$2" --settle-timeout 60)
    if [ -n "$shots" ]; then
        run=(xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}")
    else
        run+=(--headless)
    fi
    timeout 100 "${run[@]}" > "$dir/out.txt" 2>&1
}

[ -z "$shots" ] || mkdir -p "$shots"
failed=0
if [ "$case_name" != computer ]; then
    drop=no
    [ "$case_name" = reconnect ] && drop=yes
    write_script Kaew Side1Bt yes Lose 1 980 "e3 e4" "a3 a4" $drop > "$work/kaew.script"
    away=no
    [ "$case_name" = reconnect ] && away=away
    write_script Malee Side2Bt no Win 1 1020 "d6 d5" "h6 h5" $away > "$work/malee.script"
    run_client Kaew device-kaew "$work/kaew.script" &
    client_pids+=($!)
    run_client Malee device-malee "$work/malee.script" &
    client_pids+=($!)
else
    write_script Somsak Side1Bt yes Lose 0 1000 "e3 e4" "a3 a4" > "$work/somsak.script"
    run_client Somsak device-somsak "$work/somsak.script" &
    client_pids+=($!)
fi
for pid in "${client_pids[@]}"; do wait "$pid" || failed=1; done
client_pids=()
for out in "$work"/*/out.txt; do
    echo "== $out"
    tail -n 40 "$out"
done
if [ "$failed" != 0 ]; then
    echo "== server"
    tail -n 60 "$work/server.txt"
    echo "a client did not reach the end of its script"
    exit 1
fi
echo "the online chain passed ($case_name)"
