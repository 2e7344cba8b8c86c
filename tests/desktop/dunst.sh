#!/usr/bin/env bash
# Today's tasks through a real notification server: dunst (Debian's package) under Xvfb on a
# private session bus, today being the machine's day. The program started with tasks today and
# our watcher double as the tray: dunst shows one bubble (a screenshot "dunst" when
# ORMELO_E2E_SHOTS names a folder); its default action ("Näytä") maps the hidden window, and
# dunstctl history then holds the notice: app "Ormelo", summary "Ormelo", the tasks one a line.
set -uo pipefail
PROGRAM="$1"
SNI="$2"
fail() { echo "FAIL: $*"; [ -n "${WORK:-}" ] && tail -5 "$WORK"/*/app.log "$WORK/dunst.log" 2>/dev/null; exit 1; }
for tool in Xvfb openbox xdotool dunst dunstctl busctl iconv; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
. "$(dirname "$0")/common.bash"
start_display 231 250 1024x768x24
export DBUS_SESSION_BUS_ADDRESS="$PRIVATE_BUS"
mainwin_visible() { [ -n "$(main_windows "$APP")" ]; }
mainwin_hidden() { ! mainwin_visible; }
# Asked through the bus daemon, so that no call starts a second dunst by D-Bus activation.
dunst_up() {
    dbus-send --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
        string:org.freedesktop.Notifications | grep -q 'boolean true'
}
displayed() { [ "$(dunstctl count displayed)" = 1 ]; }
in_history() { [ "$(dunstctl count history)" -ge 1 ]; }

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
dunst -config "$WORK/dunstrc" >"$WORK/dunst.log" 2>&1 &
PIDS+=($!)
waitfor dunst_up || fail "dunst did not start"
start_watcher watcher.log

TODAY=$(date +%d.%m.%Y)
mkdir -p "$WORK/real"
printf '[ToDo]\r\n%s=Hammaslääkäri 9:30\r\n%s=Soita äidille\r\n0=Ilman päivää\r\n' "$TODAY" "$TODAY" |
    iconv -f UTF-8 -t CP1252 >"$WORK/real/data.ini"
# Holidays off: the body is checked word for word, and the machine's day may be a holiday.
printf '[Asetukset]\r\nPyh\xe4p\xe4iv\xe4t=0\r\n' >"$WORK/real/Ormelin.ini"
start_app real
waitfor grep -q '^registered' "$WORK/watcher.log" || fail "the item did not register"
waitfor displayed || fail "dunst shows no notification: $(dunstctl count)"
sleep 1
shot dunst
mainwin_hidden || fail "the window was shown although a tray is there"
dunstctl action 0 || fail "dunstctl action failed"
waitfor mainwin_visible || fail "dunst's default action (Näytä) did not map the window"
dunstctl close-all
waitfor in_history || fail "the notice is not in dunst's history"
dunstctl history >"$WORK/history.json" || fail "dunstctl history failed"
for want in '"Ormelo"' '"Hammaslääkäri 9:30\nSoita äidille"'; do
    grep -qF "$want" "$WORK/history.json" || fail "no $want in dunst's history: $(cat "$WORK/history.json")"
done
[ "$(grep -c '"Ormelo"' "$WORK/history.json")" -ge 2 ] || fail "app name and summary not both Ormelo: $(cat "$WORK/history.json")"
[ "$(dunstctl count history)" = 1 ] || fail "more than one notice in dunst's history"
stop_app
echo "desktop dunst: ok"
