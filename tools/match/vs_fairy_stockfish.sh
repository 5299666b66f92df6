#!/usr/bin/env bash
# The strongest level at 1 s per move against Debian's fairy-stockfish held
# to fixed depths, each depth's games split into parts played side by side
# (each part its own openings of openings-6ply.txt, both colours).
#   tools/match/vs_fairy_stockfish.sh [GAMES_PER_DEPTH] [DEPTHS] [JOBS] [OUTDIR] [PART_GAMES]
# defaults: 24 games, "4 6 8", 4 parallel games, ./fairy-out, 8 games a part.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
games=${1:-24}
depths=${2:-4 6 8}
jobs=${3:-4}
out=${4:-fairy-out}
partGames=${5:-8}
match=${MATCH:-$root/build/default/tools/match/thaichess-match}
cli=${CLI:-$root/build/default/tools/cli/thaichess-cli}
fairy=${FAIRY:-$(command -v fairy-stockfish || echo /usr/games/fairy-stockfish)}
mkdir -p "$out"
parts=$(( (games + partGames - 1) / partGames ))
for depth in $depths; do
  for part in $(seq 0 $((parts - 1))); do
    count=$(( games - part * partGames < partGames ? games - part * partGames : partGames ))
    echo "$depth $part $count"
  done
done | sort -k1,1nr | xargs -P "$jobs" -L 1 bash -c '
  depth=$0; part=$1; count=$2
  nice -n 10 "'"$match"'" --engine1 "'"$cli"' uci" --name1 level8 --option1 Level=8 --option1 Seed=$((3000 + part)) \
    --engine2 "'"$fairy"'" --name2 fairy-stockfish-depth$depth \
    --go1 "movetime 1000" --go2 "depth $depth" --games $count --first-opening $((60 + part * '"$partGames"' / 2)) \
    --openings-file "'"$here"'/openings-6ply.txt" --record "'"$out"'/depth$depth-part$part.games" \
    > "'"$out"'/depth$depth-part$part.txt"'
python3 "$here/match_summary.py" "$out"/depth*-part*.txt
