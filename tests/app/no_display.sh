#!/bin/sh
# The game client where no display can be opened: one clear line on the
# error output and a non-zero exit status.
#   no_display.sh PATH_TO_THAICHESS
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$1" --scene Test --silent 2>&1)
rc=$?
if [ "$rc" -eq 0 ]; then
  echo "FAIL: exit status 0 without a display"
  exit 1
fi
lines=$(printf '%s\n' "$out" | wc -l)
if [ "$lines" -ne 1 ]; then
  echo "FAIL: $lines lines instead of one:"
  printf '%s\n' "$out"
  exit 1
fi
case "$out" in
  "thaichess: no display available: "*) echo "ok (exit $rc): $out" ;;
  *) echo "FAIL: unexpected message: $out"; exit 1 ;;
esac
