#!/usr/bin/env bash
# The program with a StatusNotifierItem host and no XEmbed tray: X11 (Xvfb, openbox), our watcher
# double on a private session bus. The item registers; its Title and ToolTip are "Ormelo", its
# pictures come in every size, it is Active; the window is hidden at start; Activate shows it,
# ContextMenu hides it, and SecondaryActivate (the middle press) shows and hides it; when the host
# goes away the window is shown, and when a host comes back the item registers with it again and
# works there.
set -uo pipefail
PROGRAM="$1"
SNI="$2"
fail() { echo "FAIL: $*"; [ -n "${WORK:-}" ] && tail -5 "$WORK"/*/app.log 2>/dev/null; exit 1; }
for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
. "$(dirname "$0")/common.bash"
start_display 170 190
export DBUS_SESSION_BUS_ADDRESS="$PRIVATE_BUS"

mainwin_visible() { [ -n "$(xdotool search --onlyvisible --name '^Ormelo$' 2>/dev/null)" ]; }
mainwin_hidden() { ! mainwin_visible; }
call() { "$SNI" call "$ITEM" "$1" || fail "$1 was refused"; }

start_watcher watcher1.log
start_app sni
wait_item watcher1.log || fail "the item did not register with the watcher"
[ "$(grep -c '^registered' "$WORK/watcher1.log")" = 1 ] || fail "more than one item registered: $(cat "$WORK/watcher1.log")"
mainwin_hidden || fail "window shown at start although a tray host is there"
"$SNI" props "$ITEM" >"$WORK/props" || fail "the item's properties cannot be read"
for want in Title=Ormelo ToolTip=Ormelo Status=Active "IconPixmap=16x16 22x22 24x24 32x32 48x48 64x64"; do
    grep -qx "$want" "$WORK/props" || fail "no $want in: $(cat "$WORK/props")"
done
call Activate
waitfor mainwin_visible || fail "Activate did not show the window"
call ContextMenu
waitfor mainwin_hidden || fail "ContextMenu did not hide the window"
# The middle press (SecondaryActivate) shows the hidden window and hides it again.
call SecondaryActivate
waitfor mainwin_visible || fail "SecondaryActivate did not show the hidden window"
call SecondaryActivate
waitfor mainwin_hidden || fail "SecondaryActivate did not hide the shown window"

# The host goes away: nothing holds the window, so it is shown.
kill "$WATCHER"; wait "$WATCHER" 2>/dev/null
waitfor mainwin_visible || fail "the host went away and the hidden window was not shown"
# A host comes back: the item registers with it again, and hides and shows the window there.
start_watcher watcher2.log
wait_item watcher2.log || fail "the item did not register again with the new host"
"$SNI" props "$ITEM" >"$WORK/props2" 2>&1
grep -qx "Title=Ormelo" "$WORK/props2" || fail "the item registered again has no title: $(cat "$WORK/props2")"
call ContextMenu
waitfor mainwin_hidden || fail "ContextMenu did not hide the window with the new host"
call Activate
waitfor mainwin_visible || fail "Activate did not show the window with the new host"
stop_app
echo "desktop sni_x11: ok"
