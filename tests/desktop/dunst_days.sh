#!/usr/bin/env bash
# Today's tasks through the real dunst (Debian's package) on a private session bus under Xvfb, with
# our watcher double as the tray (the window stays hidden), when dunst comes late and when the day
# changes:
# - dunst started seconds after the program, which found no notification service (the bus cannot
#   start dunst by itself: its environment has no display): when dunst appears on the bus
#   (NameOwnerChanged) the day's notice comes, one bubble with the day's tasks; dunst started
#   again that day brings none, the day's notice being taken;
# - the day changes while the program runs (faketime: the program's clock starts at 16.12.2026
#   23:59:00 and runs on, leaving a slow start time to give the 16th's notice): at midnight the 17th's notice comes and the 16th's bubble is closed
#   (CloseNotification): dunst shows one bubble, and its history holds the 16th's.
# ORMELO_E2E_SHOTS=DIR keeps a screenshot of each bubble.
set -uo pipefail
PROGRAM="$1"
SNI="$2"
fail() { echo "FAIL: $*"; [ -n "${WORK:-}" ] && tail -5 "$WORK"/*/app.log "$WORK/dunst.log" 2>/dev/null; exit 1; }
for tool in Xvfb openbox dunst dunstctl dbus-send iconv faketime; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
# The private bus is started without a display in its environment, so that no call of the program
# starts dunst by D-Bus activation: dunst comes only when this script starts it.
unset DISPLAY WAYLAND_DISPLAY
. "$(dirname "$0")/common.bash"
start_display 600 649 1024x768x24
export DBUS_SESSION_BUS_ADDRESS="$PRIVATE_BUS"
# Asked through the bus daemon, so that asking starts nothing.
dunst_up() {
    dbus-send --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.Notifications | grep -q 'boolean true'
}
displayed() { [ "$(dunstctl count displayed)" = "$1" ]; }
in_history() { [ "$(dunstctl count history)" = "$1" ]; }
cat >"$WORK/dunstrc" <<'RC'
[global]
    font = Liberation Sans 11
    origin = top-right
    offset = 20x40
    width = 320
    format = "<b>%s</b>\n%b"
    show_indicators = no
[urgency_normal]
    timeout = 0
RC
start_dunst() {
    dunst -config "$WORK/dunstrc" >>"$WORK/dunst.log" 2>&1 &
    DUNST=$!
    PIDS+=($DUNST)
    waitfor dunst_up || fail "dunst did not start"
}
stop_dunst() { kill "$DUNST"; wait "$DUNST" 2>/dev/null; waitfor eval '! dunst_up' || fail "dunst did not end"; }
# The data file of the run in folder $1: task entries as arguments, in code page 1252.
data_file() {
    local dir="$WORK/$1"
    shift
    mkdir -p "$dir"
    { printf '[ToDo]\r\n'; for e in "$@"; do printf '%s\r\n' "$e"; done; } | iconv -f UTF-8 -t CP1252 >"$dir/data.ini"
}
start_watcher watcher.log

# ---- dunst comes after the program ----
TODAY=$(date +%d.%m.%Y)
DAY=$(date +%Y%m%d)
data_file late "$TODAY=Hammaslääkäri 9:30" "$TODAY=Soita äidille" "0=Ilman päivää"
# Holidays off: the body is checked word for word, and the machine's day may be a holiday.
printf '[Asetukset]\r\nPyh\xe4p\xe4iv\xe4t=0\r\n' >"$WORK/late/Ormelin.ini"
start_app late
waitfor grep -q '^registered' "$WORK/watcher.log" || fail "the item did not register"
# The program has looked at the day and found no service (it waits 2 s at most for one).
sleep 4
dunst_up && fail "dunst was started by the bus, not by the script"
grep -qa '^Muistutettu' "$WORK/late/Ormelin.ini" 2>/dev/null && fail "a notice no service took was remembered"
start_dunst
waitfor displayed 1 || fail "dunst, started after the program, shows no notification: $(dunstctl count)"
shot dunst-late
waitfor grep -qa "^Muistutettu=$DAY " "$WORK/late/Ormelin.ini" || fail "the day is not remembered"
dunstctl close-all
waitfor in_history 1 || fail "the notice is not in dunst's history"
dunstctl history >"$WORK/history.json" || fail "dunstctl history failed"
grep -qF '"Hammaslääkäri 9:30\nSoita äidille"' "$WORK/history.json" ||
    fail "the late notice does not tell the day's tasks: $(cat "$WORK/history.json")"
# dunst again: the day's notice was taken.
stop_dunst
start_dunst
sleep 3
displayed 0 && in_history 0 || fail "dunst started again on the same day brought another notice: $(dunstctl count)"
stop_app

# ---- the day changes: the new day's notice, the old day's bubble closed ----
data_file midnight "16.12.2026=Eilinen kokous" "17.12.2026=Uuden päivän kokous"
cp "$PROGRAM" "$WORK/midnight/Ormelin"
# (The sanitizers' runtime comes after faketime's library in this run; Qt's timers keep the real
# monotonic clock.)
(cd "$WORK/midnight" && ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    exec faketime '2026-12-16 23:59:00' ./Ormelin data.ini >"$WORK/midnight/app.log" 2>&1) &
APP=$!
PIDS+=($APP)
# A slow start (the sanitizers, a busy machine) has the minute before midnight.
for _ in $(seq 500); do displayed 1 && break; sleep 0.1; done
displayed 1 || fail "no notice for the 16th: $(dunstctl count)"
waitfor grep -qa '^Muistutettu=20261216 ' "$WORK/midnight/Ormelin.ini" ||
    fail "the notice shown is not the 16th's (a start slower than the minute before midnight?)"
shot dunst-16th
# Midnight comes a minute after the start.
for _ in $(seq 900); do in_history 1 && break; sleep 0.1; done
dunstctl history >"$WORK/history.json" || fail "dunstctl history failed"
in_history 1 || fail "the 16th's bubble was not closed at midnight: $(dunstctl count)"
grep -qF '"Eilinen kokous"' "$WORK/history.json" || fail "the closed bubble is not the 16th's: $(cat "$WORK/history.json")"
waitfor displayed 1 || fail "dunst does not show the 17th's notice alone: $(dunstctl count)"
sleep 1
shot dunst-17th
dunstctl close-all
waitfor in_history 2 || fail "the 17th's notice is not in dunst's history"
dunstctl history >"$WORK/history.json" || fail "dunstctl history failed"
grep -qF '"Uuden päivän kokous"' "$WORK/history.json" ||
    fail "the notice after midnight is not the 17th's: $(cat "$WORK/history.json")"
grep -qa '^Muistutettu=20261217 ' "$WORK/midnight/Ormelin.ini" || fail "the 17th is not remembered"
stop_app
echo "desktop dunst_days: ok"
