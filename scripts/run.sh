#!/usr/bin/env bash
# Installs what is missing, builds, and starts Brevandolin 6.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/deps.sh

jobs=$(nproc 2>/dev/null || echo 2)
build="$root/build-run"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs" --target brevandolin6

exec "$build/src/brevandolin6" "$@"
