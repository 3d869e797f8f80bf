#!/usr/bin/env bash
# Holds src to the order of its folders written in src/LAYERS: a file of a held folder may
# include headers of its own folder and of folders before it only, and its logic (outside
# ui/) no window. Every folder of src must be listed. Fails listing every offending line.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

folders=$(cd src && ls -d */ | tr -d /)
order=$(grep -vE '^[[:space:]]*(#|$)' src/LAYERS | awk '{print $1}')
held=$(grep -vE '^[[:space:]]*(#|$)' src/LAYERS | awk '$2 == "held" {print $1}')

status=0
for name in $folders; do
    if ! grep -qx "$name" <<<"$order"; then
        echo "src/$name står ikke i src/LAYERS"
        status=1
    fi
done

# file:line:text of every include of a held folder, judged by the folder its header lies in.
bad=$(for name in $held; do
    grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' \
        "src/$name" || true
done | awk -v order="$order" -v folders="$folders" '
    BEGIN {
        n = split(order, o, "\n"); for (i = 1; i <= n; i++) rank[o[i]] = i
        n = split(folders, f, "\n"); for (i = 1; i <= n; i++) folder[f[i]] = 1
    }
    {
        split($0, p, ":"); file = p[1]
        split(file, parts, "/"); own = parts[2]
        if (!match($0, /include[[:space:]]*"[^"]+"/)) next
        header = substr($0, RSTART, RLENGTH); sub(/^include[[:space:]]*"/, "", header)
        sub(/"$/, "", header)
        if (index(header, "/") == 0) next
        top = substr(header, 1, index(header, "/") - 1)
        if (!(top in folder)) next
        if (!(top in rank) || rank[top] > rank[own]) { print; next }
        logic = file !~ /\/ui\// && own != "shell" && own != "app"
        if (logic && header ~ /\/ui\//) print
    }' | sort)

if [[ -n "$bad" ]]; then
    echo "Include mot lagrekkefølgen i src/LAYERS:"
    echo "$bad"
    status=1
fi
if [[ $status -eq 0 ]]; then
    echo "Lagene inkluderer bare nedover:" $held
fi
exit $status
