#!/usr/bin/env bash
# The PostgreSQL server of a test run. "start <state>" makes a new cluster in
# a fresh folder under the temporary folder and starts it; "stop <state>"
# stops it and removes that folder. The folder <state> (in the build tree,
# this account's) tells the tests where the server is: "uri", its
# maintenance database, or "failure", why it did not start; "folder", the
# cluster's folder.
# initdb refuses root, so under root the cluster belongs to "nobody", who
# may not reach the checkout (a private home, say): hence the folder of its
# own. The server listens on a Unix socket in that folder only; its
# superuser "vx" logs in with the password in the folder's pgpass, which
# only this account reads. VX_POSTGRES_BIN names the folder of the server's
# programs.
set -euo pipefail
bin=${VX_POSTGRES_BIN:-/usr/lib/postgresql/15/bin}
action=$1
state=$2
umask 077
# The cluster's owner may not enter the folder the run started in.
cd /

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

stop() {
  if [ -f "$state/folder" ]; then
    local folder
    folder=$(cat "$state/folder")
    if [ -f "$folder/server/data/postmaster.pid" ]; then
      as_owner "$bin/pg_ctl" -D "$folder/server/data" -m immediate -w stop >/dev/null || true
    fi
    rm -rf "$folder"
  fi
  rm -rf "$state"
}

# Records why the server did not start and skips this step: the tests that
# need the server then fail, each naming the cause.
not_started() {
  printf '%s\n' "$*" >"$state/failure"
  echo "The test run's PostgreSQL server did not start: $*" >&2
  exit 77
}

# The last line of the logs AFile... that says what went wrong, else their
# last line.
cause_in() {
  local lines
  lines=$(cat "$@" 2>/dev/null || true)
  grep -E 'FATAL|ERROR|error|could not' <<<"$lines" | tail -n 1 | grep . || tail -n 1 <<<"$lines"
}

start() {
  stop
  mkdir -p "$state"
  for program in initdb pg_ctl postgres; do
    [ -x "$bin/$program" ] || not_started "no $program in $bin (the package postgresql-15; VX_POSTGRES_BIN names another folder)"
  done
  local folder server password
  folder=$(mktemp -d -t vx-postgres.XXXXXX) || not_started "could not make a folder under ${TMPDIR:-/tmp}"
  printf '%s\n' "$folder" >"$state/folder"
  server=$folder/server
  mkdir "$server"
  password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
  printf '%s\n' "$password" >"$server/password"
  printf '*:*:*:vx:%s\n' "$password" >"$folder/pgpass"
  if [ "$(id -u)" = 0 ]; then
    # Enterable, not readable, for the cluster's owner.
    chmod 711 "$folder"
    chown nobody "$server" "$server/password"
  fi
  as_owner test -w "$server" ||
    not_started "$(as_owner id -un) cannot enter $folder: TMPDIR must name a folder that everyone may enter"
  as_owner "$bin/initdb" -D "$server/data" -U vx --pwfile="$server/password" \
    --auth-local=scram-sha-256 --auth-host=reject -E UTF8 --no-locale >"$folder/initdb.log" 2>&1 ||
    not_started "initdb failed: $(cause_in "$folder/initdb.log")"
  rm -f "$server/password"
  # A throwaway cluster: no durability needed, many databases made and dropped.
  as_owner "$bin/pg_ctl" -D "$server/data" -l "$server/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $server -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >"$folder/pg_ctl.log" 2>&1 ||
    not_started "$(cause_in "$folder/pg_ctl.log" "$server/server.log")"
  printf '%s\n' "postgresql:///postgres?host=$server&user=vx&passfile=$folder/pgpass" >"$state/uri"
}

case $action in
  start) start ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop <state folder>" >&2; exit 2 ;;
esac
