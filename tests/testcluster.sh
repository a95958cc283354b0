#!/bin/sh
# The PostgreSQL cluster that the suites of one ctest run share (a CTest fixture):
#   testcluster.sh start LINK   initdb in a new temporary folder, a server listening only on a Unix
#                               socket in it; LINK (in the build folder) points at the folder.
#   testcluster.sh stop LINK    stops the server and removes the folder and LINK.
# The folder lies in the system's temporary folder because as root the server runs as "nobody",
# who must reach it. A machine without PostgreSQL fails here, and with it every suite that needs it.
set -eu
action=$1
link=$2

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/postgres" ] || [ ! -x "$bin/initdb" ]; then
    echo "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/postgres): install the package postgresql; ./test does" >&2
    exit 1
fi

# as_owner COMMAND...: runs a server program as the cluster's owner (the server refuses root).
as_owner() {
    if [ "$(id -u)" = 0 ]; then
        runuser -u nobody -- "$@"
    else
        "$@"
    fi
}

stop_cluster() {
    [ -L "$link" ] || return 0
    dir=$(readlink "$link")
    # Immediate: the cluster is thrown away, so its shutdown checkpoint would be written for nothing.
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bin/pg_ctl" stop -D "$dir/data" -m immediate -w -t 60 >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    rm -f "$link"
}

case $action in
start)
    # A run that was killed may have left its cluster running.
    stop_cluster
    dir=$(mktemp -d "${TMPDIR:-/tmp}/kelvada-pgshared-XXXXXX")
    if [ "$(id -u)" = 0 ]; then chown nobody "$dir"; fi
    if ! as_owner "$bin/initdb" -D "$dir/data" -A trust -U kelvada -E UTF8 --locale=C.UTF-8 --no-sync \
        --no-instructions >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        rm -rf "$dir"
        exit 1
    fi
    ln -s "$dir" "$link"
    # Only the socket in the private folder; durability is not what the tests measure.
    if ! as_owner "$bin/pg_ctl" start -D "$dir/data" -w -t 60 -l "$dir/cluster.log" \
        -o "-k $dir -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
        >/dev/null; then
        cat "$dir/cluster.log" >&2
        stop_cluster
        exit 1
    fi
    ;;
stop)
    stop_cluster
    ;;
*)
    echo "usage: $0 start|stop LINK" >&2
    exit 2
    ;;
esac
