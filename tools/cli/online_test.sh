#!/bin/sh
# Two `thaichess-cli online --bot computer` members finish a match on a
# standalone host and print the same end and final position.
set -eu
cli="$1"
server="$2"
work=$(mktemp -d)
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
cat > "$work/rooms.json" <<'ROOMS'
[{"roomId":7,"name":"bots","channel":1,"thinkTimeMinute":10,"isNoRate":0,
  "seats":[{"id":11,"name":"Alice","token":"token-a","side":1},{"id":12,"name":"Bob","token":"token-b"}]}]
ROOMS
"$server" --host-only --host-port 0 --rooms "$work/rooms.json" --report "$work/report.jsonl" \
    --data-dir "$work/data" > "$work/server.txt" 2>/dev/null &
server_pid=$!
for _ in $(seq 50); do
    grep -q 'host listening' "$work/server.txt" && break
    sleep 0.1
done
port=$(awk '/host listening/ {print $4}' "$work/server.txt")
[ -n "$port" ] || { echo "the host did not start"; exit 1; }
"$cli" online --host-addr 127.0.0.1 --host-port "$port" --room 7 --player-id 11 --token token-a \
    --bot computer --seed 3 < /dev/null > "$work/a.txt" &
a_pid=$!
"$cli" online --host-addr 127.0.0.1 --host-port "$port" --room 7 --player-id 12 --token token-b \
    --bot computer --seed 4 < /dev/null > "$work/b.txt"
wait "$a_pid"
a_final=$(grep '^final ' "$work/a.txt")
b_final=$(grep '^final ' "$work/b.txt")
echo "$a_final"
[ "$a_final" = "$b_final" ] || { echo "the members disagree: $b_final"; exit 1; }
grep -q '"report":"HOST_HS_ROOM_END"' "$work/report.jsonl" || { echo "no end reported"; exit 1; }
# A malformed rooms file ends the server with one line naming the member.
echo '[{"roomId":1,"name":"x","thinkTimeMinute":5,"seats":[{"id":11,"name":"A"}]}]' > "$work/bad.json"
if "$server" --host-only --host-port 0 --rooms "$work/bad.json" --data-dir "$work/data" 2> "$work/bad.txt"; then
    echo "a malformed rooms file was accepted"; exit 1
fi
grep -q 'bad.json: \[0\].seats\[0\].token is missing' "$work/bad.txt"
