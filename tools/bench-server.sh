#!/bin/sh
# make bench-server: the backend under load on loopback, the server pinned to
# two cores (SERVER_CPUS) and the load generator to others (CLIENT_CPUS), on
# a throwaway PostgreSQL (and SQLite for comparison). Real password costs
# (Argon2id interactive), no rate limit. Each figure is printed beside its
# goal and the figure measured before the server was event-driven.
set -e
BUILD=${1:-build}
. "$(dirname "$0")/throwaway-postgres.sh"
SERVER=$BUILD/server/hopvault-server
BENCH=$BUILD/server/hopvault-server-bench
CLIENTS=${CLIENTS:-32}
SECONDS_EACH=${SECONDS_EACH:-5}
SERVER_CPUS=${SERVER_CPUS:-0,1}
CLIENT_CPUS=${CLIENT_CPUS:-2-7}
WORK=$(mktemp -d /tmp/hopvault-bench-XXXXXX)
PIDS=""
PIN_SERVER="taskset -c $SERVER_CPUS"
PIN_CLIENT="taskset -c $CLIENT_CPUS"
command -v taskset >/dev/null || { PIN_SERVER=""; PIN_CLIENT=""; echo "taskset missing: nothing pinned"; }
# 10,000 held connections need as many descriptors in the server and in the bench.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

cleanup() {
  for p in $PIDS; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  stop_postgres
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

echo "server on cores $SERVER_CPUS, load from cores $CLIENT_CPUS, open files $(ulimit -n)"
$PIN_SERVER "$BENCH" --checks --hash-parallel 2
echo "  (before: the same; login was not measured on its own)"

# start_server DB [options...]: one process on DB, its URL in $URL.
start_server() {
  db=$1; shift
  rm -f "$WORK/server.out"
  $PIN_SERVER "$SERVER" --listen 127.0.0.1:18443 --db "$db" --data-dir "$WORK" --rate-limit 0 \
    --threads 2 --hash-parallel 2 "$@" >"$WORK/server.out" 2>/dev/null &
  PIDS="$!"
  URL="https://127.0.0.1:18443"
  for n in $(seq 1 100); do
    grep -q listening "$WORK/server.out" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "the server did not start"; cat "$WORK/server.out"; exit 1
}

stop_server() {
  for p in $PIDS; do kill "$p"; wait "$p" || true; done
  PIDS=""
}

bench() {  # bench LABEL [bench options...]
  label=$1; shift
  $PIN_CLIENT "$BENCH" --url "$URL" --ca "$WORK/tls-cert.pem" --clients "$CLIENTS" --seconds "$SECONDS_EACH" \
    --label "$label" "$@" || echo "  (some requests failed)"
}

start_server "sqlite:$WORK/one.db"
bench "save+load, SQLite, keep-alive"
echo "  (before: 2,230 requests/s on SQLite, connections closed after 5 requests)"
stop_server

start_postgres || { echo "the PostgreSQL figures are skipped"; exit 0; }

start_server "$PGURL"
bench "save+load, PostgreSQL, keep-alive"
echo "  (goal: >= 5,000 requests/s at p99 <= 20 ms; before: 3,319 requests/s with 2 processes)"
bench "while 10,000 idle + 200 slow-header held" --clients 16 --hold-idle 10000 --hold-slow 200 --per-source 50
echo "  (goal: p99 <= 50 ms for the others; before: 16 idle connections stopped all service, 200 slow ones served 0)"
bench "login (a full Argon2id check each)" --logins --clients 8
echo "  (goal: bound by Argon2id alone, the line at the top)"
stop_server

# Remembered checks last 8 s here, so several expire within the run.
start_server "$PGURL" --recheck-seconds 8
SECONDS_EACH=$((SECONDS_EACH * 4)) bench "save+load across re-check expiries" --per-second
echo "  (goal: no stall; before: 136 to 617 requests/s for about 5 s, requests up to 2.7 s, at every expiry)"
stop_server
