#!/usr/bin/env bash
# Trays that come after the program, under X11 (Xvfb, openbox) on a private session bus. Our
# watcher double 3 s after the start: the window shown for want of a tray stays shown, the item
# registers within 2 s, and Activate and ContextMenu show and hide the window; the watcher goes
# away (the window is shown) and comes back 3 s later: the item registers again and works. An
# XEmbed tray (trayer) 3 s after the start: the icon docks within 2 s, the window stays shown,
# and the icon's presses hide and show it; the tray ends (the window is shown) and starts again
# 3 s later: the icon docks there within 2 s. Both kinds there at the start: the item registers
# (one item only) and the window is hidden; the D-Bus host goes: the icon docks into the XEmbed
# tray within 2 s and the window stays hidden; the host comes back: the item registers again.
set -uo pipefail
PROGRAM="$1"
SNI="$2"
fail() { echo "FAIL: $*"; [ -n "${WORK:-}" ] && tail -5 "$WORK"/*/app.log 2>/dev/null; exit 1; }
for tool in Xvfb openbox xdotool trayer; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
. "$(dirname "$0")/common.bash"
start_display 191 210
export DBUS_SESSION_BUS_ADDRESS="$PRIVATE_BUS"

mainwin_visible() { [ -n "$(main_windows "$APP")" ]; }
mainwin_hidden() { ! mainwin_visible; }
call() { "$SNI" call "$ITEM" "$1" || fail "$1 was refused"; }
# Within 2 s of the watcher's start an item has registered with it.
registered_in_time() {
    for _ in $(seq 20); do grep -q '^registered' "$WORK/$1" && return 0; sleep 0.1; done
    return 1
}

# ---- a D-Bus tray host that comes 3 s late, goes, and comes back ----
start_app sni
waitfor mainwin_visible || fail "without a tray the window is not shown at start"
sleep 3
start_watcher watcher1.log
registered_in_time watcher1.log || fail "the item did not register within 2 s of the watcher's start"
wait_item watcher1.log || fail "the item did not stay registered"
[ "$(grep -c '^registered' "$WORK/watcher1.log")" = 1 ] || fail "more than one item registered: $(cat "$WORK/watcher1.log")"
mainwin_visible || fail "the window shown for want of a tray was hidden when the tray came"
"$SNI" props "$ITEM" >"$WORK/props" || fail "the item's properties cannot be read"
grep -qx "Title=Ormelo" "$WORK/props" || fail "the item has no title: $(cat "$WORK/props")"
grep -qx "IconPixmap=16x16 22x22 24x24 32x32 48x48 64x64" "$WORK/props" ||
    fail "the item's pictures: $(cat "$WORK/props")"
call ContextMenu
waitfor mainwin_hidden || fail "ContextMenu did not hide the window"
call Activate
waitfor mainwin_visible || fail "Activate did not show the window"
call ContextMenu
waitfor mainwin_hidden || fail "ContextMenu did not hide the window again"
kill "$WATCHER"; wait "$WATCHER" 2>/dev/null
waitfor mainwin_visible || fail "the host went away and the hidden window was not shown"
sleep 3
start_watcher watcher2.log
registered_in_time watcher2.log || fail "the item did not register within 2 s with the watcher that came back"
wait_item watcher2.log || fail "the item did not stay registered with the watcher that came back"
call ContextMenu
waitfor mainwin_hidden || fail "ContextMenu did not hide the window with the host that came back"
call Activate
waitfor mainwin_visible || fail "Activate did not show the window with the host that came back"
stop_app
kill "$WATCHER"; wait "$WATCHER" 2>/dev/null

# ---- an XEmbed tray that comes 3 s late, and again after a panel restart ----
trayer_now() {
    trayer --edge top --align right --widthtype pixel --width 100 --height 24 >>"$WORK/trayer.log" 2>&1 &
    TRAYER=$!
    PIDS+=($TRAYER)
}
docked_in_time() {
    for _ in $(seq 20); do tray_icon >/dev/null && return 0; sleep 0.1; done
    return 1
}
start_app xembed
waitfor mainwin_visible || fail "without a tray the window is not shown at start (XEmbed run)"
sleep 3
trayer_now
docked_in_time || fail "the icon did not dock within 2 s into the tray that came late"
sleep 0.5
mainwin_visible || fail "the window shown for want of a tray was hidden when the XEmbed tray came"
ICON=$(tray_icon)
xdotool mousemove --window "$ICON" 8 8 click 3
waitfor mainwin_hidden || fail "a right press on the late tray's icon did not hide the window"
kill "$TRAYER"; wait "$TRAYER" 2>/dev/null
waitfor mainwin_visible || fail "the XEmbed tray went away and the hidden window was not shown"
sleep 3
trayer_now
docked_in_time || fail "the icon did not dock within 2 s into the restarted tray"
sleep 0.5
ICON=$(tray_icon)
xdotool mousemove --window "$ICON" 8 8 click 3
waitfor mainwin_hidden || fail "a right press on the restarted tray's icon did not hide the window"
xdotool mousemove --window "$ICON" 8 8 click 1
waitfor mainwin_visible || fail "a left press on the restarted tray's icon did not show the window"
stop_app

# ---- both kinds at the start: the D-Bus host takes the icon, and when it goes the XEmbed tray ----
start_watcher watcher3.log
start_app both
wait_item watcher3.log || fail "the item did not register with the watcher that was there with an XEmbed tray"
[ "$(grep -c '^registered' "$WORK/watcher3.log")" = 1 ] || fail "more than one item registered: $(cat "$WORK/watcher3.log")"
mainwin_hidden || fail "window shown at start although two trays are there"
kill "$WATCHER"; wait "$WATCHER" 2>/dev/null
docked_in_time || fail "the D-Bus host went away and the icon did not dock into the XEmbed tray within 2 s"
sleep 0.5
mainwin_hidden || fail "the window was shown although the XEmbed tray holds the icon"
xdotool mousemove --window "$(tray_icon)" 8 8 click 1
waitfor mainwin_visible || fail "a left press on the icon handed to the XEmbed tray did not show the window"
start_watcher watcher4.log
wait_item watcher4.log || fail "the item did not register with the watcher that came back beside the XEmbed tray"
call ContextMenu
waitfor mainwin_hidden || fail "ContextMenu did not hide the window (watcher back beside the XEmbed tray)"
stop_app
echo "desktop late_tray: ok"
