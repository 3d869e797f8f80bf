#!/usr/bin/env bash
# Installs what is missing, builds, and starts Brevandolin 6.
#
# Before the program starts, the set-up program brevandolin6-oppsett looks at the settings:
# when they name no database server (first use on this machine), it starts a private MariaDB
# instance under the user's data folder ($APPDATA/Pluvento/db, or ~/.local/share/Pluvento/db),
# creates the database "brevandolin" with its tables and a first user with every right, and
# stores the log-on, so the program logs on by itself. On later runs it only starts that
# same instance. When the settings name another server, it starts nothing.
# With --eksempeldata the set-up also fills that private database with the sample business
# of tests/data/seed.sql (its settings from seed.ini, its postal codes into the import folder),
# when the database is still empty; a database with data is left as it is, and the program
# starts on it.
# The private instance keeps running after the program ends; stop it with
#   scripts/dbserver.sh stop "${APPDATA:-${XDG_DATA_HOME:-$HOME/.local/share}}/Pluvento/db"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
build="$root/build-run"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs" --target brevandolin6 brevandolin6-oppsett

setup_args=(--dbserver "$root/scripts/dbserver.sh")
program_args=()
for arg in "$@"; do
    if [[ "$arg" == --eksempeldata ]]; then
        setup_args+=(--eksempeldata "$root/tests/data/seed.sql")
    else
        program_args+=("$arg")
    fi
done

# A failed set-up is reported; the program still starts, so its log-on window can be pointed
# at another server.
if ! "$build/src/brevandolin6-oppsett" "${setup_args[@]}"; then
    echo "ADVARSEL: den lokale databasen kunne ikke settes opp (se meldingen over)." >&2
fi

exec "$build/src/brevandolin6" "${program_args[@]}"
