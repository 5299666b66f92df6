#!/usr/bin/env bash
# Perft speed of the engine's fast position (thaichess-cli uci, "go perft")
# against Fairy-Stockfish's "go perft" on the same positions, in one sitting.
# Each figure is the best of three runs, timed around the whole process.
#   bench/rules/perft_vs_fairy_stockfish.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
cli=$build/tools/cli/thaichess-cli
fairy=$(command -v fairy-stockfish || echo /usr/games/fairy-stockfish)
[ -x "$cli" ] || { echo "build thaichess-cli first ($cli)" >&2; exit 1; }
[ -x "$fairy" ] || { echo "fairy-stockfish is not installed (scripts/install-deps.sh)" >&2; exit 1; }
echo "fairy-stockfish: $(echo quit | "$fairy" | head -1)"

positions=(
  "startpos|6"
  "fen 2rk1sn1/3smr2/3ppppp/pp6/1p2PP1P/2PP2PN/R1SK4/1N2MS1R w - - 0 13|5"
  "fen sn1m1knr/5s2/3ppp1p/1p4p1/3P4/1P1KPPPP/2SM1S2/1N4NR w - - 0 13|5"
  "fen 4ks2/3sm3/3p1npp/8/5P1P/2SP3N/3K1S2/4M2R w - - 0 21|6"
)

# Prints "<nodes> <seconds>" for the best of three runs of one engine.
run() {
  local engine=$1 position=$2 depth=$3 best="" nodes=""
  for _ in 1 2 3; do
    local start end out took
    start=$EPOCHREALTIME
    # shellcheck disable=SC2086  # the engine is a command line
    out=$(printf 'setoption name UCI_Variant value makruk\nposition %s\ngo perft %s\nquit\n' "$position" "$depth" |
      $engine | grep 'Nodes searched')
    end=$EPOCHREALTIME
    nodes=${out##*: }
    took=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$took; fi
  done
  echo "$nodes $best"
}

printf '%-10s %-6s %12s %10s %12s %10s %12s %6s\n' position depth nodes "ours s" "ours Mn/s" "fairy s" "fairy Mn/s" ratio
index=0
for entry in "${positions[@]}"; do
  position=${entry%|*}
  depth=${entry##*|}
  read -r ours_nodes ours_s < <(run "$cli uci" "$position" "$depth")
  read -r fairy_nodes fairy_s < <(run "$fairy" "$position" "$depth")
  [ "$ours_nodes" = "$fairy_nodes" ] || echo "node counts differ: ours $ours_nodes, fairy-stockfish $fairy_nodes"
  awk -v i="#$index" -v d="$depth" -v n="$ours_nodes" -v o="$ours_s" -v f="$fairy_s" -v fn="$fairy_nodes" \
    'BEGIN { printf "%-10s %-6s %12s %10.3f %12.1f %10.3f %12.1f %6.1f\n", i, d, n, o, n / o / 1e6, f, fn / f / 1e6, f / o }'
  index=$((index + 1))
done
