#!/usr/bin/env bash
# What the user sees, with the real program under Xvfb and openbox (no tray: the window is shown
# at start), a task for today and an archive with a line wider than any window:
# - the date panel in the compact, vertical and horizontal layouts and the year view, and the
#   month's title bar under the mouse;
# - a double click on the alarm mark "#" shows the task list and opens no task;
# - a year typed into the task dialog's date field is taken as typed (31.01.2027);
# - the task dialog with each spin button focused (its label in upper case);
# - the popup menu from F10 with its rows in order;
# - the close question, declined;
# - the archive view with its long line.
# Sizes and files are checked; ORMELO_E2E_SHOTS=DIR keeps a screenshot of each step there.
#
# Usage: views.sh PROGRAM
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox xdotool xwininfo
STEP="start"
start_display 250 299

shot() {
    [ -n "${ORMELO_E2E_SHOTS:-}" ] || return 0
    mkdir -p "$ORMELO_E2E_SHOTS"
    import -window root "$ORMELO_E2E_SHOTS/views-$1.png" 2>/dev/null || true
}
key() { xdotool key --delay 60 "$@"; sleep 0.4; }
# The main window's client size as WIDTHxHEIGHT.
size() { xwininfo -id "$MAIN" | awk -F: '/Width/ {w = $2} /Height/ {h = $2} END {printf "%dx%d", w, h}'; }
expect_file_line() { grep -q "$2" "$1" || { sed 's/^/  file: /' "$1"; fail "no line $2 in $1"; }; }

mkdir -p "$WORK/app" "$WORK/files"
cp "$PROGRAM" "$WORK/app/Ormelin"
DATA="$WORK/files/tehtavat.ini"
ARCHIVE="$WORK/files/tehtavat.log"
TODAY=$(date +%d.%m.%Y)
printf '[ToDo]\r\n%s=Hammasl\xe4\xe4k\xe4ri\r\n\r\n' "$TODAY" >"$DATA"
LONG="Pitk\xe4 rivi:$(printf ' sana%.0s' $(seq 60)) loppu"
printf '01.06.2024\tLa\tLyhyt\r\n02.06.2024\tSu\t%b\r\n' "$LONG" >"$ARCHIVE"
"$WORK/app/Ormelin" "$DATA" >"$WORK/app.log" 2>&1 &
APP=$!
PIDS+=($APP)

STEP="the date panel in each layout"
MAIN=$(wait_window '^Ormelo$') || fail "the window did not show"
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || xdotool windowfocus --sync "$MAIN"
sleep 1.2   # a tick fills the panel and "#"
COMPACT=$(size)
shot 01-panel-compact
key ctrl+w
shot 02-panel-vertical
# The month's title bar under the mouse: the month's name is a green button there.
xdotool mousemove --window "$MAIN" 60 170
sleep 0.4
shot 02-title-under-mouse
xdotool mousemove --window "$MAIN" 60 400
key alt+BackSpace
shot 03-panel-vertical-year
key alt+BackSpace ctrl+w
shot 04-panel-horizontal
key ctrl+w
[ "$(size)" = "$COMPACT" ] || fail "Ctrl+W: $(size), not back to the compact $COMPACT"

STEP="double click on the alarm mark"
# The mark stands left of the clock, the two centred as one row 151 px wide at y 117.
WIDTH=${COMPACT%x*}
xdotool mousemove --window "$MAIN" $(((WIDTH - 151) / 2 + 4)) 126
sleep 0.3
xdotool click --repeat 2 --delay 80 1
sleep 1
[ -z "$(window_named '^Teht')" ] || fail "the double click opened a task"
LIST=$(size)
[ "${LIST%x*}" -gt "$WIDTH" ] || fail "the double click did not show the task list ($LIST)"
shot 05-task-list-after-double-click

STEP="a typed year in the task dialog"
key Insert
DIALOG=$(wait_window '^Teht') || fail "Insert did not open the task dialog"
type_text "Vuosi"
key Tab ctrl+a
type_text "31.01.2027"
shot 06-dialog-typed-year
key Return
wait_gone '^Teht' || fail "the dialog stayed open"
for _ in $(seq 50); do grep -q '^31.01.2027=Vuosi' "$DATA" && break; sleep 0.1; done
expect_file_line "$DATA" '^31.01.2027=Vuosi'

STEP="the spin buttons' labels"
key Insert
DIALOG=$(wait_window '^Teht') || fail "Insert did not open the task dialog"
for spin in pv vk kk; do
    key Tab
    [ "$spin" = pv ] && key Tab   # past the date field to the first spin button
    shot "07-dialog-spin-$spin"
done
key Escape
wait_gone '^Teht' || fail "Esc did not close the dialog"

STEP="the menu from F10, its rows in order"
key F10
sleep 0.3
shot 08-menu-rows
key Escape
sleep 0.3
kill -0 "$APP" 2>/dev/null || fail "the menu ended the program"

STEP="the close question, declined"
key F10
sleep 0.3
key e
for _ in $(seq 50); do [ "$(main_windows | wc -l)" -ge 2 ] && break; sleep 0.1; done
shot 08-close-question
key Escape
sleep 0.5
kill -0 "$APP" 2>/dev/null || fail "Cancel ended the program"

STEP="the archive view"
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1
key F10
sleep 0.3
key r
VIEW=$(wait_window '^Arkisto - ') || fail "no archive view"
sleep 0.5
shot 09-archive-long-line
xdotool key Escape
wait_gone '^Arkisto - ' || fail "Esc did not close the archive view"

STEP="close"
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1
key F10
sleep 0.3
key e
for _ in $(seq 50); do [ "$(main_windows | wc -l)" -ge 2 ] && break; sleep 0.1; done
key Return
for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP" 2>/dev/null && fail "the program did not end"
echo "e2e views: ok"
