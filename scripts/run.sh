#!/usr/bin/env bash
# Builds when needed and runs the system on its embedded default: the server on loopback over
# build/bin/data (made on first run with a demo account set), then the client. Without a
# display only the server runs, in the foreground.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
bin="$PWD/build/bin"
data="$bin/data"

if ! "$bin/appserver" --data "$data" --list-account-sets 2>/dev/null | grep -q "^demo"; then
    "$bin/appserver" --data "$data" --new-account-set demo "演示帐套" --company "演示公司" --demo
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: starting the server alone on 127.0.0.1:2110 (Ctrl+C ends it)."
    exec "$bin/appserver" --data "$data" --headless
fi

"$bin/appserver" --data "$data" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
# give the server a moment to listen before the client connects
for _ in $(seq 1 50); do
    (exec 3<>/dev/tcp/127.0.0.1/2110) 2>/dev/null && break
    sleep 0.1
done
"$bin/client"
