#!/usr/bin/env bash
# Runs a command against a throwaway PostgreSQL cluster, made with Debian's own initdb and pg_ctl
# (in the versioned folder that `pg_config --bindir` names), listening on a Unix socket only:
#
#   scripts/with_postgres.sh COMMAND [ARG...]
#
# COMMAND finds the server in KORVENIX_TEST_POSTGRES (its log in KORVENIX_TEST_POSTGRES_LOG, its
# main process in KORVENIX_TEST_POSTGRES_PID), a URI of its database "postgres" as the
# superuser "postgres" (postgresql:///postgres?host=FOLDER&port=PORT&user=postgres). The cluster
# lives in a temporary folder and is stopped and removed when COMMAND ends, fails or is
# interrupted; COMMAND's exit status is the script's. As root, the server runs as the user
# "postgres" (PostgreSQL refuses to run as root). Exit 77 (skipped) when PostgreSQL is not
# installed. KORVENIX_PG_SETTINGS adds "-c NAME=VALUE" settings of the server (for benchmarks);
# the default leaves out fsync, which a throwaway cluster does not need.
set -uo pipefail

bindir=$(pg_config --bindir 2>/dev/null) || bindir=""
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ] || [ ! -x "$bindir/pg_ctl" ]; then
  echo "with_postgres.sh: PostgreSQL is not installed (scripts/setup.sh installs it)" >&2
  exit 77
fi

as_owner=()
base=${TMPDIR:-/tmp}
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
  # The server's user must be able to enter every folder above its data.
  "${as_owner[@]}" test -x "$base" 2>/dev/null || base=/tmp
fi

cluster=$(mktemp -d "$base/korvenix-pg.XXXXXX") || exit 1
[ "$(id -u)" -eq 0 ] && chown postgres: "$cluster"
port=5432  # only names the socket file: nothing listens on TCP

stop_cluster() {
  if [ -f "$cluster/data/postmaster.pid" ]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1
  fi
  rm -rf "$cluster"
}
trap stop_cluster EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The superuser needs no password on the socket; every other role logs in with its password,
# so that a wrong one can be tried.
if ! "${as_owner[@]}" "$bindir/initdb" -D "$cluster/data" -U postgres -A trust -E UTF8 \
  --locale=C.UTF-8 --no-sync >"$cluster/initdb.log" 2>&1; then
  echo "with_postgres.sh: initdb failed:" >&2
  cat "$cluster/initdb.log" >&2
  exit 1
fi
cat >"$cluster/data/pg_hba.conf" <<'HBA'
local all postgres trust
local all all scram-sha-256
HBA

settings=${KORVENIX_PG_SETTINGS:--c fsync=off -c synchronous_commit=off -c full_page_writes=off}
# shellcheck disable=SC2086  # the settings are split on blanks on purpose
if ! "${as_owner[@]}" "$bindir/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 60 \
  -o "-c listen_addresses='' -c unix_socket_directories='$cluster' -p $port $settings" \
  start >/dev/null; then
  echo "with_postgres.sh: the server did not start:" >&2
  cat "$cluster/server.log" >&2
  exit 1
fi

export KORVENIX_TEST_POSTGRES="postgresql:///postgres?host=$cluster&port=$port&user=postgres"
export KORVENIX_TEST_POSTGRES_LOG="$cluster/server.log"
# The server's main process, whose reaped children's CPU time tells what a connection cost it.
KORVENIX_TEST_POSTGRES_PID=$(head -n 1 "$cluster/data/postmaster.pid")
export KORVENIX_TEST_POSTGRES_PID
"$@"
