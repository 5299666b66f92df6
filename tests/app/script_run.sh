#!/bin/sh
# Runs the game client's script runner on the test scene: a script that
# answers the popup and saves a screenshot passes, one with a wrong control
# path fails with exit status 1 and names the line and the reason.
# Usage: script_run.sh THAICHESS SCRIPTS_DIR WORK_DIR
set -eu
client=$1
scripts=$2
work=$3
rm -rf "$work" && mkdir -p "$work/data"
shot="$work/after-popup.png"
sed "s|\${SHOT}|$shot|" "$scripts/popup.script" > "$work/popup.script"

if ! "$client" --scene Test --software --silent --data-dir "$work/data" --script "$work/popup.script" 2> "$work/popup.err"; then
    status=$?
    if [ "$status" -eq 3 ]; then echo "no display: skipped"; exit 0; fi
    echo "the popup script failed:"; cat "$work/popup.err"; exit 1
fi
[ -s "$shot" ] || { echo "no screenshot at $shot"; exit 1; }

if "$client" --scene Test --software --silent --data-dir "$work/data" --script "$scripts/wrong-path.script" 2> "$work/wrong.err"; then
    echo "the script with a wrong path passed"; exit 1
else
    status=$?
    [ "$status" -eq 1 ] || { echo "exit status $status, not 1"; cat "$work/wrong.err"; exit 1; }
fi
expected='thaichess: wrong-path.script:3: click: no active object Canvas/PopupYesNo/Dialog/ContentPanel/OkBt'
grep -qxF "$expected" "$work/wrong.err" || { echo "unexpected message:"; cat "$work/wrong.err"; exit 1; }

# The same run without a window: the clicks pass, the screenshot cannot.
if "$client" --scene Test --headless --data-dir "$work/data" --script "$work/popup.script" 2> "$work/headless.err"; then
    echo "a headless screenshot passed"; exit 1
fi
grep -q "popup.script:11: screenshot: screenshots need a window" "$work/headless.err" ||
    { echo "unexpected headless message:"; cat "$work/headless.err"; exit 1; }
echo "scripts ran as expected"
