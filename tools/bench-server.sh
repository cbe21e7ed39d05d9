#!/bin/sh
# make bench-server: the backend under a save-and-load mix from many clients
# on loopback, with SQLite and with PostgreSQL, behind one and two server
# processes. Real password costs (Argon2id interactive), no rate limit.
set -e
BUILD=${1:-build}
SERVER=$BUILD/server/hopvault-server
BENCH=$BUILD/server/hopvault-server-bench
CLIENTS=${CLIENTS:-32}
SECONDS_EACH=${SECONDS_EACH:-5}
WORK=$(mktemp -d /tmp/hopvault-bench-XXXXXX)
chmod 755 "$WORK"  # the PostgreSQL server runs as its own user
PIDS=""
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort | tail -1)
AS_PG=""
[ "$(id -u)" -eq 0 ] && AS_PG="runuser -u postgres --"

cleanup() {
  for p in $PIDS; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -f "$WORK/pg/data/postmaster.pid" ] && $AS_PG "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

"$BENCH" --checks

# start_servers DB COUNT: COUNT processes on one database, their URLs in $URLS.
start_servers() {
  URLS=""
  PIDS=""
  rm -f "$WORK"/server*.out
  i=0
  while [ $i -lt "$2" ]; do
    port=$((18443 + i))
    "$SERVER" --listen 127.0.0.1:$port --db "$1" --data-dir "$WORK" --rate-limit 0 --threads 32 \
      >"$WORK/server$i.out" 2>/dev/null &
    PIDS="$PIDS $!"
    URLS="$URLS${URLS:+,}https://127.0.0.1:$port"
    i=$((i + 1))
  done
  for n in $(seq 1 100); do
    up=$(grep -l listening "$WORK"/server*.out 2>/dev/null | wc -l)
    [ "$up" -ge "$2" ] && return 0
    sleep 0.1
  done
  echo "servers did not start"; cat "$WORK"/server*.out; exit 1
}

stop_servers() {
  for p in $PIDS; do kill "$p"; done
  for p in $PIDS; do wait "$p" || true; done
  PIDS=""
}

run() {  # run LABEL DB COUNT
  start_servers "$2" "$3"
  "$BENCH" --url "$URLS" --ca "$WORK/tls-cert.pem" --clients "$CLIENTS" --seconds "$SECONDS_EACH" --label "$1"
  stop_servers
}

# The first start makes the certificate that all later ones share.
run "SQLite, 1 process" "sqlite:$WORK/one.db" 1
run "SQLite, 2 processes" "sqlite:$WORK/two.db" 2

if [ -n "$PG_BIN" ]; then
  mkdir -p "$WORK/pg"
  [ -n "$AS_PG" ] && chown postgres "$WORK/pg"
  $AS_PG "$PG_BIN/initdb" -D "$WORK/pg/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
  $AS_PG "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -l "$WORK/pg/log" -w \
    -o "-k $WORK/pg -c listen_addresses= -c max_connections=200" start >/dev/null
  PGURL="postgresql://postgres@/postgres?host=$(echo "$WORK/pg" | sed 's|/|%2F|g')"
  run "PostgreSQL, 1 process" "$PGURL" 1
  run "PostgreSQL, 2 processes" "$PGURL" 2
else
  echo "PostgreSQL: not installed (Debian package postgresql), skipped"
fi
