#!/usr/bin/env bash
# The Debian packages made from the programs already built: their contents and control fields,
# lintian's opinion (shown, not fatal), the systemd unit and the desktop entry checked by their
# tools, then the programs of the packages run from a temporary root: the server with its
# shipped settings on a new data folder, the administration commands, the client logging in and
# veltor-cli writing a report.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
server_pid=
lintian_pid=
cleanup() {
    for pid in $server_pid $lintian_pid; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# expect NAME TEXT PATTERN: the pattern (extended regular expression) is in the text
expect() {
    grep -Eq -- "$3" <<<"$2" || fail "$1: no match for '$3'"
}
expect_not() {
    ! grep -Eq -- "$3" <<<"$2" || fail "$1: unexpected match for '$3'"
}

echo "== cpack"
cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1 || {
    cat "$tmp/cpack.log"
    exit 1
}
server=$(ls "$tmp"/out/veltor-server_*.deb)
client=$(ls "$tmp"/out/veltor-client_*.deb)

echo "== control fields"
info=$(dpkg-deb -I "$server")
echo "$info" | sed -n '/Package:/,$p'
expect "server control" "$info" '^ Package: veltor-server$'
# dependencies from the libraries the programs link, and the tools of the maintainer scripts
expect "server depends" "$info" '^ Depends: .*libqt6websockets6'
expect "server depends" "$info" '^ Depends: .*libsqlite3-0'
expect "server depends" "$info" '^ Depends: .*libicu'
expect "server depends" "$info" '^ Depends: .*adduser'
expect "server scripts" "$info" ' postinst +#!/bin/sh$'
expect "server scripts" "$info" ' postrm +#!/bin/sh$'
expect "server scripts" "$info" ' prerm +#!/bin/sh$'
expect "server conffiles" "$(dpkg-deb --ctrl-tarfile "$server" | tar -xO ./conffiles)" '^/etc/veltor/appserver.ini$'
info=$(dpkg-deb -I "$client")
expect "client control" "$info" '^ Package: veltor-client$'
expect "client depends" "$info" '^ Depends: .*libqt6widgets6'
expect "client depends" "$info" '^ Depends: .*libxlsxwriter'
expect "client conffiles" "$(dpkg-deb --ctrl-tarfile "$client" | tar -xO ./conffiles)" '^/etc/veltor/SysConfig.ini$'

echo "== contents"
contents=$(dpkg-deb -c "$server")
for path in ./usr/lib/veltor/appserver ./usr/lib/veltor/jetsql ./etc/veltor/appserver.ini \
    ./lib/systemd/system/veltor-server.service ./usr/share/doc/veltor-server/changelog.gz; do
    expect "server contents" "$contents" "^-.* $path\$"
done
expect "server contents" "$contents" '^-rwxr-xr-x root/root .* ./usr/lib/veltor/appserver$'
expect "server contents" "$contents" ' ./usr/bin/veltor-appserver -> \.\./lib/veltor/appserver$'
expect "server contents" "$contents" ' ./usr/bin/veltor-jetsql -> \.\./lib/veltor/jetsql$'
expect "server contents" "$contents" ' ./usr/lib/veltor/appserver.ini -> /etc/veltor/appserver.ini$'
expect_not "server contents" "$contents" 'client|\.desktop'
contents=$(dpkg-deb -c "$client")
for path in ./usr/lib/veltor/client ./usr/lib/veltor/veltor-cli ./etc/veltor/SysConfig.ini ./usr/share/applications/veltor-client.desktop \
    ./usr/share/icons/hicolor/scalable/apps/veltor-client.svg; do
    expect "client contents" "$contents" "^-.* $path\$"
done
expect "client contents" "$contents" ' ./usr/bin/veltor-client -> \.\./lib/veltor/client$'
expect "client contents" "$contents" ' ./usr/bin/veltor-cli -> \.\./lib/veltor/veltor-cli$'
expect_not "client contents" "$contents" 'appserver|jetsql|systemd'

# lintian takes a while: it runs beside the checks below, and what it says is shown at the end
lintian --tag-display-limit 0 "$server" "$client" >"$tmp/lintian.log" 2>&1 &
lintian_pid=$!

echo "== unpacked"
root=$tmp/root
dpkg -x "$server" "$root"
dpkg -x "$client" "$root"
file "$root/usr/lib/veltor/appserver" | grep -q 'stripped' && ! file "$root/usr/lib/veltor/appserver" | grep -q 'not stripped' ||
    fail "the appserver is not stripped"
desktop-file-validate "$root/usr/share/applications/veltor-client.desktop" || fail "desktop entry"
expect "desktop entry" "$(cat "$root/usr/share/applications/veltor-client.desktop")" '^Name\[zh_CN\]=.+'
expect "desktop entry" "$(cat "$root/usr/share/applications/veltor-client.desktop")" '^Exec=veltor-client$'
unit=$(cat "$root/lib/systemd/system/veltor-server.service")
expect "unit" "$unit" '^ExecStart=/usr/lib/veltor/appserver --config /etc/veltor/appserver.ini --headless$'
expect "unit" "$unit" '^User=veltor$'
expect "unit" "$unit" '^WantedBy=multi-user.target$'
settings=$(cat "$root/etc/veltor/appserver.ini")
expect "settings" "$settings" '^listen=127\.0\.0\.1$'
expect "settings" "$settings" '^data=/var/lib/veltor$'
expect "settings" "$settings" '^log-statements=false$'

echo "== systemd-analyze verify"
# the unit as shipped, its program taken from the unpacked root; any remark (an unknown key, a
# bad value) counts
mkdir "$tmp/unit"
sed "s|/usr/lib/veltor/|$root/usr/lib/veltor/|" "$root/lib/systemd/system/veltor-server.service" \
    >"$tmp/unit/veltor-server.service"
if ! systemd-analyze verify "$tmp/unit/veltor-server.service" >"$tmp/verify.log" 2>&1 || [ -s "$tmp/verify.log" ]; then
    cat "$tmp/verify.log"
    fail "systemd-analyze verify"
fi

echo "== the packaged server with its shipped settings on a new data folder"
appserver=$root/usr/lib/veltor/appserver
data=$tmp/data
# the service's command line, with a data folder and a free port of the test's
"$appserver" --config "$root/etc/veltor/appserver.ini" --headless --data "$data" --port 0 >"$tmp/server.log" 2>&1 &
server_pid=$!
port=
for _ in $(seq 1 100); do
    port=$(sed -n 's/.*listening on ws:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$tmp/server.log")
    [ -n "$port" ] && break
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
done
cat "$tmp/server.log"
if [ -z "$port" ]; then
    fail "the packaged server did not start on an empty data folder"
else
    [ "$(stat -c %a "$data")" = 700 ] || fail "the data folder is open to others: $(stat -c %a "$data")"
    echo "== administration beside it"
    "$appserver" --config "$root/etc/veltor/appserver.ini" --data "$data" \
        --new-account-set demo 演示帐套 --company 演示公司 --demo || fail "--new-account-set"
    "$appserver" --config "$root/etc/veltor/appserver.ini" --data "$data" --list-account-sets |
        grep -q '^demo' || fail "--list-account-sets"
    "$appserver" --config "$root/etc/veltor/appserver.ini" --data "$data" --verify demo || fail "--verify"
    "$root/usr/lib/veltor/jetsql" "$data/demo/QxData.db" "select count(*) from DQ" || fail "jetsql"

    echo "== the packaged client logs in"
    shot=$tmp/main.png
    mkdir -p "$tmp/client"
    QT_QPA_PLATFORM=offscreen "$root/usr/lib/veltor/client" --config-dir "$tmp/client" --screenshot "$shot" \
        --host 127.0.0.1 --port "$port" --account demo --user SYS || fail "the client's login"
    [ -s "$shot" ] || fail "no screenshot of the main window"
    VELTOR_CLIENT_DIR="$tmp/client" "$root/usr/lib/veltor/veltor-cli" report mnuBbYfkZb --host 127.0.0.1 \
        --port "$port" --account demo --user SYS --out "$tmp/payables.csv" </dev/null || fail "veltor-cli"
    grep -q '^GYS001,' "$tmp/payables.csv" || fail "veltor-cli's report"

    kill -TERM "$server_pid"
    wait "$server_pid" || fail "the server's exit status after SIGTERM"
    server_pid=
    log=$(cat "$tmp/server.log")
    expect "server log" "$log" 'appserver stopped'
    expect "server log" "$log" 'login: SYS in demo'
    # the statement echo is off in the shipped settings
    expect_not "server log" "$log" '(select|SELECT) '
fi

echo "== lintian (not fatal)"
wait "$lintian_pid" || true
cat "$tmp/lintian.log"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "packages ok"
