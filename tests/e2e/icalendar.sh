#!/usr/bin/env bash
# The iCalendar file as a user meets it, with the real program under Xvfb and openbox: the menu
# row "iCalendar-tiedosto" turned on with F10 and its Alt letter writes the tasks' file beside the
# data file at once; a task added with Insert is in it; turned off, the next task reaches the data
# file and nothing more is written. Started again with the setting on, the program writes the
# file from its start and removes a temporary of it that a killed run left.
#
# Usage: icalendar.sh PROGRAM      (ORMELO_E2E_SHOTS=DIR keeps screenshots there)
set -uo pipefail
PROGRAM="$1"

. "$(dirname "$0")/common.bash"
require_tools Xvfb openbox xdotool
STEP="start"
start_display 400 449

mkdir -p "$WORK/app" "$WORK/files"
cp "$PROGRAM" "$WORK/app/Ormelin"
DATA="$WORK/files/tehtavat.ini"
ICS="$WORK/files/tehtavat.ics"
SETTINGS="$WORK/app/Ormelin.ini"
printf '[ToDo]\r\n0=Soita Liisalle\r\n' >"$DATA"

start() {
    "$WORK/app/Ormelin" "$DATA" >"$WORK/app.log" 2>&1 &
    APP=$!
    PIDS+=($APP)
    waitfor main_windows "$APP" || fail "the window did not show"
    MAIN=$(main_windows "$APP" | head -1)
    focus "$MAIN"
}
# Opens the menu with F10 and presses the row's Alt letter.
toggle_row() {
    focus "$MAIN"
    key F10
    sleep 0.5
    shot "$1"
    key i
}
add_task() {
    focus "$MAIN"
    key Insert
    waitfor xdotool search --onlyvisible --name '^Teht' || fail "Insert did not open the task dialog"
    type_text "$1"
    key Tab ctrl+a BackSpace   # no date
    key Return
}
ics_has() { grep -q "^SUMMARY:$1"$'\r'"\$" "$ICS"; }

STEP="off by default"
start
add_task "Ensimmainen"
waitfor grep -q '^0=Ensimmainen' "$DATA" || fail "the task was not saved"
[ ! -e "$ICS" ] || fail "a calendar file without the row on"
grep -q 'ToDoUID' "$DATA" && fail "a UID section without the row on"

STEP="turn the row on"
toggle_row 01-menu
waitfor grep -q '^iCalendar=1' "$SETTINGS" || fail "the row did not store iCalendar=1: $(cat "$SETTINGS")"
waitfor ics_has "Soita Liisalle" || fail "no calendar file with the tasks"
ics_has "Ensimmainen" || fail "the calendar lacks a task"
head -c 15 "$ICS" | grep -q '^BEGIN:VCALENDAR' || fail "not a calendar: $(head -2 "$ICS")"
grep -q '^\[ToDoUID\]' "$DATA" || fail "no UID section in the data file"

STEP="add a task with the row on"
add_task "Osta maitoa"
waitfor ics_has "Osta maitoa" || fail "the new task is not in the calendar file"
UID_OF=$(grep -a -B3 "^SUMMARY:Osta maitoa" "$ICS" | sed -n 's/^UID:\(.*\)\r$/\1/p')
[ -n "$UID_OF" ] || fail "no UID for the new task"
grep -q "^$UID_OF=0=Osta maitoa" "$DATA" || fail "the data file does not hold the task's UID $UID_OF"
shot 02-on

STEP="turn the row off"
toggle_row 03-menu-on
waitfor grep -q '^iCalendar=0' "$SETTINGS" || fail "the row did not store iCalendar=0"
cp "$ICS" "$WORK/ics.before"
add_task "Kolmas"
waitfor grep -q '^0=Kolmas' "$DATA" || fail "the task was not saved"
sleep 1
cmp -s "$ICS" "$WORK/ics.before" || fail "the calendar file was written with the row off"

STEP="start again with the setting on"
kill "$APP"; wait "$APP" 2>/dev/null
sed -i 's/^iCalendar=0/iCalendar=1/' "$SETTINGS"
rm -f "$ICS"
printf 'half' >"$WORK/files/.tehtavat.ics.tmp-K1ll3d"
start
waitfor ics_has "Kolmas" || fail "the calendar file was not written from the start"
ics_has "Osta maitoa" || fail "the calendar lacks a task"
grep -q "^UID:$UID_OF"$'\r'"\$" "$ICS" || fail "the task's UID changed across the restart"
[ ! -e "$WORK/files/.tehtavat.ics.tmp-K1ll3d" ] || fail "the stale temporary of the calendar stayed"
shot 04-restart
echo "icalendar: ok"
