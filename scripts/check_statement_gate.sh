#!/usr/bin/env bash
# Every statement the program sends goes through the statement gate (src/platform/
# StatementGate.h): read from the build's compiled objects, only the functions named in
# src/STATEMENT_SENDERS call a sender of SQL (scripts/check_statement_gate.py). Takes the build
# folder (default: build); fails listing every send around the gate.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec python3 "$root/scripts/check_statement_gate.py" "${1:-$root/build}"
