#!/usr/bin/env bash
# A private MariaDB instance: its own data folder, a unix socket, no TCP port.
# Never touches the system's service, port or data folder.
#
#   dbserver.sh init   DIR   create the data folder (once)
#   dbserver.sh start  DIR   init when needed, start, wait until it answers
#   dbserver.sh stop   DIR   shut the server down
#   dbserver.sh status DIR   exit 0 when it answers, 1 otherwise
#   dbserver.sh socket DIR   print the socket path
#
# DIR holds data/, the socket "s", the pid file, the error log and tmp/, the
# server's own temporary folder (servers started side by side never share one). The
# socket path must stay short: unix socket paths over about 100 bytes fail.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [[ -z "$cmd" || -z "$dir" ]]; then
    echo "bruk: $0 {init|start|stop|status|socket} MAPPE" >&2
    exit 2
fi

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
data="$dir/data"
sock="$dir/s"
pidfile="$dir/mariadbd.pid"
errlog="$dir/error.log"
tmp="$dir/tmp"

if (( ${#sock} > 100 )); then
    echo "Socket-stien er for lang (${#sock} tegn): $sock" >&2
    exit 2
fi

find_bin() {
    local name
    for name in "$@"; do
        if command -v "$name" >/dev/null 2>&1; then command -v "$name"; return 0; fi
        for prefix in /usr/sbin /usr/local/sbin /usr/bin; do
            if [[ -x "$prefix/$name" ]]; then echo "$prefix/$name"; return 0; fi
        done
    done
    return 1
}

server=$(find_bin mariadbd mysqld) || { echo "Finner ikke mariadbd" >&2; exit 1; }
installdb=$(find_bin mariadb-install-db mysql_install_db) || { echo "Finner ikke mariadb-install-db" >&2; exit 1; }
admin=$(find_bin mariadb-admin mysqladmin) || { echo "Finner ikke mariadb-admin" >&2; exit 1; }

user_args=()
if [[ $(id -u) -eq 0 ]]; then
    user_args=(--user=root)
fi

answers() {
    "$admin" --no-defaults --socket="$sock" -uroot --connect-timeout=2 ping >/dev/null 2>&1
}

do_init() {
    if [[ -d "$data/mysql" ]]; then
        return 0
    fi
    mkdir -p "$data" "$tmp"
    chmod 700 "$dir" "$data" "$tmp"
    TMPDIR="$tmp" "$installdb" --no-defaults --datadir="$data" --tmpdir="$tmp" "${user_args[@]}" \
        --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 || {
        cat "$dir/install.log" >&2
        exit 1
    }
}

do_start() {
    if answers; then
        return 0
    fi
    do_init
    rm -f "$sock" "$pidfile"
    mkdir -p "$tmp"
    chmod 700 "$tmp"
    # BV_DB_FILE_FOLDER: the one folder the server may read files from (LOAD DATA INFILE).
    local file_args=()
    if [[ -n "${BV_DB_FILE_FOLDER:-}" ]]; then
        file_args=(--secure-file-priv="$BV_DB_FILE_FOLDER")
    fi
    # BV_DB_THROWAWAY: a server whose data nobody keeps (the tests' own). The optimizer's
    # statistics stay in memory instead of being written to disk with every table made, moved
    # or dropped, which the tests do by the thousand.
    local throwaway_args=()
    if [[ -n "${BV_DB_THROWAWAY:-}" ]]; then
        throwaway_args=(--innodb-stats-persistent=0)
    fi
    TMPDIR="$tmp" "$server" --no-defaults --datadir="$data" --socket="$sock" --pid-file="$pidfile" \
        --tmpdir="$tmp" "${file_args[@]}" "${throwaway_args[@]}" \
        --log-error="$errlog" --skip-networking "${user_args[@]}" \
        --character-set-server=utf8mb4 \
        --innodb-buffer-pool-size=128M --innodb-log-file-size=48M \
        --innodb-flush-log-at-trx-commit=2 --max-connections=500 \
        --max-allowed-packet=1G \
        >/dev/null 2>&1 &
    local i
    for i in $(seq 1 300); do
        if answers; then
            return 0
        fi
        sleep 0.1
    done
    echo "MariaDB svarte ikke; se $errlog" >&2
    tail -20 "$errlog" >&2 || true
    exit 1
}

do_stop() {
    if answers; then
        "$admin" --no-defaults --socket="$sock" -uroot shutdown >/dev/null 2>&1 || true
    fi
    if [[ -f "$pidfile" ]]; then
        local pid
        pid=$(cat "$pidfile" 2>/dev/null || true)
        local i
        for i in $(seq 1 100); do
            [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null || true
        rm -f "$pidfile"
    fi
}

case "$cmd" in
    init) do_init ;;
    start) do_start ;;
    stop) do_stop ;;
    status) answers ;;
    socket) echo "$sock" ;;
    *) echo "ukjent kommando: $cmd" >&2; exit 2 ;;
esac
