#!/usr/bin/env bash
# A user's session with the real program under Xvfb and openbox, driven by xdotool, with a data
# file and a mirror in a temporary folder and a temporary HOME: show the window (from the tray
# when trayer is there, otherwise the window is shown at start), add a dated and an undated task
# with Insert, open a task with Enter and move its date, delete one with Del and OK, archive one
# from the task dialog, open the archive view and close the program. After each step the data
# file, the mirror and the archive must hold exactly what the program has to write.
#
# Usage: session.sh PROGRAM
# ORMELO_E2E_NOTRAY=1 runs without a tray host; ORMELO_E2E_SHOTS=DIR keeps screenshots there.
set -uo pipefail
PROGRAM="$1"
USE_TRAY=1
if [ "${ORMELO_E2E_NOTRAY:-0}" = 1 ] || ! command -v trayer >/dev/null; then USE_TRAY=0; fi

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox xdotool
STEP="start"

# A display of our own: :99 is kept for people working by hand.
start_display 150 199
[ "$USE_TRAY" = 1 ] && start_trayer

# ---- helpers ----
# The id of a visible window whose name matches, other than the ids given after the name and
# other than the tray icon's (an untitled window bears the program's name).
window_named() {
    local name="$1" w skip found geo
    shift
    for w in $(xdotool search --onlyvisible --name "$name" 2>/dev/null); do
        geo=$(xdotool getwindowgeometry "$w" 2>/dev/null | awk '/Geometry/ {print $2}')
        [ -n "$geo" ] && [ "${geo%x*}" -le 32 ] && continue
        found=1
        for skip in "$@"; do [ "$w" = "$skip" ] && found=0; done
        [ "$found" = 1 ] && { echo "$w"; return 0; }
    done
    return 1
}
wait_window() {
    local id
    for _ in $(seq 100); do
        id=$(window_named "$@") && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
wait_gone() { for _ in $(seq 100); do xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -qx "$2" || return 0; sleep 0.1; done; return 1; }
check_files() {
    expect_file "$DATA" "$1" "data file"
    expect_file "$MIRROR" "$1" "mirror"
    if [ -n "${2:-}" ]; then expect_file "$ARCHIVE" "$2" "archive"; else [ ! -e "$ARCHIVE" ] || fail "archive written"; fi
}
# dd.mm.yyyy of today plus a number of days, and its two-letter Finnish weekday.
day_text() { date -d "today + $1 days" +%d.%m.%Y; }
weekday() { local n; n=$(date -d "today + $1 days" +%u); set -- Ma Ti Ke To Pe La Su; eval echo "\${$n}"; }

# ---- the program, its files in a folder of their own ----
mkdir -p "$WORK/app" "$WORK/files" "$WORK/mirror"
cp "$PROGRAM" "$WORK/app/Ormelin"
DATA="$WORK/files/tehtavat.ini"
MIRROR="$WORK/mirror/tehtavat.ini"
ARCHIVE="$WORK/files/tehtavat.log"
"$WORK/app/Ormelin" "$DATA" "$MIRROR" >"$WORK/app.log" 2>&1 &
APP=$!
PIDS+=($APP)

STEP="show the window"
if [ "$USE_TRAY" = 1 ]; then
    waitfor tray_icon || fail "no tray icon"
    ICON=$(tray_icon)
    sleep 0.5
    window_named '^Ormelo$' >/dev/null && fail "window shown at start although a tray is there"
    xdotool mousemove --window "$ICON" 8 8 click 1
fi
MAIN=$(wait_window '^Ormelo$') || fail "the window did not show"
focus "$MAIN"
# The first activation creates the data file; no task yet, no mirror to copy.
waitfor test -e "$DATA" || fail "no data file after the first activation"
shot 01-main

STEP="add a dated task"
DAY1=$(day_text 8)   # PgUp x1 and Shift+PgUp (+7) from today
key Insert
DIALOG=$(wait_window '^Teht') || fail "Insert did not open the task dialog"
type_text "Kokous 14:00"
key Prior shift+Prior
shot 02-dialog
key Return
wait_gone '^Teht' "$DIALOG" || fail "the dialog stayed open"
check_files "[ToDo]\r\n$DAY1=Kokous 14:00\r\n\r\n"

STEP="add an undated task"
key Insert
wait_window '^Teht' >/dev/null || fail "Insert did not open the task dialog"
type_text "Soita"
key Tab ctrl+a BackSpace
key Return
wait_gone '^Teht' "$DIALOG" || fail "the dialog stayed open"
check_files "[ToDo]\r\n0=Soita\r\n$DAY1=Kokous 14:00\r\n\r\n"

STEP="open a task with Enter and move its date"
# Enter on the date panel: today's tasks, the undated line first; Down to the dated one.
key Return
key Down
key Return
wait_window '^Teht' >/dev/null || fail "Enter did not open the task dialog"
DAY2=$(day_text 15)
key shift+Prior
key Return
wait_gone '^Teht' "$DIALOG" || fail "the dialog stayed open"
check_files "[ToDo]\r\n0=Soita\r\n$DAY2=Kokous 14:00\r\n\r\n"

STEP="delete a task with Del and OK"
key Home   # "Tänään" in the list selects its first line
key Delete
BOX=$(wait_window '^Teht' "$DIALOG") || fail "Del asked nothing"
shot 03-question
key Return
wait_gone '^Teht' "$BOX" || fail "the question stayed open"
check_files "[ToDo]\r\n$DAY2=Kokous 14:00\r\n\r\n"

STEP="archive a task from the dialog"
key Home Return
wait_window '^Teht' >/dev/null || fail "Enter did not open the task dialog"
key alt+a
BOX=$(wait_window '^Teht' "$DIALOG") || fail "Arkistoi asked nothing"
key Return
wait_gone '^Teht' "$BOX" || fail "the question stayed open"
check_files "[ToDo]\r\n\r\n" "$DAY2\t$(weekday 15)\tKokous 14:00\r\n"

STEP="open the archive view"
key F10
sleep 0.5
key r
VIEW=$(wait_window '^Arkisto - ') || fail "no archive view"
[ "$(xdotool getwindowname "$VIEW")" = "Arkisto - $ARCHIVE" ] || fail "caption $(xdotool getwindowname "$VIEW")"
shot 04-archive
focus "$VIEW"
key Escape
wait_gone '^Arkisto - ' "$VIEW" || fail "Esc did not close the archive view"
grep -q '^FontSize=9' "$WORK/app/Ormelin.ini" || fail "the view's settings were not written"

STEP="layout, year and about keys"
focus "$MAIN"
size() { xdotool getwindowgeometry "$MAIN" | awk '/Geometry/ {print $2}'; }
key Escape   # the date panel view, the window at its smallest
COMPACT=$(size)
key ctrl+w
VERTICAL=$(size)
[ "${VERTICAL#*x}" -gt "${COMPACT#*x}" ] || fail "Ctrl+W: $COMPACT -> $VERTICAL, not the taller vertical layout"
key alt+BackSpace
[ "$(size)" = "500x580" ] || fail "Alt+Backspace: $(size), not the whole year"
key alt+BackSpace ctrl+w
HORIZONTAL=$(size)
[ "${HORIZONTAL%x*}" -gt "${COMPACT%x*}" ] || fail "Ctrl+W: $HORIZONTAL, not the wider horizontal layout"
key ctrl+w
[ "$(size)" = "$COMPACT" ] || fail "Ctrl+W: $(size), not back to the compact $COMPACT"
key F1
BOX=$(wait_window '^Tietoja$') || fail "F1 showed no about box"
shot 05-about
key Return
wait_gone '^Tietoja$' "$BOX" || fail "the about box stayed open"

STEP="close"
focus "$MAIN"
key F10
sleep 0.5
key e
BOX=$(wait_window '^Ormelo$' "$MAIN") || fail "Sulje asked nothing"
key Return
for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
kill -0 "$APP" 2>/dev/null && fail "the program did not end"
check_files "[ToDo]\r\n\r\n" "$DAY2\t$(weekday 15)\tKokous 14:00\r\n"
echo "e2e session: ok (tray: $USE_TRAY)"
