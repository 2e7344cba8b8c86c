#!/usr/bin/env bash
# The iCalendar file both ways with the real program under Xvfb and openbox, the calendar kept,
# and real outside clients on the loopback: radicale (temporary storage, no login of its own),
# vdirsyncer syncing the program's file with it (singlefile, two-way) and it with a vdir that
# stands for a phone, todoman on that vdir. A task ticked off and one added on the phone reach the
# running program at the next sync: its task list (read through AT-SPI, as a screen reader reads
# it) shows the new task and no longer the done one, without a restart, and the archive holds the
# done one. A file that cannot be read, put there from outside, gives one information box, also
# when written again, and is left as it was.
#
# Usage: icalendar_sync.sh PROGRAM      (ORMELO_E2E_SHOTS=DIR keeps screenshots there)
set -uo pipefail
PROGRAM="$1"
# A session bus of its own, for the accessibility bus through which the list is read.
if [ -z "${ORMELO_PRIVATE_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "missing dbus-run-session"; exit 1; }
    ORMELO_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
PRIVATE_BUS="$DBUS_SESSION_BUS_ADDRESS"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox xdotool vdirsyncer todoman /usr/libexec/at-spi-bus-launcher dbus-send
/usr/bin/python3 -c 'import pyatspi, radicale' 2>/dev/null || { echo "missing python3-pyatspi or radicale"; exit 1; }
READ="$(cd "$(dirname "$0")/../desktop" && pwd)/atspi_read.py"
STEP="start"
start_display 450 499
export DBUS_SESSION_BUS_ADDRESS="$PRIVATE_BUS" NO_PROXY=127.0.0.1 no_proxy=127.0.0.1
unset http_proxy HTTP_PROXY https_proxy HTTPS_PROXY all_proxy ALL_PROXY

STEP="the accessibility bus"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/launcher.log" 2>&1 &
PIDS+=($!)
waitfor dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress ||
    fail "the bus launcher did not start: $(cat "$WORK/launcher.log")"

STEP="the server"
PORT=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf '[server]\nhosts = 127.0.0.1:%s\n[auth]\ntype = none\n[storage]\nfilesystem_folder = %s\n' \
    "$PORT" "$WORK/collections" >"$WORK/radicale.conf"
/usr/bin/python3 -m radicale --config "$WORK/radicale.conf" >"$WORK/radicale.log" 2>&1 &
PIDS+=($!)
# A request to the server (method, address, body) by python's own HTTP client; fails on an error.
dav() {
    /usr/bin/python3 - "$@" <<'EOF'
import base64, sys, urllib.request
method, url, body = sys.argv[1], sys.argv[2], sys.argv[3].encode()
request = urllib.request.Request(url, data=body or None, method=method, headers={
    "Content-Type": "application/xml", "Authorization": "Basic " + base64.b64encode(b"ormelo:ormelo").decode()})
urllib.request.urlopen(request, timeout=10)
EOF
}
waitfor dav GET "http://127.0.0.1:$PORT/.web/" "" || fail "radicale did not answer: $(cat "$WORK/radicale.log")"
CALENDAR="http://127.0.0.1:$PORT/ormelo/tehtavat/"
dav MKCALENDAR "$CALENDAR" '<?xml version="1.0"?><C:mkcalendar xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">
    <D:set><D:prop><C:supported-calendar-component-set><C:comp name="VTODO"/></C:supported-calendar-component-set>
    </D:prop></D:set></C:mkcalendar>' 2>"$WORK/dav.err" ||
    fail "no task list on the server: $(cat "$WORK/dav.err"; tail -5 "$WORK/radicale.log")"

mkdir -p "$WORK/app" "$WORK/files" "$WORK/phone/tehtavat"
cp "$PROGRAM" "$WORK/app/Ormelin"
DATA="$WORK/files/tehtavat.ini"
ICS="$WORK/files/tehtavat.ics"
ARCHIVE="$WORK/files/tehtavat.log"
# No notification of today's tasks: no notification service on this bus.
printf '[Asetukset]\r\niCalendar=1\r\nMuistutus=0\r\n' >"$WORK/app/Ormelin.ini"
printf '[ToDo]\r\n0=Soita pankkiin\r\n%s=Kokous\r\n' "$(date -d '+3 days' +%d.%m.%Y)" >"$DATA"
DUE=$(date -d '+10 days' +%F)
NEW_ENTRY="$(date -d "$DUE" +%d.%m.%Y)=Vie auto huoltoon"

cat >"$WORK/vdirsyncer.conf" <<EOF
[general]
status_path = "$WORK/status/"

[pair file]
a = "tasks_file"
b = "tasks_server"
collections = null
conflict_resolution = "a wins"

[pair phone]
a = "tasks_server"
b = "tasks_phone"
collections = null

[storage tasks_file]
type = "singlefile"
path = "$ICS"

[storage tasks_server]
type = "caldav"
url = "$CALENDAR"
username = "ormelo"
password = "ormelo"

[storage tasks_phone]
type = "filesystem"
path = "$WORK/phone/tehtavat"
fileext = ".ics"
EOF
cat >"$WORK/todoman.py" <<EOF
path = "$WORK/phone/*"
date_format = "%Y-%m-%d"
time_format = "%H:%M"
default_list = "tehtavat"
cache_path = "$WORK/todoman.sqlite3"
EOF
sync() {
    local pair
    for pair in "$@"; do
        vdirsyncer -c "$WORK/vdirsyncer.conf" sync "$pair" >>"$WORK/vdirsyncer.log" 2>&1 </dev/null ||
            fail "vdirsyncer sync $pair: $(tail -5 "$WORK/vdirsyncer.log")"
    done
}
todo() { todoman --config "$WORK/todoman.py" "$@" </dev/null; }
read_list() { /usr/bin/python3 "$READ" "$APP" items; }
listed() {
    local items
    items=$(read_list) && grep -q ": $1\$" <<<"$items"
}
# Another window than the main one bearing the program's name: a message box.
other_box() { main_windows "$APP" | grep -vx "$MAIN" | head -1 | grep .; }

STEP="start with the calendar kept"
(cd "$WORK/app" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec ./Ormelin "$DATA" >"$WORK/app.log" 2>&1) &
APP=$!
PIDS+=($APP)
shown() { main_windows "$APP" | grep -q .; }
waitfor shown || fail "the window did not show"
MAIN=$(main_windows "$APP" | head -1)
focus "$MAIN"
waitfor grep -q '^SUMMARY:Soita pankkiin' "$ICS" || fail "the calendar file was not written"
key space space   # the compact layout's task list view
waitfor listed "Soita pankkiin" || fail "the list does not show the task: $(read_list)"
shot 01-before

STEP="the first syncs"
for pair in file phone; do
    vdirsyncer -c "$WORK/vdirsyncer.conf" discover "$pair" >>"$WORK/vdirsyncer.log" 2>&1 </dev/null ||
        fail "vdirsyncer discover $pair: $(tail -5 "$WORK/vdirsyncer.log")"
done
sync file phone
[ "$(ls "$WORK/phone/tehtavat" | wc -l)" = 2 ] || fail "the phone holds: $(ls "$WORK/phone/tehtavat")"

STEP="on the phone: one done, one new"
ID=$(todo --porcelain list | /usr/bin/python3 -c \
    'import json, sys; print(*[t["id"] for t in json.load(sys.stdin) if t["summary"] == "Soita pankkiin"])')
[ -n "$ID" ] || fail "todoman does not list the task"
todo done "$ID" >/dev/null || fail "todoman done"
todo new --list tehtavat --due "$DUE" "Vie auto huoltoon" >/dev/null || fail "todoman new"
sync phone file

STEP="the running program takes them"
waitfor listed "Vie auto huoltoon" || fail "the new task is not in the list: $(read_list)"
waitfor grep -q "^$NEW_ENTRY"$'\r' "$DATA" || fail "the new task was not saved with its date: $(cat "$DATA")"
listed "Soita pankkiin" && fail "the done task is still in the list"
[ "$(cat "$ARCHIVE")" = $'\t\tSoita pankkiin\r' ] || fail "the archive holds: $(od -c "$ARCHIVE" | head)"
focus "$MAIN"
shot 02-taken
other_box >/dev/null && fail "a message box after a good file"

STEP="both sides alike"
sync file phone
sync file phone
# The done task stays done where it stays.
for f in $(grep -rl 'SUMMARY:Soita pankkiin' "$WORK/phone/tehtavat" "$ICS"); do
    grep -q '^STATUS:COMPLETED' "$f" || fail "the done task opened again in $f"
done
grep -rq 'SUMMARY:Vie auto huoltoon' "$WORK/phone/tehtavat" || fail "the phone lost the new task"
grep -rq 'SUMMARY:Kokous' "$WORK/phone/tehtavat" || fail "the phone lost a task"
listed "Soita pankkiin" && fail "the done task came back to the list"

STEP="a bad file"
sleep 1.5   # the program's own write has settled
printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTODO\r\nUID:puolikas\r\nSUMMARY:Kesken\r\n' >"$WORK/bad.ics"
cp "$WORK/bad.ics" "$WORK/files/.tehtavat.ics.sync" && mv "$WORK/files/.tehtavat.ics.sync" "$ICS"
waitfor other_box || fail "no box told of the bad file"
BOX=$(other_box)
sleep 0.5
shot 03-bad-file
focus "$BOX"
key Return
box_gone() { ! main_windows "$APP" | grep -qx "$BOX"; }
waitfor box_gone || fail "the box stayed open"
# The same content written again: no second box.
cp "$WORK/bad.ics" "$WORK/files/.tehtavat.ics.sync" && mv "$WORK/files/.tehtavat.ics.sync" "$ICS"
sleep 3
other_box >/dev/null && fail "a second box for the same file"
cmp -s "$ICS" "$WORK/bad.ics" || fail "the bad file was written over"
listed "Vie auto huoltoon" && listed "Kokous" || fail "the list changed: $(read_list)"
listed "Kesken" && fail "a task from the cut file"
echo "icalendar_sync: ok"
