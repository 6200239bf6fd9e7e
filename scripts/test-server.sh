#!/usr/bin/env bash
# A private PostgreSQL server for the tests, in a temporary folder of its own.
#
#   test-server.sh start STATE   creates a cluster, starts it and writes STATE
#   test-server.sh stop STATE    stops the server named in STATE and removes its folder
#   test-server.sh stop-keep STATE    stops the server named in STATE, keeping its folder
#   test-server.sh start-again STATE  starts that server again, on the same socket folder
#
# The server listens on a Unix socket in its folder only (no TCP port), so test runs of
# several checkouts never meet. It runs as an unprivileged user: as root, the folder is
# handed to "nobody" and the server tools run through runuser. STATE is a shell fragment:
#   folder=...       the cluster's folder (data, socket, log)
#   uri=...          postgresql://brellin@<socket folder>/postgres, without the password
#   password=...     the password of the cluster's superuser "brellin"
set -euo pipefail

command=${1:-}
state=${2:-}
if [ -z "$command" ] || [ -z "$state" ]; then
    echo "usage: $0 start|stop|stop-keep|start-again STATE" >&2
    exit 2
fi

bindir=""
for dir in /usr/lib/postgresql/*/bin; do
    [ -x "$dir/initdb" ] && bindir=$dir
done
if [ -z "$bindir" ]; then
    echo "test-server: no PostgreSQL server is installed (run scripts/install-deps.sh)" >&2
    exit 1
fi

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

stop_server() {
    [ -f "$state" ] || return 0
    local folder
    folder=$(sed -n 's/^folder=//p' "$state")
    if [ -n "$folder" ] && [ -d "$folder/data" ]; then
        as_owner "$bindir/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    case "$folder" in
        /tmp/brellin-server.*) rm -rf "$folder" ;;
    esac
    rm -f "$state"
}

# Starts the cluster in folder $1: on its socket only, its log in the folder.
start_cluster() {
    as_owner "$bindir/pg_ctl" -D "$1/data" -l "$1/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$1' -c port=5432 \
            -c fsync=off -c synchronous_commit=off -c full_page_writes=off \
            -c max_connections=200" start >/dev/null
}

# The folder of the server named in STATE; exits when there is none.
state_folder() {
    local folder=""
    [ -f "$state" ] && folder=$(sed -n 's/^folder=//p' "$state")
    if [ -z "$folder" ] || [ ! -d "$folder/data" ]; then
        echo "test-server: $state names no server" >&2
        exit 1
    fi
    printf '%s' "$folder"
}

case "$command" in
start)
    # A server left behind by an interrupted run goes first.
    stop_server
    folder=$(mktemp -d /tmp/brellin-server.XXXXXX)
    chmod 755 "$folder"
    [ "$(id -u)" -eq 0 ] && chown nobody "$folder"
    password=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
    (umask 077 && printf '%s\n' "$password" >"$folder/password")
    [ "$(id -u)" -eq 0 ] && chown nobody "$folder/password"
    if ! as_owner "$bindir/initdb" -D "$folder/data" -U brellin --pwfile="$folder/password" \
            --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync >"$folder/initdb.log" 2>&1; then
        cat "$folder/initdb.log" >&2
        rm -rf "$folder"
        exit 1
    fi
    rm -f "$folder/password"
    # Tests throw their data away: durability is not wanted, speed is.
    if ! start_cluster "$folder"; then
        cat "$folder/server.log" >&2 || true
        rm -rf "$folder"
        exit 1
    fi
    host=$(printf '%s' "$folder" | sed 's|/|%2F|g')
    {
        echo "folder=$folder"
        echo "uri=postgresql://brellin@$host:5432/postgres"
        echo "password=$password"
    } >"$state"
    echo "test-server: running in $folder"
    ;;
stop)
    stop_server
    ;;
stop-keep)
    # As an administrator stops the server: the sessions are ended, the data stays.
    folder=$(state_folder)
    as_owner "$bindir/pg_ctl" -D "$folder/data" -m fast -w -t 60 stop >/dev/null
    ;;
start-again)
    folder=$(state_folder)
    if ! start_cluster "$folder"; then
        cat "$folder/server.log" >&2 || true
        exit 1
    fi
    ;;
*)
    echo "usage: $0 start|stop|stop-keep|start-again STATE" >&2
    exit 2
    ;;
esac
