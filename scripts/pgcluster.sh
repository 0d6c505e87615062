#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the tests and benches: initdb in a temporary folder, reached
# only through a Unix socket in that folder, password login for its one superuser.
#   pgcluster.sh start STATEFILE   starts one and writes its connection string to STATEFILE
#   pgcluster.sh stop STATEFILE    stops it and removes its folder and STATEFILE
# PostgreSQL refuses to run as root, so under root the cluster runs as the unprivileged system
# user postgres (made by Debian's postgresql package).
set -euo pipefail

cmd=${1:?usage: pgcluster.sh start|stop STATEFILE}
state=${2:?usage: pgcluster.sh start|stop STATEFILE}
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || { echo "PostgreSQL server programs not found: run scripts/deps.sh" >&2; exit 1; }

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop() {
    [ -f "$state" ] || return 0
    local dir
    dir=$(sed -n 's/^# dir=//p' "$state")
    if [ -n "$dir" ] && [ -d "$dir/data" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    [ -n "$dir" ] && case "$dir" in /tmp/veltor-pg.*) rm -rf "$dir" ;; esac
    rm -f "$state"
}

case "$cmd" in
stop) stop ;;
start)
    stop
    dir=$(mktemp -d /tmp/veltor-pg.XXXXXX)
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    printf '%s\n' "$password" >"$dir/pw"
    chmod 700 "$dir"
    [ "$(id -u)" -eq 0 ] && chown -R postgres: "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U veltor --pwfile="$dir/pw" -E UTF8 --locale=C.UTF-8 \
        --auth-local=scram-sha-256 --auth-host=reject -N >"$dir/initdb.log" 2>&1 \
        || { cat "$dir/initdb.log" >&2; exit 1; }
    rm -f "$dir/pw"
    # Speed over durability: the cluster lives only as long as the test run.
    cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$dir'
port = 5432
max_connections = 300
fsync = off
synchronous_commit = off
full_page_writes = off
shared_buffers = 64MB
log_min_messages = warning
CONF
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null \
        || { cat "$dir/server.log" >&2; exit 1; }
    mkdir -p "$(dirname "$state")"
    umask 077
    printf '# dir=%s\nhost=%s port=5432 user=veltor password=%s dbname=postgres\n' \
        "$dir" "$dir" "$password" >"$state"
    ;;
*) echo "usage: pgcluster.sh start|stop STATEFILE" >&2; exit 2 ;;
esac
