#!/usr/bin/env bash
# Dates, the task dialog and the growing window as the user meets them: the real program under a
# fixed clock (faketime, 16.12.2026 10:00) on an 800-pixel-high screen (Xvfb and openbox, no
# tray: the window shows at start), with tasks 01.09.2026 W, 16.12.2026 X and 08.01.2027 Y:
# - a new task's dialog has nothing to delete or archive: Alt+A and Alt+O keep it open with the
#   typed text;
# - "5.3" typed as the date (a day more than 150 days past): the task is stored as 05.03.2027
#   after Y, where the list shows it, and it is the selected line: Del deletes it, not Y;
# - "31.02.2027" at Enter: an error box, the dialog stays with the date selected, and the date
#   typed over it is what is saved;
# - the vertical layout and its year view, the window low on the screen: the whole window stays
#   on the screen.
# Files and window places are checked; ORMELO_E2E_SHOTS=DIR keeps a screenshot of each step.
#
# Usage: dates.sh PROGRAM
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox xdotool xprop xwininfo faketime
STEP="start"
start_display 350 399 1280x800x24

shot() {
    [ -n "${ORMELO_E2E_SHOTS:-}" ] || return 0
    mkdir -p "$ORMELO_E2E_SHOTS"
    import -window root "$ORMELO_E2E_SHOTS/dates-$1.png" 2>/dev/null || true
}
key() { xdotool key --delay 60 "$@"; sleep 0.4; }
# The main window with its frame as left top right bottom (inclusive), on the 1280x800 screen.
expect_on_screen() {
    local x y w h l r t b
    read -r x y w h <<<"$(xwininfo -id "$MAIN" |
        awk -F: '/Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
                 /Width/ {w = $2} /Height/ {h = $2} END {printf "%d %d %d %d", x, y, w, h}')"
    read -r l r t b <<<"$(xprop -id "$MAIN" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')"
    [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] && [ $((x + w + r)) -le 1280 ] && [ $((y + h + b)) -le 800 ] ||
        fail "the window $((x - l)),$((y - t)) to $((x + w + r)),$((y + h + b)) is not on the 1280x800 screen"
}

mkdir -p "$WORK/app"
cp "$PROGRAM" "$WORK/app/Ormelin"
DATA="$WORK/app/data.ini"
printf '[ToDo]\r\n01.09.2026=W\r\n16.12.2026=X\r\n08.01.2027=Y\r\n' >"$DATA"
# The clock starts at 16.12.2026 10:00 and runs on; Qt's timers keep the real monotonic clock.
# (The sanitizers' runtime comes after faketime's library in this run.)
(cd "$WORK/app" && ASAN_OPTIONS=detect_leaks=0:verify_asan_link_order=0 FAKETIME_DONT_FAKE_MONOTONIC=1 \
    exec faketime '2026-12-16 10:00:00' ./Ormelin data.ini >"$WORK/app.log" 2>&1) &
APP=$!
PIDS+=($APP)
MAIN=$(wait_window '^Ormelo$') || fail "the window did not show"
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || xdotool windowfocus --sync "$MAIN"
sleep 1

STEP="a new task has nothing to delete or archive"
key Insert
wait_window '^Teht' >/dev/null || fail "Insert did not open the task dialog"
type_text "Z"
key alt+a alt+o
sleep 0.5
[ -n "$(window_named '^Teht')" ] || fail "Alt+A or Alt+O closed the new task's dialog"
shot 01-new-task-buttons-disabled

STEP="5.3 typed without its year"
key Tab ctrl+a
type_text "5.3"
shot 02-day-without-year
key Return
wait_gone '^Teht' || fail "the dialog stayed open"
expect_file "$DATA" '[ToDo]\r\n01.09.2026=W\r\n16.12.2026=X\r\n08.01.2027=Y\r\n05.03.2027=Z\r\n\r\n' "the data file"

STEP="the selection follows the new task"
key space space   # the month view, then the task list
shot 03-list-with-the-new-task-selected
key Delete
for _ in $(seq 50); do [ "$(main_windows | wc -l)" -ge 2 ] && break; sleep 0.1; done
key Return
expect_file "$DATA" '[ToDo]\r\n01.09.2026=W\r\n16.12.2026=X\r\n08.01.2027=Y\r\n\r\n' "the data file after Del"

STEP="an invalid date keeps the dialog open"
key Insert
wait_window '^Teht' >/dev/null || fail "Insert did not open the task dialog"
type_text "T"
key Tab ctrl+a
type_text "31.02.2027"
key Return
for _ in $(seq 50); do [ "$(main_windows | wc -l)" -ge 2 ] && break; sleep 0.1; done
[ "$(main_windows | wc -l)" -ge 2 ] || fail "no error box for 31.02.2027"
shot 04-invalid-date-error
key Return
sleep 0.5
[ -n "$(window_named '^Teht')" ] || fail "the dialog closed after the error"
grep -q '=T' "$DATA" && fail "the task was saved with a date the user did not type"
shot 05-invalid-date-selected
type_text "21.02.2027"   # over the selected text
key Return
wait_gone '^Teht' || fail "the dialog stayed open with a valid date"
expect_file "$DATA" '[ToDo]\r\n01.09.2026=W\r\n16.12.2026=X\r\n08.01.2027=Y\r\n21.02.2027=T\r\n\r\n' "the data file"

STEP="the vertical layout's year view low on the screen"
key Escape   # the date panel view
xdotool windowmove "$MAIN" 700 380
sleep 0.5
key ctrl+w
expect_on_screen
key alt+BackSpace
sleep 0.3
shot 06-vertical-year-view
expect_on_screen

STEP="close"
key F10
sleep 0.3
key e
for _ in $(seq 50); do [ "$(main_windows | wc -l)" -ge 2 ] && break; sleep 0.1; done
key Return
for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP" 2>/dev/null && fail "the program did not end"
echo "e2e dates: ok"
