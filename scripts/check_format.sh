#!/usr/bin/env bash
# Checks that every C++ file follows .clang-format.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cf=$(command -v clang-format || command -v clang-format-14 || true)
if [[ -z "$cf" ]]; then
    echo "clang-format mangler" >&2
    exit 1
fi
cd "$root"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests bench -name '*.cpp' -o -name '*.h')
[[ -z "$files" ]] && exit 0
echo "$files" | xargs "$cf" --dry-run --Werror
