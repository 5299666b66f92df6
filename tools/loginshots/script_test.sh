#!/bin/bash
# Runs a script of the game client (thaichess --script, headless) from a
# fresh data folder whose configuration points at a loopback web port of
# its own, so the embedded servers start for this run alone. Those servers
# show the test captcha "TEST5" (a script cannot read the picture); they say
# so in their log, and the packaged configuration never sets it.
set -u
program=$1 script=$2 dir=$3
rm -rf "$dir"
mkdir -p "$dir/data"
port=$((20000 + RANDOM % 30000))
printf '{"wserver":"http://127.0.0.1:%d","mserverIp":"127.0.0.1","mserverIpv6":"::1","isAutoLogin":1,"embeddedTestCaptcha":"TEST5"}\n' "$port" \
  > "$dir/data/AppConfig.json"
exec "$program" --script "$script" --headless --data-dir "$dir/data" --settle-timeout 60
