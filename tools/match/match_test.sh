#!/usr/bin/env bash
# End-to-end matches through the real programs: every game must end by the
# rules (or the ply limit) and no engine may be judged to play an illegal
# move or to fail.
set -euo pipefail
match=$1
cli=$2
mode=$3
out=$(mktemp)
trap 'rm -f "$out"' EXIT

case "$mode" in
  self)
    "$match" --engine1 "$cli uci" --engine2 "$cli uci" --option1 Seed=1 --option2 Seed=2 \
      --games 6 --go "movetime 5" --max-plies 400 >"$out"
    games=6
    ;;
  fairy)
    "$match" --engine1 "$cli uci" --engine2 "$4" --name2 fairy-stockfish --option1 Seed=3 \
      --games 4 --go1 "movetime 5" --go2 "depth 2" >"$out"
    games=4
    ;;
  *)
    echo "unknown mode $mode" >&2
    exit 2
    ;;
esac
cat "$out"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(grep -c '^game ' "$out")" -eq "$games" ] || fail "expected $games games"
! grep -qE 'IllegalMove|NoAnswer|EngineEnded' "$out" || fail "an engine failed"
grep -q '^score of ' "$out" || fail "no score line"
grep -q '^Elo difference: ' "$out" || fail "no Elo line"
