#!/bin/bash
# Pictures of the home scene in a real window: a fresh data folder on a
# loopback web port of its own (the embedded servers start for this run),
# the terms already accepted, the language given (en or th).
#   tools/homeshots/shots.sh build/default/app/thaichess OUT [en|th]
set -u
program=$1 out=$2 lang=${3:-en}
name=Somchai
[ "$lang" = th ] && name=สมชาย
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir/data/_persist" "$out"
port=$((20000 + RANDOM % 30000))
printf '{"wserver":"http://127.0.0.1:%d","mserverIp":"127.0.0.1","mserverIpv6":"::1","isAutoLogin":1}\n' "$port" \
  > "$dir/data/AppConfig.json"
printf '{"policyVer":1000,"lang":"%s"}\n' "$lang" > "$dir/data/_persist/pref.json"
out=$(cd "$out" && pwd)
sed -e "s|@OUT@|$out|g" -e "s|@NAME@|$name|g" "$(dirname "$0")/home.script" > "$dir/home.script"
exec "$program" --script "$dir/home.script" --data-dir "$dir/data" --software --silent --width 1600 --height 900 \
  --settle-timeout 60
