#!/usr/bin/env bash
# Installs the Debian packages Brevandolin 6 needs to build, run and test.
# Idempotent: asks dpkg what is missing and touches the network only then.
set -euo pipefail

packages=(
    cmake ninja-build g++ ccache lld
    qt6-base-dev libqt6sql6-mysql libmariadb-dev libssl-dev pkg-config
    mariadb-server mariadb-client
    libzint-dev
    fonts-liberation2 fonts-dejavu-core
    xdg-utils cups-client
    poppler-utils libxml2-utils clang-format
    xvfb zbar-tools python3-vobject python3-icalendar
    breeze-icon-theme libqt6svg6
    qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    if [[ "$status" != "install ok installed" ]]; then
        missing+=("$p")
    fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
    exit 0
fi

echo "Installerer manglende pakker: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine has stale package lists: always update before installing.
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
