#!/usr/bin/env bash
# The real program under Xvfb with openbox, once with trayer as the tray and once without a
# tray: a left press on the icon maps the window, a right press hides it, the settings file
# holds [Ormelo] with "Paikka", and "Sulje" with OK ends the process; a start that changes
# nothing writes no file, and a show and close rewrite the settings file only for a new placement.
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox trayer xdotool
fail() { echo "FAIL: $*"; exit 1; }
start_display 90 140

mainwin() { main_windows | head -1 | grep .; }
mainwin_visible() { mainwin >/dev/null; }
mainwin_hidden() { ! mainwin_visible; }
quit_through_menu() {
    local win
    win=$(mainwin)
    xdotool mousemove --window "$win" 40 40 click 3
    sleep 0.7
    xdotool key e
    # The question is a second window named Ormelo.
    for _ in $(seq 50); do [ "$(main_windows | wc -l)" -ge 2 ] && break; sleep 0.1; done
    sleep 0.7
    xdotool key Return
    for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || return 0; sleep 0.1; done
    return 1
}

# ---- with a tray ----
start_trayer
start_app tray
waitfor tray_icon || fail "no tray icon"
ICON=$(tray_icon)
sleep 0.5
mainwin_hidden || fail "window shown at start although a tray is there"
xdotool mousemove --window "$ICON" 8 8 click 1
waitfor mainwin_visible || fail "left press did not show the window"
xdotool mousemove --window "$ICON" 8 8 click 3
waitfor mainwin_hidden || fail "right press did not hide the window"
xdotool mousemove --window "$ICON" 8 8 click 1
waitfor mainwin_visible || fail "left press did not show the window again"
grep -q '^\[Ormelo\]' "$WORK/tray/Ormelin.ini" || fail "no [Ormelo] in the settings file"
grep -q '^Paikka=' "$WORK/tray/Ormelin.ini" || fail "no Paikka in the settings file"
[ -f "$WORK/tray/data.ini" ] || fail "the first activation did not create the data file"
quit_through_menu || fail "Sulje with OK did not end the program (tray)"

# ---- a start that changes nothing writes no file ----
FILES=("$WORK/tray/Ormelin.ini" "$WORK/tray/data.ini")
touch -d '2020-01-01 12:00' "${FILES[@]}"
STAMPS=$(stat -c '%i %Y %s' "${FILES[@]}")
start_app tray
waitfor tray_icon || fail "no tray icon on the second start"
sleep 1
kill "$APP"; wait "$APP" 2>/dev/null
[ "$(stat -c '%i %Y %s' "${FILES[@]}")" = "$STAMPS" ] || fail "a start that changed nothing rewrote a file"

# ---- a show and a close: the settings file is written only when the placement changed ----
SETTINGS=$(cat "$WORK/tray/Ormelin.ini")
start_app tray
waitfor tray_icon || fail "no tray icon on the third start"
ICON=$(tray_icon)
sleep 0.5
xdotool mousemove --window "$ICON" 8 8 click 1
waitfor mainwin_visible || fail "left press did not show the window (third start)"
sleep 1
quit_through_menu || fail "Sulje with OK did not end the program (third start)"
[ "$(stat -c '%i %Y %s' "$WORK/tray/data.ini")" = "$(echo "$STAMPS" | tail -1)" ] ||
    fail "a show and close rewrote the data file"
if [ "$(cat "$WORK/tray/Ormelin.ini")" = "$SETTINGS" ]; then
    [ "$(stat -c '%i %Y %s' "$WORK/tray/Ormelin.ini")" = "$(echo "$STAMPS" | head -1)" ] ||
        fail "the settings file was rewritten with the placement it held"
fi
kill "$TRAYER" 2>/dev/null; wait "$TRAYER" 2>/dev/null
sleep 1

# ---- without a tray ----
start_app notray
waitfor mainwin_visible || fail "without a tray the window is not shown at start"
quit_through_menu || fail "Sulje with OK did not end the program (no tray)"
grep -q '^Paikka=' "$WORK/notray/Ormelin.ini" || fail "no Paikka after closing"
echo "e2e tray: ok"
