#!/usr/bin/env bash
# The icons of a start with the real program under Xvfb, openbox and trayer: the first start
# fits the tray's day picture to the tray and remembers the fits in the user's cache folder; a
# second start draws from them and leaves the file as it was. In both the window carries the
# program's icon, looked up while the window is made, the same in both.
#
# Usage: start_icons.sh PROGRAM
# ORMELO_E2E_SHOTS=DIR keeps screenshots there.
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox trayer xdotool xprop
STEP="start"
start_display 550 599
start_trayer
FITS_DIR="$HOME/.cache/ormelo"
fits_file() { ls "$FITS_DIR"/*.fits 2>/dev/null | head -1; }

# One start in the tray: the icon docked, the window shown by a left press on it, its window
# icon kept in $WORK/icon.$1, then the program ended.
one_start() {
    start_app app
    waitfor tray_icon || fail "no tray icon"
    local icon main
    icon=$(tray_icon)
    sleep 0.5
    xdotool mousemove --window "$icon" 8 8 click 1
    waitfor main_windows "$APP" || fail "a left press on the icon did not show the window"
    main=$(main_windows "$APP" | head -1)
    focus "$main"
    shot "start-$1"
    # "Vaihda näkymä" (Space): the month, its buttons with their arrows.
    key space
    shot "month-$1"
    xprop -id "$main" _NET_WM_ICON >"$WORK/icon.$1" 2>/dev/null
    grep -q '_NET_WM_ICON(CARDINAL) = ' "$WORK/icon.$1" || fail "the window has no icon"
    kill "$APP"
    wait "$APP" 2>/dev/null
}

STEP="first start"
one_start 1
waitfor fits_file || fail "no fits remembered in $FITS_DIR"
FITS=$(fits_file)
[ "$(grep -c $'\t' "$FITS")" -ge 2 ] || fail "the fits file holds $(grep -c $'\t' "$FITS") fits: $(cat "$FITS")"
grep -q '|xcb|' "$FITS" || fail "the fits are not marked as the X11 platform's: $(cat "$FITS")"
touch -d '2020-01-01 12:00' "$FITS"
STAMP=$(stat -c '%Y %s' "$FITS")
cp "$FITS" "$WORK/fits.1"

STEP="second start"
one_start 2
[ "$(stat -c '%Y %s' "$FITS")" = "$STAMP" ] && cmp -s "$FITS" "$WORK/fits.1" ||
    fail "the second start searched the fits again: $(cat "$FITS")"
cmp -s "$WORK/icon.1" "$WORK/icon.2" || fail "the window's icon differs between the starts"

echo "e2e start_icons: ok"
