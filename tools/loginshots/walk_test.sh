#!/bin/sh
# Runs the login walk from a fresh data folder; skips without a display.
set -u
tool=$1 lang=$2 dir=$3
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "no display: skipped"
  exit 77
fi
rm -rf "$dir"
mkdir -p "$dir"
"$tool" --data-dir "$dir/data" --out "$dir/shots" --lang "$lang" --silent --software || exit 1
for shot in policy login-panel failure-popup signup-captcha signup-name account-chooser name-dialog home; do
  [ -s "$dir/shots/$shot-$lang.png" ] || { echo "missing $shot-$lang.png"; exit 1; }
done
echo "ok: reached home"
