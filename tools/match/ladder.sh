#!/usr/bin/env bash
# The computer levels' ladder: each level against the one below it, every
# pair split into parts of 50 games played side by side (each part its own
# 25 openings of openings-6ply.txt, both colours), then one score per pair.
#   tools/match/ladder.sh [GAMES_PER_PAIR] [GO] [JOBS] [OUTDIR] [LOWEST]
# defaults: 200 games, "movetime 200", 4 parallel games, ./ladder-out, pairs from 1-2.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
games=${1:-200}
go=${2:-movetime 200}
jobs=${3:-4}
out=${4:-ladder-out}
lowest=${5:-1}
match=${MATCH:-$root/build/default/tools/match/thaichess-match}
cli=${CLI:-$root/build/default/tools/cli/thaichess-cli}
mkdir -p "$out"
parts=$(( (games + 49) / 50 ))
# The longest pairs first, so the parallel jobs end together.
for high in $(seq 8 -1 $((lowest + 1))); do
  for part in $(seq 0 $((parts - 1))); do
    count=$(( games - part * 50 < 50 ? games - part * 50 : 50 ))
    echo "$high $part $count"
  done
done | xargs -P "$jobs" -L 1 bash -c '
  high=$0; part=$1; count=$2; low=$((high - 1))
  nice -n 10 "'"$match"'" --engine1 "'"$cli"' uci" --name1 level$high --option1 Level=$high --option1 Seed=$((1000 + part)) \
    --engine2 "'"$cli"' uci" --name2 level$low --option2 Level=$low --option2 Seed=$((2000 + part)) \
    --go "'"$go"'" --games $count --first-opening $((part * 25)) \
    --openings-file "'"$here"'/openings-6ply.txt" --record "'"$out"'/level$high-part$part.games" \
    > "'"$out"'/level$high-part$part.txt"'
python3 "$here/match_summary.py" "$out"/level*-part*.txt
