#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the programs need; skips what is
# installed. Uses sudo when not run as root.
set -euo pipefail

packages=(
    g++ cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-websockets-dev libqt6svg6-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
    libsqlite3-dev libgtest-dev libxlsxwriter-dev libminizip-dev libicu-dev
    fonts-wqy-zenhei xvfb xauth poppler-utils openssl
    clang-14 libclang-rt-14-dev
    dpkg-dev file lintian systemd desktop-file-utils
    postgresql libpq-dev util-linux
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
