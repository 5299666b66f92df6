#!/usr/bin/env bash
# Builds and runs the libFuzzer targets of fuzz/ (the "fuzz" preset: clang with
# libFuzzer, address and undefined-behaviour sanitizers).
#
#   scripts/fuzz.sh build                  configure and build every target
#   scripts/fuzz.sh short [SECONDS]        every target SECONDS (default 5) from the
#                                          checked-in corpus and past crashes; fails
#                                          on any crash (what CI runs)
#   scripts/fuzz.sh long [-j JOBS] [-t SECONDS] [-r RUNS] [TARGET...]
#                                          a long campaign: JOBS targets at a time
#                                          (default 4), each until RUNS executions
#                                          (default 10 million) or SECONDS (default
#                                          3600); working corpora grow under
#                                          build/fuzz/work/, crashes land in
#                                          build/fuzz/findings/, and a table of
#                                          executions per target is printed
#   scripts/fuzz.sh seeds                  rewrite fuzz/corpus/ with the project's writers
#   scripts/fuzz.sh run TARGET [ARGS...]   one target by hand, e.g. to replay a crash:
#                                          scripts/fuzz.sh run game_json crash-1234
#
# A crash found by a long run becomes a regression test in tests/ and its input
# goes to fuzz/regressions/<target>/, which every short run replays.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
BUILD="$ROOT/build/fuzz"
BIN="$BUILD/fuzz"

build() {
  scripts/install-deps.sh
  local launcher=()
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  cmake --preset fuzz "${launcher[@]}" >/dev/null
  cmake --build --preset fuzz -j "${FUZZ_BUILD_JOBS:-4}"
}

targets() {
  if [ $# -gt 0 ]; then printf '%s\n' "$@"; else cat "$BUILD/fuzz_targets.txt"; fi
}

# run_target NAME LOG WORKDIR LIBFUZZER-ARGS...: the target with its dictionary,
# writing new inputs to WORKDIR and reading the checked-in corpus and crashes.
run_target() {
  local name="$1" log="$2" work="$3"
  shift 3
  local args=(-print_final_stats=1 -print_funcs=0 -timeout=25 -rss_limit_mb=2560
              -artifact_prefix="$BUILD/findings/$name/")
  [ -f "$ROOT/fuzz/dict/$name.dict" ] && args+=(-dict="$ROOT/fuzz/dict/$name.dict")
  mkdir -p "$work" "$BUILD/findings/$name"
  local dirs=("$work")
  [ -d "$ROOT/fuzz/corpus/$name" ] && dirs+=("$ROOT/fuzz/corpus/$name")
  [ -d "$ROOT/fuzz/regressions/$name" ] && dirs+=("$ROOT/fuzz/regressions/$name")
  "$BIN/fuzz_$name" "${args[@]}" "$@" "${dirs[@]}" >"$log" 2>&1
}

executions() {
  grep -h 'stat::number_of_executed_units' "$1" 2>/dev/null | tail -1 | awk '{print $2}'
}

short() {
  local seconds="${1:-5}" failed=0 tmp
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' RETURN
  for name in $(targets); do
    if run_target "$name" "$tmp/$name.log" "$tmp/$name" -max_total_time="$seconds"; then
      printf 'fuzz %-22s ok  %s executions\n' "$name" "$(executions "$tmp/$name.log")"
    else
      printf 'fuzz %-22s FAILED\n' "$name"
      tail -n 60 "$tmp/$name.log"
      failed=1
    fi
  done
  return "$failed"
}

long() {
  local jobs=4 seconds=3600 runs=10000000
  while getopts "j:t:r:" option; do
    case "$option" in
      j) jobs="$OPTARG" ;;
      t) seconds="$OPTARG" ;;
      r) runs="$OPTARG" ;;
      *) exit 2 ;;
    esac
  done
  shift $((OPTIND - 1))
  local logs="$BUILD/long-logs"
  mkdir -p "$logs"
  export BUILD ROOT BIN seconds runs logs
  export -f run_target
  targets "$@" | xargs -P "$jobs" -I{} bash -c \
    'if run_target {} "$logs/{}.log" "$BUILD/work/{}" -max_total_time="$seconds" -runs="$runs"; then
       echo "fuzz {} finished"; else echo "fuzz {} FOUND A CRASH (see $logs/{}.log)"; fi' || true
  printf '%-22s %14s %8s %s\n' target executions seconds result
  local status=0
  for name in $(targets "$@"); do
    local log="$logs/$name.log" result=ok
    if [ ! -f "$log" ]; then
      result="not run"
      status=1
    elif grep -qE 'ERROR: libFuzzer|SUMMARY: (Address|UndefinedBehavior)Sanitizer|property broken' "$log"; then
      result="CRASH: $(grep -m1 -oE 'Test unit written to .*' "$log" || true)"
      status=1
    fi
    printf '%-22s %14s %8s %s\n' "$name" "$(executions "$log")" \
      "$(grep -h 'Done [0-9]* runs in' "$log" | tail -1 | awk '{print $5}')" "$result"
  done
  return "$status"
}

command="${1:-}"
[ $# -gt 0 ] && shift
case "$command" in
  build) build ;;
  short) build >/dev/null; short "$@" ;;
  long) build >/dev/null; long "$@" ;;
  seeds) build >/dev/null; "$BIN/make_fuzz_seeds" "$ROOT/fuzz" ;;
  run) name="$1"; shift; exec "$BIN/fuzz_$name" "$@" ;;
  *) sed -n '2,24p' "$0"; exit 2 ;;
esac
