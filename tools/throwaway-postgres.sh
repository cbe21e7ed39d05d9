# Sourced by the backend's benchmark scripts: a PostgreSQL server of
# Debian's in $WORK/pg, reached only through its Unix socket there. As root
# it runs as the postgres user (initdb refuses root).
#   start_postgres   sets PGURL, or fails with a message
#   stop_postgres    (safe to call when none was started)
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort | tail -1)
AS_PG=""
[ "$(id -u)" -eq 0 ] && AS_PG="runuser -u postgres --"

start_postgres() {
  [ -n "$PG_BIN" ] || { echo "PostgreSQL is not installed (Debian package postgresql)"; return 1; }
  chmod 755 "$WORK"
  mkdir -p "$WORK/pg"
  [ -n "$AS_PG" ] && chown postgres "$WORK/pg"
  $AS_PG "$PG_BIN/initdb" -D "$WORK/pg/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
  $AS_PG "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -l "$WORK/pg/log" -w \
    -o "-k $WORK/pg -c listen_addresses= -c max_connections=200" start >/dev/null
  PGURL="postgresql://postgres@/postgres?host=$(echo "$WORK/pg" | sed 's|/|%2F|g')"
}

stop_postgres() {
  [ -f "$WORK/pg/data/postmaster.pid" ] && $AS_PG "$PG_BIN/pg_ctl" -D "$WORK/pg/data" -m fast -w stop >/dev/null 2>&1
  return 0
}
