#!/bin/bash
# thaichess-cli session ... home: the home scene's load sequence headless
# against the embedded servers, twice from one data folder. The first run
# asks the master for the four catalogues, the second reads their files.
set -u
cli=$1 dir=$2
rm -rf "$dir"
mkdir -p "$dir"
# A port the OS has just handed out and taken back: a random one could be
# held by another program's server, whose answers the client would take.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '{"wserver":"http://127.0.0.1:%d","mserverIp":"127.0.0.1","mserverIpv6":"::1"}\n' "$port" > "$dir/config.json"
run() { "$cli" session --embedded --timeout 30 --data-dir "$dir/data" --config "$dir/config.json" gg-login home; }
first=$(run) || { echo "first run failed:"; echo "$first"; exit 1; }
second=$(run) || { echo "second run failed:"; echo "$second"; exit 1; }
echo "$first"
echo "$second"
expect() {  # text, pattern
  grep -qE "$2" <<<"$1" || { echo "missing: $2"; exit 1; }
}
expect "$first" '^home request ITEM_META_REQ$'
expect "$first" '^catalogue items=[1-9][0-9]* \(server\) shopItems=[1-9][0-9]* \(server\) skills=1 \(server\) quests=[1-9][0-9]* \(server\)'
expect "$first" '^records id=[0-9]+ .* coin=1000 gem=10 .* skills=1 quests=[1-9]'
expect "$second" '^catalogue items=[1-9][0-9]* \(cache\) shopItems=[1-9][0-9]* \(cache\) skills=1 \(cache\) quests=[1-9][0-9]* \(cache\)'
if grep -q 'META_REQ' <<<"$second"; then echo "the second run asked for a catalogue"; exit 1; fi
expect "$second" '^home request CHA_DATA_REQ$'
echo "ok"
