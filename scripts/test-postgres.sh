#!/usr/bin/env bash
# The PostgreSQL server of a test run: "start <folder>" makes a new cluster in
# the folder and starts it, "stop <folder>" stops it and removes the folder.
# The server listens on a Unix socket in the folder only; its superuser "vx"
# logs in with the password kept in <folder>/pgpass (for libpq's passfile).
# initdb refuses root, so under root the cluster belongs to "nobody".
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
action=$1
folder=$2

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

stop() {
  if [ -f "$folder/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null || true
  fi
  rm -rf "$folder"
}

case $action in
  start)
    stop
    mkdir -p "$folder"
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    printf '%s\n' "$password" >"$folder/password"
    printf '*:*:*:vx:%s\n' "$password" >"$folder/pgpass"
    chmod 600 "$folder/pgpass"
    if [ "$(id -u)" = 0 ]; then chown nobody "$folder" "$folder/password"; fi
    as_owner "$bin/initdb" -D "$folder/data" -U vx --pwfile="$folder/password" \
      --auth-local=scram-sha-256 --auth-host=reject -E UTF8 --no-locale >"$folder/initdb.log"
    rm -f "$folder/password"
    # A throwaway cluster: no durability needed, many databases made and dropped.
    as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
      -o "-c listen_addresses='' -k $folder -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop <folder>" >&2; exit 2 ;;
esac
