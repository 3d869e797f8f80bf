#!/usr/bin/env bash
# The logic layer (src outside every ui/ folder and the shell, which is windows throughout)
# must not use QtWidgets: business rules stay testable without windows. Fails listing every
# offending include.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

qtinc=""
for d in /usr/include/x86_64-linux-gnu/qt6 /usr/include/qt6 /usr/include/aarch64-linux-gnu/qt6; do
    if [[ -d "$d/QtWidgets" ]]; then qtinc="$d"; break; fi
done
if [[ -z "$qtinc" ]]; then
    echo "Fant ikke QtWidgets-hodefilene" >&2
    exit 1
fi

# Every public header name of QtWidgets (QWidget, QMessageBox, qwidget.h, ...).
names=$(ls "$qtinc/QtWidgets" | grep -v '^qtwidgets' | sed 's/\./\\./g' | paste -sd'|')
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"](QtWidgets/)?(QtWidgets|${names})[>\"]"

found=$(find "$root/src" \( -path '*/ui' -o -path "$root/src/shell" \) -prune -o \( -name '*.h' -o -name '*.cpp' \) -print0 |
    xargs -0 grep -nE "$pattern" || true)
if [[ -n "$found" ]]; then
    echo "QtWidgets brukt i logikklaget:"
    echo "$found"
    exit 1
fi
echo "Logikklaget er fritt for QtWidgets."
