#!/usr/bin/env bash
# Today's tasks as a desktop notification, with our notification-service double on a private
# session bus, under X11 (Xvfb, openbox) with our watcher double as the tray, today being the
# machine's day. The first start of a day with tasks sends one Notify: summary "Ormelo", the first
# ten tasks a line each (escaped, the service reads markup) then "ja 2 muuta", the action
# "default" labelled "Näytä", the icon "ormelo" and its picture; ActionInvoked maps the hidden
# window and the settings file remembers the day. No notice at a second start that day, on a day
# without tasks, or with the menu row "Muistutus" off; turned on through the menu it comes at once.
# A service that never answers holds nothing up and nothing is remembered. With no service at
# first, the service's coming on the bus brings the notice; with a service that kept silent at
# first, logind's PrepareForSleep(false) on a private system bus (a wake-up) brings it.
set -uo pipefail
PROGRAM="$1"
SNI="$2"
fail() { echo "FAIL: $*"; [ -n "${WORK:-}" ] && tail -5 "$WORK"/*/app.log "$WORK"/*.log 2>/dev/null; exit 1; }
for tool in Xvfb openbox xdotool dbus-daemon; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
. "$(dirname "$0")/common.bash"
start_display 211 230
export DBUS_SESSION_BUS_ADDRESS="$PRIVATE_BUS"

TODAY=$(date +%d.%m.%Y)
DAY=$(date +%Y%m%d)
OTHER=$(date -d '+3 days' +%d.%m.%Y)
mainwin_visible() { [ -n "$(main_windows "$APP")" ]; }
mainwin_hidden() { ! mainwin_visible; }
# The service double, its lines in $WORK/$1; its process id in SERVICE.
start_service() {
    "$SNI" notifications ${2:-} >"$WORK/$1" 2>&1 &
    SERVICE=$!
    PIDS+=($SERVICE)
    waitfor grep -q '^notifying' "$WORK/$1" || fail "the notification double did not start: $(cat "$WORK/$1")"
}
notices() { grep -c '^notify ' "$WORK/$1"; }
# The data file of the run in folder $1: task entries as arguments, in code page 1252 as the
# program keeps its files.
data_file() {
    local dir="$WORK/$1"
    shift
    mkdir -p "$dir"
    { printf '[ToDo]\r\n'; for e in "$@"; do printf '%s\r\n' "$e"; done; } | iconv -f UTF-8 -t CP1252 >"$dir/data.ini"
    # Holidays off: the bodies are checked word for word, and the machine's day may be a holiday.
    printf '[Asetukset]\r\nPyh\xe4p\xe4iv\xe4t=0\r\n' >"$dir/Ormelin.ini"
}
# Started with the tray there: the window stays hidden and the item registers.
start_hidden() {
    start_app "$1"
    waitfor grep -q "registered" "$WORK/watcher.log" || fail "the item did not register ($1)"
    sleep 2
}

start_watcher watcher.log
start_service service.log

# ---- the first start of a day with twelve tasks ----
TASKS=("$TODAY=Kokous 14:00" "$OTHER=Toinen päivä" "0=Ilman päivää" "$TODAY=<b>Soita</b> & kysy")
for i in 2 3 4 5 6 7 8 9 10 11; do TASKS+=("$TODAY=Tehtävä $i"); done
data_file first "${TASKS[@]}"
start_hidden first
waitfor grep -q '^notify ' "$WORK/service.log" || fail "no notification at the first start of a day with tasks"
sleep 1
[ "$(notices service.log)" = 1 ] || fail "more than one notification: $(cat "$WORK/service.log")"
BODY='Kokous 14:00\n&lt;b&gt;Soita&lt;/b&gt; &amp; kysy\nTehtävä 2\nTehtävä 3\nTehtävä 4\nTehtävä 5\nTehtävä 6\nTehtävä 7\nTehtävä 8\nTehtävä 9\nja 2 muuta'
WANT="notify 1|Ormelo|ormelo|Ormelo|$BODY|default,Näytä|48x48"
grep -qxF "$WANT" "$WORK/service.log" || fail "the notification differs: $(grep '^notify' "$WORK/service.log")"
waitfor grep -qa "^Muistutettu=$DAY " "$WORK/first/Ormelin.ini" || fail "the day is not remembered: $(cat "$WORK/first/Ormelin.ini")"
mainwin_hidden || fail "the window was shown although a tray is there"
"$SNI" invoke 1 default || fail "the double could not send ActionInvoked"
waitfor mainwin_visible || fail "the action Näytä did not map the window"
stop_app

# ---- the second start on the same day: none ----
start_hidden first
sleep 1
[ "$(notices service.log)" = 1 ] || fail "a second start on the same day notified again"
stop_app

# ---- a day without tasks: none ----
data_file free "$OTHER=Toinen päivä" "0=Ilman päivää"
start_hidden free
sleep 1
[ "$(notices service.log)" = 1 ] || fail "a day without tasks notified"
[ -f "$WORK/free/Ormelin.ini" ] && grep -qa '^Muistutettu' "$WORK/free/Ormelin.ini" && fail "a day without tasks was remembered"
stop_app

# ---- the row off: none; turned on through the menu: at once ----
data_file off "$TODAY=Kokous"
printf '[Asetukset]\r\nMuistutus=0\r\nPyh\xe4p\xe4iv\xe4t=0\r\n' >"$WORK/off/Ormelin.ini"
start_hidden off
sleep 1
[ "$(notices service.log)" = 1 ] || fail "notified with Muistutus=0"
"$SNI" call "$(awk '/^registered/ {s=$2} END {print s}' "$WORK/watcher.log")" Activate
waitfor mainwin_visible || fail "Activate did not show the window (row off)"
WIN=$(main_windows "$APP" | head -1)
focus "$WIN"
xdotool mousemove --window "$WIN" 40 40 click 3
sleep 0.7
key m
waitfor grep -q '^notify 2|.*|Kokous|' "$WORK/service.log" || fail "turned on through the menu, no notification came"
grep -qa '^Muistutus=1' "$WORK/off/Ormelin.ini" || fail "the row did not store Muistutus=1: $(cat "$WORK/off/Ormelin.ini")"
stop_app
kill "$SERVICE"; wait "$SERVICE" 2>/dev/null

# ---- a service that never answers ----
start_service silent.log silent
data_file silent "$TODAY=Kokous"
start_hidden silent
ITEM=$(awk '/^registered/ {s=$2} END {print s}' "$WORK/watcher.log")
"$SNI" call "$ITEM" Activate || fail "Activate was refused (silent service)"
for _ in $(seq 10); do mainwin_visible && break; sleep 0.1; done
mainwin_visible || fail "the window did not come within a second while the service kept silent"
sleep 2
grep -qa '^Muistutettu' "$WORK/silent/Ormelin.ini" && fail "a notice the service never took was remembered"
stop_app
kill "$SERVICE"; wait "$SERVICE" 2>/dev/null

# ---- no service at the start: it comes on the bus and gets the day's notice ----
data_file late "$TODAY=Myöhään"
start_hidden late
start_service late.log
waitfor grep -q '^notify 1|.*|Myöhään|' "$WORK/late.log" || fail "the service that came later got no notification"
waitfor grep -qa "^Muistutettu=$DAY " "$WORK/late/Ormelin.ini" || fail "the day is not remembered (late service)"
stop_app
kill "$SERVICE"; wait "$SERVICE" 2>/dev/null

# ---- a service that kept silent at the start answers later: the machine wakes up ----
dbus-daemon --session --address="unix:path=$WORK/system_bus" --nofork --nopidfile >"$WORK/system_bus.log" 2>&1 &
PIDS+=($!)
waitfor test -S "$WORK/system_bus" || fail "the private system bus did not start"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WORK/system_bus"
start_service wake.log silent
data_file wake "$TODAY=Herätys"
start_hidden wake
sleep 1
"$SNI" answer || fail "the notification double could not be made to answer"
sleep 1
[ "$(notices wake.log)" = 0 ] || fail "a notification came with no wake-up"
"$SNI" resume || fail "the logind double could not send PrepareForSleep"
waitfor grep -q '^notify 1|.*|Herätys|' "$WORK/wake.log" || fail "no notification after the wake-up"
waitfor grep -qa "^Muistutettu=$DAY " "$WORK/wake/Ormelin.ini" || fail "the day is not remembered after the wake-up"
stop_app
echo "desktop notice: ok"
