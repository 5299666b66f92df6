#!/usr/bin/env bash
# End-to-end checks of thaichess-cli: cli_test.sh <path to thaichess-cli> <case>
set -uo pipefail
cli="$1"
case_name="$2"
start='rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8/RNSKMSNR w - - 0 1'

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect_output <expected> <command...>: standard output must equal <expected>.
expect_output() {
  local expected="$1"
  shift
  local actual
  actual="$("$@")" || fail "exit status $? from: $*"
  [ "$actual" == "$expected" ] || fail "$*: expected [$expected], got [$actual]"
}

case "$case_name" in
  legal)
    expect_output "a3a4 b3b4 c3c4 d3d4 e3e4 f3f4 g3g4 h3h4 d1d2 d1e2 d1c2 e1f2 e1d2 a1a2 h1h2 b1d2 g1e2 c1c2 c1d2 c1b2 f1f2 f1g2 f1e2" \
      "$cli" legal
    expect_output "d1d2 d1c2 e2e1" "$cli" legal 'k7/8/8/8/8/8/4R3/3K2r1 w - - 0 1'
    ;;
  legal-refused)
    err="$("$cli" legal 'rnsmksnr/8/pppppppp/8/8/PPPPPPPP/8 w' 2>&1 >/dev/null)" && fail "accepted a FEN of 7 ranks"
    [ "$err" == "error: expected 8 ranks, found 7" ] || fail "unexpected error [$err]"
    ;;
  legal-batch)
    # One answer per line: moves, an error, an empty line for no legal move.
    actual="$(printf '%s\njunk\n7k/5K2/6M1/8/8/8/8/8 b\n8/8/8/3k4/8/8/8/3K4 w\n' "$start" | "$cli" legal --batch)" ||
      fail "batch failed"
    expected="$("$cli" legal)
error: missing side to move

d1d2 d1e1 d1c1 d1e2 d1c2"
    [ "$actual" == "$expected" ] || fail "batch: expected [$expected], got [$actual]"
    ;;
  perft)
    expect_output "1" "$cli" perft 0
    expect_output "12012" "$cli" perft 3
    expect_output "273026" "$cli" perft 4 "$start"
    total="$("$cli" perft 2 --divide | tail -n 1)"
    [ "$total" == "529" ] || fail "divide total [$total]"
    "$cli" perft -1 >/dev/null 2>&1 && fail "accepted a negative depth"
    ;;
  json-fen)
    for fen in "$start" 's3k3/1n6/8/r3M~3/8/1P6/NP1M4/R2SKR1N b - - 0 1'; do
      expect_output "$fen" bash -c "echo '$fen' | '$cli' json | '$cli' fen"
    done
    echo '{"board":' | "$cli" fen >/dev/null 2>&1 && fail "accepted malformed JSON"
    echo 'rnsmksnr w' | "$cli" json >/dev/null 2>&1 && fail "accepted a malformed FEN"
    ;;
  selfplay)
    first="$("$cli" selfplay --games 4 --seed 3)" || fail "selfplay failed"
    second="$("$cli" selfplay --games 4 --seed 3)"
    [ "$first" == "$second" ] || fail "same seed, different games"
    [ "$(echo "$first" | wc -l)" == "5" ] || fail "expected 4 games and a summary: [$first]"
    echo "$first" | tail -n 1 | grep -Eq '^summary( [A-Za-z]+=[0-9]+)+$' || fail "bad summary [$first]"
    expect_output "game 1 Unfinished None 6
summary Unfinished=1" "$cli" selfplay --games 1 --max-moves 6
    ;;
  play)
    out="$(printf 'e3e5\nxx\na3a4 b3b4\ne3e4\nundo\nundo\ncount\nquit\n' | "$cli" play --seed 1)" || fail "play failed"
    for text in "Illegal move e3e5: the piece on e3 can play e3e4." "Cannot read 'xx'" "One move or command a line" \
      "Player1 (you) plays e3e4" "Player2 (computer) plays" "Took back 2 moves." "Nothing to take back." \
      "No count can be started now."; do
      echo "$out" | grep -qF "$text" || fail "missing [$text] in: $out"
    done
    ;;
  play-local)
    out="$(printf 'e3e4\nd6d5\nconcede\ne3e4\nundo\nquit\n' | "$cli" play --local)" || fail "play failed"
    for text in "Player2 plays d6d5" "Player1 concedes." "Game over: conceded. Player2 wins." \
      "The game is over" "Took back 1 move."; do
      echo "$out" | grep -qF "$text" || fail "missing [$text] in: $out"
    done
    ;;
  play-count)
    # The lone King may start piece counting on its turn...
    out="$(printf 'count\nquit\n' | "$cli" play --side 2 --fen '7k/8/8/8/8/8/8/R2K4 b' --seed 2)" || fail "play failed"
    for text in "You may start Piece counting (count 4 of 16): type 'count'." \
      "Player2 (you) starts Piece counting: count 4 of 16."; do
      echo "$out" | grep -qF "$text" || fail "missing [$text] in: $out"
    done
    # ...but not once the computer, moving first, has started board counting.
    out="$(printf 'count\nquit\n' | "$cli" play --side 2 --fen '7k/8/8/8/8/8/8/R2K4 w' --seed 2)" || fail "play failed"
    for text in "Player1 (computer) starts Board counting: count 1 of 64." \
      "No count can be started now."; do
      echo "$out" | grep -qF "$text" || fail "missing [$text] in: $out"
    done
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
exit 0
