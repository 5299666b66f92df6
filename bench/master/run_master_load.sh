#!/usr/bin/env bash
# Starts thaichess-server on loopback with a fresh data directory and runs
# the master's load generator against it.
#
#   bench/master/run_master_load.sh [--default-kdf] [build dir] [generator options...]
#   bench/master/run_master_load.sh build/default --clients 1000 --rate 10 --seconds 20
#
# The test key derivation (scrypt N = 1024) and raised per-address limits are
# used (every client comes from 127.0.0.1); --default-kdf keeps the default
# cost (N = 2^15) to measure the login rate a real server has. The data
# directory goes to $THAICHESS_BENCH_TMP (default $TMPDIR or /tmp), e.g.
# /dev/shm to take the disk out of the figures. With THAICHESS_BENCH_PERF=FILE
# the server is sampled by `perf record` with call graphs while the generator runs (read it
# with `perf report -i FILE`).
set -euo pipefail

n=1024
if [ "${1:-}" = "--default-kdf" ]; then
  n=32768
  shift
fi
build="${1:-build/default}"
shift || true

server="$build/server/app/thaichess-server"
load="$build/tools/master-load/thaichess-master-load"
for program in "$server" "$load"; do
  [ -x "$program" ] || { echo "missing $program: build the default preset first" >&2; exit 2; }
done

ulimit -n "$(ulimit -Hn)"
dir="$(mktemp -d "${THAICHESS_BENCH_TMP:-${TMPDIR:-/tmp}}/master-load.XXXXXX")"
perf_pid=""
cleanup() {
  [ -n "$perf_pid" ] && { kill -INT "$perf_pid" 2>/dev/null || true; wait "$perf_pid" 2>/dev/null || true; }
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
cat > "$dir/settings.json" <<JSON
{
  "scrypt": {"n": $n},
  "rateLimits": {"accessPerMinute": 10000000, "captchaPerMinute": 10000000, "loginFailuresPerAddress": 10000000,
                 "newGuestsPerHour": 10000000, "newAccountsPerHour": 10000000},
  "web": {"threads": 64},
  "master": {"silenceSec": 120}
}
JSON
"$server" --data-dir "$dir/data" --settings "$dir/settings.json" --web-port 0 --admin-port 0 --idp-port 0 \
  --master-port 0 --ports-file "$dir/ports.json" --test-hooks 2> "$dir/server.err" &
pid=$!
for _ in $(seq 1 500); do
  [ -s "$dir/ports.json" ] && break
  sleep 0.02
done
[ -s "$dir/ports.json" ] || { echo "the server did not start:" >&2; cat "$dir/server.err" >&2; exit 1; }
port() { sed -E "s/.*\"$1\":([0-9]+).*/\1/" "$dir/ports.json"; }

if [ -n "${THAICHESS_BENCH_PERF:-}" ]; then
  perf record -F 299 --call-graph dwarf,8192 -p "$pid" -o "$THAICHESS_BENCH_PERF" 2> "$dir/perf.err" &
  perf_pid=$!
fi
"$load" --web "http://127.0.0.1:$(port web)" --admin "http://127.0.0.1:$(port admin)" \
  --admin-token-file "$dir/data/admin.token" --master-port "$(port master)" --server-pid "$pid" "$@"
