#!/bin/sh
# make server-cluster: a local deployment as server/deploy/ describes it, on
# loopback in a throwaway folder: Debian's nginx terminating TLS with the
# shipped site configuration, balancing over N hopvault-server processes
# (plain HTTP, trusting X-Forwarded-For from nginx alone) on one throwaway
# PostgreSQL. It measures the save+load mix through nginx with 1, 2 and 4
# processes (PROCESSES) and prints the table. nginx and the servers share
# the cores CLUSTER_CPUS; the load comes from CLIENT_CPUS.
# KEEP=1 leaves the last deployment running until Ctrl-C; CHECK_ONLY=1 only
# has nginx check the configuration.
set -e
BUILD=${1:-build}
. "$(dirname "$0")/throwaway-postgres.sh"
SOURCE=$(cd "$(dirname "$0")/.." && pwd)
SERVER=$BUILD/server/hopvault-server
BENCH=$BUILD/server/hopvault-server-bench
PROCESSES=${PROCESSES:-1 2 4}
CLIENTS=${CLIENTS:-32}
SECONDS_EACH=${SECONDS_EACH:-5}
CLUSTER_CPUS=${CLUSTER_CPUS:-0-3}
CLIENT_CPUS=${CLIENT_CPUS:-4-9}
EDGE_PORT=${EDGE_PORT:-19443}
NGINX=$(command -v nginx || echo /usr/sbin/nginx)
[ -x "$NGINX" ] || { echo "nginx is not installed (Debian package nginx)"; exit 1; }
PIN_CLUSTER="taskset -c $CLUSTER_CPUS"
PIN_CLIENT="taskset -c $CLIENT_CPUS"
command -v taskset >/dev/null || { PIN_CLUSTER=""; PIN_CLIENT=""; }
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

WORK=$(mktemp -d /tmp/hopvault-cluster-XXXXXX)
PIDS=""
NGINX_UP=""
cleanup() {
  for p in $PIDS; do kill "$p" 2>/dev/null || true; done
  [ -f "$WORK/nginx/nginx.pid" ] && kill "$(cat "$WORK/nginx/nginx.pid")" 2>/dev/null || true
  wait 2>/dev/null || true
  stop_postgres
  rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# The edge's certificate, for 127.0.0.1.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout "$WORK/edge-key.pem" \
  -out "$WORK/edge-cert.pem" -days 2 -subj "/CN=localhost" \
  -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" 2>/dev/null

# nginx.conf around the shipped site file: its upstream gets this run's
# processes, its listen address and certificate this run's. Every load
# comes from 127.0.0.1, so the per-address edge limits are raised for the
# measurement (EDGE_RATE) and shown working at their shipped values first.
write_nginx() {  # write_nginx COUNT RATE
  mkdir -p "$WORK/nginx/logs" "$WORK/nginx/tmp"
  chmod 1777 "$WORK/nginx/tmp"
  upstream=""
  i=0
  while [ $i -lt "$1" ]; do upstream="$upstream    server 127.0.0.1:$((18441 + i));\n"; i=$((i + 1)); done
  : >"$WORK/nginx/raise.sed"
  if [ -n "$2" ]; then
    printf '%s\n' "s|rate=[0-9]*r/s|rate=$2r/s|" "s|burst=[0-9]*|burst=$2|" \
      "s|limit_conn hopvault_connections [0-9]*|limit_conn hopvault_connections 60000|" >"$WORK/nginx/raise.sed"
  fi
  sed -f "$WORK/nginx/raise.sed" -e "/^    server 127\.0\.0\.1:84[0-9]*;$/d" \
      -e "s|^upstream hopvault {|upstream hopvault {\n$upstream|" \
      -e "s|listen 443 ssl;|listen 127.0.0.1:$EDGE_PORT ssl;|" -e "/listen \[::\]:443 ssl;/d" \
      -e "s|/etc/ssl/hopvault/fullchain.pem|$WORK/edge-cert.pem|" \
      -e "s|/etc/ssl/hopvault/privkey.pem|$WORK/edge-key.pem|" \
      "$SOURCE/server/deploy/nginx-hopvault.conf" >"$WORK/nginx/site.conf"
  cat >"$WORK/nginx/nginx.conf" <<EOF
worker_processes 2;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/logs/error.log warn;
events { worker_connections 16384; }
http {
    access_log off;
    client_body_temp_path $WORK/nginx/tmp/body;
    proxy_temp_path $WORK/nginx/tmp/proxy;
    fastcgi_temp_path $WORK/nginx/tmp/fastcgi;
    uwsgi_temp_path $WORK/nginx/tmp/uwsgi;
    scgi_temp_path $WORK/nginx/tmp/scgi;
    include $WORK/nginx/site.conf;
}
EOF
}

start_nginx() {
  "$NGINX" -t -q -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf"
  if [ -n "$NGINX_UP" ]; then
    kill -HUP "$(cat "$WORK/nginx/nginx.pid")"
    sleep 0.5
  else
    $PIN_CLUSTER "$NGINX" -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf"
    NGINX_UP=1
  fi
}

start_servers() {  # start_servers COUNT
  PIDS=""
  i=0
  while [ $i -lt "$1" ]; do
    $PIN_CLUSTER "$SERVER" --config "$SOURCE/server/deploy/hopvault-server.conf" --listen 127.0.0.1:$((18441 + i)) \
      --db "$PGURL" --data-dir "$WORK" --rate-limit 0 \
      >"$WORK/server$i.out" 2>"$WORK/server$i.log" &
    PIDS="$PIDS $!"
    i=$((i + 1))
  done
  for n in $(seq 1 100); do
    up=$(grep -l listening "$WORK"/server*.out 2>/dev/null | wc -l)
    [ "$up" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "the servers did not start"; cat "$WORK"/server*.out "$WORK"/server*.log; exit 1
}

stop_servers() {
  for p in $PIDS; do kill "$p"; wait "$p" || true; done
  PIDS=""
  rm -f "$WORK"/server*.out
}

# CHECK_ONLY=1: nginx's own check of the shipped site file, nothing started (a test).
if [ -n "$CHECK_ONLY" ]; then
  write_nginx 2 ""
  "$NGINX" -t -q -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf"
  exit
fi

start_postgres

# The shipped edge limits at work: a burst of logins from one address.
write_nginx 1 ""
start_servers 1
start_nginx
codes=$(seq 1 30 | xargs -P 30 -I{} curl -s -o /dev/null -w '%{http_code}\n' --cacert "$WORK/edge-cert.pem" \
  -d 'playerUsername=Edgar&playerPassword=secret123' "https://127.0.0.1:$EDGE_PORT/!Rk2wQ~t8vNb/Backends/HopVault/login.php")
echo "30 logins at once from one address through the shipped edge limits:$(echo "$codes" | sort | uniq -c | awk '{printf " %s x %s", $1, $2}')"
health=$(curl -s --cacert "$WORK/edge-cert.pem" "https://127.0.0.1:$EDGE_PORT/health")
echo "health through nginx: $health; server log line: $(grep -m1 'login.php' "$WORK/server0.log" | cut -d' ' -f2-6)"
stop_servers

echo
echo "save+load through nginx (TLS at the edge, keep-alive upstream), PostgreSQL, $CLIENTS clients, ${SECONDS_EACH} s each"
echo "nginx and the servers on cores $CLUSTER_CPUS, the load on cores $CLIENT_CPUS"
printf '%-10s %s\n' "processes" "result"
for count in $PROCESSES; do
  write_nginx "$count" 1000000
  start_servers "$count"
  start_nginx
  line=$($PIN_CLIENT "$BENCH" --url "https://127.0.0.1:$EDGE_PORT" --ca "$WORK/edge-cert.pem" --clients "$CLIENTS" \
    --seconds "$SECONDS_EACH" --warmup 3 --label "" || true)
  printf '%-10s %s\n' "$count" "$(echo "$line" | sed 's/^ *//')"
  if [ -n "$KEEP" ] && [ "$count" = "$(echo $PROCESSES | awk '{print $NF}')" ]; then
    echo "running: https://127.0.0.1:$EDGE_PORT/!Rk2wQ~t8vNb (CA $WORK/edge-cert.pem); Ctrl-C stops it"
    wait
  fi
  stop_servers
done
