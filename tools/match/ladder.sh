#!/usr/bin/env bash
# The computer levels' ladder: each level against the one below it, every
# pair split into parts played side by side (each part its own openings of
# openings-6ply.txt, both colours), then one score per pair.
#   tools/match/ladder.sh [GAMES_PER_PAIR] [GO] [JOBS] [OUTDIR] [LOWEST] [HIGHEST] [PART_GAMES]
# defaults: 200 games, "movetime 200", 4 parallel games, ./ladder-out, the
# pairs from 1-2 to 7-8, 50 games a part.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
games=${1:-200}
go=${2:-movetime 200}
jobs=${3:-4}
out=${4:-ladder-out}
lowest=${5:-1}
highest=${6:-8}
partGames=${7:-50}
match=${MATCH:-$root/build/default/tools/match/thaichess-match}
cli=${CLI:-$root/build/default/tools/cli/thaichess-cli}
mkdir -p "$out"
parts=$(( (games + partGames - 1) / partGames ))
# The longest pairs first, so the parallel jobs end together.
for high in $(seq "$highest" -1 $((lowest + 1))); do
  for part in $(seq 0 $((parts - 1))); do
    count=$(( games - part * partGames < partGames ? games - part * partGames : partGames ))
    echo "$high $part $count"
  done
done | xargs -P "$jobs" -L 1 bash -c '
  high=$0; part=$1; count=$2; low=$((high - 1))
  nice -n 10 "'"$match"'" --engine1 "'"$cli"' uci" --name1 level$high --option1 Level=$high --option1 Seed=$((1000 + part)) \
    --engine2 "'"$cli"' uci" --name2 level$low --option2 Level=$low --option2 Seed=$((2000 + part)) \
    --go "'"$go"'" --games $count --first-opening $((part * '"$partGames"' / 2)) \
    --openings-file "'"$here"'/openings-6ply.txt" --record "'"$out"'/level$high-part$part.games" \
    > "'"$out"'/level$high-part$part.txt"'
python3 "$here/match_summary.py" $(for high in $(seq "$highest" -1 $((lowest + 1))); do echo "$out"/level$high-part*.txt; done)
