#!/usr/bin/env bash
# Where the main window stands, with the real program under Xvfb (800 x 600) and openbox:
# - the user moves the window, closes the program, and five start-close rounds later it stands
#   exactly where it was, the stored placement unchanged;
# - a placement stored on a larger screen (900,700) or above the screen's top-left corner is
#   brought onto this screen, title bar and all; an edge-coded one keeps its distance from the
#   edges;
# - a window moved partly off the screen, hidden to the tray and shown again is whole on screen.
#
# Usage: placement.sh PROGRAM
# ORMELO_E2E_SHOTS=DIR keeps screenshots there.
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox trayer xdotool xprop xwininfo
STEP="start"
start_display 200 249 800x600x24

mkdir -p "$WORK/app"
cp "$PROGRAM" "$WORK/app/Ormelin"
SETTINGS="$WORK/app/Ormelin.ini"

shot() {
    [ -n "${ORMELO_E2E_SHOTS:-}" ] || return 0
    mkdir -p "$ORMELO_E2E_SHOTS"
    import -window root "$ORMELO_E2E_SHOTS/placement-$1.png" 2>/dev/null || true
}
main_window() { main_windows | head -1 | grep .; }
wait_main() {
    for _ in $(seq 100); do
        MAIN=$(main_window)
        [ -n "$MAIN" ] && { sleep 0.7; return 0; }   # let the window manager settle it
        sleep 0.1
    done
    return 1
}
# The client area as x y width height. (xdotool's position is off by the frame's left and top
# under a window manager that frames windows; xwininfo's absolute corner is the client's.)
client() {
    xwininfo -id "$MAIN" |
        awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
                 /Width/ {w = $2} /Height/ {h = $2} END {printf "%d %d %d %d", x, y, w, h}'
}
# The whole window, frame included, as left top right bottom (inclusive).
outer() {
    local x y w h l r t b
    read -r x y w h <<<"$(client)"
    read -r l r t b <<<"$(xprop -id "$MAIN" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    echo "$((x - l)) $((y - t)) $((x + w + r - 1)) $((y + h + b - 1))"
}
expect_on_screen() {
    local l t r b
    read -r l t r b <<<"$(outer)"
    [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le 799 ] && [ "$b" -le 599 ] ||
        fail "the window ($l,$t)-($r,$b) is not on the 800x600 screen"
}
placement() { sed -n '/^\[Ormelo\]/,/^\[/ s/^Paikka=//p' "$SETTINGS" | tr -d '\r'; }
store_placement() { printf '[Ormelo]\r\nPaikka=%s\r\n' "$1" >"$SETTINGS"; }
start_app() {
    "$WORK/app/Ormelin" data.ini >"$WORK/app.log" 2>&1 &
    APP=$!
    PIDS+=($APP)
}
# "Sulje" from the menu, OK to the question, and the program ends.
close_app() {
    xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || xdotool windowfocus --sync "$MAIN"
    sleep 0.3
    xdotool key F10; sleep 0.5
    xdotool key e
    for _ in $(seq 50); do
        [ "$(main_windows | wc -l)" -ge 2 ] && break
        sleep 0.1
    done
    sleep 0.3
    xdotool key Return
    for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || return 0; sleep 0.1; done
    fail "the program did not end"
}

# ---- five rounds leave the window where the user put it ----
STEP="the user moves the window"
start_app
wait_main || fail "the window did not show"
xdotool windowmove --sync "$MAIN" 300 200 >/dev/null 2>&1
sleep 0.7
WHERE=$(client)
shot 1-moved
close_app
STORED=$(placement)
[ -n "$STORED" ] || fail "no placement stored"
for round in 1 2 3 4 5; do
    STEP="round $round"
    start_app
    wait_main || fail "the window did not show"
    [ "$(client)" = "$WHERE" ] || fail "the window stands at $(client), not at $WHERE"
    close_app
    [ "$(placement)" = "$STORED" ] || fail "stored $(placement), not $STORED"
done

# ---- stored placements off this screen ----
# 900,700: stored on a larger screen; -60,-40: the title bar above the screen.
for stored in "900,700,100,100" "-60,-40,100,100"; do
    STEP="stored $stored"
    store_placement "$stored"
    start_app
    wait_main || fail "the window did not show"
    expect_on_screen
    shot "2-stored-$stored"
    close_app
done
STEP="edge-coded placement"
# The left 500 px before the right edge, the top 450 px before the bottom edge, on any screen.
store_placement "-1500,-1450,100,100"
start_app
wait_main || fail "the window did not show"
read -r x y w h <<<"$(client)"
[ "$x" = 300 ] && [ "$y" = 150 ] || fail "the window stands at $x,$y, not at 300,150"
close_app

# ---- each showing from the tray brings the window back on screen ----
STEP="shown again from the tray"
start_trayer
store_placement "300,200,100,100"
start_app
waitfor tray_icon || fail "no tray icon"
ICON=$(tray_icon)
sleep 0.5
xdotool mousemove --window "$ICON" 8 8 click 1
wait_main || fail "a left press did not show the window"
xdotool windowmove --sync "$MAIN" 700 520 >/dev/null 2>&1
sleep 0.7
xdotool mousemove --window "$ICON" 8 8 click 3
for _ in $(seq 50); do [ -z "$(main_window)" ] && break; sleep 0.1; done
[ -z "$(main_window)" ] || fail "a right press did not hide the window"
xdotool mousemove --window "$ICON" 8 8 click 1
wait_main || fail "a left press did not show the window again"
expect_on_screen
shot 3-shown-again
close_app
echo "e2e placement: ok"
