#!/usr/bin/env bash
# The long perft proof: the fast search position against the rules engine on
# positions from many random games (same legal moves everywhere, same perft
# counts to DEPTH everywhere and to DEPTH+1 on every 25th position).
#   scripts/perft-proof.sh [GAMES] [DEPTH] [SEED]     (default 1000 3 1)
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-1000}
depth=${2:-3}
seed=${3:-1}
cmake --preset default >/dev/null
cmake --build --preset default --target test_rules_search -j4 >/dev/null
echo "perft proof: $games games, depth $depth (and $((depth + 1)) on a sample), seed $seed"
THAICHESS_PROOF_GAMES=$games THAICHESS_PROOF_DEPTH=$depth THAICHESS_PROOF_SEED=$seed \
  build/default/tests/test_rules_search --gtest_filter='PerftProofTest.RandomGamePositionsMatchTheRulesEngine'
